// The map route search over the root's "MapRouteConfig".
#include "game/save/access/map_route_search.h"

#include <memory>

#include "game/data/loaded_table.h"
#include "game/data/maps/map_route_config.h"

namespace vesk {
namespace map_route_search_detail {

// Kind 0 matches every kind: 0 with 3 and 2 with 2 match, 2 with 3 does not.
bool KindsMatch(uint8_t a, uint8_t b) {
    return a == b || a == 0 || b == 0;
}

// Whether some candidate is at least `distance` long (no candidate: true, nothing to prune by).
bool AnyCandidateReaches(const RouteCandidate* results, uint32_t count, float distance) {
    if (count == 0) return true;
    for (uint32_t i = 0; i < count; ++i) {
        if (!(distance > results[i].distance)) return true;
    }
    return false;
}

}  // namespace map_route_search_detail

// One step of a shortest-first search that advances by recursion. It turns the exits of fromMapId
// into edges in pool, then expands the unvisited edges with the smallest distance. All steps share
// pool, state and results, so an edge made in one branch can be expanded from another. The result
// of a nested step is ignored; the routes it found stay in results.
bool ExpandRoute(float distance, RouteCandidate* results, uint32_t& resultCount, RouteEdgeNode* pool,
                 RouteSearchState& state, uint32_t fromMapId, uint8_t kind, uint32_t targetMapId, uint8_t targetKind,
                 const RouteEdgeNode* parent) {
    using namespace map_route_search_detail;
    // Stops once every known route is shorter than this branch. With a route of length 4, a branch
    // at 4 still goes on, so routes of equal length can be gathered, while one at 5 ends.
    if (!AnyCandidateReaches(results, resultCount, distance)) return true;
    const auto* routes = LoadedGameTable<GDSMapRouteConfig>(GameDataSlot::MapRouteConfig);
    if (routes == nullptr || fromMapId == 0) return false;
    const MapRouteConfigRecord* config = routes->FindMapRouteRecord(fromMapId);
    if (config == nullptr) return false;
    state.fromMapId = fromMapId;

    bool foundTarget = false;
    for (uint32_t i = 0; i < config->infoCount; ++i) {
        const MapRouteInfo* exit = routes->m_infos.At16(static_cast<uint16_t>(config->firstInfo + i));
        if (exit == nullptr || !routes->RouteInfoQualifies(exit, kind)) continue;
        const uint32_t exitId = static_cast<uint32_t>(exit->value1);

        // The edge that led into this map through this exit, if the search made one.
        RouteEdgeNode* incoming = nullptr;
        // Such an edge has two uses: on the target map it completes a route, and on any map it
        // keeps the search from making an edge back out through the exit it came in by.
        for (uint32_t n = 0; n < state.nodeCount; ++n) {
            if (pool[n].arrivalExitId == exitId && pool[n].destinationMapId == fromMapId) {
                incoming = &pool[n];
                break;
            }
        }
        if (incoming != nullptr && fromMapId == targetMapId && KindsMatch(kind, targetKind)) {
            bool known = false;
            // Routes whose last edge leaves by the same exit count as one, and the first found
            // stays.
            for (uint32_t c = 0; c < resultCount; ++c) known = known || results[c].node->exitId == incoming->exitId;
            // The route's own length: an edge made by an earlier, longer branch can arrive here
            // while a shorter one is expanded, and must not pass for a shortest route.
            if (!known && resultCount < RouteSearchState::kCandidateCapacity) {
                results[resultCount++] = RouteCandidate{incoming, incoming->distance};
            }
            foundTarget = true;
            incoming->expandedInto = 1;
        }
        if (state.nodeCount >= RouteSearchState::kNodeCapacity) return false;
        if (incoming == nullptr) {
            RouteEdgeNode& node = pool[state.nodeCount++];
            node.sourceMapId = static_cast<uint32_t>(config->id);
            node.exitId = exitId;
            node.destinationMapId = static_cast<uint32_t>(exit->value3);
            node.arrivalExitId = static_cast<uint32_t>(exit->value4);
            // The cost is the time of the map being left, equal for each of its exits. A start map
            // of time 3 gives edges of 3, and a next map of time 2 gives edges of 5; the target's
            // own time is not in a route's length.
            node.distance = distance + config->time;
            node.value0 = exit->value6;
            node.value1 = exit->value7;
            node.kind = exit->kind;
            node.nextKind = static_cast<uint8_t>(exit->value9);
            node.reported0 = exit->value2;
            node.reported1 = exit->value5;
            node.parent = parent;
        }
    }
    if (foundTarget || state.nodeCount == 0) return true;

    float best = -1.0f;
    bool anyOpen = false;
    for (uint32_t n = 0; n < state.nodeCount; ++n) {
        if (pool[n].visited != 0) continue;
        if (!anyOpen || pool[n].distance < best) best = pool[n].distance;
        anyOpen = true;
    }
    if (!AnyCandidateReaches(results, resultCount, best)) return true;

    // Only the edges present now; edges added by deeper steps are theirs to expand.
    const uint32_t present = state.nodeCount;
    for (uint32_t n = 0; n < present; ++n) {
        RouteEdgeNode& node = pool[n];
        if (node.visited != 0 || node.distance != best) continue;
        // Set before the recursion because deeper steps scan the same pool and would expand this
        // edge again. They may also visit later edges of this loop, hence the visited test above.
        node.visited = 1;
        ExpandRoute(best, results, resultCount, pool, state, node.destinationMapId, node.nextKind, targetMapId,
                    targetKind, &node);
    }
    return true;
}

bool FindRouteFirstSteps(RouteStep* steps, uint8_t& capacity, uint32_t fromMapId, uint8_t kind, uint32_t targetMapId,
                         uint8_t targetKind) {
    if (fromMapId == 0 || targetMapId == 0) return false;
    if (fromMapId == targetMapId && map_route_search_detail::KindsMatch(kind, targetKind)) {
        capacity = 0;
        return true;
    }
    // Two zero-filled blocks per search and nothing else.
    auto results = std::make_unique<RouteCandidate[]>(RouteSearchState::kCandidateCapacity);
    // New edges do not set visited, so the zero fill is what marks them as still to be expanded.
    // Edges point at their parents inside this block, so it must not move during the search.
    auto pool = std::make_unique<RouteEdgeNode[]>(RouteSearchState::kNodeCapacity);
    RouteSearchState state{0, targetMapId, fromMapId};
    uint32_t resultCount = 0;
    ExpandRoute(0.0f, results.get(), resultCount, pool.get(), state, fromMapId, kind, targetMapId, targetKind, nullptr);

    float best = -1.0f;
    for (uint32_t c = 0; c < resultCount; ++c) {
        if (c == 0 || results[c].distance < best) best = results[c].distance;
    }
    uint32_t written = 0;
    for (uint32_t c = 0; c < resultCount && written < capacity; ++c) {
        // With room for them, lengths 5, 7 and 5 leave two steps, one for each route of length 5.
        if (results[c].distance > best) continue;
        // The candidate holds a route's last edge, and following parent leads back to the edge
        // made from the start map. For a route over maps 1, 2 and 3 the walk goes from the edge 2
        // to 3 to the edge 1 to 2, whose exit becomes the step.
        const RouteEdgeNode* first = results[c].node;
        while (first->parent != nullptr) first = first->parent;
        steps[written++] = RouteStep{first->exitId,    first->value0,
                                     first->value1,    first->reported0,
                                     static_cast<uint8_t>(first->sourceMapId != first->destinationMapId ? 1 : 0),
                                     first->reported1};
    }
    return true;
}

}  // namespace vesk
