// The block of tables the map-object manager owns (map_object_manager.h): the field object table
// with the generation of each slot, the placed-object tables, one layout record table per kind,
// the timer entries and the two ride records. A slot is in use while its record holds a handle.
#pragma once

#include <cstdint>

#include "game/field/fixed_record_table.h"
#include "game/field/layout_records.h"
#include "game/field/map_object.h"
#include "game/field/ride_records.h"

namespace vesk {

struct MapObjectTables {
    TFixedRecordTable<MapObject, 512> objects;
    uint16_t generations[512] = {};
    TFixedRecordTable<PlacedObjectEntry, 1024> placed;
    TFixedRecordTable<PlacedSubEntry, 1024> placedSub;
    TBoxTable tboxes;
    MonuTable monuments;
    FunyaJizoTable funyaJizos;
    PopUpTable popUps;
    TeleSpotTable teleSpots;
    RandomDungeonEntTable dungeonEntrances;
    RandomDungeonObjTable dungeonObjects;
    HitableObjTable hitables;
    ArmyMissionFlagTable armyFlags;
    FuncPointTable funcPoints[3];
    LayoutTimerTable timers;
    ShipInfo ship;
    AirShipInfo airShip;
};

}  // namespace vesk
