// The map-object manager's tables: the 512-slot field object table (records addressed by slot
// handle; a handle names a live record when it is non-zero, its slot is below 512 and the slot
// stores the same handle) and the block of placed-thing records the field reads every frame
// (function points, treasure boxes, monuments, statues, teleport spots, dungeon entrances and
// objects, army flags, the ship), plus the door and gimmick lists with their managers' state.
// Main thread only.
#pragma once

#include <cstdint>

#include "game/field/layout_records.h"
#include "game/field/map_object.h"
#include "game/field/ride_records.h"
#include "game/field/slot_handle.h"
#include "game/map/map_object_lists.h"

namespace vesk {

// What CreateMapObject takes: the name (up to 31 characters), the object kind and the two flag
// bytes the record starts with.
struct MAP_OBJECT_CREATE_INFO {
    const char* name = nullptr;
    uint32_t charaId = 0;
    uint32_t kind = 0;
    uint8_t flags0 = 0;
    uint8_t flags1 = 0;
};

class MapObjectTable {
public:
    static constexpr uint32_t kCapacity = 512;

    // The live record of `handle`, or null.
    MapObject* Find(uint32_t handle);
    const MapObject* Find(uint32_t handle) const;
    // The first free slot takes a fresh record: its handle, or 0 when the table is full.
    uint32_t Create(const MAP_OBJECT_CREATE_INFO& info);
    // Frees the slot of a live handle (the record back to its defaults); false for a stale one.
    bool Delete(uint32_t handle);
    void Clear();

private:
    MapObject m_records[kCapacity];
    uint16_t m_generations[kCapacity] = {};
};

struct MapObjectBlock {
    static constexpr uint32_t kFuncPointLists = 3;

    MapObjectTable objects;
    FuncPointInfo funcPoints[kFuncPointLists][kFuncPointCapacity];
    TBoxInfo tboxes[kTBoxCapacity];
    MonuInfo monuments[kSmallLayoutCapacity];
    FunyaJizoInfo funyaJizos[kSmallLayoutCapacity];
    TeleSpotInfo teleSpots[kSmallLayoutCapacity];
    RandomDungeonEntInfo dungeonEntrances[kRandomDungeonEntCapacity];
    RandomDungeonObjInfo dungeonObjects[kRandomDungeonObjCapacity];
    ArmyMissionFlagInfo armyFlags[kSmallLayoutCapacity];
    ShipInfo ship;
    RideInfo airship;
};

// The door manager's list (64 doors, area 7) and mode word; the gimmick manager's list and its
// activated flag. Both lists are made with the map and released with it.
struct MapDoorManager {
    MapDoorList doors;
    uint32_t mode = 0;
};
struct MapGimmickManager {
    MapGimmickList gimmicks;
    uint8_t activated = 0;
};
MapDoorManager& GetMapDoorManager();
MapGimmickManager& GetMapGimmickManager();

// The door nearest to `position` (horizontal distance to its object) among the doors whose
// object is alive; null when none.
MAP_DOOR_INFO* FindNearestMapDoor(const varo::TVector3& position);
// The gimmick of `id`; null for 0 and for an id the list does not hold.
MAP_GIMMICK_INFO* FindMapGimmick(uint32_t id);

}  // namespace vesk
