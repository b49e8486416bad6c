// The attachment interpolation component: its type, properties, the attach target and the trail.
#include "game/chara/attach_interp_component.h"

#include <cmath>

#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/object.h"
#include "engine/object/property/property.h"

namespace vesk {

using namespace varo;

namespace attach_interp_component_detail {

// Keeps an attached object trailing a node of another object by running a smoothed copy of the
// node's world position and rotation. Attach stores the target's hashes and seeds that copy from
// the node's matrix, and UpdatePhase04 then resolves the node again, advances the copy through
// StepAttachInterp and writes it to the owner in the node's frame. The matrix cache handle is kept
// between frames, and a target hash of 0 leaves the component idle. The finder and creator at the
// end give callers the component of an object.
void Complete() {
    CompleteAttachInterpComponentClass();
}

VARO_STARTUP_RECORD(kAttachInterpComponentRecord, StartupKind::kClassRegistration, kStartupRankGame, &Complete,
                    nullptr, nullptr);

}  // namespace attach_interp_component_detail

bool CompleteAttachInterpComponentClass() {
    return CompleteAndBindClass<CAttachInterpComponent>("CAttachInterpComponent"_h);
}

CComponentType* CAttachInterpComponent::StaticComponentType() {
    static CComponentType s_type("CAttachInterpComponent", kPhase04);
    return &s_type;
}

// clang-format off
VARO_PROPERTY_TABLE(CAttachInterpComponent, CComponent::PropertyTable()){
    VARO_PROP(m_baseMaxRange),
    VARO_PROP(m_baseInterpRate),
    VARO_PROP(m_nowMaxRange),
    VARO_PROP(m_interpRate),
} VARO_PROPERTY_TABLE_END;
// clang-format on

bool CAttachInterpComponent::Attach(CAttachInterpComponent* component, uint32_t targetObject, uint32_t nodeName,
                                    float baseMaxRange, float baseInterpRate) {
    if (component == nullptr) return true;
    IMatrixCache* cache = GetMatrixCache();
    const TMatrix34& m = cache != nullptr ? *cache->Resolve(&component->m_targetHandle, targetObject, nodeName)
                                          : GetIdentityMatrix34();
    component->m_targetObject = targetObject;
    component->m_targetNode = nodeName;
    // The translation is the matrix's fourth column. Seeding the followed place and rotation from
    // the node makes the trail start with no lag, instead of sweeping in from the previous target.
    component->m_followedPosition = TVector3(m.m[0][3], m.m[1][3], m.m[2][3]);
    component->m_followedRotation = MatrixToQuat(m);
    // A value of 0, below 0 or not a number leaves the base as it is.
    if (baseMaxRange > 0.0f) component->m_baseMaxRange = baseMaxRange;
    if (baseInterpRate > 0.0f) component->m_baseInterpRate = baseInterpRate;
    // The values in force are copied after the bases were updated, so anything set through
    // SetNowMaxRange or SetInterpRate lasts only until the next Attach.
    component->m_nowMaxRange = component->m_baseMaxRange;
    component->m_interpRate = component->m_baseInterpRate;
    return true;
}

bool CAttachInterpComponent::SetAttachTarget(CAttachInterpComponent* component, const ATTACH_TARGET_INFO& info) {
    return Attach(component, info.objectNameCrc, info.nodeNameCrc, info.maxRange, info.interpRate);
}

void StepAttachInterp(TVector3* position, TVector4* rotation, const TVector3& node, const TVector4& nodeRotation,
                      float rate, float maxRange, float dt) {
    // Raising to dt * 60 makes the lag compound over time: rate 0.2 gives f = 0.2 for a 1/60 s
    // step and 1 - 0.8 * 0.8 = 0.36 for a 1/30 s step, the same as two short ones.
    const float f = 1.0f - std::pow(1.0f - rate, dt * 60.0f);
    TVector3 p = AddVec3(*position, ScaleVec3(SubVec3(node, *position), f));
    const TVector3 away = SubVec3(p, node);
    const float distance = LengthVec3(away);
    // With range 2 and a distance of 5 the offset is scaled by 0.4. For a range of 0 or more the
    // strict test also keeps a zero distance out of the division, and a range of 0 pins the
    // position to the node.
    if (distance > maxRange) p = AddVec3(node, ScaleVec3(away, maxRange / distance));
    *position = p;
    *rotation = SlerpQuat(*rotation, nodeRotation, f);
}

void CAttachInterpComponent::UpdatePhase04() {
    const float dt = GetDeltaTime();
    // Written as a negated comparison so that a dt that is not a number stops here too, as a
    // paused frame does.
    if (!(dt > 0.0f) || m_targetObject == 0) return;
    CObject* owner = GetObject();
    IMatrixCache* cache = GetMatrixCache();
    if (owner == nullptr || cache == nullptr) return;
    // A node that is gone is looked up again each frame; nothing moves until it is back.
    const TMatrix34* m = cache->Resolve(&m_targetHandle, m_targetObject, m_targetNode);
    if (m == nullptr || !MatrixCacheWord::HasSlot(m_targetHandle)) return;
    const TVector3 node(m->m[0][3], m->m[1][3], m->m[2][3]);
    const TVector4 nodeRotation = MatrixToQuat(*m);
    StepAttachInterp(&m_followedPosition, &m_followedRotation, node, nodeRotation, m_interpRate, m_nowMaxRange, dt);
    const TVector3 localPos = RotateVectorByMatrix(InverseMatrix34(*m), SubVec3(m_followedPosition, node));
    // For a unit quaternion the conjugate is the inverse, so the product below is the followed
    // rotation as seen from the node.
    const TVector4 inverseNode(-nodeRotation.x, -nodeRotation.y, -nodeRotation.z, nodeRotation.w);
    const TVector4 localRot = QuatMultiply(inverseNode, m_followedRotation);
    const TVector3& oldPos = owner->GetLocalPos();
    // The exact comparison skips the setter when nothing changed; the rotation below is handled
    // alike.
    if (oldPos.x != localPos.x || oldPos.y != localPos.y || oldPos.z != localPos.z) owner->SetLocalPos(localPos);
    const TVector4& oldRot = owner->GetLocalRot();
    if (oldRot.x != localRot.x || oldRot.y != localRot.y || oldRot.z != localRot.z || oldRot.w != localRot.w)
        owner->SetLocalRot(localRot);
}

CAttachInterpComponent* FindAttachInterpComponent(CObject* object) {
    if (object == nullptr) return nullptr;
    for (CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* found = dynamic_cast<CAttachInterpComponent*>(link)) return found;
    }
    return nullptr;
}

CAttachInterpComponent* FindOrAddAttachInterpComponent(CObject* object) {
    if (object == nullptr) return nullptr;
    if (CAttachInterpComponent* found = FindAttachInterpComponent(object)) return found;
    CProperty* made = CreateRegisteredObject(object, 0, "CAttachInterpComponent"_h);
    // Second way to make the component, from its class registration, when the registry returned
    // nothing.
    if (made == nullptr)
        made = CreateFromClassPool(object, 0, FindClassRegistration("CAttachInterpComponent"_h), true, nullptr);
    return dynamic_cast<CAttachInterpComponent*>(made);
}

}  // namespace vesk
