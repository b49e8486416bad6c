// The placement builders of a labyrinth floor: once the floor is assembled from rooms, its
// placement points reach one builder per kind, which draws candidates from the configuration
// (enemy groups, NPCs, boxes, gathering points, breakables), shuffles them and the points by
// random keys (generator 10) and pairs them up to a count that depends on the floor, the dungeon,
// the happening and kingdom research, writing the result into the floor's object layout. A point
// whose room already holds an excluded entry is never used. Counts never exceed an array's
// capacity. Without a floor record, a configuration table or records a builder writes nothing.
// Main thread only.
#pragma once

#include <cstdint>

#include "game/map/dungeon/map_floor_assembly.h"

namespace vesk {

struct FloorObjectEntry;

// A group candidate fills the object id and key, a point candidate the room, position, byte and
// key.
struct PlacementCandidate {
    uint32_t objectId = 0;
    uint32_t roomBlockId = 0;
    float position[4] = {};
    uint8_t pointByte = 0;
    int32_t key = 0;
};

// A run of layout entries whose rooms bar points.
struct ExcludedEntries {
    const FloorObjectEntry* entries = nullptr;
    uint32_t count = 0;
};

// Largest key first (an exchange sort; equal keys keep no particular order).
void SortByRandomKey(PlacementCandidate* candidates, uint32_t n);
// A point candidate of every record whose room holds none of the excluded entries, with random
// keys, sorted; their number.
uint32_t ShufflePoints(const FloorPlacement* records, uint32_t n, const ExcludedEntries* excluded, uint32_t m,
                       PlacementCandidate* out);
// count = min(requested, g when the group list is given, p when the point list is given,
// capacity); entry i gets group i's id and point i's room and position. Nothing is written for
// requested 0. The count.
uint32_t PairGroupsWithPoints(FloorObjectEntry* target, uint32_t capacity, uint32_t requested,
                              const PlacementCandidate* groups, uint32_t g, const PlacementCandidate* points,
                              uint32_t p);
// The first shuffled point of the records outside the excluded rooms into the entry; false (the
// entry unchanged) when there is none.
bool PlaceOneAtRandom(FloorObjectEntry& target, const FloorPlacement* records, uint32_t n,
                      const ExcludedEntries* excluded, uint32_t m);

void BuildArrivalPoint(const FloorPlacement* records, uint32_t n);
void BuildExitPoint(const FloorPlacement* records, uint32_t n);
void BuildEscapePoint(const FloorPlacement* records, uint32_t n);
void BuildHealingStatue(const FloorPlacement* records, uint32_t n);
void BuildTreasureBoxes(const FloorPlacement* records, uint32_t n);
void BuildGatheringPoints(const FloorPlacement* records, uint32_t n);
void BuildBreakables(const FloorPlacement* records, uint32_t n);
void BuildPlayerSideNpcs(const FloorPlacement* records, uint32_t n);
void BuildEnemies(const FloorPlacement* records, uint32_t n);
void BuildStrongEnemy(const FloorPlacement* records, uint32_t n);
void BuildGimmickEnemies(const FloorPlacement* records, uint32_t n);
void BuildExtraEnemies(const FloorPlacement* records, uint32_t n);
void BuildLargeEnemies(const FloorPlacement* records, uint32_t n);
void BuildBattleRanges(const FloorPlacement* records, uint32_t n);
void BuildBossEncounterNpcs(const FloorPlacement* records, uint32_t n);
void BuildBossTreasure(const FloorPlacement* records, uint32_t n);

// The builder of a placement kind (0-22); kind 14 builds the exit only on a special-exit floor,
// kind 9 only while the happening allows a strong enemy.
void BuildPlacementKind(uint16_t kind, const FloorPlacement* records, uint32_t n);

}  // namespace vesk
