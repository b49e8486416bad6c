// The graphics option preset rows.
#include "game/menu/options/option_presets.h"

#include "engine/foundation/hash.h"

namespace vesk {

using varo::operator""_h;

namespace option_presets_detail {

// Holds the choice values of each option per preset in one constant table and answers questions
// about it by a linear search on the property hash. The membership test and the title part both
// rest on that search. choice is indexed by the preset, so FrameRate gives 0, 1 and 1 for presets
// 0, 1 and 2.
constexpr std::array<GraphicsPresetRow, kGraphicsPresetRowCount> kGraphicsPresetRows = {{
    {"AntiAliasing"_h, {0, 1, 3}},
    {"FrameRate"_h, {0, 1, 1}},
    {"SSAO"_h, {3, 1, 2}},
    {"MotionBlur"_h, {3, 1, 2}},
    {"SSR"_h, {3, 1, 2}},
    {"Bloom"_h, {1, 0, 0}},
    {"DepthOfField"_h, {1, 0, 0}},
    {"SunShaft"_h, {1, 0, 0}},
    {"ShadowQuality"_h, {0, 1, 2}},
    {"TextureQuality"_h, {0, 1, 2}},
}};

}  // namespace option_presets_detail

const std::array<GraphicsPresetRow, kGraphicsPresetRowCount>& GetGraphicsPresetRows() {
    return option_presets_detail::kGraphicsPresetRows;
}

// The pointer leads into the static table, so it stays valid and is not the caller's to free.
const GraphicsPresetRow* FindGraphicsPresetRow(uint32_t propertyHash) {
    for (const GraphicsPresetRow& row : option_presets_detail::kGraphicsPresetRows) {
        if (row.propertyHash == propertyHash) return &row;
    }
    return nullptr;
}

bool IsGraphicsPresetOption(uint32_t propertyHash) {
    return FindGraphicsPresetRow(propertyHash) != nullptr;
}

uint32_t GetOptionNamePart(uint32_t propertyHash) {
    return IsGraphicsPresetOption(propertyHash) ? "_text_name2"_h : "_text_name"_h;
}

}  // namespace vesk
