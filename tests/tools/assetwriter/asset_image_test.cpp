// The asset writer's own swapper: each field it wrote turns by its width in the other byte
// order, bytes stay, a field written over part of another splits that one, and the flag byte
// says which order the image is in.
#include "tools/assetwriter/asset_image.h"

#include <gtest/gtest.h>

namespace varo::assetwriter {
namespace {

TEST(AssetImageTest, EmitsEveryFieldInEitherOrder) {
    AssetImage image(16);
    image.U16(0, 0x0102);
    image.U32(4, 0x03040506);
    image.U8(2, 0x07);
    image.F32(12, 1.0f);
    EXPECT_EQ(image.Append(3, 4), 16u);
    EXPECT_EQ(image.Append(1, 4), 20u);  // aligned after the three bytes
    const auto native = image.Emit(false, 8);
    const auto other = image.Emit(true, 8);
    EXPECT_EQ(native[0], 0x02);
    EXPECT_EQ(other[0], 0x01);
    EXPECT_EQ(other[1], 0x02);
    EXPECT_EQ(other[2], 0x07);  // a byte field stays
    EXPECT_EQ(other[4], 0x03);
    EXPECT_EQ(other[7], 0x06);
    EXPECT_EQ(native[8], 0);
    EXPECT_EQ(other[8], 1);  // the flag byte
    EXPECT_EQ(other[12], 0x3F);  // 1.0f = 0x3F800000 turned
    EXPECT_EQ(other.size(), 21u);
    // A 16-bit field written into the middle of the 32-bit one splits it into bytes.
    image.U16(5, 0xAABB);
    const auto split = image.Emit(true, -1);
    EXPECT_EQ(split[4], 0x06);  // no longer turned as a word
    EXPECT_EQ(split[5], 0xAA);
    EXPECT_EQ(split[6], 0xBB);
    EXPECT_EQ(split[8], 0);  // no flag byte asked for
}

}  // namespace
}  // namespace varo::assetwriter
