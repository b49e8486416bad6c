// The map set-up's builders of the placed monuments, funya jizo statues, teleport spots and the
// random dungeon floor's objects. Each pass first drops the slots whose data record is gone (or
// whose condition no longer holds), then fills the first free slots with the records not yet
// placed, in table order, stopping at the first full table. Monuments, statues and floor objects
// get one field object each (model requested, stand motion set) and, where the kind glows, an
// effect that the object's build callback attaches to its "c_gbl" node; teleport spots get only
// their layout record. Without a world, its tables or the data tables a pass does nothing.
// Main thread only.
#pragma once

#include <cstdint>

namespace varo {
class CObject;
}

namespace vesk {

class CMapObjectManager;
class FunyaJizoInfo;
class MonuInfo;
struct MapObject;
struct MapObjectTables;

void SetupMonuments(CMapObjectManager& objects, MapObjectTables& tables);
void SetupFunyaJizo(CMapObjectManager& objects, MapObjectTables& tables);
// `mapId`: the current map's id (the spots of other maps are dropped).
void SetupTeleSpots(MapObjectTables& tables, uint32_t mapId);
void SetupRandomDungeonObjects(CMapObjectManager& objects, MapObjectTables& tables);
// The doors into the labyrinth dungeons that stand on the map: every entrance placement of the
// map whose condition holds gets a slot (its layout's shape, or a 1.0 box) and a door object
// "rd_ent_door_<id>_<n>" (n counts the doors of this pass); a slot whose placement went or no
// longer holds is dropped. The slot's words are the layout id and the entrance number, its link
// the placement's prohibition condition.
void SetupRandomDungeonEntrances(CMapObjectManager& objects, MapObjectTables& tables, uint32_t mapId);

// One placement let go: its object deleted (a stale handle: nothing) and the slot made free.
void ReleaseMonument(CMapObjectManager& objects, MonuInfo& monument);
void ReleaseFunyaJizo(CMapObjectManager& objects, FunyaJizoInfo& statue);

// Build callbacks: the kind's glow effect, held, its handle in the layout record (`data`) and
// attached to the built object's "c_gbl" node. A floor object glows only as a healing statue.
void MonumentBuiltEffect(MapObject& object, varo::CObject* engineObject, void* data);
void FunyaJizoBuiltEffect(MapObject& object, varo::CObject* engineObject, void* data);
void RandomDungeonStatueBuiltEffect(MapObject& object, varo::CObject* engineObject, void* data);

}  // namespace vesk
