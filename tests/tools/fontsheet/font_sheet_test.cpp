// The font sheet writer on the system's DejaVu Sans: the glyph records and sheet it draws, the
// glyph file the font resource reads back, and what it refuses.
#include "tools/fontsheet/font_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/registration.h"
#include "engine/menu/text/res_font.h"
#include "tests/support/test_allocator.h"

namespace {

using varo::fontsheet::FontSheet;
using varo::fontsheet::FontSheetRequest;
using varo::fontsheet::MakeFontSheet;
using varo::fontsheet::PackUtf8;

// Glyph coverage and the refusal messages below depend on this font, which has to be installed at
// this path.
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A request that succeeds as it stands; the refusal cases each spoil one thing in a new copy.
FontSheetRequest DataRequest() {
    FontSheetRequest request;
    request.fontPath = kDejaVu;
    request.mainCharacters = varo::fontsheet::DefaultMainCharacters();
    request.rubyCharacters = varo::fontsheet::DefaultRubyCharacters();
    return request;
}

// The cases sit on both sides of the length steps, such as 0x7F and 0x80. For 0xE9 the top bits
// give 0xC0 | 0x03 and the low six 0x80 | 0x29, packed as 0xC3A9. Surrogates and values above
// 0x10FFFF have no UTF-8 form and give 0.
TEST(FontSheetCodes, CodePointsPackAsTheirUtf8BytesBigEndian) {
    const struct {
        uint32_t codePoint, packed;
    } cases[] = {{0x41, 0x41}, {0x7F, 0x7F}, {0x80, 0xC280}, {0xE9, 0xC3A9}, {0x7FF, 0xDFBF},
                 {0x3002, 0xE38082}, {0xFFFF, 0xEFBFBF}, {0x1F600, 0xF09F9880}, {0xD800, 0}, {0x110000, 0}};
    for (const auto& c : cases) EXPECT_EQ(PackUtf8(c.codePoint), c.packed) << std::hex << c.codePoint;
}

// The sheet is drawn once for the whole suite and shared, so tests must only read it; a change
// made by one would show up in the others.
class FontSheetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(MakeFontSheet(DataRequest(), &s_sheet, &error)) << error;
    }
    static FontSheet s_sheet;
};
FontSheet FontSheetTest::s_sheet;

TEST_F(FontSheetTest, GlyphsAreSortedWithPrintableAsciiFirstAndWhole) {
    for (const auto& set : s_sheet.sets) {
        // Has to hold before the loop below indexes the first 95 glyphs.
        ASSERT_GE(set.glyphs.size(), 95u);
        for (uint32_t i = 0; i < 95; ++i) EXPECT_EQ(set.glyphs[i].code, 32 + i);  // found by direct index
        // Strictly rising codes also rule out duplicates. Packed codes sort like their code
        // points, since longer UTF-8 sequences give larger numbers.
        for (size_t i = 1; i < set.glyphs.size(); ++i) EXPECT_LT(set.glyphs[i - 1].code, set.glyphs[i].code);
        EXPECT_GT(set.lineHeight, set.ascent);
        EXPECT_GT(set.ascent, 0);
    }
    const auto& main = s_sheet.sets[0];
    EXPECT_EQ(main.baseSize, 32);
    EXPECT_EQ(main.glyphs.size(), 95u + 96u + 14u);  // ASCII, Latin-1's printable half, punctuation
    EXPECT_EQ(s_sheet.sets[1].baseSize, 16);
    bool eAcute = false, euro = false;
    for (const auto& g : main.glyphs) {
        // Glyph codes are packed UTF-8, not code points: U+00E9 is 0xC3A9 and U+20AC is 0xE282AC.
        eAcute = eAcute || g.code == 0xC3A9;
        euro = euro || g.code == 0xE282AC;
    }
    EXPECT_TRUE(eAcute);
    EXPECT_TRUE(euro);
    EXPECT_EQ(main.glyphs[0].width, 0u);  // the space draws nothing but advances
    EXPECT_GT(main.glyphs[0].advance, 0);
    // Subtracting 32 turns a printable ASCII character into its index, 55 for 'W' and 73 for 'i'.
    EXPECT_GT(main.glyphs['W' - 32].width, main.glyphs['i' - 32].width);
}

