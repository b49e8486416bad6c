// The display names of places: a map's name for the save rows and the field info window (no map
// name table is loaded yet, so every map answers null, an empty name), and an area's name word.
#pragma once

#include <cstdint>

namespace varo {
struct NounInfoRecord;
}

namespace vesk {

// (map id, low byte of the environment id, field type: 1 ship, 2 airship) -> text or null.
const char* GetMapNameText(uint32_t mapId, uint8_t envLow, uint8_t fieldType);

// The name word of an area: the system text word the area id names, or null (id 0, the table not
// loaded, or no such word).
const varo::NounInfoRecord* GetAreaNameWord(uint32_t areaId);

}  // namespace vesk
