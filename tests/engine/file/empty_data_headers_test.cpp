/*
 * Checks that three constant headers carry their tag, byte size and size in four-byte units at the
 * same offsets, and that one hash constant matches its text.
 */
#include "engine/file/empty_data_headers.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/foundation/pack_header.h"

namespace varo {
namespace {

TEST(EmptyDataHeaders, TagSizeAndUnits) {
    struct Case {
        const uint8_t* bytes;
        const char* tag;
        uint16_t size;
    } const cases[] = {
        {kEmptyNaviMeshHeader.data(), "NAVM", 96},
        {kEmptyAnimeExtendHeader.data(), "Q7AI", 48},
        {reinterpret_cast<const uint8_t*>(&kDefaultPackHeader), "Q7PK", 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(std::memcmp(c.bytes, c.tag, 4), 0);
        // Put together from single bytes, low byte first, so the check does not depend on the
        // host's byte order.
        EXPECT_EQ(c.bytes[4] | (c.bytes[5] << 8), c.size);
        EXPECT_EQ(c.bytes[8], 0);
        EXPECT_EQ(c.bytes[9], 1);
        // The size again in units of four bytes: 96 gives 24, 48 gives 12 and 64 gives 16.
        EXPECT_EQ(c.bytes[10] | (c.bytes[11] << 8), c.size / 4);
    }
    // Everything past the common fields is zero.
    for (size_t i = 12; i < kEmptyNaviMeshHeader.size(); ++i) EXPECT_EQ(kEmptyNaviMeshHeader[i], 0) << i;
    static_assert(kYcbcrShaderHash == ConstCrc32("ycbcr"));
}

}  // namespace
}  // namespace varo
