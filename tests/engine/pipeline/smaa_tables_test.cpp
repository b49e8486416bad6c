// Lookup image generators of the morphological antialiasing pass: sizes, repeatability, the
// decoded search steps for the basic edge layouts and the symmetries the area image must keep.
#include "engine/pipeline/passes/smaa_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/foundation/hash.h"

namespace varo {
namespace {

struct SearchCase {
    const char* what;
    uint32_t col;
    uint32_t row;
    uint8_t expected;
};

TEST(SmaaTables, SearchTextureDecodesBasicEdgeLayouts) {
    std::vector<uint8_t> a(kSmaaSearchBytes, 0xCD), b(kSmaaSearchBytes, 0x11);
    GenerateSmaaSearchTexture(a.data());
    GenerateSmaaSearchTexture(b.data());
    EXPECT_EQ(a, b);
    // Row r stands for a top fetch of (32 - r)/32, column c for a left fetch of c/32 (left
    // search) or (c - 33)/32 (right search). Fetch weights: 1, 3, 7, 21 (/32).
    const SearchCase cases[] = {
        {"two top edges, no crossing: left steps twice", 0, 4, 254},
        {"two top edges, no crossing: right steps twice", 33, 4, 254},
        {"one top edge: one step each way", 0, 11, 127},
        {"one top edge: one step right", 33, 11, 127},
        {"crossing edge at the near texel stops the second left step", 3, 4, 127},
        {"crossing edge at the near texel stops the right search", 36, 4, 0},
        {"crossing edge at the far texel stops the second right step", 34, 4, 127},
        {"crossing edge at the far texel does not affect the left search", 1, 4, 254},
        {"all four top edges, nothing on the left", 0, 0, 254},
        {"fetch value 2/32 is no edge combination", 2, 4, 0},
        {"top fetch 30/32 is no edge combination", 0, 2, 0},
    };
    for (const SearchCase& c : cases) EXPECT_EQ(a[c.row * kSmaaSearchWidth + c.col], c.expected) << c.what;
    for (uint8_t v : a) EXPECT_TRUE(v == 0 || v == 127 || v == 254);
}

class SmaaAreaTexture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_area = new std::vector<uint8_t>(kSmaaAreaBytes, 0xCD);
        GenerateSmaaAreaTexture(s_area->data());
    }
    static void TearDownTestSuite() {
        delete s_area;
        s_area = nullptr;
    }
    // Channel ch of the texel at (x, y) inside orthogonal block (bx, by) of band `band`.
    static uint8_t Ortho(uint32_t band, uint32_t bx, uint32_t by, uint32_t x, uint32_t y, uint32_t ch) {
        const uint32_t px = bx * kSmaaOrthoBlock + x;
        const uint32_t py = band * 80 + by * kSmaaOrthoBlock + y;
        return (*s_area)[py * kSmaaAreaPitch + px * 2 + ch];
    }
    static std::vector<uint8_t>* s_area;
};
std::vector<uint8_t>* SmaaAreaTexture::s_area = nullptr;

// Block coordinates of the orthogonal patterns (crossing-edge codes 0, 1, 3, 4 per end).
constexpr uint32_t kBlock[16][2] = {{0, 0}, {3, 0}, {0, 3}, {3, 3}, {1, 0}, {4, 0}, {1, 3}, {4, 3},
                                    {0, 1}, {3, 1}, {0, 4}, {3, 4}, {1, 1}, {4, 1}, {1, 4}, {4, 4}};

