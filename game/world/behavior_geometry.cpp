// The route ring, the visit weights, body smoothing and the scene ray of the behaviour code.
#include "game/world/behavior_geometry.h"

#include "engine/physics/ray_query.h"
#include "game/save/access/area_path_queries.h"

namespace vesk {

// ---- route ring ----

BEHAVIOR_WAYPOINT* CurrentWaypoint(BEHAVIOR_ROUTE* route) {
    // An empty ring still holds old waypoints in its slots, so the count decides, not the
    // contents.
    if (route == nullptr || route->count == 0) return nullptr;
    return &route->waypoints[route->start % kRouteRingSize];
}

BEHAVIOR_WAYPOINT* AddWaypoint(BEHAVIOR_ROUTE* route) {
    if (route == nullptr || route->count >= kRouteRingSize) return nullptr;
    // The first free slot follows the live ones: start 2 with count 2 gives 4 % 3 = 1.
    const uint32_t index = (uint32_t{route->start} + route->count) % kRouteRingSize;
    ++route->count;
    // The slot may hold a waypoint already passed, so it is reset before the caller fills it in.
    route->waypoints[index] = BEHAVIOR_WAYPOINT();
    return &route->waypoints[index];
}

// The waypoint left behind is not erased, which is what lets PassedWaypoint return it until
// AddWaypoint reuses the slot.
void AdvanceRoute(BEHAVIOR_ROUTE* route) {
    if (route == nullptr) return;
    if (route->count > 0) --route->count;
    route->start = static_cast<uint8_t>((route->start + 1) % kRouteRingSize);
}

void ClearRoute(BEHAVIOR_ROUTE* route) {
    if (route == nullptr) return;
    route->start = 0;
    route->count = 0;
    // With the marker at 0, PassedWaypoint gives null and the old slots are out of reach.
    route->marker = 0;
}

BEHAVIOR_WAYPOINT* PassedWaypoint(BEHAVIOR_ROUTE* route) {
    if (route == nullptr || route->marker == 0) return nullptr;
    // Adding the ring size before subtracting 1 keeps the sum from going negative: start 0 gives
    // 2.
    return &route->waypoints[(route->start + kRouteRingSize - 1) % kRouteRingSize];
}

// ---- visit weights ----

uint8_t VisitWeight(const BEHAVIOR_VISIT* visit, uint32_t category) {
    if (visit == nullptr) return 0;
    const uint32_t count = visit->count < kVisitCategories ? visit->count : kVisitCategories;
    int32_t fallback = -1;
    // With categories 1, 5, 1 and weights 10, 20, 30, asking for 5 gives 20, for 7 gives 30 (the
    // last entry of category 1), and for 1 gives 10, as an exact match returns first.
    for (uint32_t i = 0; i < count; ++i) {
        if (visit->categories[i] == category) return visit->weights[i];
        if (visit->categories[i] == 1) fallback = static_cast<int32_t>(i);
    }
    return fallback >= 0 ? visit->weights[fallback] : 0;
}

// Duplicates are not refused; VisitWeight finds the earlier entry, except that for category 1 its
// fallback takes the later.
bool AddVisitWeight(BEHAVIOR_VISIT* visit, uint16_t category, uint8_t weight) {
    if (visit == nullptr || visit->count >= kVisitCategories) return false;
    visit->categories[visit->count] = category;
    visit->weights[visit->count] = weight;
    ++visit->count;
    return true;
}

bool RemoveVisitWeight(BEHAVIOR_VISIT* visit, uint16_t category) {
    if (visit == nullptr) return false;
    const uint32_t count = visit->count < kVisitCategories ? visit->count : kVisitCategories;
    for (uint32_t i = 0; i < count; ++i) {
        if (visit->categories[i] != category) continue;
        // Entries do not keep their order: removing 4 from 4, 5, 6 leaves 6, 5. When the match is
        // itself the last entry, it is copied onto itself and then cleared.
        const uint32_t last = count - 1;
        visit->categories[i] = visit->categories[last];
        visit->weights[i] = visit->weights[last];
        visit->categories[last] = 0;
        visit->weights[last] = 0;
        visit->count = static_cast<uint16_t>(last);
        return true;
    }
    return false;
}

// ---- body smoothing ----

void SmoothBody(BEHAVIOR_BODY* body, float dt, float stepLength) {
    // Each call blends in a tenth of the new value, whatever dt is. From rest, steps of 0.05 give
    // 0.005, 0.0095 and 0.01355, so IsBodyStanding turns false at the third.
    if (body == nullptr) return;
    body->smoothedTime = 0.9f * body->smoothedTime + 0.1f * dt;
    body->smoothedDistance = 0.1f * stepLength + 0.9f * body->smoothedDistance;
}

// ---- scene ----

bool CastBehaviorRay(const varo::TVector3& origin, const varo::TVector3& direction, float length,
                     BehaviorRayHit* hit) {
    // Written as a negation so that a NaN length is refused too.
    if (!(length > 0.0f)) return false;
    const uint32_t words[4] = {kBehaviorRayFilter, 0, 0, 0};
    varo::RAY_QUERY_INFO query;
    varo::InitRaycastQuery(query, varo::TVector4(origin.x, origin.y, origin.z, 1.0f),
                           varo::TVector4(direction.x, direction.y, direction.z, 0.0f), length, words,
                           varo::kRayOutDistance | varo::kRayOutPosition | varo::kRayOutNormal, 0.0f);
    varo::RAY_HIT_RESULT result;
    varo::InitHitResult(result);
    if (!varo::RaycastAny(query, result)) return false;
    // hit is written only when something was struck; after a false result it keeps its old
    // contents.
    if (hit != nullptr) {
        hit->distance = result.distance;
        hit->position = varo::TVector3(result.position.x, result.position.y, result.position.z);
        hit->normal = varo::TVector3(result.normal.x, result.normal.y, result.normal.z);
    }
    return true;
}

bool IsBehaviorLineBlocked(const varo::TVector3& from, const varo::TVector3& to) {
    const varo::TVector3 d = Sub3(to, from);
    const float length = std::sqrt(LengthSq3(d));
    // This also guards the division below. From the origin to (3, 0, 4) the length is 5 and the
    // direction (0.6, 0, 0.8).
    if (!(length > 0.0f)) return false;
    return CastBehaviorRay(from, Scale3(d, 1.0f / length), length);
}

uint32_t AreaAt(const varo::TVector3& position) {
    return FindMapAreaPathAt(position);
}

}  // namespace vesk
