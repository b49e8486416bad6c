// Graphics option presets: the ten graphics options that "bind_all_graphic" sets at once, with
// their choice for presets 0, 1 and 2 (choice 3 of "bind_all_graphic" is custom and sets none).
// The options menu applies them to its items; items are plain {name hash, choice} records here.
#pragma once

#include <array>
#include <cstdint>

namespace vesk {

struct GraphicsPresetRow {
    uint32_t optionHash;
    uint32_t choice[3];  // low byte used
};

struct OptionItemChoice {
    uint32_t nameHash;
    uint8_t choice;
};

inline constexpr uint32_t kGraphicsPresetRowCount = 10;
inline constexpr uint8_t kAllGraphicCustom = 3;

const std::array<GraphicsPresetRow, kGraphicsPresetRowCount>& GetGraphicsPresetRows();
// Whether optionHash is one of the ten preset options.
bool IsGraphicsPresetOption(uint32_t optionHash);

// "bind_all_graphic" stepped to preset: every item that a row names takes that row's choice.
// Preset 3 (custom) or above changes nothing. Returns the number of items set.
uint32_t ApplyGraphicsPreset(OptionItemChoice* items, uint32_t count, uint32_t preset);
// One of the ten options stepped by itself: the "bind_all_graphic" item becomes custom (3).
void MarkAllGraphicCustom(OptionItemChoice* items, uint32_t count, uint32_t steppedHash);
// The layer part that shows an item's name: "_text_name2" for the ten, "_text_name" otherwise.
uint32_t GetOptionNamePart(uint32_t optionHash);

}  // namespace vesk
