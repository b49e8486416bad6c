// Character appearance: colours as floats.
#include "game/data/access/chara_appearance.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(CharaAppearanceTest, ColourChannelsRunFromTheHighByte) {
    float rgba[4];
    ColourToFloats(0xFF800000u, rgba);
    EXPECT_FLOAT_EQ(rgba[0], 1.0f);
    EXPECT_NEAR(rgba[1], 0.502f, 0.001f);
    EXPECT_FLOAT_EQ(rgba[2], 0.0f);
    EXPECT_FLOAT_EQ(rgba[3], 0.0f);
    EXPECT_FLOAT_EQ(GetColourChannel(0x000000FFu, 3), 1.0f);
    EXPECT_FLOAT_EQ(GetColourChannel(0xFFFFFFFFu, 4), 0.0f);
}

}  // namespace
}  // namespace vesk
