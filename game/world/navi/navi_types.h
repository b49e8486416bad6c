// Navigation handles and records shared by the mesh manager, the A* search and the path-search
// request queue. A node handle names a node of a registered mesh by mesh slot and the slot's
// generation (0: invalid); a request handle is generation << 16 | slot (0: none).
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

struct NAVI_MESH_NODE_HDL {
    uint32_t node = 0;
    uint16_t mesh = 0;  // slot in the manager's mesh table
    uint16_t generation = 0;  // of that slot; 0: invalid

    constexpr bool IsValid() const { return generation != 0; }
    friend constexpr bool operator==(const NAVI_MESH_NODE_HDL&, const NAVI_MESH_NODE_HDL&) = default;
};
static_assert(sizeof(NAVI_MESH_NODE_HDL) == 8);

// One node's search state, per worker.
struct NAVI_ASTAR_NODE {
    float g = 0.0f;  // cost from the start
    float h = 0.0f;  // estimate to the goal
    NAVI_MESH_NODE_HDL parent;
    uint8_t state = 0;  // kAStar*
};
inline constexpr uint8_t kAStarUnvisited = 0;
inline constexpr uint8_t kAStarOpen = 1;
inline constexpr uint8_t kAStarExpanded = 2;
inline constexpr uint8_t kAStarReused = 3;  // on the reused path

// Search flags.
inline constexpr uint8_t kNaviSearchRestrictedByHeight = 0x01;
inline constexpr uint8_t kNaviSearchRestrictedPass = 0x02;
inline constexpr uint8_t kNaviSearchFlag7 = 0x80;

struct NaviRequestHandle {
    static constexpr uint32_t Make(uint16_t slot, uint16_t generation) {
        return uint32_t{generation} << 16 | slot;
    }
    static constexpr uint16_t Slot(uint32_t handle) { return static_cast<uint16_t>(handle & 0xFFFFu); }
    static constexpr uint16_t Generation(uint32_t handle) { return static_cast<uint16_t>(handle >> 16); }
};

inline constexpr uint32_t kNaviRouteNodes = 64;
inline constexpr uint32_t kNaviRouteWaypoints = 32;

struct NaviWaypoint {
    varo::TVector4 position;
    int16_t pathIndex = -1;  // into the node path
    uint8_t flags[4] = {};
};

// Request states.
inline constexpr uint32_t kNaviRequestFree = 0;
inline constexpr uint32_t kNaviRequestIdle = 1;  // owned by the caller, not queued
inline constexpr uint32_t kNaviRequestQueued = 2;
inline constexpr uint32_t kNaviRequestSearching = 3;
inline constexpr uint32_t kNaviRequestFinished = 4;

struct NaviRouteRequest {
    NAVI_MESH_NODE_HDL path[kNaviRouteNodes];  // the route's nodes
    NaviWaypoint waypoints[kNaviRouteWaypoints];  // agent position first, target last
    uint16_t waypointCount = 0;
    uint16_t pathCount = 0;
    float routeCost = 0.0f;  // sum of the link values along the path
    uint32_t handle = 0;
    NAVI_MESH_NODE_HDL start;  // set by the caller
    NAVI_MESH_NODE_HDL goal;  // set by the queue from the target position
    varo::TVector4 agentPosition;
    varo::TVector4 targetPosition;
    float searchRadius = 0.0f;
    float arrivalDistance = 0.0f;
    // Written by the search job (finished) and read by the main thread.
    std::atomic<uint32_t> state{kNaviRequestFree};
    uint8_t searchFlags = 0;
    uint16_t currentWaypoint = 0;  // the waypoint the mover heads for
    uint16_t reentryPending = 0;  // a re-entry waypoint was written just before the current one
    int16_t currentPathIndex = 0;  // the mover node's position in the node path
    uint32_t toTouched = 0;  // waiting list: toward the touched end; dispatched: toward the last
    uint32_t toNew = 0;  // waiting list: toward the new end; dispatched: toward the first
    uint8_t list = 0;  // which list holds the slot: 0 none, 1 waiting, 2 dispatched
    // Where the finished route first crosses an extra line (the flag says whether it does).
    uint8_t exLineCrossed = 0;
    varo::TVector4 exLineCrossing;
};

// Earlier names, kept for callers being moved over.
using NAVI_PATH_REQUEST = NaviRouteRequest;
using NAVI_WAYPOINT = NaviWaypoint;

}  // namespace vesk
