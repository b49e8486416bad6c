// Small geometry and query helpers of the behaviour code: horizontal distances and directions
// (walkers live on the x-z plane), the route ring, the visit weights, the scene ray and the
// navigation probes. Inline where they are one line; the rest in behavior_geometry.cpp.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/world/behavior_types.h"

namespace vesk {

inline varo::TVector3 Horizontal(const varo::TVector3& v) { return varo::TVector3(v.x, 0.0f, v.z); }
inline varo::TVector3 Sub3(const varo::TVector3& a, const varo::TVector3& b) {
    return varo::TVector3(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline varo::TVector3 Add3(const varo::TVector3& a, const varo::TVector3& b) {
    return varo::TVector3(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline varo::TVector3 Scale3(const varo::TVector3& v, float s) { return varo::TVector3(v.x * s, v.y * s, v.z * s); }
inline float Dot3(const varo::TVector3& a, const varo::TVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float DotXZ(const varo::TVector3& a, const varo::TVector3& b) { return a.x * b.x + a.z * b.z; }
inline float LengthSq3(const varo::TVector3& v) { return Dot3(v, v); }
inline float DistSqXZ(const varo::TVector3& a, const varo::TVector3& b) {
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    return dx * dx + dz * dz;
}
inline float DistXZ(const varo::TVector3& a, const varo::TVector3& b) { return std::sqrt(DistSqXZ(a, b)); }
// The unit vector, or zero for a zero (or non-finite) vector.
inline varo::TVector3 UnitOrZero3(const varo::TVector3& v) {
    const float length = std::sqrt(LengthSq3(v));
    if (!(length > 0.0f) || !std::isfinite(length)) return varo::TVector3();
    return Scale3(v, 1.0f / length);
}
inline varo::TVector3 UnitXZ(const varo::TVector3& v) { return UnitOrZero3(Horizontal(v)); }
inline bool IsZero3(const varo::TVector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }
// (sin a, 0, cos a): the facing angle's direction (0 = +z).
inline varo::TVector3 FacingDirection(float angle) { return varo::TVector3(std::sin(angle), 0.0f, std::cos(angle)); }
inline float AngleOf(const varo::TVector3& direction) { return std::atan2(direction.x, direction.z); }
inline float CountDown(float value, float dt) {
    const float left = value - dt;
    return left > 0.0f ? left : 0.0f;
}

// ---- the route ring of three waypoints ----

// The waypoint the walker heads for, or null when the ring is empty.
BEHAVIOR_WAYPOINT* CurrentWaypoint(BEHAVIOR_ROUTE* route);
// Refused when the ring is full: a live waypoint is never overwritten.
BEHAVIOR_WAYPOINT* AddWaypoint(BEHAVIOR_ROUTE* route);
void AdvanceRoute(BEHAVIOR_ROUTE* route);
void ClearRoute(BEHAVIOR_ROUTE* route);
// The waypoint before the start (2 before 0), once the write marker is not 0; else null.
BEHAVIOR_WAYPOINT* PassedWaypoint(BEHAVIOR_ROUTE* route);
// Writers advance the marker modulo 3.
inline void AdvanceRouteMarker(BEHAVIOR_ROUTE* route) {
    route->marker = static_cast<uint8_t>((route->marker + 1) % kRouteRingSize);
}

// ---- visit weights ----

// The weight of the first entry of the category, else of the last entry of category 1, else 0.
uint8_t VisitWeight(const BEHAVIOR_VISIT* visit, uint32_t category);
// Added at the end (at most 16 entries); false when full.
bool AddVisitWeight(BEHAVIOR_VISIT* visit, uint16_t category, uint8_t weight);
// The last entry moves into the hole; false when the category is not listed.
bool RemoveVisitWeight(BEHAVIOR_VISIT* visit, uint16_t category);
// (A random category of a visit is the behaviour world's: RandomVisitCategory, behavior_world.h.)

// ---- body smoothing ----

// Smoothed frame time and moved distance of the body over this step.
void SmoothBody(BEHAVIOR_BODY* body, float dt, float stepLength);
inline bool IsBodyStanding(const BEHAVIOR_BODY& body) { return body.smoothedDistance <= 0.01f; }

// ---- scene and navigation ----

// The filter of the walkers' sight and obstacle rays (the characters' line of sight).
inline constexpr uint32_t kBehaviorRayFilter = 0x2402;

struct BehaviorRayHit {
    float distance = 0.0f;
    varo::TVector3 position;
    varo::TVector3 normal;
};
// A scene ray of `length` along the unit direction; true when something blocks it.
bool CastBehaviorRay(const varo::TVector3& origin, const varo::TVector3& direction, float length,
                     BehaviorRayHit* hit = nullptr);
// The ray from one point to another; false for coincident points.
bool IsBehaviorLineBlocked(const varo::TVector3& from, const varo::TVector3& to);

// The map area path holding the position (0 when none).
uint32_t AreaAt(const varo::TVector3& position);

}  // namespace vesk