// The texels the layout maps onto a glyph's quad (the cell with 2 texels each side and 1 above
// and below) hold the glyph, and no glyph's texels reach into another's.
TEST_F(FontSheetTest, EachGlyphsBandHoldsItAndNoBandsOverlap) {
    const uint32_t w = s_sheet.width, h = s_sheet.height;
    ASSERT_EQ(s_sheet.rgba.size(), size_t{w} * h * 4);
    // One slot per texel, -1 while unclaimed. Both sets share the sheet, so the map and the
    // running index carry on from the first set to the second.
    std::vector<int> owner(size_t{w} * h, -1);
    int index = 0;
    for (int s = 0; s < 2; ++s) {
        const auto& set = s_sheet.sets[s];
        for (const auto& g : set.glyphs) {
            ++index;
            // The band is half open: a glyph at x 10 with width 5 covers columns 8 to 16, and x1
            // is 17.
            const int x0 = g.x - 2, y0 = g.y - 1, x1 = g.x + g.width + 2, y1 = g.y + set.lineHeight + 1;
            // These bounds leave room for the ring as well, so the loops below, which run from x0
            // - 1 to x1 inclusive, never index outside owner or rgba. They are fatal for that
            // reason.
            ASSERT_GE(x0, 1);
            ASSERT_GE(y0, 1);
            ASSERT_LE(x1, static_cast<int>(w) - 1);
            ASSERT_LE(y1, static_cast<int>(h) - 1);
            uint32_t coverage = 0;
            // The band and a ring of one texel around it (what a linear sample at its edge reads).
            for (int y = y0 - 1; y <= y1; ++y) {
                for (int x = x0 - 1; x <= x1; ++x) {
                    int& slot = owner[size_t(y) * w + x];
                    // Rings may not share texels either, so neighbouring bands stay at least two
                    // texels apart.
                    ASSERT_EQ(slot, -1) << "glyph " << g.code << " overlaps another at " << x << "," << y;
                    slot = index;
                    const uint8_t* texel = &s_sheet.rgba[(size_t(y) * w + x) * 4];
                    // Colour and alpha carry the same coverage value, which is why one channel is
                    // enough for the sum and the bleed check.
                    EXPECT_TRUE(texel[0] == texel[1] && texel[1] == texel[2] && texel[2] == texel[3]);
                    const bool inBand = x >= x0 && x < x1 && y >= y0 && y < y1;
                    if (inBand) coverage += texel[0];
                    else EXPECT_EQ(texel[0], 0) << "glyph " << g.code << " bleeds out of its band";
                }
            }
            // Glyphs without width, such as the space, are rightly blank and are left out.
            if (g.width > 0) EXPECT_GT(coverage, 0u) << "glyph " << g.code << " is blank";
        }
    }
}

// The glyph file it writes is one the font resource reads: every glyph found where it was put.
TEST_F(FontSheetTest, TheGlyphFileLoadsIntoTheFontResource) {
    varo::RunStartupRegistration();
    varo::test::TestAllocator alloc{"FONTSHEET"};
    // Area 27 is the one passed to SetupFontResource below, so the font's memory comes from alloc
    // and can be counted at the end. The scope is declared outside the font's block and so
    // outlasts it.
    varo::test::AllocatorTableScope areas{&alloc, {27}};
    const std::string text = varo::fontsheet::WriteGlyphFileText(s_sheet);
    {
        // The inner block destroys the font before the block count is read; a font still alive
        // there could still hold memory.
        varo::CResFont font(1);
        ASSERT_TRUE(font.SetupFontResource(27, text.data(), static_cast<uint32_t>(text.size()), nullptr));
        ASSERT_TRUE(font.IsValid());
        for (int s = 0; s < 2; ++s) {
            const varo::FontGlyphSet& set = font.GetGlyphSet(s);
            ASSERT_EQ(set.glyphCount, static_cast<int32_t>(s_sheet.sets[s].glyphs.size()));
            EXPECT_EQ(set.lineHeight, s_sheet.sets[s].lineHeight);
            for (const auto& g : s_sheet.sets[s].glyphs) {
                // FindGlyph returns an index into the set's glyphs; comparing the code first shows
                // that the right record was found.
                const varo::FontGlyph& read = set.glyphs[font.FindGlyph(s, g.code)];
                EXPECT_EQ(read.code, g.code);
                EXPECT_EQ(read.x, g.x);
                EXPECT_EQ(read.y, g.y);
                EXPECT_EQ(read.width, g.width);
                EXPECT_EQ(read.bearing, g.bearing);
                EXPECT_EQ(read.advance, g.advance);
            }
        }
        // Read after all the lookups, so it covers every glyph of both sets.
        EXPECT_EQ(font.GetMissingGlyphCount(), 0u);
        // The expected 32 is the main set's base size.
        EXPECT_FLOAT_EQ(font.GetGlyphSet(0).headerFloat, 32.0f);
    }
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
}

TEST(FontSheetRefusals, NamesWhatItCannotDraw) {
    FontSheet sheet;
    std::string error;
    FontSheetRequest request = DataRequest();
    request.mainCharacters.push_back(0x3042);  // hiragana, not in DejaVu Sans
    request.mainCharacters.push_back(0x30A2);
    // Both missing characters appear in a single message, so the check does not stop at the first
    // one.
    EXPECT_FALSE(MakeFontSheet(request, &sheet, &error));
    EXPECT_EQ(error, "the font has no glyph for U+3042, U+30A2");

    request = DataRequest();
    request.rubyCharacters.clear();
    EXPECT_FALSE(MakeFontSheet(request, &sheet, &error));  // the resource needs both sets
    EXPECT_NE(error.find("no characters"), std::string::npos);

    request = DataRequest();
    // 'A' is already among the default main characters, so this makes it a duplicate.
    request.mainCharacters.push_back('A');
    EXPECT_FALSE(MakeFontSheet(request, &sheet, &error));
    EXPECT_NE(error.find("twice"), std::string::npos);

    request = DataRequest();
    request.fontPath = "/nonexistent/font.ttf";
    EXPECT_FALSE(MakeFontSheet(request, &sheet, &error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
    // The same sheet went through all four refused calls, so a width of 0 here shows that none of
    // them left one behind.
    EXPECT_EQ(sheet.width, 0u);  // nothing half-made handed out
}

}  // namespace
