/*
 * Checks that the CRC-32 routines agree with one another and with known values, at run time and at
 * compile time. The text functions stop at the terminator, while the buffer function takes a
 * length and hashes zero bytes too. Two kinds of value pass between calls: CalcNameCrc and CrcStep
 * work on the running value, which starts at 0xFFFFFFFF and still has to be inverted, whereas
 * CalcCrc32Buffer takes and gives finished hashes.
 */
#include "engine/foundation/hash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace varo {
namespace {

TEST(NameHash, CheckValues) {
    struct Case {
        const char* text;
        uint32_t hash;
    } const cases[] = {
        {"", 0u},
        {"0", 0xF4DBDF21u},
        {"123456789", 0xCBF43926u},
        {"走り1L", 0x2021C52Fu},  // UTF-8 bytes hashed as they are
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CalcNameHash(c.text), c.hash);
        // Starts at 1 so that the empty text, whose hash is 0, shows that the output is really
        // written.
        uint32_t out = 1;
        EXPECT_EQ(CalcCrc32(&out, c.text), &out);
        EXPECT_EQ(out, c.hash);
        EXPECT_EQ(ConstCrc32(c.text), c.hash);
        EXPECT_EQ(HashName(std::string_view(c.text)).value, c.hash);
    }
    static_assert("123456789"_h == 0xCBF43926u);
    static_assert(""_h.IsNone());
    EXPECT_EQ(kCrcTable[1], 0x77073096u);
    EXPECT_EQ(kCrcTable[255], 0x2D02EF8Du);
}

TEST(NameHash, CaseAndEncodingMatter) {
    EXPECT_NE(CalcNameHash("Name"), CalcNameHash("name"));
    EXPECT_NE(CalcNameHash("\xE8\xB5\xB0"), CalcNameHash("\x91\x96"));  // UTF-8 vs Shift-JIS bytes
}

TEST(NameHash, ContinuationFromAnyPosition) {
    // The first step of "0" precomputed, as the fixed-name initialisers do.
    EXPECT_EQ(CalcNameCrc("0", 1, 0x0B2420DEu), 0x0B2420DEu);
    // Position 1 of "0" is already the terminator, so the running value comes back unchanged, and
    // inverting 0x0B2420DE gives the hash 0xF4DBDF21.
    EXPECT_EQ(~CalcNameCrc("0", 1, 0x0B2420DEu), 0xF4DBDF21u);
    // Two steps done by the caller, the rest by the routine.
    const char* name = "CSceneRpg";
    // The position passed next must equal the number of bytes already stepped, here 2 for 'C' and
    // 'S'; otherwise letters are skipped or hashed twice.
    uint32_t running = CrcStep(CrcStep(0xFFFFFFFFu, 'C'), 'S');
    EXPECT_EQ(~CalcNameCrc(name, 2, running), CalcNameHash(name));
}

TEST(NameHash, BufferHashesZerosAndChains) {
    const unsigned char bytes[] = {'a', 0, 'b', 0, 0, 'c'};
    uint32_t zero = 0, whole = 0, first = 0, second = 0;
    CalcCrc32Buffer(&whole, bytes, sizeof bytes, &zero);
    // Stopping at the first zero byte would have given the hash of "a".
    EXPECT_NE(whole, CalcNameHash("a"));
    CalcCrc32Buffer(&first, bytes, 2, &zero);
    // The finished hash of the first part goes in as the previous value, which makes the two parts
    // equal to one pass over all six bytes.
    CalcCrc32Buffer(&second, bytes + 2, sizeof bytes - 2, &first);
    EXPECT_EQ(second, whole);

    uint32_t prev = 0x12345678u, out = 0;
    // Zero length hands the previous hash through, so an empty piece in a chain changes nothing.
    CalcCrc32Buffer(&out, bytes, 0, &prev);
    EXPECT_EQ(out, 0x12345678u);

    const char* text = "PlayerCharacter";
    uint32_t prefix = 0;
    CalcCrc32Buffer(&prefix, text, 6, &zero);
    EXPECT_EQ(prefix, CalcNameHash("Player"));
}

// Long buffers take the folding path and short ones the sliced tables: every length around the
// block sizes, at every alignment, split anywhere, gives the byte-at-a-time result.
TEST(NameHash, BufferMatchesByteTableAtAnyLengthAndAlignment) {
    std::vector<uint8_t> bytes(4096 + 16);
    uint32_t x = 12345;
    for (uint8_t& b : bytes) {
        // A fixed seed gives the same bytes in every run. The upper bits are taken because the low
        // bits of such a generator repeat after short periods.
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    const auto reference = [&](size_t offset, size_t length, uint32_t previous) {
        // Undoes the final inversion of the previous hash to get the running value back; for 0
        // this is the usual start of 0xFFFFFFFF.
        uint32_t c = ~previous;
        for (size_t i = 0; i < length; ++i) c = CrcStep(c, bytes[offset + i]);
        return ~c;
    };
    const uint32_t zero = 0;
    for (size_t offset = 0; offset < 16; ++offset) {
        for (size_t length = 0; length <= 200; ++length) {
            uint32_t out = 0;
            CalcCrc32Buffer(&out, bytes.data() + offset, static_cast<uint32_t>(length), &zero);
            ASSERT_EQ(out, reference(offset, length, 0)) << "offset " << offset << " length " << length;
        }
    }
    uint32_t whole = 0;
    CalcCrc32Buffer(&whole, bytes.data(), 4096, &zero);
    EXPECT_EQ(whole, reference(0, 4096, 0));
    for (uint32_t split : {1u, 63u, 64u, 65u, 1000u, 4095u}) {
        uint32_t first = 0, second = 0;
        CalcCrc32Buffer(&first, bytes.data(), split, &zero);
        CalcCrc32Buffer(&second, bytes.data() + split, 4096 - split, &first);
        EXPECT_EQ(second, whole) << "split " << split;
    }
    // Texts go the same way.
    std::string text(300, '\0');
    // Letters only: a zero byte inside would end the text early, and the text functions would then
    // cover fewer than 300 bytes.
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('A' + i % 26);
    uint32_t viaText = 0, viaBuffer = 0;
    CalcCrc32(&viaText, text.c_str());
    CalcCrc32Buffer(&viaBuffer, text.data(), static_cast<uint32_t>(text.size()), &zero);
    EXPECT_EQ(viaText, viaBuffer);
    EXPECT_EQ(CalcNameHash(text.c_str()), viaBuffer);
    // The first 100 letters are stepped by hand, and CalcNameCrc carries on with the remaining
    // 200.
    uint32_t running = 0xFFFFFFFFu;
    for (size_t i = 0; i < 100; ++i) running = CrcStep(running, static_cast<uint8_t>(text[i]));
    EXPECT_EQ(~CalcNameCrc(text.c_str(), 100, running), viaBuffer);
}

}  // namespace
}  // namespace varo
