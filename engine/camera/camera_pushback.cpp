// Camera pushback casts.
#include "engine/camera/camera_pushback.h"

#include <algorithm>

#include "engine/foundation/math.h"
#include "engine/physics/ray_query.h"

namespace varo {
namespace camera_pushback_detail {

// Moves the camera's eye out of walls by casting rays and spheres from the reference point toward
// it. PushCameraOutOfWalls runs ThinWallSweep against the blockers first and then
// SweepCameraSphere against the general mask, over the length the first one left. The casts are
// built by MakeQuery and answered by Cast, and nothing is kept between calls. Directions are
// expected to have unit length, because results are computed as origin plus direction times
// distance.
TVector4 Point(const TVector3& v) {
    return TVector4(v.x, v.y, v.z, 0.0f);
}

TVector3 Along(const TVector3& origin, const TVector3& u, float t) {
    return AddVec3(origin, ScaleVec3(u, t));
}

// A radius that is not above 0 is passed as 0, which makes the cast a plain ray.
RAY_QUERY_INFO MakeQuery(const TVector3& origin, const TVector3& u, float distance, uint32_t mask,
                         uint32_t queryFlags, uint32_t hitFlags, float radius) {
    RAY_QUERY_INFO q;
    const uint32_t words[4] = {mask, 0, 0, 0};
    InitRaycastQuery(q, Point(origin), Point(u), distance, words, hitFlags, radius > 0.0f ? radius : 0.0f);
    q.queryFlags = queryFlags;
    return q;
}

// The nearest hit on a shape of the query's groups.
bool Cast(const RAY_QUERY_INFO& query, RAY_HIT_RESULT* hit) {
    return RaycastNearestBlock(query, hit);
}

float Dot(const TVector4& a, const TVector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Keeps the eye from landing on the reference, where the view direction would vanish. A distance
// of 0.05 gives 0.005; from 0.1 upward the result stays at 0.01.
float MinimumDistance(float d) {
    return std::min(0.1f * d, 0.01f);
}

}  // namespace camera_pushback_detail

using namespace camera_pushback_detail;

// Casts a thin ray from the query's origin through the hit point and tells whether the surface it
// meets faces against the query's direction. The ray runs on by the sweep radius so that it
// reaches past the contact point. A hit lying on the origin gives no direction and answers false.
bool IsFacingBack(const RAY_QUERY_INFO& query, const RAY_HIT_RESULT& hit) {
    const TVector3 origin(query.origin.x, query.origin.y, query.origin.z);
    const TVector3 w = SubVec3(TVector3(hit.position.x, hit.position.y, hit.position.z), origin);
    const float length = LengthVec3(w);
    if (!(length > 0.0f)) return false;
    const float* radius = GetQuerySweepRadius(query);
    const RAY_QUERY_INFO ray = MakeQuery(origin, ScaleVec3(w, 1.0f / length),
                                         length + (radius != nullptr ? *radius : 0.0f), kCameraBlockerMask,
                                         kRayQueryBothSides, kRayOutNormal, 0.0f);
    RAY_HIT_RESULT back;
    if (!Cast(ray, &back)) return false;
    const TVector3 against(-query.direction.x, -query.direction.y, -query.direction.z);
    return Dot(back.normal, against) > 0.0f;
}

bool SweepCameraSphere(TVector3* out, float* outLength, const TVector3& origin, const TVector3& u, float d,
                       float radius) {
    // Written as a negation so that a distance that is not a number is refused along with zero and
    // negative ones.
    if (!(d > 0.0f)) return false;
    const RAY_QUERY_INFO q = MakeQuery(origin, u, d, kCameraGeneralMask, radius > 0.0f ? kRayQueryInitialOverlap : 0,
                                       kRayOutDistance, radius);
    RAY_HIT_RESULT hit;
    if (!Cast(q, &hit) || hit.distance < 0.0f) return false;
    // A hit at distance 0 on a path of length 2 still puts the eye 0.01 away from the origin.
    const float f = std::max(hit.distance, MinimumDistance(d));
    *out = Along(origin, u, f);
    *outLength = f;
    return f > 0.0f;
}

// Finds how far the eye may go when blockers stand in the way. With a radius it sweeps forward,
// then probes back from the far end to learn whether the space behind the first hit is open;
// without one it compares a forward and a backward ray. As the far end is the greater of d and
// farLength, the resulting length can exceed d.
bool ThinWallSweep(TVector3* out, float* outLength, const TVector3& origin, const TVector3& u, float d,
                   float radius, float farLength) {
    if (!(d > 0.0f)) return false;
    const float m = std::max(d, farLength);
    const float r = radius;
    float g = 0.0f;
    if (r > 0.0f) {
        RAY_HIT_RESULT hit;
        if (!Cast(MakeQuery(origin, u, d, kCameraBlockerMask, kRayQueryInitialOverlap, kRayOutDistance, r), &hit))
            return false;
        g = hit.distance;

        // Probe back from the far end: a surface met from behind means the space there is closed.
        const TVector3 back = ScaleVec3(u, -1.0f);
        TVector3 probeOrigin = Along(origin, u, m);
        float v = m;
        uint32_t n = 0;
        bool blocked = false;
        bool gaveUp = false;
        for (;;) {
            if (!(v > 0.0f)) break;
            const RAY_QUERY_INFO probe =
                MakeQuery(probeOrigin, back, v, kCameraBlockerMask, 0, kRayOutDistance | kRayOutPosition | kRayOutNormal, r);
            RAY_HIT_RESULT ph;
            if (!Cast(probe, &ph)) break;
            ++n;
            const float h = ph.distance;
            // The normal counts when it points along u, back toward where the probe started. A
            // contact within r of that start is decided by the ray in IsFacingBack instead.
            if ((h > r && Dot(ph.normal, u) > 0.0f) || IsFacingBack(probe, ph)) {
                blocked = true;
                break;
            }
            // Steps past the surface just met. Position and remaining length shrink together, so
            // the probe stays at origin + u * v: with m = 5, r = 0.2 and h = 1 the next one starts
            // at 3.8.
            probeOrigin = Along(probeOrigin, back, r + h);
            v -= r + h;
            if (n >= 4) {
                gaveUp = true;
                break;
            }
            // The probe has come back to the first forward hit, so no stretch is left to examine.
            if (v <= g) break;
        }
        // Open space behind the first hit lets the eye cross it; a probe that gave up among many
        // blockers keeps the eye in front of the first one.
        float result = gaveUp ? g : m;
        // The bound v < m - r leaves the forward cast a positive length: with m = 5, r = 0.2 and v
        // = 3.8 it starts at 4.0 and has 1.0 to go. A surface facing it at 0.5 then gives 4.5, and
        // a hit that fails both tests falls back to g.
        if (blocked && g < v && v < m - r) {
            const TVector3 start = Along(origin, u, r + v);
            const RAY_QUERY_INFO again = MakeQuery(start, u, m - (r + v), kCameraBlockerMask, 0,
                                                   kRayOutDistance | kRayOutPosition | kRayOutNormal, r);
            RAY_HIT_RESULT h2;
            if (Cast(again, &h2)) {
                result = g;
                if ((h2.distance > r && Dot(h2.normal, u) < 0.0f) || IsFacingBack(again, h2))
                    result = std::min((r + v) + h2.distance, m);
            }
        }
        g = result;
    } else {
        RAY_HIT_RESULT hits[4];
        for (RAY_HIT_RESULT& h : hits) InitHitResult(h);
        const RAY_QUERY_INFO q = MakeQuery(origin, u, d, kCameraBlockerMask, kRayQueryTouchFilter | kRayQueryMultipleHits,
                                           kRayOutDistance, 0.0f);
        const uint32_t count = std::min<uint32_t>(RaycastQuery(q, hits, 4), 4);
        if (count == 0) return false;
        g = hits[count - 1].distance;
        RAY_HIT_RESULT backHit;
        // Measures the backward hit from the origin as well. With d = 5 and g = 2, a backward hit
        // at 1 lies at 4, not before g, so the eye is left alone; one at 3.5 lies at 1.5 and the
        // push goes ahead.
        if (Cast(MakeQuery(Along(origin, u, d), ScaleVec3(u, -1.0f), d, kCameraBlockerMask, 0, kRayOutDistance, 0.0f),
                 &backHit) &&
            d - backHit.distance >= g) {
            return false;
        }
    }
    const float distance = std::max(g, MinimumDistance(d));
    *out = Along(origin, u, distance);
    *outLength = distance;
    return true;
}

bool PushCameraOutOfWalls(TVector3* out, const TVector3& reference, const TVector3& eye, float radius,
                          float referenceLength) {
    const TVector3 v = SubVec3(eye, reference);
    const float d = LengthVec3(v);
    if (!(d > 0.0f)) return false;
    const TVector3 u = ScaleVec3(v, 1.0f / d);
    float length = d;
    TVector3 at = eye;
    const bool thin = ThinWallSweep(&at, &length, reference, u, d, radius, std::max(d, referenceLength));
    // Runs whatever the first sweep found. If that one failed, `at` and `length` still describe
    // the full path to the eye; if it shortened the path to 3 and the sphere hits at 2.4, the eye
    // ends at 2.4.
    const bool swept = SweepCameraSphere(&at, &length, reference, u, length, radius);
    if (thin || swept) *out = at;
    return thin || swept;
}

bool CastCameraQuery(RAY_HIT_RESULT* hit, const TVector3& origin, const TVector3& u, float distance, uint32_t mask,
                     uint32_t queryFlags, float radius) {
    using namespace camera_pushback_detail;
    if (hit == nullptr) return false;
    return Cast(MakeQuery(origin, u, distance, mask, queryFlags, kRayOutDistance | kRayOutPosition | kRayOutNormal,
                          radius),
                hit);
}

}  // namespace varo
