/*
 * Exercises the byte-order conversion of the 64-byte pack header, the address arithmetic for the
 * sections behind it and the validation of a whole image. Positions are counted in 32-bit words:
 * headerWords leads from the image start to the data, and the table and entry positions count from
 * that data start. The conversion works in place and is its own inverse. Validation is tried on a
 * good image with one thing broken at a time.
 */
#include "engine/foundation/pack_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "tests/support/pack_writer.h"

namespace varo {
namespace {

TEST(PackHeader, SwapCopyReversesBytes) {
    const uint8_t in[4] = {0x11, 0x22, 0x33, 0x44};
    uint8_t out16[2];
    uint8_t out32[4];
    SwapCopy16(out16, in);
    SwapCopy32(out32, in);
    EXPECT_EQ(out16[0], 0x22);
    EXPECT_EQ(out16[1], 0x11);
    EXPECT_EQ(std::vector<uint8_t>(out32, out32 + 4), (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11}));
}

TEST(PackHeader, ConversionTouchesOnlyTheListedFieldsAndTwiceRestores) {
    uint8_t stored[64];
    // Multiplying by 7 gives 64 different bytes, so a byte that moved by mistake shows up.
    for (int i = 0; i < 64; ++i) stored[i] = static_cast<uint8_t>(i * 7 + 1);
    // High byte first: 00 10 becomes 16 and 00 03 becomes 3 once swapped. PackDataStart needs the
    // converted value, 16 * 4 = 64; unswapped, a little-endian host would read 0x1000 words.
    stored[10] = 0x00;
    stored[11] = 0x10;
    stored[32] = 0x00;
    stored[33] = 0x03;
    uint8_t header[64];
    std::memcpy(header, stored, 64);

    SwapPackHeaderInPlace(header);
    PackHeader h;
    std::memcpy(&h, header, 64);
    EXPECT_EQ(h.headerWords, 16);
    EXPECT_EQ(PackDataStart(header), header + 64);
    EXPECT_EQ(h.entryCount, 3);
    for (int i = 0; i < 64; ++i) {
        const bool converted = (i >= 4 && i < 8) || (i >= 10 && i < 16) || (i >= 32 && i < 44);
        if (converted) continue;
        EXPECT_EQ(header[i], stored[i]) << "byte " << i;  // tag, flag, byte 9 and unread bytes
    }
    // Bytes 12 to 15 are one 32-bit field, so the outer and inner pairs trade places. Two 16-bit
    // swaps would have put byte 13 into byte 12.
    EXPECT_EQ(header[12], stored[15]);
    EXPECT_EQ(header[13], stored[14]);

    SwapPackHeaderInPlace(header);
    EXPECT_EQ(0, std::memcmp(header, stored, 64));

    // The common asset header conversion stops at byte 16.
    std::memcpy(header, stored, 64);
    SwapAssetHeaderInPlace(header);
    EXPECT_EQ(0, std::memcmp(header + 16, stored + 16, 48));
    EXPECT_EQ(header[4], stored[5]);
}

TEST(PackHeader, SectionAddresses) {
    alignas(4) uint8_t image[128] = {};
    std::memcpy(image, &kDefaultPackHeader, 64);
    const uint32_t five = 5;
    std::memcpy(image + 64, &five, 4);  // offset table at word 0, first value 5
    // The fields are stored low byte first and the rest is zero, so one byte sets each position.
    image[38] = 2;
    image[40] = 3;
    // Word 5 of the data is 64 + 5 * 4 = 84; the tables at words 2 and 3 give 72 and 76.
    EXPECT_EQ(PackEntry(image, 0), image + 84);
    EXPECT_EQ(PackNameHashTable(image), image + 72);
    EXPECT_EQ(PackSortedIndexTable(image), image + 76);
}

TEST(PackHeader, DefaultHeader) {
    const auto* b = reinterpret_cast<const uint8_t*>(&kDefaultPackHeader);
    EXPECT_EQ(0, std::memcmp(b, "Q7PK", 4));
    EXPECT_EQ(kDefaultPackHeader.headerSize, 64);
    EXPECT_EQ(b[8], 0);
    EXPECT_EQ(b[9], 1);
    EXPECT_EQ(kDefaultPackHeader.headerWords, 16);
    for (int i = 12; i < 64; ++i) EXPECT_EQ(b[i], 0) << i;
    // Data size and entry count are both zero, so the header alone is a complete image.
    EXPECT_TRUE(ValidatePackImage(&kDefaultPackHeader, 64));
}

// Every way a header or table can point outside the image is refused.
TEST(PackHeader, ValidationRefusesEveryOutOfBoundsPosition) {
    const auto sound = test::WritePackImage({{0x30, "abc"}, {0x10, "defgh"}, {0x20, ""}}, false);
    ASSERT_TRUE(ValidatePackImage(sound.data(), sound.size()));
    const uint32_t dataSize = static_cast<uint32_t>(sound.size() - 64);

    // The returned lambda outlives this call, so it must capture the position and value by copy.
    auto set16 = [](size_t at, uint16_t v) {
        return [=](std::vector<uint8_t>& i) { std::memcpy(i.data() + at, &v, 2); };
    };
    auto set32 = [](size_t at, uint32_t v) {
        return [=](std::vector<uint8_t>& i) { std::memcpy(i.data() + at, &v, 4); };
    };
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> corrupt;
    };
    // The numbers sit close to the limits. An offset table at dataSize / 4 - 2 leaves two words
    // for three offsets. The sorted indices follow three offsets and three hashes, six words in,
    // and index 3 is one past the last entry. An offset of 0xFFFFFFFF would wrap if turned into
    // bytes in 32 bits.
    const Case cases[] = {
        {"tag", [](std::vector<uint8_t>& i) { i[3] = 'X'; }},
        {"header size below 64", set16(4, 63)},
        {"data size past the image", set32(12, dataSize + 1)},
        {"data size huge", set32(12, 0xFFFFFFFFu)},
        {"data start past the pack", set16(10, 0xFFFF)},
        {"offset table past the data", set16(34, static_cast<uint16_t>(dataSize / 4 - 2))},
        {"name-hash table past the data", set16(38, 0xFFFF)},
        {"sorted table past the data", set16(40, static_cast<uint16_t>(dataSize / 4))},
        {"entry offset past the data", set32(64, dataSize / 4)},
        {"entry offset huge", set32(68, 0xFFFFFFFFu)},
        {"sorted index out of range", set16(64 + 4 * 6 + 2, 3)},
        {"truncated", [](std::vector<uint8_t>& i) { i.resize(i.size() - 1); }},
        {"shorter than a header", [](std::vector<uint8_t>& i) { i.resize(63); }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one corruption cannot hide behind another.
        auto image = sound;
        c.corrupt(image);
        EXPECT_FALSE(ValidatePackImage(image.data(), image.size())) << c.what;
    }
    // The last entry's name hash may end exactly at the end of the data.
    auto image = sound;
    // Leaves exactly four bytes for the hash; one word further is the refused "entry offset past
    // the data" case.
    const uint32_t lastWord = dataSize / 4 - 1;
    std::memcpy(image.data() + 64, &lastWord, 4);
    EXPECT_TRUE(ValidatePackImage(image.data(), image.size()));
    EXPECT_FALSE(ValidatePackImage(nullptr, 64));
}

}  // namespace
}  // namespace varo
