// Resets of the map tables' records and the way to the world's tables.
#include "game/world/map/map_entry_table.h"

#include <cstring>

#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/world/game_world.h"

namespace vesk {

// Takes the search handle at the moment of storing, so `object` and `objectSearch` describe the
// same object for ObjectOf to compare later. Writing `object` directly would leave an old handle
// beside it and make ObjectOf answer null for a live object. A null value clears both.
void MapEntry::SetObject(varo::CObject* value) {
    object = value;
    objectSearch = value != nullptr ? value->GetSearchHandle() : 0;
}

varo::CObject* MapEntry::ObjectOf() const {
    // With no handle there is nothing to look up, so the pointer is returned unverified.
    if (object == nullptr || objectSearch == 0) return object;
    return varo::FindObjectBySearchHandle(objectSearch) == object ? object : nullptr;
}

void MapEntry::Reset() {
    std::memset(name, 0, sizeof name);
    nameHash = 0;
    object = nullptr;
    objectSearch = 0;
    handler = nullptr;
    allocatorId = 0;
    kind = 0;
    ready = 0;
    state = kMapStateIdle;
    dataId = 0;
    index = varo::kInvalidMapIndex;
    parent = varo::kInvalidMapIndex;
    root = varo::kInvalidMapIndex;
    model = MDL_HANDLE{0, -1};
    for (float& v : scale) v = 1.0f;
    rotation[0] = rotation[1] = rotation[2] = 0.0f;
    rotation[3] = 10.0f;
    for (float& v : position) v = 0.0f;
    releaseWhenOrphaned = 1;
    hasTransform = 0;
}

// Runs from the constructor too, so it must set every field it covers without relying on earlier
// values.
void MapActorEntry::ResetMapActorEntry() {
    result = varo::MapActorResult{};
    // The assignment above wipes the whole result, so the back pointer to this entry has to be set
    // after it.
    result.self = this;
    for (float& v : position) v = 0.0f;
    for (uint32_t& w : floorAttributes) w = 0;
    floorValues[0] = floorValues[1] = 0;
    areaId = 0;
    activeMapId = 0;
    needsUpdate = 0;
    lookupNeeded = 0;
    positionChanged = 0;
    layoutIndex = -1;
    probeValue = 0;
    marker = 1;
    inReadyBlock = 0;
}

// Repeats the member initializers of the class by hand; a default changed there must be changed
// here too.
void MapActorEntry::Restore() {
    index = -1;
    flags = 1;
    probeUp = 1.0f;
    rayLength = 5.0f;
    firstProbeUp = 2.0f;
    firstRayLength = 50.0f;
    groupMask = 0x0101;
    owner = nullptr;
    ResetMapActorEntry();
}

varo::ActiveMapRecord* MapTables::AddActiveMap(const varo::ActiveMapRecord& record) {
    // An arrangement may meet more maps than the list holds: the excess is refused.
    if (activeMapCount >= varo::kActiveMapCapacity) return nullptr;
    activeMaps[activeMapCount] = record;
    // With 63 records listed, the new one goes to slot 63, the count becomes 64 and the next call
    // is refused.
    return &activeMaps[activeMapCount++];
}

const varo::ActiveMapRecord* MapTables::GetActorAreaRecord(const MapActorEntry& actor) const {
    const varo::ActiveMapRecord* record = actor.result.activeMap;
    // Compares addresses only and never reads the record; after ClearActiveMaps the count is 0, so
    // no pointer passes.
    if (record == nullptr || record < activeMaps || record >= activeMaps + activeMapCount) return nullptr;
    return record;
}

MapTables* GetMapTables() {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr ? &world->GetMapTables() : nullptr;
}

// A used entry may still be loading or have failed: only the data id is tested here, not `state`.
MapEntry* GetMapCtrlObject(MapTables* tables, uint32_t index) {
    if (tables == nullptr || index >= kMapEntryCount) return nullptr;
    MapEntry& entry = tables->entries[index];
    return entry.IsUsed() ? &entry : nullptr;
}

MapActorEntry* GetMapActorEntry(MapTables* tables, uint32_t index) {
    if (tables == nullptr || index >= kMapActorCount) return nullptr;
    MapActorEntry& actor = tables->actors[index];
    return actor.IsUsed() ? &actor : nullptr;
}

}  // namespace vesk
