// The culling list's creation and the property that enters effect objects into it.
#include "game/effect/effect_culling.h"


#include "engine/effect/effect_controller.h"
#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/object/object.h"
#include "game/effect/game_effect_manager.h"

namespace vesk {
using varo::operator""_h;

// clang-format off
VARO_PROPERTY_TABLE(CEffectCullingProperty, varo::CProperty::PropertyTable()){
    // The value Register reads. It stays 0 when nothing sets it, and an object left at 0 is never
    // entered in the list.
    VARO_PROP(CULLING_MODE),
} VARO_PROPERTY_TABLE_END;
// clang-format on

void CEffectCullingProperty::Register() {
    // The tag is tested here just once, at registration. Run tests it again on every pass, so an
    // object that gains the tag later still leaves the list.
    const varo::CObject* owner = GetObject();
    if (owner == nullptr || CULLING_MODE == 0 || (owner->GetTag() & kPreBuiltTag) != 0) return;
    // The entry holds the handle and no pointer, so Run can look the object up afresh and notice
    // when it is gone. The result of Add is dropped: an object that finds the list full simply
    // goes without culling.
    GetEffectManager().GetCullingManager().Add(owner->GetSearchHandle(), CULLING_MODE);
}

namespace effect_culling_detail {
void CompleteAtStartup() {
    varo::CompleteAndBindClass<CEffectCullingProperty>("CEffectCullingProperty"_h);
}
VARO_STARTUP_RECORD(kEffectCullingRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace effect_culling_detail

bool CEffectCullingManager::IsInView(const varo::TVector4* planes, varo::CObject& object) {
    const varo::gmdCObjModel* model = varo::GetObjectModel(&object);
    if (model == nullptr) return false;
    const varo::TMatrix34& w = object.GetWorldMatrix();
    const varo::TVector3& lo = model->m_boxMin;
    const varo::TVector3& hi = model->m_boxMax;
    // For a box from -1 to 3 on one axis, the half extent is 2 and the middle is 1.
    const float half[3] = {(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, (hi.z - lo.z) * 0.5f};
    const float mid[3] = {(hi.x + lo.x) * 0.5f, (hi.y + lo.y) * 0.5f, (hi.z + lo.z) * 0.5f};
    // The unit cube mapped onto the box, then into the world: the centre is where the box centre
    // goes, the radius the length of the world-space half diagonal.
    float centre[3];
    float diagonal[3];
    for (int r = 0; r < 3; ++r) {
        // The translation column moves the centre only. The diagonal is a direction, so adding the
        // translation to it would make the radius grow with the distance from the world origin.
        centre[r] = w.m[r][0] * mid[0] + w.m[r][1] * mid[1] + w.m[r][2] * mid[2] + w.m[r][3];
        diagonal[r] = w.m[r][0] * half[0] + w.m[r][1] * half[1] + w.m[r][2] * half[2];
    }
    // The squared length is passed on as it is, without a square root. A half diagonal of (1, 2,
    // 2) gives 9, which stands for a radius of 3.
    const float r2 = diagonal[0] * diagonal[0] + diagonal[1] * diagonal[1] + diagonal[2] * diagonal[2];
    return varo::SphereInFrustum(planes, varo::TVector4(centre[0], centre[1], centre[2], 1.0f), r2);
}

void CEffectCullingManager::Run(const varo::TVector4* planes, varo::IEffectController& effects) {
    // Without planes or while disabled, even the removal of stale entries waits until the next
    // pass that runs.
    if (m_enabled == 0 || planes == nullptr || !m_list.IsCreated()) return;
    varo::ListNode* node = m_list.GetHeadNode();
    while (node != nullptr) {
        // The successor is fetched before the body may remove this node, since the walk could not
        // continue from a removed one.
        varo::ListNode* next = m_list.GetNextNode(node);
        const INFO* info = m_list.GetElement(node);
        varo::CObject* object = info != nullptr ? effects.GetEffectObject(info->objectId) : nullptr;
        if (object == nullptr || (object->GetTag() & CEffectCullingProperty::kPreBuiltTag) != 0 ||
            varo::GetObjectModel(object) == nullptr) {
            // No last request goes out for a removed entry, so this pass leaves its particles as
            // the previous request set them.
            m_list.Remove(node);
            node = next;
            continue;
        }
        if (info->mode == 1) {
            varo::PARTICLE_PARAM_REQUEST request;
            request.targetHandle = info->objectId;
            request.kind = 5;
            // The request is sent on every pass, whether or not the answer changed, so no earlier
            // visibility has to be remembered here.
            request.values[0] = varo::ParamValue::Int(IsInView(planes, *object) ? 1 : 0);
            varo::GetParticleController()->ApplyParticleCommand(request);
        }
        node = next;
    }
}

bool CEffectCullingManager::Create(uint32_t capacity, uint8_t areaId) {
    // Creating again discards the old list with its entries; objects entered before are not
    // carried over.
    if (m_list.IsCreated()) m_list.Release();
    m_list.SetEqualKeyFirst(false);
    // This also undoes an earlier SetEnabled(false). It is set even if the creation below fails,
    // in which case the IsCreated test in Run keeps the pass idle.
    m_enabled = 1;
    return m_list.Create(areaId, capacity, true);
}

}  // namespace vesk
