// The map route search: over the exits of "MapRouteConfig", a best-first expansion from the
// player's map finds the shortest routes to a target map and reports the first exit of each.
// Every expansion step follows only the cheapest edges not yet expanded, routes longer than the
// best found are pruned, and exits whose block conditions all fail are closed. The work is bound
// by a pool of 1,024 edges, each expanded at most once, so a cycle of links ends the search at
// the pool's limit at the latest; at most 10 routes are kept. Main thread only (the field HUD
// runs it every frame).
#pragma once

#include <cstdint>

namespace vesk {

// One reported first exit.
struct RouteStep {
    uint32_t exitId;
    float value0;  // the exit's two values, as the data gives them
    float value1;
    uint8_t reported0;
    uint8_t leavesMap;  // 1 when the exit leads to another map
    uint8_t reported1;
};

// An edge of the search: an exit taken from a map, with the route length up to its far side.
struct RouteEdgeNode {
    uint32_t sourceMapId;
    uint32_t exitId;
    uint32_t destinationMapId;
    uint32_t arrivalExitId;
    float distance;
    float value0;
    float value1;
    uint8_t kind;
    uint8_t nextKind;
    uint8_t expandedInto;
    uint8_t visited;
    uint8_t reported0;
    uint8_t reported1;
    const RouteEdgeNode* parent;  // null for a route's first edge
};

struct RouteCandidate {
    const RouteEdgeNode* node;  // the edge that arrives at the target
    float distance;
};

struct RouteSearchState {
    static constexpr uint32_t kNodeCapacity = 1024;
    static constexpr uint32_t kCandidateCapacity = 10;
    uint16_t nodeCount;
    uint32_t targetMapId;
    uint32_t fromMapId;
};

// Writes one step per shortest route into `steps`, at most `capacity` of them (the capacity byte
// is left as it is). From = target with equal kinds, or with either kind 0, sets capacity to 0:
// no route is needed. False for a map id of 0; true otherwise (also when no route exists, or
// when the pool ran full and only the routes found by then are reported).
bool FindRouteFirstSteps(RouteStep* steps, uint8_t& capacity, uint32_t fromMapId, uint8_t kind, uint32_t targetMapId,
                         uint8_t targetKind);

// One expansion step at route length `distance` from `fromMapId`; false when the route table is
// not loaded, the map has no route configuration, or the pool is full.
bool ExpandRoute(float distance, RouteCandidate* results, uint32_t& resultCount, RouteEdgeNode* pool,
                 RouteSearchState& state, uint32_t fromMapId, uint8_t kind, uint32_t targetMapId, uint8_t targetKind,
                 const RouteEdgeNode* parent);

}  // namespace vesk
