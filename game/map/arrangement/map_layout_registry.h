// Two small process-wide tables of the map code. The layout data registry holds the layout sets
// of at most three maps at a time (a map root's or an arranged map's), found by map id. The map
// area list holds one area per labyrinth room after the first (its world centre, an extent and
// its map id) with the index of its first free entry. Both are cleared by their owners when the
// map goes; main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct MapLayoutSet;

inline constexpr uint32_t kMapLayoutRegistryCapacity = 3;

// The layout data of the world's active map entry: an arranged map's own, or the layout data its
// annotation root uses; null when the entry is free or has no such handler.
MapLayoutSet* GetCurrentMapLayoutData();
// Sends the hide points to the map of entry `index` when its object is an arranged map with
// blocks, with the first block's id as the id; false otherwise.
bool SendMapHidePointsForMap(uint32_t index);

// The first empty slot, or the slot already holding the set; false when all three hold others.
bool RegisterMapLayoutSet(MapLayoutSet* set);
// Clears every slot holding the set.
void UnregisterMapLayoutSet(const MapLayoutSet* set);
// The first registered set whose map id is the key; null when none.
MapLayoutSet* FindMapLayoutSet(uint32_t mapId);
void ClearMapLayoutRegistry();

struct MapAreaEntry {
    float centre[3] = {0, 0, 0};
    float extent = 0.0f;
    uint32_t mapId = 0;  // 0: free
};
inline constexpr uint32_t kMapAreaCapacity = 1024;

// True when the list has room for another area.
bool HasMapAreaRoom();
// The area in the first free entry; false when the list is full.
bool AddMapArea(const float (&centre)[3], float extent, uint32_t mapId);
// Every area of the map is reset; the first free index is lowered to the first freed one.
void RemoveMapAreasOfMap(uint32_t mapId);
const MapAreaEntry* GetMapArea(uint32_t index);
uint32_t GetMapAreaFirstFree();
void ClearMapAreas();

}  // namespace vesk