TEST_F(SmaaAreaTexture, IsRepeatableAndEmptyWhereNoPatternLives) {
    std::vector<uint8_t> again(kSmaaAreaBytes, 0x11);
    GenerateSmaaAreaTexture(again.data());
    EXPECT_EQ(*s_area, again);
    for (uint32_t band = 0; band < kSmaaOrthoOffsetCount; ++band)
        for (uint32_t b = 0; b < 5; ++b)
            for (uint32_t i = 0; i < kSmaaOrthoBlock; ++i)
                for (uint32_t j = 0; j < kSmaaOrthoBlock; ++j)
                    for (uint32_t ch = 0; ch < 2; ++ch) {
                        // Code 2 never comes out of the edge fetch: its row and column stay 0.
                        ASSERT_EQ(Ortho(band, 2, b, i, j, ch), 0);
                        ASSERT_EQ(Ortho(band, b, 2, i, j, ch), 0);
                        // No crossing edges, or crossing edges through both sides: no blend.
                        for (uint32_t p : {0u, 5u, 10u, 15u})
                            ASSERT_EQ(Ortho(band, kBlock[p][0], kBlock[p][1], i, j, ch), 0);
                    }
    // Only five diagonal bands exist; below them the diagonal half is empty.
    for (uint32_t y = 400; y < kSmaaAreaHeight; ++y)
        for (uint32_t x = 160; x < kSmaaAreaPitch; ++x) ASSERT_EQ((*s_area)[y * kSmaaAreaPitch + x], 0);
    // Without an offset an orthogonal line covers at most half a texel.
    for (uint32_t y = 0; y < 5 * kSmaaOrthoBlock; ++y)
        for (uint32_t x = 0; x < 160; ++x) ASSERT_LE((*s_area)[y * kSmaaAreaPitch + x], 128);
}

// The images' bytes are pinned: a faster generator must not change a single one.
TEST_F(SmaaAreaTexture, BytesMatchTheirPinnedChecksums) {
    const uint32_t zero = 0;
    uint32_t crc = 0;
    CalcCrc32Buffer(&crc, s_area->data(), kSmaaAreaBytes, &zero);
    EXPECT_EQ(crc, 0x10BD5FCAu);
    std::vector<uint8_t> search(kSmaaSearchBytes);
    GenerateSmaaSearchTexture(search.data());
    CalcCrc32Buffer(&crc, search.data(), kSmaaSearchBytes, &zero);
    EXPECT_EQ(crc, 0x77423453u);
}

TEST_F(SmaaAreaTexture, OrthogonalPatternsKeepTheirMirrorSymmetries) {
    // The shortest L (both distances 0) cuts one texel in a triangle of area 1/8 below the edge.
    EXPECT_EQ(Ortho(0, 3, 0, 0, 0, 0), 32);
    EXPECT_EQ(Ortho(0, 3, 0, 0, 0, 1), 0);
    // Without an offset, flipping a pattern upside down swaps the two channels.
    const uint32_t flips[][2] = {{1, 4}, {2, 8}, {3, 12}, {7, 13}, {11, 14}, {6, 9}};
    // Whatever the offset, patterns sharing the same line agree.
    const uint32_t same[][2] = {{7, 14}, {11, 13}};
    for (uint32_t x = 0; x < kSmaaOrthoBlock; ++x)
        for (uint32_t y = 0; y < kSmaaOrthoBlock; ++y) {
            for (const auto& f : flips)
                for (uint32_t ch = 0; ch < 2; ++ch)
                    ASSERT_EQ(Ortho(0, kBlock[f[0]][0], kBlock[f[0]][1], x, y, ch),
                              Ortho(0, kBlock[f[1]][0], kBlock[f[1]][1], x, y, 1 - ch))
                        << f[0] << "/" << f[1] << " at " << x << "," << y;
            for (uint32_t band = 0; band < kSmaaOrthoOffsetCount; ++band)
                for (const auto& s : same)
                    for (uint32_t ch = 0; ch < 2; ++ch)
                        ASSERT_EQ(Ortho(band, kBlock[s[0]][0], kBlock[s[0]][1], x, y, ch),
                                  Ortho(band, kBlock[s[1]][0], kBlock[s[1]][1], x, y, ch));
            // Left/right mirror: pattern 1 at (left, right) is pattern 2 at (right, left).
            for (uint32_t ch = 0; ch < 2; ++ch)
                EXPECT_NEAR(Ortho(0, 3, 0, x, y, ch), Ortho(0, 0, 3, y, x, ch), 1) << x << "," << y;
        }
}

