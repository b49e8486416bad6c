// The map's condition-driven effect points: the "OP_FUNC" records of the one-place table keep
// their points in the first function-point array, the "COLLISION_COL" records theirs in the
// third. A pass drops the points whose record's condition no longer holds (their effect ended and
// its resource reference given back) and makes those whose condition now holds, without touching
// what is unchanged; a full array ends the pass. Each point holds at most one effect, played
// until the point goes. Main thread.
#pragma once

#include <cstdint>

namespace vesk {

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


}  // namespace vesk
