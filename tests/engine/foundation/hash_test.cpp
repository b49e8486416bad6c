#include "engine/foundation/hash.h"

#include <gtest/gtest.h>

#include <cstring>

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
    EXPECT_EQ(~CalcNameCrc("0", 1, 0x0B2420DEu), 0xF4DBDF21u);
    // Two steps done by the caller, the rest by the routine.
    const char* name = "CSceneRpg";
    uint32_t running = CrcStep(CrcStep(0xFFFFFFFFu, 'C'), 'S');
    EXPECT_EQ(~CalcNameCrc(name, 2, running), CalcNameHash(name));
}

TEST(NameHash, BufferHashesZerosAndChains) {
    const unsigned char bytes[] = {'a', 0, 'b', 0, 0, 'c'};
    uint32_t zero = 0, whole = 0, first = 0, second = 0;
    CalcCrc32Buffer(&whole, bytes, sizeof bytes, &zero);
    EXPECT_NE(whole, CalcNameHash("a"));
    CalcCrc32Buffer(&first, bytes, 2, &zero);
    CalcCrc32Buffer(&second, bytes + 2, sizeof bytes - 2, &first);
    EXPECT_EQ(second, whole);

    uint32_t prev = 0x12345678u, out = 0;
    CalcCrc32Buffer(&out, bytes, 0, &prev);
    EXPECT_EQ(out, 0x12345678u);

    const char* text = "PlayerCharacter";
    uint32_t prefix = 0;
    CalcCrc32Buffer(&prefix, text, 6, &zero);
    EXPECT_EQ(prefix, CalcNameHash("Player"));
}

}  // namespace
}  // namespace varo
