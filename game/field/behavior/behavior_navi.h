// The behaviour code's view of the navigation: the request a body owns (the path-search queue's
// slot), the node under it, a new search toward a goal and the path points of a finished one.
// Without registered meshes no request is handed out and the walkers head straight for their
// targets. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/world/navi/navi_types.h"

namespace vesk {

struct BEHAVIOR_BODY;

// The live request of a handle, or null.
NaviRouteRequest* FindBehaviorNaviRequest(uint32_t handle);
// The node the request's mover stands on (generation 0 when none).
NAVI_MESH_NODE_HDL CurrentNaviNode(const NaviRouteRequest& request);
// The flag byte of the node under the request's mover; false when there is none.
bool CurrentNaviNodeFlags(uint32_t handle, uint8_t* flags);
// The nearest node to the position.
NAVI_MESH_NODE_HDL NearestNaviNode(const varo::TVector3& position, float radius, uint8_t kind);

// The request of `handle`, taken from the queue into it when it names none; null when the
// queue hands none out.
NaviRouteRequest* TakeNaviRequest(uint32_t& handle);
// The body's request, taken from the queue when it has none; null when the queue hands none out.
NaviRouteRequest* TakeBodyNaviRequest(BEHAVIOR_BODY* body);
// A search from the body toward the goal kept in the request of `handle`: started when idle;
// once finished, the length of its path from the body on (0 when it found none), the body's
// place passed on. -1 while it searches, when `handle` names no request, or when the goal has
// moved (the request is then given back and `handle` cleared for a fresh one).
float KeepNaviPathLength(uint32_t& handle, const BEHAVIOR_BODY& from, const varo::TVector3& goal);
// Fills an idle request from the body (start at its position, search height foot offset + 2,
// radius the navigation radius or the radius, its kind) toward the goal and queues it.
void StartBodyNaviSearch(NaviRouteRequest& request, const BEHAVIOR_BODY& body, const varo::TVector3& goal);
// The mover's position for its request, each frame while it is queued or followed: the navigation
// keeps track of the node the mover stands on, searches again when it left the path, and writes
// a re-entry point when it left the mesh.
void UpdateBodyNaviGoal(uint32_t handle, const varo::TVector3& position);
bool IsNaviRequestFinished(const NaviRouteRequest& request);
bool IsNaviRequestSearching(const NaviRouteRequest& request);

// The path point the mover heads for (a pending re-entry point first), or null when the path has
// none left; advancing from a re-entry point clears it and heads for the current point again.
const NaviWaypoint* CurrentPathPoint(const NaviRouteRequest& request);
const NaviWaypoint* NextPathPoint(const NaviRouteRequest& request);
void AdvancePathPoint(NaviRouteRequest& request);
// The first corner point after the current one, else the path's last point; null when the
// current point is the last.
const NaviWaypoint* FollowingPathPoint(const NaviRouteRequest& request);
// The length of the path from the current point on.
float RemainingPathLength(const NaviRouteRequest& request, const varo::TVector3& from);
// Path point bytes.
inline bool IsCornerPoint(const NaviWaypoint& point) { return point.flags[0] != 0; }
inline uint8_t PointSide(const NaviWaypoint& point) { return point.flags[1]; }
inline bool IsStopPoint(const NaviWaypoint& point) { return point.flags[2] != 0; }

}  // namespace vesk
