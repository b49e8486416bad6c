/*
 * Applies graphics levels to a short array of option choices and checks which entries change, then
 * checks which option ids turn the overall level into the custom one. The array is edited in
 * place, so each step starts from the values the step before left.
 */
#include "game/menu/option_presets.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"

namespace vesk {
namespace {
using varo::operator""_h;

TEST(OptionPresetsTest, PresetSetsTheTenOptionsAndCustomSetsNone) {
    OptionItemChoice items[] = {
        {"AntiAliasing"_h, 9}, {"FrameRate"_h, 9},        {"SSAO"_h, 9},
        {"Bloom"_h, 9},        {"bind_all_graphic"_h, 1}, {"bind_resolution"_h, 9},
    };
    EXPECT_EQ(ApplyGraphicsPreset(items, 6, 1), 4u);
    EXPECT_EQ(items[0].choice, 1);
    EXPECT_EQ(items[1].choice, 1);
    EXPECT_EQ(items[2].choice, 1);
    EXPECT_EQ(items[3].choice, 0);
    EXPECT_EQ(items[5].choice, 9);
    EXPECT_EQ(ApplyGraphicsPreset(items, 6, 2), 4u);
    EXPECT_EQ(items[0].choice, 3);
    EXPECT_EQ(ApplyGraphicsPreset(items, 6, kAllGraphicCustom), 0u);
    EXPECT_EQ(items[0].choice, 3);

    MarkAllGraphicCustom(items, 6, "bind_resolution"_h);
    EXPECT_EQ(items[4].choice, 1);
    // SSR has no entry in the array, yet it marks the level custom: the id decides, not a matching
    // row.
    MarkAllGraphicCustom(items, 6, "SSR"_h);
    EXPECT_EQ(items[4].choice, kAllGraphicCustom);
    EXPECT_EQ(GetOptionNamePart("TextureQuality"_h), "_text_name2"_h);
    EXPECT_EQ(GetOptionNamePart("bind_hdr"_h), "_text_name"_h);
}

}  // namespace
}  // namespace vesk
