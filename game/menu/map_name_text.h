// The display name of a map for the save rows and the field info window. No map name table is
// loaded yet, so every map answers null (an empty name).
#pragma once

#include <cstdint>

namespace vesk {

// (map id, low byte of the environment id, field type: 1 ship, 2 airship) -> text or null.
const char* GetMapNameText(uint32_t mapId, uint8_t envLow, uint8_t fieldType);

}  // namespace vesk