TEST(SmaaTables, LShapesOnlyBlendTheirShorterHalf) {
    double a[2];
    SmaaAreaOrtho(1, 5.0, 2.0, 0.0, a);  // crossing edge on the far (left) side: no blend
    EXPECT_EQ(a[0] + a[1], 0.0);
    SmaaAreaOrtho(2, 5.0, 2.0, 0.0, a);
    EXPECT_GT(a[0], 0.0);
    // An offset moves the crossing end of the line, and with it the blend.
    double shifted[2];
    SmaaAreaOrtho(2, 5.0, 2.0, 0.25, shifted);
    EXPECT_NE(shifted[0] + shifted[1], a[0] + a[1]);
}

// The lookup file the data build writes: the generated images behind their header, taken whole by
// start-up; any other bytes are refused and leave the images that were there.
TEST(SmaaLookupFile, HoldsTheGeneratedImagesAndIsTakenOnlyWhole) {
    std::vector<uint8_t> file(kSmaaLookupFileBytes);
    BuildSmaaLookupFile(file.data());
    std::vector<uint8_t> area(kSmaaAreaBytes), search(kSmaaSearchBytes);
    GenerateSmaaAreaTexture(area.data());
    GenerateSmaaSearchTexture(search.data());
    EXPECT_EQ(std::memcmp(file.data(), "SMLU", 4), 0);
    EXPECT_EQ(std::memcmp(file.data() + kSmaaLookupHeaderBytes, area.data(), kSmaaAreaBytes), 0);
    EXPECT_EQ(std::memcmp(file.data() + kSmaaLookupHeaderBytes + kSmaaAreaBytes, search.data(), kSmaaSearchBytes), 0);
    EXPECT_EQ(CheckSmaaLookupFile(file.data(), kSmaaLookupFileBytes), nullptr);
    ASSERT_TRUE(SetSmaaLookupImagesFromFile(file.data(), kSmaaLookupFileBytes));

    struct Damaged {
        const char* what;
        uint32_t size;
        uint32_t flipAt;  // a byte inverted, or UINT32_MAX
    };
    const Damaged cases[] = {
        {"empty", 0, UINT32_MAX},
        {"header only", kSmaaLookupHeaderBytes, UINT32_MAX},
        {"cut in half", kSmaaLookupFileBytes / 2, UINT32_MAX},
        {"a byte too long", kSmaaLookupFileBytes + 1, UINT32_MAX},
        {"another magic", kSmaaLookupFileBytes, 0},
        {"another area width", kSmaaLookupFileBytes, 4},
        {"another search height", kSmaaLookupFileBytes, 10},
        {"an area byte changed", kSmaaLookupFileBytes, kSmaaLookupHeaderBytes + 1234},
        {"the last search byte changed", kSmaaLookupFileBytes, kSmaaLookupFileBytes - 1},
    };
    for (const Damaged& c : cases) {
        std::vector<uint8_t> bytes(file);
        bytes.resize(c.size + 1, 0);  // never empty, so data() is a real pointer
        if (c.flipAt != UINT32_MAX) bytes[c.flipAt] = static_cast<uint8_t>(~bytes[c.flipAt]);
        EXPECT_NE(CheckSmaaLookupFile(bytes.data(), c.size), nullptr) << c.what;
        EXPECT_FALSE(SetSmaaLookupImagesFromFile(bytes.data(), c.size)) << c.what;
    }
    EXPECT_NE(CheckSmaaLookupFile(nullptr, kSmaaLookupFileBytes), nullptr);

    const SmaaLookupImages images = GetSmaaLookupImages();
    EXPECT_TRUE(images.fromFile);
    EXPECT_EQ(std::memcmp(images.area, area.data(), kSmaaAreaBytes), 0);
    EXPECT_EQ(std::memcmp(images.search, search.data(), kSmaaSearchBytes), 0);
}

}  // namespace
}  // namespace varo
