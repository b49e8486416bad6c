// Keeping a hit effect on the side the blow came from. The hit effect placement picks a candidate
// point around the struck target; LimitHitPointAngle falls back to a reference point when the
// candidate lies too far round the target, and OffsetHitPoint pushes a point out from the target
// centre towards a reference. World space; the placement chooses the points (on the ground plane
// it passes them with y = 0). Main thread only (OffsetHitPoint reads two process-wide values).
#pragma once

#include "engine/foundation/math_types.h"

namespace vesk {

// The placement's own variables that LimitHitPointAngle may replace: its candidate point and two
// spread values, with the reference's spread values they fall back to.
struct HIT_POINT_LIMIT_BIND {
    varo::TVector3& point;
    float& spread0;
    const float& refSpread0;
    float& spread1;
    const float& refSpread1;
};

// |P - O|. When P lies 80 degrees or more round O from A (or either direction is zero), the bound
// candidate becomes A and its spread values take the reference's.
float LimitHitPointAngle(const HIT_POINT_LIMIT_BIND& bind, const varo::TVector3& p, const varo::TVector3& a,
                         const varo::TVector3& o);

// The shared values of OffsetHitPoint: the cosine of the cone about the reference direction (-1.0
// until set) and the factor of a move from outside the cone (2.0).
float& HitPointConeCosine();
float& HitPointOffsetFactor();
// Loads both from the effect tuning values ("hit_effect_reverce_range" through its cached cosine,
// "hit_effect_ofs_revice"), as the placement does before each use.
void LoadHitPointCorrection();

// Inside the cone about q = dir(Q - O): P when it is at least d from O, else P + q d. Outside:
// P + q d x factor. Only x, y and z of a moved result are meaningful.
varo::TVector4 OffsetHitPoint(const varo::TVector4& p, const varo::TVector3& q, const varo::TVector3& o, float d);

}  // namespace vesk
