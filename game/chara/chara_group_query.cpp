// The characters' group queries (see chara_group_query.h).
#include "game/chara/chara_group_query.h"

#include <algorithm>

namespace vesk {

// Runs the ray query into local arrays and returns the first result whose shape shares a bit with
// the query's first filter word.
bool CastGroupQuery(const varo::RAY_QUERY_INFO& query, varo::RAY_HIT_RESULT* hit, varo::RAY_HIT_SHAPE_INFO* shape) {
    if (hit == nullptr) return false;
    varo::InitHitResult(*hit);
    // Written as a negation so that a NaN distance is refused too.
    if (!(query.distance > 0.0f)) return false;
    varo::RAY_QUERY_INFO q = query;
    // The group test below reads the shape words, so they are requested whatever the caller asked
    // for.
    q.outputFlags |= varo::kRayOutShapeWords;
    varo::RAY_HIT_RESULT results[varo::kRayQueryMaxResults];
    varo::RAY_HIT_SHAPE_INFO shapes[varo::kRayQueryMaxResults];
    for (uint32_t i = 0; i < varo::kRayQueryMaxResults; ++i) {
        varo::InitHitResult(results[i]);
        results[i].shapeInfo = &shapes[i];
    }
    const uint32_t count = std::min(varo::RaycastQuery(q, results, varo::kRayQueryMaxResults), varo::kRayQueryMaxResults);
    for (uint32_t i = 0; i < count; ++i) {
        if ((shapes[i].words[0] & query.filterWords[0]) == 0) continue;
        *hit = results[i];
        // The pointer refers to a local array that ends with this call.
        hit->shapeInfo = nullptr;
        if (shape != nullptr) *shape = shapes[i];
        return true;
    }
    return false;
}

}  // namespace vesk
