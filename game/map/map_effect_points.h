// The map's condition-driven effect points: the "OP_FUNC" records of the one-place table keep
// their points in the first function-point array, the "COLLISION_COL" records theirs in the
// third. A pass drops the points whose record's condition no longer holds (their effect ended and
// its resource reference given back) and makes those whose condition now holds, without touching
// what is unchanged; a full array ends the pass. Each point holds at most one effect, played
// until the point goes. Main thread.
#pragma once

#include <cstdint>

namespace vesk {

struct MapConfigSet;
struct MapObjectTables;

// The map effect points against the "OP_FUNC" records.
void SyncMapEffectSlots(MapObjectTables& tables);
// The one-place collision effect points against the "COLLISION_COL" records.
void SyncMapCollisionOps(MapObjectTables& tables);
// On leaving a map: the effect references the points' preloads took are given back (each point
// with an id whose record names an effect).
void ReleaseMapEffectPointEffects(const MapObjectTables& tables);
void ReleaseCollisionPointEffects(const MapObjectTables& tables);
// Both passes on the current field world's tables (nothing without the world or its tables).
void SyncWorldMapEffectSlots();
void SyncWorldMapCollisionOps();

// ---- Sound areas --------------------------------------------------------------------------------
// The map's event data: the sound areas are the sound objects of the map's "SoundObjConfig" (an
// area per object, its cue the first sound entry whose condition holds), their points the group
// runs of "SoundObjLayout" (a group info of the area's id listing point names, found among the
// layout's points, then its shapes: position, yaw as angle b and the second angle as angle a) and
// their distances and angles the layout's cone of the area's id (lengths: minimum and maximum
// distance, angles: inner and outer). The sound regions read "EnvSoundRangeConfig" and
// "EnvSoundRangeLayout" the same way (map_sound_regions.h).

// The current map's event data (its configuration set): null without a field world, a current
// map entry or a map that keeps its layout data.
const MapConfigSet* GetCurrentEventMapData();
// Where the sound areas come from: the current map's event data; while an event plays on an
// event map of its own ("EvMap_OnSetup"), the loaded layout data of that map (null when it is
// not among the loaded ones).
const MapConfigSet* FindSoundAreaSource();
// The sound areas against the source's records: an area whose record went, whose variants all
// fail or whose holding variant plays another cue is cleared; a record with a holding variant
// and no area takes the first free one (a full array ends the pass). Nothing without a source.
void SyncEventMapObjects(MapObjectTables& tables);
void SyncSoundAreasFrom(MapObjectTables& tables, const MapConfigSet& source);


}  // namespace vesk
