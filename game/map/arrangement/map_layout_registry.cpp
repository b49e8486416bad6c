// The layout data registry and the map area list.
#include "game/map/arrangement/map_layout_registry.h"

#include "engine/object/object.h"
#include "game/map/arrangement/map_annotate_param.h"
#include "game/map/arrangement/map_arrangement.h"
#include "game/map/map_controller.h"
#include "game/map/arrangement/map_instance_overrides.h"
#include "game/world/map/map_layout_set.h"

namespace vesk {
namespace layout_registry_detail {

// Borrowed pointers: nothing here deletes a set, so it must be unregistered before it is
// destroyed, or lookups would return a dangling pointer.
MapLayoutSet* g_sets[kMapLayoutRegistryCapacity] = {};
MapAreaEntry g_areas[kMapAreaCapacity];
// The lowest free area slot, or kMapAreaCapacity when the list is full. A slot is free when its
// mapId is 0.
uint32_t g_firstFree = 0;

void AdvanceFirstFree() {
    while (g_firstFree < kMapAreaCapacity && g_areas[g_firstFree].mapId != 0) ++g_firstFree;
}

}  // namespace layout_registry_detail

using namespace layout_registry_detail;

bool RegisterMapLayoutSet(MapLayoutSet* set) {
    if (set == nullptr) return false;
    // The whole table is searched for the set first, because a hole can lie ahead of the slot that
    // already holds it; taking the first hole at once could register it twice.
    for (MapLayoutSet*& slot : g_sets) {
        if (slot == set) return true;
    }
    for (MapLayoutSet*& slot : g_sets) {
        if (slot == nullptr) {
            slot = set;
            return true;
        }
    }
    return false;
}

void UnregisterMapLayoutSet(const MapLayoutSet* set) {
    if (set == nullptr) return;
    for (MapLayoutSet*& slot : g_sets) {
        if (slot == set) slot = nullptr;
    }
}

MapLayoutSet* FindMapLayoutSet(uint32_t mapId) {
    for (MapLayoutSet* slot : g_sets) {
        if (slot != nullptr && slot->mapId == mapId) return slot;
    }
    return nullptr;
}

void ClearMapLayoutRegistry() {
    for (MapLayoutSet*& slot : g_sets) slot = nullptr;
}

MapLayoutSet* GetCurrentMapLayoutData() {
    MapTables* tables = GetMapTables();
    if (tables == nullptr || tables->activeMap >= kMapEntryCount) return nullptr;
    const MapEntry& entry = tables->entries[tables->activeMap];
    if (!entry.IsUsed() || entry.handler == nullptr) return nullptr;
    if (auto* arrangement = dynamic_cast<CMapArrangementParam*>(entry.handler)) return arrangement->GetLayoutSet();
    if (auto* annotation = dynamic_cast<CMapAnnotateParam*>(entry.handler)) return annotation->GetLayoutData();
    return nullptr;
}

bool SendMapHidePointsForMap(uint32_t index) {
    varo::IMapController* maps = varo::GetMapController();
    CMapArrangementParam* arrangement = maps != nullptr ? FindArrangementParam(maps->GetMapObject(index)) : nullptr;
    if (arrangement == nullptr || arrangement->GetBlockCount() == 0) return false;
    // The first block's id is passed by address and lives only for this call. The index merely
    // selects that id: the event itself goes to the current map.
    uint32_t id = arrangement->GetBlock(0)->id;
    SendMapHidePoints(&id);
    return true;
}

bool HasMapAreaRoom() {
    return g_firstFree < kMapAreaCapacity;
}

bool AddMapArea(const float (&centre)[3], float extent, uint32_t mapId) {
    if (!HasMapAreaRoom() || mapId == 0) return false;
    MapAreaEntry& entry = g_areas[g_firstFree];
    for (int i = 0; i < 3; ++i) entry.centre[i] = centre[i];
    entry.extent = extent;
    entry.mapId = mapId;
    // If slot 1 was just filled and slot 2 is in use, this moves on to 3.
    AdvanceFirstFree();
    return true;
}

// A map may have several areas, so the scan does not stop at the first match. Lowering g_firstFree
// keeps it at the lowest hole.
void RemoveMapAreasOfMap(uint32_t mapId) {
    if (mapId == 0) return;
    for (uint32_t i = 0; i < kMapAreaCapacity; ++i) {
        if (g_areas[i].mapId != mapId) continue;
        g_areas[i] = MapAreaEntry();
        if (i < g_firstFree) g_firstFree = i;
    }
}

// Null can also mean a hole between used areas, so a loop over them must run to kMapAreaCapacity.
const MapAreaEntry* GetMapArea(uint32_t index) {
    return index < kMapAreaCapacity && g_areas[index].mapId != 0 ? &g_areas[index] : nullptr;
}

uint32_t GetMapAreaFirstFree() {
    return g_firstFree;
}

void ClearMapAreas() {
    for (MapAreaEntry& entry : g_areas) entry = MapAreaEntry();
    g_firstFree = 0;
}

}  // namespace vesk
