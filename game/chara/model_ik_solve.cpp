// The model IK solve: base tilt, ground probes and base height, the CCD chain solver with Euler
// limits and foot alignment, the eased application of the results and the link poses. It runs on
// a job worker (or inline) and touches only its own component, its model and read queries of the
// physics scene.
#include <cmath>

#include "engine/foundation/euler.h"
#include "engine/foundation/math.h"
#include "engine/model/model.h"
#include "engine/model/model_component.h"
#include "engine/model/res_skeleton.h"
#include "engine/physics/ray_query.h"
#include "game/chara/model_ik.h"

namespace vesk {

namespace model_ik_solve_detail {

using varo::TMatrix34;
using varo::TVector3;
using varo::TVector4;

// Used both as a quaternion w and as the cosine between two directions. As w it is the cosine of
// half the angle, so rotations under about 0.009 rad (0.5 degrees) count as none; as a cosine it
// accepts directions within about 0.0045 rad.
constexpr float kIdentityW = 0.99999f;
const TVector4 kIdentity{0.0f, 0.0f, 0.0f, 1.0f};

bool IsIdentity(const TVector4& q) {
    return q.w >= kIdentityW;
}

TVector4 Conjugate(const TVector4& q) {
    // This is the inverse only for a unit quaternion, which is what the callers rely on to take
    // the bind or animated rotation back out of a product.
    return TVector4(-q.x, -q.y, -q.z, q.w);
}

float Dot(const TVector3& a, const TVector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float LengthSq(const TVector3& v) {
    return Dot(v, v);
}

TVector3 Normalized(const TVector3& v) {
    const float len = std::sqrt(LengthSq(v));
    // A zero-length input gives the zero vector instead of a division by zero. Callers test the
    // result's squared length for 0 to learn that there is no usable axis.
    return len > 0.0f ? TVector3(v.x / len, v.y / len, v.z / len) : TVector3(0.0f, 0.0f, 0.0f);
}

// The rotation part's inverse applied to a direction (axes normalised first, so scale drops out).
TVector3 InverseRotate(const TMatrix34& m, const TVector3& v) {
    TMatrix34 r = m;
    varo::NormalizeMatrixAxes(r, m);
    // The transpose of an orthonormal 3x3.
    return TVector3(r.m[0][0] * v.x + r.m[1][0] * v.y + r.m[2][0] * v.z,
                    r.m[0][1] * v.x + r.m[1][1] * v.y + r.m[2][1] * v.z,
                    r.m[0][2] * v.x + r.m[1][2] * v.y + r.m[2][2] * v.z);
}

// Euler angles of a rotation: x = atan2(m21, m22), y = asin(-m20), z = atan2(m10, m00); at the
// poles (m20 exactly +-1) x = -pi/2 * m20, y = atan2(-m12, m11), z = 0.
void EulerOf(const TVector4& q, float out[3]) {
    // The angles are in the order that MakeQuatFromEulerZYX takes them, so ApplyJointRotation can
    // clamp them one by one and build the rotation again.
    TMatrix34 m{};
    varo::QuatToMatrix34(m, q);
    const float m20 = m.m[2][0];
    if (m20 == 1.0f || m20 == -1.0f) {
        out[0] = -varo::kHalfPi * m20;
        out[1] = std::atan2(-m.m[1][2], m.m[1][1]);
        out[2] = 0.0f;
        return;
    }
    out[0] = std::atan2(m.m[2][1], m.m[2][2]);
    out[1] = std::asin(-m20);
    out[2] = std::atan2(m.m[1][0], m.m[0][0]);
}

TMatrix34 PoseMatrix(const TVector4& scale, const TVector4& rotation, const TVector4& translation) {
    varo::BONE_POSE pose;
    pose.scale = scale;
    pose.rotation = rotation;
    pose.translation = translation;
    return varo::MakeBoneMatrix(pose);
}

// One chain's solve over the component's scratch.
struct ChainSolve {
    // The three pointers already point at the chain's first joint, so every index here runs from 0
    // (root) to count - 1 (tip) and not over the whole joint array.
    CModelIK::JOINT_WORK* work;
    CModelIK::JOINT_SCRATCH* scratch;
    const CModelIK::RES_JOINT* res;
    uint32_t count;
    // Model-space matrix of the bone above the chain's root; it stays the identity when the root
    // has no parent bone.
    TMatrix34 parent;

    TVector3 Position(uint32_t j) const { return varo::GetMatrixTranslation(scratch[j].world); }
    TVector3 Tip() const { return Position(count - 1); }
    bool Fixed(uint32_t j) const { return res[j].type == CModelIK::RES_JOINT::kTypeFixed; }

    // The world (model-space) matrices of joints `from` and below from their poses with deltas.
    void Rebuild(uint32_t from) {
        // Each matrix is built on the one before it, so the joints above `from` must be current.
        // After a change to joint j, a rebuild from j is enough, because nothing above it depends
        // on it.
        for (uint32_t j = from; j < count; ++j) {
            const CModelIK::JOINT_SCRATCH& s = scratch[j];
            // The delta is multiplied on the right, in the joint's own animated frame.
            // ApplyChainResults writes the pose with the same order; if the two differed, the
            // solved tip would not be where the model shows it.
            const TMatrix34 local = PoseMatrix(s.scale, varo::QuatMultiply(s.animRotation, work[j].delta), s.translation);
            varo::MulMatrix34(scratch[j].world, j == 0 ? parent : scratch[j - 1].world, local);
        }
    }
    // The joint's frame without its own delta.
    TMatrix34 AnimFrame(uint32_t j) const {
        const CModelIK::JOINT_SCRATCH& s = scratch[j];
        TMatrix34 frame{};
        varo::MulMatrix34(frame, j == 0 ? parent : scratch[j - 1].world,
                          PoseMatrix(s.scale, s.animRotation, s.translation));
        return frame;
    }
    // The delta clamped so that the rotation relative to bind keeps the limits; then the chain
    // from the joint down is rebuilt.
    void ApplyJointRotation(uint32_t j) {
        CModelIK::JOINT_SCRATCH& s = scratch[j];
        // rel is the animation's turn away from bind, and rel times delta is the whole turn away
        // from bind. The limits are given for that whole turn, so the delta cannot be clamped on
        // its own.
        const TVector4 rel = varo::QuatMultiply(Conjugate(s.bindRotation), s.animRotation);
        const TVector4 full = varo::QuatMultiply(rel, work[j].delta);
        float e[3];
        EulerOf(full, e);
        bool clamped = false;
        for (int k = 0; k < 3; ++k) {
            if (e[k] < s.lo[k]) {
                e[k] = s.lo[k];
                clamped = true;
            } else if (e[k] > s.hi[k]) {
                e[k] = s.hi[k];
                clamped = true;
            }
        }
        // Rebuilding from Euler angles is done only when a limit was hit, so an allowed delta
        // keeps its exact value. Taking rel back out leaves the delta that lands on the limit:
        // with an upper limit of 0.5 and an angle of 0.8, the joint ends at 0.5 from bind.
        if (clamped) {
            const TVector4 limited = varo::MakeQuatFromEulerZYX(e[0], e[1], e[2]);
            work[j].delta = varo::QuatMultiply(Conjugate(rel), limited);
        }
        Rebuild(j);
    }
    // Turns the tip so that its up axis follows the ground normal (model space).
    void AlignEndToNormal(const TVector3& normal) {
        const uint32_t j = count - 1;
        if (Fixed(j)) return;
        // The normal is measured in the tip's frame without its delta, so the rotation found below
        // replaces the old delta instead of adding to it. The parents must be solved first, since
        // this frame hangs on them.
        const TVector3 n = Normalized(InverseRotate(AnimFrame(j), normal));
        if (!(n.y < kIdentityW)) return;
        const TVector3 axis = Normalized(TVector3(n.z, 0.0f, -n.x));  // (0, 1, 0) x n
        // A normal pointing straight down the tip's up axis gives no unique turning axis, so the
        // tip is left as it is.
        if (LengthSq(axis) == 0.0f) return;
        // For n = (0.6, 0.8, 0) the axis is (0, 0, -1) and the angle acos(0.8), about 0.64 rad,
        // which carries the up axis exactly onto n. The clamp keeps rounding from pushing acos out
        // of its domain.
        work[j].delta = varo::AxisAngleToQuat(axis, std::acos(std::fmax(-1.0f, std::fmin(1.0f, n.y))));
        ApplyJointRotation(j);
    }
};

}  // namespace model_ik_solve_detail

using namespace model_ik_solve_detail;

// The steps depend on each other: the tilt comes first because the probes and targets use the
// space it turns, the probes yield the targets and base height for the chains, and the links copy
// the final joint deltas. The drift comes last, from the probe starts that ProbeFeet has just
// stored.
void gmdCObjModelIK::SolveIk() {
    varo::CModelObject* owner = GetOwnerObject();
    if (owner == nullptr || !IsWorkReady()) return;
    varo::gmdCObjModel& model = owner->GetModel();
    const varo::CResSkeleton* skeleton = model.GetSkeleton();
    if (skeleton == nullptr || model.GetLocalPose() == nullptr || model.GetBoneMatrices() == nullptr) return;
    // The pose as the animation left it this frame.
    skeleton->UpdateAllWorldMatrices(model.GetBoneMatrices(), model.GetLocalPose());
    const float dt = m_solveDt;
    const float dt60 = dt * 60.0f;
    UpdateBaseTilt(dt60);
    const uint32_t mask = ProbeFeet(dt60);
    // With no foot to solve, the chains are still processed while m_enableCalcFlag has bits left,
    // so that their old rotations can fade out instead of vanishing in one frame.
    if (mask != 0 || mask != m_enableCalcFlag) {
        const uint32_t noAlign = m_disableJointListFlag & ~m_stillAlignJointListFlag;
        if (SolveChains(mask, dt60, noAlign)) ApplyLinkPoses();
        // The solve changed only local poses, so the model-space matrices are computed a second
        // time to match them.
        if (m_poseChanged != 0) skeleton->UpdateAllWorldMatrices(model.GetBoneMatrices(), model.GetLocalPose());
    }
    // Cleared only here because the tilt, the base height and the chain easing all read it during
    // the same solve.
    m_snapRequest = 0;
    if (m_jointListNum == 2) {
        TVector3 d(0.0f, 0.0f, 0.0f);
        // Only a foot that is planted, has a target and is not disabled counts. A mask of exactly
        // 1 or 2 means one single foot, and it must be the same one as last frame, or the
        // difference would compare a step from one foot to the other.
        const uint32_t planted = m_plantedFeet & m_usedFeet & ~m_disableJointListFlag;
        const uint32_t before = m_prevPlantedFeet & m_prevUsedFeet & ~m_disableJointListFlag;
        if (m_pivotFootActive && planted == before && (planted == 1u || planted == 2u)) {
            const CModelIK::CHAIN_WORK& w = m_ik.m_pChainWork[planted == 1u ? 0 : 1];
            // The difference is previous minus current, so it points against the slide: a foot
            // that moved 0.02 along x gives -0.02, which brings it back when added to the
            // position.
            d = TVector3(w.prevProbeStart.x - w.probeStart.x, 0.0f, w.prevProbeStart.z - w.probeStart.z);
        }
        // Time-based smoothing with a constant of 0.2 s; at dt = 1/60 the factor is about 0.077,
        // and at dt = 0 nothing is added.
        const float k = dt + 0.2f > 0.0f ? dt / (dt + 0.2f) : 0.0f;
        m_pivotDrift.x += d.x * k;
        m_pivotDrift.z += d.z * k;
    }
}

void gmdCObjModelIK::UpdateBaseTilt(float dt60) {
    // The share of the remaining way covered by this update. At the default rate of 0.1 it is 0.1
    // at 60 updates per second and 0.2 at 30; the cap at 1 prevents overshoot on a long frame.
    float x = dt60 * m_baseOffsetInterpRate;
    if (x > 1.0f || m_snapRequest != 0) x = 1.0f;
    const uint32_t valid = m_enableJointListFlag & AllChainsMask();
    TVector4 target = kIdentity;
    if (!(m_baseRotateRate > 0.0f) || valid == 0) {
        // Without ground tilting, a rotation asked for from outside is the target for one solve
        // and is then cleared. Unless it is set again, the following solves ease back to no
        // rotation.
        if (!IsIdentity(m_pendingBaseRotation)) {
            target = m_pendingBaseRotation;
            m_pendingBaseRotation = kIdentity;
        }
    } else {
        varo::CModelObject* owner = GetOwnerObject();
        varo::gmdCObjModel& model = owner->GetModel();
        const varo::CResSkeleton* skeleton = model.GetSkeleton();
        const TMatrix34* bones = model.GetBoneMatrices();
        TVector3 points[CModelIK::kMaxChains];
        uint32_t n = 0;
        for (uint32_t c = 0; c < m_jointListNum; ++c) {
            if ((valid >> c & 1u) == 0 || (m_disableJointListFlag >> c & 1u) != 0) continue;
            const RES_JOINT_LIST& list = m_pResJointList[c];
            const CModelIK::JOINT_WORK& tip = m_ik.m_pJointWork[list.jointIdx + list.jointNum - 1];
            const CModelIK::JOINT_WORK& root = m_ik.m_pJointWork[list.jointIdx];
            const TVector3 tipWorld = varo::TransformPointByMatrix34(m_objectMatrix, varo::GetMatrixTranslation(bones[tip.bone]));
            const float local = list.baseLocalHeight >= 0.0f
                                    ? list.baseLocalHeight
                                    : skeleton->GetBindMatrix(tip.bone).m[1][3] + m_baseHeightOffset;
            const float top = list.baseMaxHeight >= 0.0f ? list.baseMaxHeight : skeleton->GetBindMatrix(root.bone).m[1][3];
            const float span = top - local;
            // Without a hit, or with no height to probe over, the foot is taken to stand at the
            // object's own height, so it still supplies a point for the plane.
            float contact = m_position.y;
            if (span > 0.0f) {
                varo::RAY_QUERY_INFO query;
                const uint32_t words[4] = {m_ikFilterNo != 0 ? 128u : 8u, 0, 0, 0};
                // The ray starts 1.5 spans above the tip and is 3 spans long, so it covers the
                // same distance above and below. With a top of 0.9 and a standing height of 0.1,
                // the span is 0.8: it starts 1.2 above the tip and ends 1.2 below.
                varo::InitRaycastQuery(query, TVector4(tipWorld.x, tipWorld.y + 1.5f * span, tipWorld.z, 0.0f),
                                       TVector4(0.0f, -1.0f, 0.0f, 0.0f), 3.0f * span, words,
                                       varo::kRayOutPosition | varo::kRayOutNormal,
                                       list.footWidth > 0.0f ? list.footWidth : 0.0f);
                varo::RAY_HIT_RESULT hit;
                varo::InitHitResult(hit);
                ++m_probeCount;
                if (varo::RaycastQuery(query, &hit, 1) != 0) contact = hit.position.y;
            }
            points[n++] = TVector3(tipWorld.x, contact, tipWorld.z);
        }
        // A plane needs three points, so two feet are completed by the object's position. A single
        // foot leaves the target at no tilt.
        if (n == 2) points[n++] = m_position;
        // With more than three feet, the first two stay as they are and the rest are averaged into
        // the third point; for four, that is the middle of the last two.
        if (n > 3) {
            TVector3 sum(0.0f, 0.0f, 0.0f);
            for (uint32_t i = 2; i < n; ++i) sum = TVector3(sum.x + points[i].x, sum.y + points[i].y, sum.z + points[i].z);
            const float k = 1.0f / static_cast<float>(n - 2);
            points[2] = TVector3(sum.x * k, sum.y * k, sum.z * k);
            n = 3;
        }
        if (n == 3) {
            const TMatrix34 inverse = varo::InverseMatrix34(m_objectMatrix);
            TVector3 p[3];
            // In the object's space the tilt comes out relative to the object's own facing, which
            // is how m_baseRotation is applied later.
            for (int i = 0; i < 3; ++i) p[i] = varo::TransformPointByMatrix34(inverse, points[i]);
            TVector3 normal = Normalized(varo::CrossVec3(varo::SubVec3(p[1], p[0]), varo::SubVec3(p[2], p[0])));
            // The cross product's direction depends on how the points happen to be ordered, so it
            // is flipped to point upwards.
            if (normal.y < 0.0f) normal = TVector3(-normal.x, -normal.y, -normal.z);
            if (LengthSq(normal) > 0.0f && normal.y < kIdentityW) {
                // Only the slope along the object's z axis gives an angle. A normal of (0, 0.8,
                // 0.6) has projection 0.8 and tilts by acos(0.8), about 0.64 rad, around x; a
                // normal of (0.6, 0.8, 0) has projection 1 and does not tilt at all.
                const float projection = std::sqrt(normal.x * normal.x + normal.y * normal.y);
                const TVector3 axis = Normalized(TVector3(normal.y, -normal.x, 0.0f));
                float angle = std::acos(std::fmin(1.0f, projection));
                if (normal.z < 0.0f) angle = -angle;
                if (LengthSq(axis) > 0.0f) {
                    target = varo::AxisAngleToQuat(axis, angle);
                    if (m_baseRotateRate < 1.0f) target = varo::SlerpQuat(kIdentity, target, m_baseRotateRate);
                }
            }
        }
    }
    if (x > 0.0f) m_baseRotation = varo::SlerpQuat(m_baseRotation, target, x);
    // Snapping a tiny remainder to the exact identity ends the easing, so the model is not marked
    // as changed by the tilt frame after frame.
    if (IsIdentity(m_baseRotation)) {
        m_baseRotation = kIdentity;
    } else {
        m_poseChanged = 1;  // the model is marked for a pose update once the solve is done
    }
}

uint32_t gmdCObjModelIK::ProbeFeet(float dt60) {
    varo::CModelObject* owner = GetOwnerObject();
    varo::gmdCObjModel& model = owner->GetModel();
    const varo::CResSkeleton* skeleton = model.GetSkeleton();
    const TMatrix34* bones = model.GetBoneMatrices();
    const uint32_t chains = m_jointListNum;
    // Saved before the loop overwrites the probe starts; the drift in SolveIk is the difference of
    // the two. A chain that gets no new start this frame has a difference of 0.
    for (uint32_t c = 0; c < chains; ++c) m_ik.m_pChainWork[c].prevProbeStart = m_ik.m_pChainWork[c].probeStart;
    m_prevUsedFeet = m_usedFeet;
    m_prevPlantedFeet = m_plantedFeet;
    m_usedFeet = 0;
    m_plantedFeet = 0;

    // The object's space: its matrix turned by the base rotation.
    TMatrix34 space = m_objectMatrix;
    if (!IsIdentity(m_baseRotation)) {
        TMatrix34 rotation = varo::GetIdentityMatrix34();
        varo::QuatToMatrix34(rotation, m_baseRotation);
        varo::MulMatrix34(space, m_objectMatrix, rotation);
    }
    const TMatrix34 inverse = varo::InverseMatrix34(space);
    const TVector3 up(space.m[0][1], space.m[1][1], space.m[2][1]);
    // Heights below are in the object's space while the ray length is in world units, so lengths
    // are multiplied by this scale; an object scaled by 2 gets a ray twice as long.
    const float verticalScale = std::sqrt(LengthSq(up));
    const TVector3 down = Normalized(TVector3(-up.x, -up.y, -up.z));

    uint32_t mask = 0;
    uint32_t plantedUsed = 0;
    bool any = false;
    float lowest = 0.0f;
    float highest = 0.0f;
    const uint32_t valid = m_enableJointListFlag & AllChainsMask();
    for (uint32_t c = 0; c < chains; ++c) {
        const uint32_t bit = 1u << c;
        if ((valid & bit) == 0) continue;
        const RES_JOINT_LIST& list = m_pResJointList[c];
        CModelIK::CHAIN_WORK& w = m_ik.m_pChainWork[c];
        // A disabled chain casts no ray: its last hit stays fixed in the world and is only
        // converted into the object's space as that moves. It counts as used but not as planted,
        // and it has no say in the base height.
        if ((m_disableJointListFlag & bit) != 0) {
            const TVector3 t = varo::TransformPointByMatrix34(inverse, TVector3(w.probeHit.x, w.probeHit.y, w.probeHit.z));
            w.target = TVector4(t.x, t.y, t.z, 1.0f);
            m_usedFeet |= bit;
            mask |= bit;
            m_jointListNowRate[c] = m_jointListRate[c] * m_ikRate;
            continue;
        }
        const CModelIK::JOINT_WORK& tip = m_ik.m_pJointWork[list.jointIdx + list.jointNum - 1];
        const CModelIK::JOINT_WORK& root = m_ik.m_pJointWork[list.jointIdx];
        const TVector3 foot = varo::GetMatrixTranslation(bones[tip.bone]);
        const float rootHeight = bones[root.bone].m[1][3];
        // Height of the tip bone above the ground when the character stands. It is taken off
        // wherever a ground height is needed and added where a tip position is needed.
        const float b = list.baseLocalHeight >= 0.0f ? list.baseLocalHeight
                                                     : skeleton->GetBindMatrix(tip.bone).m[1][3] + m_baseHeightOffset;
        const float top = list.baseMaxHeight >= 0.0f ? std::fmax(list.baseMaxHeight, rootHeight) : rootHeight;
        const bool automatic = (m_autoJointListFlag & bit) != 0;
        // An automatic foot is free once it is more than 0.03 above its standing height: with b =
        // 0.1, a foot at 0.12 is planted and one at 0.14 is free. For other chains the force mask
        // decides.
        const bool free = automatic ? foot.y > b + 0.03f : (m_forceJointListFlag & bit) == 0;
        if (!free) m_plantedFeet |= bit;
        bool has = false;
        // A foot raised to the top of the probe range or beyond gets no target, so its chain drops
        // out of the mask and fades.
        if (foot.y < top) {
            const float reachTop =
                list.baseMaxHeight >= 0.0f ? list.baseMaxHeight : skeleton->GetBindMatrix(root.bone).m[1][3];
            // With top and reachTop 0.9, b 0.1 and the foot at 0.1, the ray starts at 0.64 and is
            // 1.28 long, so it finds ground down to -0.64, as far below the object's origin as it
            // starts above.
            float reach = 0.8f * ((top - foot.y) + (reachTop - b)) * verticalScale;
            // A free foot's ray ends at the height of its sole, foot.y - b. It therefore reacts
            // only to ground that rises into the foot and is not pulled down while it swings. With
            // top 0.9, b 0.1 and the foot at 0.3, it runs from 0.68 down to 0.2.
            if (free) reach = std::fmin(reach, 0.8f * (top - foot.y) * verticalScale);
            const TVector3 start =
                varo::TransformPointByMatrix34(space, TVector3(foot.x, foot.y + (top - foot.y) * 0.8f - b, foot.z));
            w.probeStart = TVector4(start.x, start.y, start.z, 1.0f);
            const TVector3 moved(start.x - w.lastProbe.x, start.y - w.lastProbe.y, start.z - w.lastProbe.z);
            // A new ray is cast only after the start has moved more than 0.01 from the last cast
            // one. Comparing with that start, not with last frame's, lets slow movement add up
            // until it triggers a query.
            if (w.probed == 0 || LengthSq(moved) > 0.0001f) {
                w.probed = 1;
                w.lastProbe = w.probeStart;
                // The old target is dropped before the query, so a miss leaves the chain without
                // one. When no query is made, the stored target and normal stay in use.
                w.target.w = 0.0f;
                w.hasNormal = 0;
                varo::RAY_QUERY_INFO query;
                const uint32_t words[4] = {m_ikFilterNo != 0 ? 128u : 8u, 0, 0, 0};
                varo::InitRaycastQuery(query, TVector4(start.x, start.y, start.z, 0.0f),
                                       TVector4(down.x, down.y, down.z, 0.0f), reach, words,
                                       varo::kRayOutPosition | varo::kRayOutNormal,
                                       list.footWidth > 0.0f ? list.footWidth : 0.0f);
                varo::RAY_HIT_RESULT hit;
                varo::InitHitResult(hit);
                ++m_probeCount;
                if (reach > 0.0f && varo::RaycastQuery(query, &hit, 1) != 0) {
                    w.probeHit = hit.position;
                    const TVector3 t = varo::TransformPointByMatrix34(
                        inverse, TVector3(hit.position.x, hit.position.y, hit.position.z));
                    // The ray finds the ground, but the solver moves the tip bone, which stands b
                    // above it.
                    w.target = TVector4(t.x, t.y + b, t.z, 1.0f);
                    w.normal = hit.normal;
                    w.hasNormal = 1;
                }
            }
            has = w.target.w != 0.0f;
        }
        if (!has) continue;
        m_usedFeet |= bit;
        mask |= bit;
        m_jointListNowRate[c] = m_jointListRate[c] * m_ikRate;
        // Taking b off again gives the ground height under this foot in the object's space, which
        // can be compared between feet of different standing heights.
        const float v = w.target.y - b;
        lowest = any ? std::fmin(lowest, v) : v;
        highest = any ? std::fmax(highest, v) : v;
        any = true;
        if (!free) ++plantedUsed;
    }

    // The base height follows the feet.
    const float u = m_baseOffsetInterpRate;
    if (u > 0.0f) {
        float c = m_snapRequest != 0 ? 1.0f : dt60 * u;
        if (c > 0.0f) {
            const uint32_t all = AllChainsMask();
            float goal = 0.0f;
            // The base moves only when every chain is automatic and at least one foot was probed
            // with a target; otherwise the goal of 0 eases it back to the animated height.
            if (!m_forceDisableBaseOffset && m_enableBaseOffset && (m_autoJointListFlag & all) == all && any) {
                goal = lowest;
                // The base is raised only when at least two planted feet have ground above the
                // origin; one foot on a step must not lift the whole body.
                if (goal > 0.0f && plantedUsed < 2) goal = 0.0f;
                // A foot on higher ground takes back half its height from the lowering, so that
                // its leg is not folded too far. Lowest -0.2 with highest 0.1 gives -0.15; lowest
                // -0.1 with highest 0.3 gives 0.05, which is cut to 0.
                if (goal < 0.0f && highest > 0.0f) goal = std::fmin(highest * 0.5f + goal, 0.0f);
            }
            // Outside a snap, u cancels out, so rising uses 0.3 per 1/60 s whatever the configured
            // rate is, while sinking uses u. The division is valid because u is above 0 here.
            if (goal > m_baseOffset.y) c = m_snapRequest != 0 ? 0.3f / u : c * (0.3f / u);
            if (c > 1.0f) c = 1.0f;
            m_baseOffset.y += (goal - m_baseOffset.y) * c;
        }
    }
    return mask;
}

bool gmdCObjModelIK::SolveChains(uint32_t mask, float dt60, uint32_t noAlign) {
    varo::CModelObject* owner = GetOwnerObject();
    varo::gmdCObjModel& model = owner->GetModel();
    const varo::CResSkeleton* skeleton = model.GetSkeleton();
    varo::BONE_POSE* pose = model.GetLocalPose();
    const TMatrix34* bones = model.GetBoneMatrices();
    const uint32_t valid = m_enableJointListFlag & AllChainsMask();
    for (uint32_t c = 0; c < m_jointListNum; ++c) {
        // A chain without weight is taken out of the mask, so it is treated like one without a
        // target and fades out.
        if ((mask >> c & 1u) != 0 && !(m_jointListNowRate[c] > 0.0f)) mask &= ~(1u << c);
    }
    // The rotation of the object's space (targets are kept there) for the normals.
    TMatrix34 space = m_objectMatrix;
    if (!IsIdentity(m_baseRotation)) {
        TMatrix34 rotation = varo::GetIdentityMatrix34();
        varo::QuatToMatrix34(rotation, m_baseRotation);
        varo::MulMatrix34(space, m_objectMatrix, rotation);
    }
    for (uint32_t c = 0; c < m_jointListNum; ++c) {
        if ((valid >> c & 1u) == 0) continue;
        const RES_JOINT_LIST& list = m_pResJointList[c];
        for (uint32_t j = 0; j < list.jointNum; ++j) {
            CModelIK::JOINT_WORK& w = m_ik.m_pJointWork[list.jointIdx + j];
            // At this point delta is what was applied last frame. It is kept as the start of the
            // easing and as the fallback; a solved chain also starts from it, while the others aim
            // for no rotation.
            w.prevDelta = w.delta;
            if ((mask >> c & 1u) == 0) w.delta = kIdentity;
        }
    }
    for (uint32_t c = 0; c < m_jointListNum; ++c) {
        if ((mask >> c & 1u) == 0 || (valid >> c & 1u) == 0) continue;
        const RES_JOINT_LIST& list = m_pResJointList[c];
        CModelIK::CHAIN_WORK& cw = m_ik.m_pChainWork[c];
        ChainSolve chain{&m_ik.m_pJointWork[list.jointIdx], &m_ik.m_pScratch[list.jointIdx], &m_pResJoint[list.jointIdx],
                         list.jointNum, varo::GetIdentityMatrix34()};
        const uint16_t rootParent = chain.work[0].parent;
        // These matrices hold the animated pose without this frame's base offset and tilt, which
        // are written only in ApplyChainResults.
        if (rootParent < model.GetBoneCount()) chain.parent = bones[rootParent];
        for (uint32_t j = 0; j < chain.count; ++j) {
            CModelIK::JOINT_SCRATCH& s = chain.scratch[j];
            const varo::BONE_POSE& local = pose[chain.work[j].bone];
            s.animRotation = local.rotation;
            s.scale = local.scale;
            s.translation = local.translation;
            s.bindRotation = skeleton->GetBindPose(chain.work[j].bone).rotation;
            for (int k = 0; k < 3; ++k) {
                s.lo[k] = chain.res[j].angleMin[k];
                s.hi[k] = chain.res[j].angleMax[k];
            }
            // The limits take in the animation's own rotation.
            const TVector4 rel = varo::QuatMultiply(Conjugate(s.bindRotation), s.animRotation);
            if (!IsIdentity(rel)) {
                float e[3];
                EulerOf(rel, e);
                for (int k = 0; k < 3; ++k) {
                    // Widening the limits keeps the untouched animation inside them, so a delta of
                    // no rotation is not clamped. With a lower limit of -0.5 and an animated angle
                    // of -0.7, the limit becomes -0.7 for this solve.
                    s.lo[k] = std::fmin(s.lo[k], e[k]);
                    s.hi[k] = std::fmax(s.hi[k], e[k]);
                }
            }
        }
        chain.Rebuild(0);
        // The chain is solved with the base not yet moved, so the target is shifted the other way:
        // with an offset of -0.15, a target height of 0.1 becomes 0.25. The tip reaches the real
        // target once the offset is added to the base.
        const TVector3 target(cw.target.x - m_baseOffset.x, cw.target.y - m_baseOffset.y, cw.target.z - m_baseOffset.z);
        const TVector3 root = chain.Position(0);
        const float reachSq = LengthSq(varo::SubVec3(chain.Tip(), root));

        // Pre-bend: a target nearer than the reach turns the root by its widest limit.
        if (m_rootForceRotRate > 0.0f && !chain.Fixed(0)) {
            const TVector3 toTarget = varo::SubVec3(target, root);
            const float distance = std::sqrt(LengthSq(toTarget));
            if (distance > 0.0f) {
                const TVector3 dir(toTarget.x / distance, toTarget.y / distance, toTarget.z / distance);
                // When a straight chain points at a target nearer than its tip, the directions to
                // tip and target are parallel at every joint and the descent below finds no axis.
                // Turning the root first breaks that line, towards the side where its limits leave
                // the most room.
                if (Dot(varo::SubVec3(chain.Tip(), root), dir) >= distance + 0.01f) {
                    const CModelIK::JOINT_SCRATCH& s = chain.scratch[0];
                    int axis = 0;
                    float widest = 0.0f;
                    for (int k = 0; k < 3; ++k) {
                        for (float limit : {s.lo[k], s.hi[k]}) {
                            // The strict comparison keeps the first of equal limits, with x before
                            // y before z and the lower limit before the upper. If all limits are
                            // 0, the angle is 0 and the root does not turn.
                            if (std::fabs(limit) > std::fabs(widest)) {
                                widest = limit;
                                axis = k;
                            }
                        }
                    }
                    const TVector3 a(axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f);
                    // The axis belongs to the animated frame, so the turn goes in front of the
                    // delta. With a rate of 0.2 and a widest limit of 1.5, it is 0.3 rad, still
                    // subject to the limits.
                    chain.work[0].delta = varo::QuatMultiply(varo::AxisAngleToQuat(a, m_rootForceRotRate * widest), chain.work[0].delta);
                    chain.ApplyJointRotation(0);
                }
            }
        }

        // Cyclic coordinate descent, tip side first.
        for (uint32_t pass = 0; pass < m_calcNum && chain.count > 1; ++pass) {
            // The tip itself is left out because turning it does not move its own position. The
            // index is signed so that the countdown can end below 0.
            for (int32_t j = static_cast<int32_t>(chain.count) - 2; j >= 0; --j) {
                if (chain.Fixed(static_cast<uint32_t>(j))) continue;
                const TMatrix34& frame = chain.scratch[j].world;
                const TVector3 at = varo::GetMatrixTranslation(frame);
                const TVector3 e = Normalized(InverseRotate(frame, varo::SubVec3(chain.Tip(), at)));
                const TVector3 toTarget = varo::SubVec3(target, at);
                const TVector3 t = LengthSq(toTarget) > 0.0f ? Normalized(InverseRotate(frame, toTarget))
                                                             : TVector3(0.0f, -1.0f, 0.0f);
                const float cosine = Dot(e, t);
                // Skips a joint that already points at the target. Written as a negated test, it
                // also skips when the cosine is not a number.
                if (!(cosine < kIdentityW)) continue;
                const TVector3 axis = Normalized(varo::CrossVec3(e, t));
                if (LengthSq(axis) == 0.0f) continue;
                const TVector4 q = varo::AxisAngleToQuat(axis, std::acos(std::fmax(-1.0f, std::fmin(1.0f, cosine))));
                // Both directions were measured in the joint's current frame, delta included, so
                // the new turn is appended on the right. The chain below is rebuilt at once, and
                // the next joint up works with the moved tip.
                chain.work[j].delta = varo::QuatMultiply(chain.work[j].delta, q);
                chain.ApplyJointRotation(static_cast<uint32_t>(j));
            }
            // Stops once the tip is within about 0.001 of the target; the test follows a whole
            // pass, so at least one is made when m_calcNum is not 0.
            if (LengthSq(varo::SubVec3(target, chain.Tip())) <= 1.0000001e-6f) break;
        }
        const TVector3 tip = chain.Tip();
        cw.solvedTip = TVector4(tip.x, tip.y, tip.z, 1.0f);
        // If the tip misses the target by more than the root-to-tip distance at the start of this
        // solve, the result is dropped and last frame's rotations are used again.
        if (m_checkPrevLength && LengthSq(varo::SubVec3(tip, target)) > reachSq) {
            for (uint32_t j = 0; j < chain.count; ++j) chain.work[j].delta = chain.work[j].prevDelta;
            // The scratch matrices still hold the dropped solution, and the alignment below reads
            // the parents' matrices.
            if (cw.hasNormal != 0) chain.Rebuild(0);
        }
        if (cw.hasNormal != 0 && (noAlign >> c & 1u) == 0) {
            // The normal was stored in world space, while the chain's matrices are in model space
            // under the tilted object, so the tilt must be part of the inverse.
            const TVector3 normal = Normalized(InverseRotate(space, TVector3(cw.normal.x, cw.normal.y, cw.normal.z)));
            chain.AlignEndToNormal(normal);
        }
    }
    if (mask == 0 && mask == m_enableCalcFlag) return false;
    ApplyChainResults(mask, dt60);
    return m_enableCalcFlag != 0;
}

void gmdCObjModelIK::ApplyChainResults(uint32_t solved, float dt60) {
    varo::CModelObject* owner = GetOwnerObject();
    varo::gmdCObjModel& model = owner->GetModel();
    varo::BONE_POSE* pose = model.GetLocalPose();
    const uint16_t bones = model.GetBoneCount();
    // An index at or above the bone count means that there is no base bone to move.
    if (m_baseBoneIdx < bones) {
        varo::BONE_POSE& base = pose[m_baseBoneIdx];
        base.translation.x += m_baseOffset.x;
        base.translation.y += m_baseOffset.y;
        base.translation.z += m_baseOffset.z;
    }
    // This replaces the animated rotation of bone 0 rather than adding to it, so the tilt is that
    // bone's whole local rotation.
    pose[0].rotation = m_baseRotation;
    m_poseChanged = 1;
    float d = m_interpRate * dt60;
    if (d > 1.0f || m_snapRequest != 0) d = 1.0f;
    const uint32_t valid = m_enableJointListFlag & AllChainsMask();
    for (uint32_t c = 0; c < m_jointListNum; ++c) {
        const uint32_t bit = 1u << c;
        if ((valid & bit) == 0) continue;
        float e = 0.0f;
        if ((solved & bit) != 0) {
            e = m_jointListNowRate[c];
        } else if ((m_enableCalcFlag & bit) == 0) {
            continue;
        }
        const RES_JOINT_LIST& list = m_pResJointList[c];
        bool applied = false;
        for (uint32_t j = 0; j < list.jointNum; ++j) {
            CModelIK::JOINT_WORK& w = m_ik.m_pJointWork[list.jointIdx + j];
            TVector4 delta = w.delta;
            // The chain's weight shortens the solved turn before the easing over time; at 1 or
            // above it is used in full.
            if (e > 0.0f && e < 1.0f && !IsIdentity(delta)) delta = varo::SlerpQuat(kIdentity, delta, e);
            if (delta.x != w.prevDelta.x || delta.y != w.prevDelta.y || delta.z != w.prevDelta.z ||
                delta.w != w.prevDelta.w) {
                // Moves from last frame's applied rotation towards the new one: with d = 0.3, a
                // joint at 0.2 rad heading for 0.6 about the same axis gets 0.32.
                delta = varo::SlerpQuat(w.prevDelta, delta, d);
            }
            if (IsIdentity(delta)) {
                delta = kIdentity;
            } else {
                varo::BONE_POSE& bone = pose[w.bone];
                bone.rotation = varo::QuatMultiply(bone.rotation, delta);
                applied = true;
            }
            // The eased value is stored, not the solved one. It is the next frame's starting point
            // and what ApplyLinkPoses copies to the linked bones.
            w.delta = delta;
        }
        if (applied) {
            m_enableCalcFlag |= bit;
        } else {
            // Once every joint of the chain has eased to no rotation, the bit is cleared and an
            // unsolved chain costs no more work.
            m_enableCalcFlag &= ~bit;
        }
    }
}

void gmdCObjModelIK::ApplyLinkPoses() {
    varo::CModelObject* owner = GetOwnerObject();
    varo::gmdCObjModel& model = owner->GetModel();
    varo::BONE_POSE* pose = model.GetLocalPose();
    const uint16_t bones = model.GetBoneCount();
    for (uint32_t i = 0; i < m_linkPoseNum; ++i) {
        const LINK_POSE& link = m_pLinkPose[i];
        // Skips entries whose bone was not resolved (the index equals the bone count), whose joint
        // is outside the work array or whose rate is not above 0.
        if (link.boneIdx >= bones || link.jointIdx >= m_ik.m_workJoints || !(link.rate > 0.0f)) continue;
        // Must run after ApplyChainResults, so that the copied turn already has the weight and the
        // easing and the linked bone moves in step with its joint.
        const TVector4& delta = m_ik.m_pJointWork[link.jointIdx].delta;
        varo::BONE_POSE& bone = pose[link.boneIdx];
        const TVector4 turned = varo::QuatMultiply(bone.rotation, delta);
        // A rate of 0.5 gives the bone half of the joint's turn on top of its own animated
        // rotation. Two entries for one bone add up, since the second starts from the rotation the
        // first has written.
        bone.rotation = link.rate >= 1.0f ? turned : varo::SlerpQuat(bone.rotation, turned, link.rate);
    }
}

}  // namespace vesk
