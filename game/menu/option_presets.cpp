// The graphics option preset rows and their application to option items.
#include "game/menu/option_presets.h"

#include "engine/foundation/hash.h"

namespace vesk {

using varo::operator""_h;

namespace option_presets_detail {

// Turns a graphics preset into the choices of single options, and back into custom when one of
// them is stepped alone. A linear search of this table decides what counts as a preset option, so
// applying, marking custom and the choice of name part all follow from its rows. The preset number
// is the column of choice: preset 2 gives AntiAliasing choice 3 and Bloom choice 0.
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

const GraphicsPresetRow* FindRow(uint32_t optionHash) {
    for (const GraphicsPresetRow& row : kGraphicsPresetRows) {
        if (row.optionHash == optionHash) return &row;
    }
    return nullptr;
}
}  // namespace option_presets_detail

const std::array<GraphicsPresetRow, kGraphicsPresetRowCount>& GetGraphicsPresetRows() {
    return option_presets_detail::kGraphicsPresetRows;
}

bool IsGraphicsPresetOption(uint32_t optionHash) {
    return option_presets_detail::FindRow(optionHash) != nullptr;
}

uint32_t ApplyGraphicsPreset(OptionItemChoice* items, uint32_t count, uint32_t preset) {
    // Each row has three choices, so preset 3 must stop here before it is used as an index.
    if (items == nullptr || preset >= kAllGraphicCustom) return 0;
    uint32_t set = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const GraphicsPresetRow* row = option_presets_detail::FindRow(items[i].nameHash);
        if (row == nullptr) continue;
        items[i].choice = static_cast<uint8_t>(row->choice[preset] & 0xFFu);
        ++set;
    }
    return set;
}

void MarkAllGraphicCustom(OptionItemChoice* items, uint32_t count, uint32_t steppedHash) {
    // Stepping bind_all_graphic itself, which has no row, must not turn it custom.
    if (items == nullptr || !IsGraphicsPresetOption(steppedHash)) return;
    for (uint32_t i = 0; i < count; ++i) {
        if (items[i].nameHash == "bind_all_graphic"_h) items[i].choice = kAllGraphicCustom;
    }
}

uint32_t GetOptionNamePart(uint32_t optionHash) {
    return IsGraphicsPresetOption(optionHash) ? "_text_name2"_h : "_text_name"_h;
}

}  // namespace vesk
