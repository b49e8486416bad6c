/*
 * Keeps a hit effect's point near the side given by a reference. LoadHitPointCorrection must run
 * before OffsetHitPoint after a tuning change, because it copies the cone cosine and move factor
 * into the two shared values that OffsetHitPoint reads; LimitHitPointAngle uses neither and has
 * its own fixed 80-degree limit.
 */
#include "game/effect/hit_point_correction.h"

#include <cmath>

#include "game/effect/effect_global_param.h"

namespace vesk {

namespace hit_point_correction_detail {

varo::TVector3 DirectionFrom(const varo::TVector3& from, const varo::TVector3& to) {
    const float x = to.x - from.x, y = to.y - from.y, z = to.z - from.z;
    const float squared = x * x + y * y + z * z;
    // Coinciding points give a zero vector, whose dot product with anything is 0, so callers need
    // no separate test.
    if (!(squared > 0.0f)) return varo::TVector3(0.0f, 0.0f, 0.0f);
    const float inverse = 1.0f / std::sqrt(squared);
    return varo::TVector3(x * inverse, y * inverse, z * inverse);
}

float DotOf(const varo::TVector3& a, const varo::TVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

float g_coneCosine = -1.0f;
float g_offsetFactor = 2.0f;

}  // namespace hit_point_correction_detail

float LimitHitPointAngle(const HIT_POINT_LIMIT_BIND& bind, const varo::TVector3& p, const varo::TVector3& a,
                         const varo::TVector3& o) {
    using namespace hit_point_correction_detail;
    constexpr float kCos80 = 0.17364822f;
    const varo::TVector3 toA = DirectionFrom(o, a);
    const float dx = p.x - o.x, dy = p.y - o.y, dz = p.z - o.z;
    // Measured before bind.point is written, so the result is the original candidate's distance
    // even if p refers to that same variable.
    const float r = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(DotOf(DirectionFrom(o, p), toA) > kCos80)) {
        bind.point = a;
        bind.spread0 = bind.refSpread0;
        bind.spread1 = bind.refSpread1;
    }
    return r;
}

float& HitPointConeCosine() { return hit_point_correction_detail::g_coneCosine; }
float& HitPointOffsetFactor() { return hit_point_correction_detail::g_offsetFactor; }

void LoadHitPointCorrection() {
    CEffectGlobalParam& tuning = GetEffectGlobalParam();
    // The cosine is recomputed only when the degrees change; 60 degrees gives 0.5.
    if (tuning.lastReverseRange != tuning.hit_effect_reverce_range) {
        constexpr float kDegreesToRadians = 3.14159265f / 180.0f;
        tuning.lastReverseRange = tuning.hit_effect_reverce_range;
        tuning.reverseRangeCos = std::cos(tuning.hit_effect_reverce_range * kDegreesToRadians);
    }
    HitPointConeCosine() = tuning.reverseRangeCos;
    HitPointOffsetFactor() = tuning.hit_effect_ofs_revice;
}

varo::TVector4 OffsetHitPoint(const varo::TVector4& p, const varo::TVector3& q, const varo::TVector3& o, float d) {
    using namespace hit_point_correction_detail;
    const varo::TVector3 point(p.x, p.y, p.z);
    const varo::TVector3 toQ = DirectionFrom(o, q);
    float move = d * HitPointOffsetFactor();
    if (DotOf(DirectionFrom(o, point), toQ) > HitPointConeCosine()) {
        const float dx = o.x - p.x, dy = o.y - p.y, dz = o.z - p.z;
        if (dx * dx + dy * dy + dz * dz >= d * d) return p;
        // The push is added to the present position: at distance 1 with d 2 the point moves by 2.
        // Outside the cone a factor of 2 makes that 4.
        move = d;
    }
    return varo::TVector4(p.x + toQ.x * move, p.y + toQ.y * move, p.z + toQ.z * move, p.w);
}

}  // namespace vesk
