// The walkers of a map's area paths: 128 walker entries addressed by handle ((serial << 16) |
// index), an occupancy pair per area of the current map, and the route search over the map's
// area path graph (best-first, by straight-line distance to the goal). Storage is sized when a
// map is set up; a search allocates nothing. Not saved. Main thread only.
#pragma once

#include <cstdint>

#include "game/save/play_state.h"

namespace vesk {

struct MapAreaPathCircle;

inline constexpr uint32_t kAreaPathWalkers = 128;
inline constexpr uint32_t kAreaRouteSteps = 16;

struct AreaPathWalker {
    struct Step {
        uint32_t areaPathId;
        int16_t nodeIndex;  // node number - 1
    };
    uint32_t handle;  // 0: free
    uint32_t currentArea;
    uint32_t startArea;
    int32_t routePosition;
    Step steps[kAreaRouteSteps];
    uint8_t stepsRemaining;
};

struct AreaOccupancy {
    uint32_t areaId;
    uint16_t startCounter;
    uint16_t walkers;
};

struct AreaRouteNode {
    float g;
    float h;
    uint16_t parent;  // node number, 0 none
    uint8_t state;  // 0 new, 1 open, 2 closed
};

// A route: node numbers from start to goal.
struct AreaRoute {
    uint16_t nodes[kAreaRouteSteps];
    uint32_t count;
};

struct AreaPathState {
    uint8_t allocatorId = kPlayPartAreaId;
    AreaPathWalker* walkers = nullptr;
    uint32_t walkerCount = 0;
    AreaOccupancy* occupancy = nullptr;
    uint32_t occupancyCount = 0;
    AreaRouteNode* nodes = nullptr;
    uint32_t nodeCount = 0;
    PlayStateList<ASTAR_OPEN_NODE<VS_ASTAR_NODE_HANDLE>> open;
    uint16_t serial = 1;
};

// A circle record as a graph node: its edges are chain entries first .. first + count - 1.
struct AreaPathNodeEdges {
    uint32_t first;
    uint32_t count;
};
AreaPathNodeEdges GetAreaPathNodeEdges(const MapAreaPathCircle& node);

bool CreateAreaPathState(AreaPathState& state);
void DestroyAreaPathState(AreaPathState& state);
void BuildAreaOccupancy(AreaPathState& state);
void ReleaseAreaOccupancy(AreaPathState& state);
bool InitRouteSearch(AreaPathState& state);
void FreeRouteSearch(AreaPathState& state);
uint32_t AllocWalker(AreaPathState& state);
AreaPathWalker* FindWalker(AreaPathState& state, uint32_t handle);
void ReleaseWalker(AreaPathState& state, uint32_t handle);
void ReleaseAllWalkers(AreaPathState& state);
AreaOccupancy* FindAreaOccupancy(AreaPathState& state, uint32_t areaId);
// Plans the route from node `start` to node `goal` (node numbers, 1-based) and appends its nodes
// to the walker's steps; false without a route. A route longer than the steps left is refused
// whole, so nothing is ever written past the 16 steps.
bool SearchAreaRoute(AreaPathState& state, uint16_t start, uint16_t goal, uint32_t walkerIndex, AreaRoute* route);

}  // namespace vesk
