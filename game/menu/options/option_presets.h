// Graphics option presets: the ten graphics settings that "bind_all_graphic" sets at once, with
// their value for presets 0, 1 and 2 (value 3 of "bind_all_graphic" is custom and sets none).
// Rows are found by the name hash of the system save data property they set.
#pragma once

#include <array>
#include <cstdint>

namespace vesk {

struct GraphicsPresetRow {
    uint32_t propertyHash;
    uint32_t choice[3];  // low byte used
};

inline constexpr uint32_t kGraphicsPresetRowCount = 10;
inline constexpr uint8_t kAllGraphicCustom = 3;

const std::array<GraphicsPresetRow, kGraphicsPresetRowCount>& GetGraphicsPresetRows();
// The row of the property, or null when it is not one of the ten.
const GraphicsPresetRow* FindGraphicsPresetRow(uint32_t propertyHash);
bool IsGraphicsPresetOption(uint32_t propertyHash);
// The layer part that shows a row's title: "_text_name2" for the ten, "_text_name" otherwise.
uint32_t GetOptionNamePart(uint32_t propertyHash);

}  // namespace vesk
