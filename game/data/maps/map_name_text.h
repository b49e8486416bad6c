// The display names of places: a map's name word (the part of its code before the first '_'
// names "map_name_<prefix>"), a world-map area's name word (by area index, or the ship and
// airship names while riding), the text the save rows and the field info window show, and an
// area's name word by its text id.
#pragma once

#include <cstdint>

namespace varo {
struct NounInfoRecord;
}

namespace vesk {

inline constexpr uint8_t kMapRideShip = 1;
inline constexpr uint8_t kMapRideAirship = 2;

// "map_name_<prefix>" of a map code cut before its first '_' into out; false (out "") for a null
// code or when the name does not fit 255 bytes or out.
bool FormatMapNameKey(const char* mapCode, char* out, uint32_t capacity);
// The name key of a world-map area: "map_name_ship" / "map_name_airship" while riding, else
// "map_name_wNN" of the area's number, the three block names of areas 9, 13 and 26, and
// "map_name_worldmap" from index 31 on; false (out "") for areas 0 and 12, which have no name.
bool FormatMapAreaNameKey(uint32_t areaIndex, uint8_t ride, char* out, uint32_t capacity);

// The name word of the map, or null (no record, no game text, a prefix too long).
const varo::NounInfoRecord* GetMapNameWord(uint32_t mapId);
// The name word of an area of a world map (kind 3, not "w21"), else the map's name word.
const varo::NounInfoRecord* GetMapAreaNameWord(uint32_t mapId, uint32_t areaIndex, uint8_t ride);

// (map id, area index, ride: 1 ship, 2 airship) -> the name text, or null.
const char* GetMapNameText(uint32_t mapId, uint8_t areaIndex, uint8_t ride);

// The name word of an area: the system text word the area id names, or null (id 0, the table not
// loaded, or no such word).
const varo::NounInfoRecord* GetAreaNameWord(uint32_t areaId);

}  // namespace vesk
