// Layout, area path and walker queries for the field's NPC controller over the area path state of
// the game-data container: layout records of the two general layout tables, the area at a
// position, the nearest path, a path picked from a group, the area two paths share, the occupancy
// of an area, and a walker's route (plan, read, advance) with its occupancy counts.
// Every query tests the handle, the route position and the tables, and answers the neutral value.
// Random numbers come from random channel 0. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

struct MapAreaPathCircle;
struct AreaShape;
struct LayoutPoint;

// Layout records by name hash over "LayoutConfig", then "MapLayoutConfig" (loaded tables only;
// null for 0). FindLayoutGroup answers the first table's shape, else its point; the other two
// look only at the shapes or only at the points of both tables.
const LayoutPoint* FindLayoutGroup(uint32_t id);
const LayoutPoint* FindLayoutPoint(uint32_t id);
const AreaShape* FindLayoutGroupOnly(uint32_t id);

// A group of area paths: a run of a caller's sorted index list, whose entries name area path
// records by their index and may be out of use.
struct AreaPathGroupEntry {
    int32_t pathIndex;
    uint8_t inUse;
};
struct AreaPathGroup {
    const AreaPathGroupEntry* entries;
    uint32_t entryCount;  // of the whole index list
    uint32_t first;
    uint32_t count;
};
inline constexpr uint32_t kAreaPathGroupCapacity = 32;
// A random path of the group other than the preferred id (the only other one when there is one);
// the preferred path when the group holds nothing else; null when the group holds no path. At
// most the group's first 32 paths count.
const MapAreaPathCircle* PickAreaPath(const AreaPathGroup* group, uint32_t preferredId);

// The first area (area list order) whose layout shape holds the position; 0 when none.
uint32_t FindMapAreaPathAt(const varo::TVector3& position);
// The index of the path touching the area (any path for area 0) nearest to the position; -1 none.
int32_t FindNearestAreaPath(uint32_t areaId, const varo::TVector3& position);
const MapAreaPathCircle* GetAreaPath(int32_t index);
const MapAreaPathCircle* FindAreaPathById(uint32_t id);
// The first of a's areas that is one of b's; with b null, a's area when both of its are the same.
uint32_t CommonArea(const MapAreaPathCircle* a, const MapAreaPathCircle* b);
uint32_t CommonAreaOfPaths(uint32_t a, uint32_t b);
// Walkers now in the area over its start counter; 0 without an entry or with a counter of 0.
float GetAreaOccupancy(uint32_t areaId);
// A point at a random angle and distance (both in hundredths) within the shape's radius.
void RandomPointAroundLayout(varo::TVector3* out, const AreaShape& point);

void InitAreaPathWalkers();
void InitAreaPathRoutes();
uint32_t AllocWalker();
bool RemoveWalker(uint32_t walker);
bool HasWalkerRoute(uint32_t walker);
uint32_t GetWalkerRoutePath(uint32_t walker, int32_t offset);
const MapAreaPathCircle* GetWalkerCurrentPath(uint32_t walker);
// The layout shape ("MapAreaPathLayoutConfig") of the walker's current path.
const AreaShape* GetWalkerCurrentPoint(uint32_t walker);
uint32_t GetWalkerArea(uint32_t walker);
void SetWalkerArea(uint32_t walker, uint32_t area);
void ClearWalkerRoute(uint32_t walker);
void AdvanceWalker(uint32_t walker);
// Plans a route from where the walker stands to the target area (0: any path at random).
bool PlanWalkerRoute(uint32_t walker, const varo::TVector3& position, uint32_t targetArea);

}  // namespace vesk
