// The map's sound regions: each region is a set of area shapes linked to a map sound record, the
// music and ambience of the place. A condition-driven pass builds the current map's regions in
// the 128 region slots of the map object tables from its event data ("EnvSoundRangeConfig": a
// record {id, map sound id, condition} per region; "EnvSoundRangeLayout": the group run of the
// region's id listing shape names, and the shapes); a query answers the region that holds the
// listener, the smaller of two that overlap. Main thread.
#pragma once

#include "engine/foundation/math_types.h"

namespace vesk {

struct MapConfigSet;
struct MapObjectTables;
struct MapSoundRecord;
struct SoundRegionInfo;

// The regions of the current map (nothing when the map controller's current map is not the
// world's map, without a world map entry or without the map's event data).
void SyncMapAreaSlots(MapObjectTables& tables);
// The pass over a given source: a region whose record went or whose condition fails is freed; a
// holding record without a region takes the first free slot (a full array stops the pass).
void SyncSoundRegionsFrom(MapObjectTables& tables, const MapConfigSet& source);
// Centre (the sum of the present shapes' positions over the whole shape count), size (half
// height by footprint, summed) and squared reach (the farthest shape edge from the centre plus 5,
// -1 before squaring without a present shape).
void ComputeAreaBounds(SoundRegionInfo& region);
// The region of the listener: while an event runs the map object the world names as the event's
// listener (a stale handle: null) or else the party leader's built object, otherwise the
// leader's map object; null without one or when no region holds the point.
const SoundRegionInfo* FindMapSoundArea();
// The same for a given point over the tables' regions.
const SoundRegionInfo* FindMapSoundAreaAt(const MapObjectTables& tables, const varo::TVector3& position);
// The map sound record of the listener's region, or null.
const MapSoundRecord* GetMapSoundAreaRecord();

// The sound areas (SyncEventMapObjects), then the regions, of the field world's tables; nothing
// without the world or its tables. Every refresh of the map's sound runs both.
void SyncWorldSoundAreas();

}  // namespace vesk
