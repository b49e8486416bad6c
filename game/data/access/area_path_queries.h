// Area path and walker queries for the field's NPC controller over the area path state of the
// game-data container: the area at a position, the nearest path, the area two paths share, the
// occupancy of an area, and a walker's route (plan, read, advance) with its occupancy counts.
// Every query tests the handle, the route position and the tables, and answers the neutral value.
// Random numbers come from random channel 0. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

struct MapAreaPathCircle;
struct AreaShape;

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
uint32_t AllocAreaPathWalker();
bool RemoveWalker(uint32_t walker);
bool HasWalkerRoute(uint32_t walker);
uint32_t GetWalkerRoutePath(uint32_t walker, int32_t offset);
const MapAreaPathCircle* GetWalkerCurrentPath(uint32_t walker);
uint32_t GetWalkerArea(uint32_t walker);
void SetWalkerArea(uint32_t walker, uint32_t area);
void ClearWalkerRoute(uint32_t walker);
void AdvanceWalker(uint32_t walker);
// Plans a route from where the walker stands to the target area (0: any path at random).
bool PlanWalkerRoute(uint32_t walker, const varo::TVector3& position, uint32_t targetArea);

}  // namespace vesk
