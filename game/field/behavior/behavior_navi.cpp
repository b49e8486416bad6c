// The behaviour code's navigation requests over the mesh manager's path-search queue.
#include "game/field/behavior/behavior_navi.h"

#include <cmath>

#include "game/world/behavior_types.h"
#include "engine/physics/navi_mesh.h"
#include "game/world/navi/navi_mesh_manager.h"

namespace vesk {

// Turns a body's place and goal into a path-search request and reads the finished path back as
// waypoints. Callers keep a handle, and the calls that take one look the request up anew. The
// request's state decides what may happen: it is filled and queued while idle, and
// KeepNaviPathLength measures its waypoints once it is finished. currentWaypoint and
// reentryPending together pick the point headed for, and the path readers and the length sum start
// from that one choice.
NaviRouteRequest* FindBehaviorNaviRequest(uint32_t handle) {
    if (handle == 0) return nullptr;
    return GetNaviMeshManager().GetNaviRequest(handle);
}

NAVI_MESH_NODE_HDL CurrentNaviNode(const NaviRouteRequest& request) {
    // The index is signed and checked against both the node count and the array size. A negative
    // or too large one falls back to the node the search started from.
    const int32_t index = request.currentPathIndex;
    if (index >= 0 && index < request.pathCount && index < static_cast<int32_t>(kNaviRouteNodes))
        return request.path[index];
    return request.start;
}

bool CurrentNaviNodeFlags(uint32_t handle, uint8_t* flags) {
    const NaviRouteRequest* request = FindBehaviorNaviRequest(handle);
    if (request == nullptr) return false;
    const varo::NAVI_MESH_NODE* node = GetNaviMeshManager().GetNaviNode(CurrentNaviNode(*request));
    // On false `flags` is left as it was, so the caller must not read it then.
    if (node == nullptr) return false;
    *flags = node->attribute;
    return true;
}

NAVI_MESH_NODE_HDL NearestNaviNode(const varo::TVector3& position, float radius, uint8_t kind) {
    return GetNaviMeshManager().SearchNaviPoint(position, radius, NAVI_MESH_NODE_HDL{}, NAVI_MESH_NODE_HDL{}, true,
                                                kind);
}

NaviRouteRequest* TakeNaviRequest(uint32_t& handle) {
    CMapNaviMeshManager& manager = GetNaviMeshManager();
    // A handle that no longer resolves is overwritten with a newly created one. The second lookup
    // turns that into a pointer, or null when none was created.
    if (NaviRouteRequest* request = manager.GetNaviRequest(handle)) return request;
    handle = manager.CreateNaviRequest();
    return manager.GetNaviRequest(handle);
}

NaviRouteRequest* TakeBodyNaviRequest(BEHAVIOR_BODY* body) {
    return body != nullptr ? TakeNaviRequest(body->naviRequest) : nullptr;
}

float KeepNaviPathLength(uint32_t& handle, const BEHAVIOR_BODY& from, const varo::TVector3& goal) {
    NaviRouteRequest* request = FindBehaviorNaviRequest(handle);
    // No request is taken here. The caller puts one into `handle` first, for example with
    // TakeNaviRequest, and gets -1 until then.
    if (request == nullptr) return -1.0f;
    if (request->state.load() == kNaviRequestIdle) {
        StartBodyNaviSearch(*request, from, goal);
        return -1.0f;
    }
    if (!IsNaviRequestFinished(*request)) return -1.0f;
    const float dx = request->targetPosition.x - goal.x;
    const float dz = request->targetPosition.z - goal.z;
    // The limit is a squared horizontal distance, so 0.1 units; height is ignored. A goal moved by
    // 0.06 and 0.07 gives 0.0085 and keeps the path, while 0.06 and 0.09 gives 0.0117 and drops
    // it.
    if (dx * dx + dz * dz > 0.01f) {
        // The goal moved on: the next call searches afresh.
        GetNaviMeshManager().ReleaseNaviRequest(handle);
        handle = 0;
        return -1.0f;
    }
    // Reported before measuring, so the length is taken from the request as the update left it.
    UpdateBodyNaviGoal(handle, from.position);
    return RemainingPathLength(*request, from.position);
}

void StartBodyNaviSearch(NaviRouteRequest& request, const BEHAVIOR_BODY& body, const varo::TVector3& goal) {
    // A request that is queued, searching or finished keeps its inputs; overwriting them would
    // part the path from the goal it was searched for.
    if (request.state.load() != kNaviRequestIdle) return;
    const float radius = body.naviRadius > 0.0f ? body.naviRadius : body.radius;
    request.agentPosition = varo::TVector4(body.position.x, body.position.y, body.position.z, 1.0f);
    request.targetPosition = varo::TVector4(goal.x, goal.y, goal.z, 1.0f);
    request.searchRadius = body.footOffset + 2.0f;
    request.arrivalDistance = radius;
    request.searchFlags = body.naviKind;
    // The start node is set before Queue, because the search may read the request from then on.
    request.start = NearestNaviNode(body.position, radius, body.naviKind);
    NaviPathSearchQueue::Queue(request);
}

void UpdateBodyNaviGoal(uint32_t handle, const varo::TVector3& position) {
    if (handle == 0) return;
    GetNaviMeshManager().UpdateNaviRequestGoal(handle, position, NAVI_MESH_NODE_HDL{});
}

bool IsNaviRequestFinished(const NaviRouteRequest& request) {
    return request.state.load() == kNaviRequestFinished;
}

bool IsNaviRequestSearching(const NaviRouteRequest& request) {
    const uint32_t state = request.state.load();
    return state == kNaviRequestQueued || state == kNaviRequestSearching;
}

namespace behavior_navi_detail {

// The waypoint the mover heads for: a re-entry point the navigation wrote just before the current
// waypoint (the mover left the mesh) comes first.
uint32_t HeadedWaypoint(const NaviRouteRequest& request) {
    // With currentWaypoint 3 and one re-entry point pending this gives 2. The comparison keeps the
    // unsigned subtraction from wrapping when the pending count is larger.
    return request.currentWaypoint >= request.reentryPending ? request.currentWaypoint - request.reentryPending : 0u;
}

}  // namespace behavior_navi_detail

const NaviWaypoint* CurrentPathPoint(const NaviRouteRequest& request) {
    const uint32_t index = behavior_navi_detail::HeadedWaypoint(request);
    if (index >= request.waypointCount || index >= kNaviRouteWaypoints) return nullptr;
    return &request.waypoints[index];
}

const NaviWaypoint* NextPathPoint(const NaviRouteRequest& request) {
    // While a re-entry point is pending, this is the current waypoint itself: 3 - 1 + 1 = 3.
    const uint32_t next = behavior_navi_detail::HeadedWaypoint(request) + 1u;
    if (next >= request.waypointCount || next >= kNaviRouteWaypoints) return nullptr;
    return &request.waypoints[next];
}

const NaviWaypoint* FollowingPathPoint(const NaviRouteRequest& request) {
    const uint32_t count = request.waypointCount < kNaviRouteWaypoints ? request.waypointCount : kNaviRouteWaypoints;
    for (uint32_t i = behavior_navi_detail::HeadedWaypoint(request) + 1u; i < count; ++i) {
        // The last point counts even without a corner flag. With 5 points, heading for 1 and a
        // corner at 3, the answer is 3; without corners it is 4.
        if (IsCornerPoint(request.waypoints[i]) || i + 1u == count) return &request.waypoints[i];
    }
    return nullptr;
}

void AdvancePathPoint(NaviRouteRequest& request) {
    // Reaching the re-entry point puts the mover back on its way to the current waypoint.
    if (request.reentryPending != 0) {
        request.reentryPending = 0;
        return;
    }
    // Stops at waypointCount, one past the last point, where CurrentPathPoint answers null.
    if (request.currentWaypoint < request.waypointCount) ++request.currentWaypoint;
}

float RemainingPathLength(const NaviRouteRequest& request, const varo::TVector3& from) {
    float length = 0.0f;
    varo::TVector3 at = from;
    // Sums horizontal legs, starting with the one from `from`. From (0, 0) over (3, 4) to (3, 10)
    // that is 5 + 6 = 11; with no points left it is 0.
    for (uint32_t i = behavior_navi_detail::HeadedWaypoint(request); i < request.waypointCount && i < kNaviRouteWaypoints;
         ++i) {
        const varo::TVector4& p = request.waypoints[i].position;
        const float dx = p.x - at.x;
        const float dz = p.z - at.z;
        length += std::sqrt(dx * dx + dz * dz);
        at = varo::TVector3(p.x, p.y, p.z);
    }
    return length;
}

}  // namespace vesk
