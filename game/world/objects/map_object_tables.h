// The block of tables the map-object manager owns (map_object_manager.h): the field object
// table, the placed-object tables, one layout record table per kind, the timer entries and the
// two ride records. A slot is in use while its record holds a handle.
#pragma once

#include <cstdint>

#include "game/world/fixed_record_table.h"
#include "game/world/map/layout_records.h"
#include "game/world/objects/map_object.h"
#include "game/world/party/ride_records.h"

namespace vesk {

struct MapObjectTables {
    MapObjectTables() = default;
    // The buffers the sound passes allocated go with the tables.
    ~MapObjectTables() {
        for (SoundAreaInfo& area : soundAreas.records) FreeSoundAreaPoints(area);
        for (SoundRegionInfo& region : soundRegions.records) FreeSoundRegionShapes(region);
    }
    MapObjectTables(const MapObjectTables&) = delete;
    MapObjectTables& operator=(const MapObjectTables&) = delete;

    TFixedRecordTable<MapObject, 512> objects;
    TFixedRecordTable<PlacedObjectEntry, 1024> placed;
    TFixedRecordTable<PlacedSubEntry, 1024> placedSub;
    TBoxTable tboxes;
    MonuTable monuments;
    FunyaJizoTable funyaJizos;
    PopUpTable popUps;
    SoundAreaTable soundAreas;
    SoundRegionTable soundRegions;
    TeleSpotTable teleSpots;
    RandomDungeonEntTable dungeonEntrances;
    RandomDungeonObjTable dungeonObjects;
    HitableObjTable hitables;
    ArmyMissionFlagTable armyFlags;
    FuncPointTable funcPoints[3];
    FunyaGimmickTable funyaGimmicks;
    LayoutTimerTable timers;
    ShipInfo ship;
    AirShipInfo airShip;
};

}  // namespace vesk
