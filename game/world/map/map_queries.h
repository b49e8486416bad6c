// Map kinds and the small map queries: the kind of a map (its "MapConfig" record's kind byte,
// overridden by the phase status's map-change history) and the kind sets built on it; door model
// names, map records, captions, teleport spot positions, layout indexes, NPC records, the loaded
// map's minimap infos and the count of open skill-learn entries. Tables that are not loaded, id 0 and unknown ids give 0,
// false, null or -1; nothing is reported. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

class CScnGameWorld;

struct MAP_DATA_INFO;
struct MapMinimapInfo;
struct NpcBaseRecord;

// Map kinds the field treats apart: the world map, army maps, bases, the kingdom and dungeons.
inline constexpr uint8_t kMapKindWorld = 3;
inline constexpr uint8_t kMapKindArmy = 4;
inline constexpr uint8_t kMapKindBase = 5;
inline constexpr uint8_t kMapKindKingdom = 7;
inline constexpr uint8_t kMapKindDungeon = 8;

// The map's kind; 0 without a "MapConfig" record, 1 for a record of kind 0 with no override. An
// override entry of the map (the previous entry first) with a kind other than 0 wins.
uint8_t GetMapKind(const uint32_t& mapId);
bool IsMapKindOf367(const uint32_t& mapId);  // 3, 6 or 7
bool IsMapKindOf248(const uint32_t& mapId);  // 2, 4 or 8
bool IsMapKindNotOf468(const uint32_t& mapId);
bool IsMapKind7(const uint32_t& mapId);
bool IsMapKindField(const uint32_t& mapId);  // 2, 3, 4 or 8
// The sound listener's factor between the player and the camera: "listener_rate_field" on maps
// of kind 3, 6 and 7, else "listener_rate_rpg".
float GetFieldListenerRate(const CScnGameWorld& world);
bool IsMapKindNot5(const uint32_t& mapId);

bool IsMapT01(uint32_t mapId);
// The name hash of a door model kind: 1-3 "door_j01" .. "door_j03"; 0 for kind 0 and above 3.
void GetDoorModelName(uint32_t& outNameHash, uint8_t doorModelKind);
const MAP_DATA_INFO* FindMapConfigData(uint32_t mapId);
// The caption of the map's caption run for the area; taking it sets its global bit flag.
const char* TakeMapCaption(uint32_t areaId, uint32_t mapId);
// The position {x, y, z} and the following value (the direction) of the spot's layout record; false (outputs untouched) when
// the spot, its layout id or the layout record is missing.
bool GetTeleSpotLayout(float (&outPosition)[3], float& outValue, uint32_t spotId);
// The same for the first spot of the group whose layout resolves.
bool GetTeleSpotLayoutByGroup(float (&outPosition)[3], float& outValue, uint32_t groupId);
// The index of the first "LayoutConfig" point whose id equals the value; -1 when none.
int32_t FindLayoutIndex(uint32_t value);
const NpcBaseRecord* FindNpcRecord(uint32_t npcId);
// The minimap info of the one-byte id in the minimap table of the field world's loaded map; null
// without a field world, without loaded map data or for id 0.
const MapMinimapInfo* FindSecondaryMapEntry(uint8_t key);
// Skill-learn configurations whose condition holds, counted in a byte.
uint8_t CountOpenSkillLearnEntries();

}  // namespace vesk
