// The small-model waist IK: set-up from the skeleton, one ground ray a frame, the smoothed waist
// height (see little_model_waist_ik.h).
#include "game/chara/little_model_waist_ik.h"

#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/model/model.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/physics/ray_query.h"

namespace vesk {

using varo::operator""_h;

namespace little_model_waist_ik_detail {

// Each update rebuilds the bone matrices from the local pose, casts a ray down through the waist,
// and turns the ground hit into a goal height in the space of the waist's parent. A smoothed
// offset follows that goal and is added to the waist's local height, after which the waist's
// matrices are rebuilt. Setup must first find the bones, and it uses up one update of its own. The
// offset is the state carried from frame to frame.
void CompleteAtStartup() {
    CompleteLittleModelWaistIkClass();
}
VARO_STARTUP_RECORD(kLittleModelWaistIkRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);

}  // namespace little_model_waist_ik_detail

// clang-format off
VARO_PROPERTY_TABLE(CLittleModelWaistIkComp, varo::CComponent::PropertyTable()){
    VARO_PROP(m_waistBoneNameCrc),
    VARO_PROP(m_waistHeight),
    VARO_PROP(m_intpRate),
    VARO_PROP(m_calcHeight),
    VARO_PROP(m_ikFilterNo),
    VARO_PROP(m_calcOffsetY),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CLittleModelWaistIkComp::StaticComponentType() {
    static varo::CComponentType s_type("CLittleModelWaistIkComp", varo::kPhase04);
    return &s_type;
}

bool CLittleModelWaistIkComp::Setup() {
    varo::gmdCObjModel& model = GetOwnerObject()->GetModel();
    const varo::CResSkeleton* skeleton = model.GetSkeleton();
    const uint16_t bones = model.GetBoneCount();
    const uint16_t waist = skeleton->FindBone(m_waistBoneNameCrc);
    // An index outside the bone range means the name was not found. Nothing has been stored yet,
    // so m_setupDone stays 0.
    if (waist >= bones) return false;  // tried again next update
    const uint16_t parent = skeleton->GetParent(waist);
    m_waistBone = waist;
    // A waist without a valid parent is marked with kNoBone, and its goal then stays in model
    // space.
    m_waistParent = parent < bones ? parent : kNoBone;
    // Smoothing starts from the bind pose height rather than from 0.
    m_waistOffset = skeleton->GetBindPose(waist).translation.y;
    m_setupDone = 1;
    return true;
}

float CLittleModelWaistIkComp::WaistGoal(varo::gmdCObjModel& model, const varo::TMatrix34& objectMatrix) {
    const varo::TMatrix34* matrices = model.GetBoneMatrices();
    const varo::TMatrix34& waist = matrices[m_waistBone];
    // Bone matrices are in model space, so the object matrix brings the waist into the world,
    // where the ray is cast.
    const varo::TVector3 w = varo::TransformPointByMatrix34(
        objectMatrix, varo::TVector3(waist.m[0][3], waist.m[1][3], waist.m[2][3]));
    // The ray starts m_calcHeight above the waist and ends m_calcHeight + m_waistHeight below it.
    // With 0.1 and 0.5 the length is 0.7, from 0.1 above to 0.6 below.
    const float length = 2.0f * m_calcHeight + m_waistHeight;
    // Written as a negation so that a NaN length is refused too.
    if (!(length > 0.0f)) return 0.0f;
    varo::RAY_QUERY_INFO query;
    const uint32_t words[4] = {m_ikFilterNo != 0 ? 128u : 8u, 0, 0, 0};
    varo::InitRaycastQuery(query, varo::TVector4(w.x, w.y + m_calcHeight, w.z, 0.0f),
                           varo::TVector4(0.0f, -1.0f, 0.0f, 0.0f), length, words,
                           varo::kRayOutPosition | varo::kRayOutNormal, 0.0f);
    varo::RAY_HIT_RESULT hit;
    varo::InitHitResult(hit);
    ++m_rayCount;
    // Without ground in reach the goal is 0, so the offset fades out smoothly instead of dropping
    // at once.
    if (varo::RaycastQuery(query, &hit, 1) == 0) return 0.0f;
    // The waist raised (or lowered) to m_waistHeight above the hit, in the model's space.
    const varo::TVector3 raised(w.x, w.y + (hit.position.y - (w.y - m_waistHeight)), w.z);
    // Raised y equals the hit plus m_waistHeight: waist 1.0, hit 0.45 and height 0.5 give 0.95.
    // The point then goes from world to model space and on to the parent's space, because the
    // local pose stores the waist relative to its parent.
    varo::TVector3 p = varo::TransformPointByMatrix34(varo::InverseMatrix34(objectMatrix), raised);
    if (m_waistParent != kNoBone) p = varo::TransformPointByMatrix34(varo::InverseMatrix34(matrices[m_waistParent]), p);
    return p.y - m_calcOffsetY;
}

void CLittleModelWaistIkComp::UpdatePhase04() {
    varo::CModelObject* owner = GetOwnerObject();
    if (owner == nullptr) return;
    varo::gmdCObjModel& model = owner->GetModel();
    const varo::CResSkeleton* skeleton = model.GetSkeleton();
    // Setup and WaistGoal use the skeleton, pose and matrices without checks of their own, so
    // these tests must come first.
    if (model.GetBoneCount() == 0 || !model.IsPoseReady() || skeleton == nullptr || model.GetLocalPose() == nullptr ||
        model.GetBoneMatrices() == nullptr) {
        return;
    }
    if (m_setupDone == 0) {
        Setup();
        return;
    }
    // WaistGoal reads the bone matrices, so they have to match the current local pose before it
    // runs.
    skeleton->UpdateAllWorldMatrices(model.GetBoneMatrices(), model.GetLocalPose());
    const varo::TMatrix34 objectMatrix = owner->GetWorldMatrix();
    const float goal = WaistGoal(model, objectMatrix);
    // Frame-rate independent: the same share of the way per 60th of a second.
    const float k = std::pow(1.0f - m_intpRate, GetDeltaTime() * 60.0f);
    // With rate 0.1, offset 0 and goal 0.2, one step at 60 Hz gives 0.9 * 0 + 0.1 * 0.2 = 0.02,
    // and a second gives 0.038. A single 30 Hz step has k = 0.81 and also lands on 0.038.
    m_waistOffset = k * m_waistOffset + (1.0f - k) * goal;
    model.GetLocalPose()[m_waistBone].translation.y += m_waistOffset;
    // Only the waist's local pose changed since the full rebuild, so the update starts at that
    // bone.
    skeleton->UpdateWorldMatrices(model.GetBoneMatrices(), model.GetLocalPose(), m_waistBone);
    owner->MarkTransformChanged();
    // The pose goes back to the animation's before the next evaluation, so that the offset is
    // added to the animated waist and never adds up over frames.
    owner->SendEvent("ReserveInitPose"_h);
}

bool CompleteLittleModelWaistIkClass() {
    return varo::CompleteAndBindClass<CLittleModelWaistIkComp>("CLittleModelWaistIkComp"_h);
}

}  // namespace vesk
