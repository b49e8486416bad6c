// The effect fade property: its properties, its step and its class registration.
#include "engine/effect/effect_obj_fade.h"

#include "engine/effect/effect_obj_component.h"
#include "engine/effect/particle_set.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/object/component_lookup.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"

namespace varo {

// clang-format off
VARO_PROPERTY_TABLE(CEffectObjFadeProperty, CComponent::PropertyTable()){
    // Only the three settings are listed. The running state (time left, alpha, started, finished)
    // stays out of the table and is changed by StartEffectFade and Step alone.
    VARO_PROP(m_fadeOutTime),
    VARO_PROP(m_isChangeAnime),
    VARO_PROP(m_isDisableApplyParticle),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CComponentType* CEffectObjFadeProperty::StaticComponentType() {
    // Built on the first call and kept, so every caller gets the same pointer. The phase goes with
    // the header's UpdatePhase01 override, which calls Step.
    static CComponentType s_type("CEffectObjFadeProperty", kPhase01);
    return &s_type;
}

void CEffectObjFadeProperty::Step(float frameTime) {
    CObject* owner = GetObject();
    // Written as a negated "greater than" so that a NaN frame time is turned away along with 0 and
    // negative ones.
    if (m_started == 0 || !(frameTime > 0.0f) || owner == nullptr || owner->HasFlag(kObjectPendingDelete)) return;
    CEffectObjComponent* effect = FindEffectObjComponent(owner);
    if (effect == nullptr) return;
    gmdCObjModel* model = GetObjectModel(owner);
    if (m_remaining > 0.0f) {
        m_remaining -= frameTime;
        if (m_remaining <= 0.0f) {
            m_remaining = 0.0f;
            m_finished = 1;
        }
        // With a fade time of 2.0 and 0.5 left, alpha is 0.25. The fade time is a public field
        // that may change during a fade, so it is tested again before the division.
        m_alpha = m_fadeOutTime > 0.0f ? m_remaining / m_fadeOutTime : 0.0f;
        if (model != nullptr) model->m_alpha = m_alpha;
    }
    // Tested outside the countdown because StartEffectFade finishes a fade of no length at once.
    // Such a fade skips the block above, leaves the alpha alone and ends here on its first valid
    // step.
    if (m_finished == 0) return;
    if (m_isChangeAnime) {
        effect->RequestNextStage();
        if (model != nullptr) model->m_alpha = 1.0f;
    } else {
        owner->RequestDelete();
    }
}

CEffectObjFadeProperty* AddEffectObjFadeProperty(CObject* object) {
    using varo::operator""_h;
    // The registry can answer with null or with the shared null link. Both count as "nothing
    // made", and the cast turns an object of another class into null.
    if (object == nullptr) return nullptr;
    CProperty* made = CreateRegisteredObject(object, 0, "CEffectObjFadeProperty"_h);
    return made != nullptr && made != GetNullLink() ? dynamic_cast<CEffectObjFadeProperty*>(made) : nullptr;
}

CEffectObjFadeProperty* FindOrAddEffectObjFadeProperty(CObject* object, bool add) {
    if (object == nullptr) return nullptr;
    for (CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* fade = dynamic_cast<CEffectObjFadeProperty*>(link)) return fade;
    }
    return add ? AddEffectObjFadeProperty(object) : nullptr;
}

void StartEffectFade(CEffectObjFadeProperty& fade) {
    // Without this test a repeated call would refill the time left and start the countdown again.
    if (fade.m_started != 0) return;
    fade.m_started = 1;
    fade.m_remaining = fade.m_fadeOutTime;
    fade.m_finished = fade.m_fadeOutTime <= 0.0f ? 1 : 0;
    if (fade.m_isDisableApplyParticle) return;
    // The effect's particles stop emitting while those already out fade with the object.
    const auto* monitor = FindComponent<CParticleMonitoringComponent>(fade.GetObject());
    // The particle set is a separate object, reached through the handle the monitor holds. The
    // lookup can come back empty, so the set is tested before it is stopped.
    CObject* setObject = monitor != nullptr ? FindObjectBySearchHandle(monitor->m_particleSetHandle) : nullptr;
    if (CParticleSetComponent* set = FindComponent<CParticleSetComponent>(setObject)) set->StopEmission();
}

namespace effect_obj_fade_detail {

void CompleteEffectObjFadeClass() {
    using varo::operator""_h;
    // This name must stay the same as the one AddEffectObjFadeProperty hashes, or creation by name
    // would look up a different class.
    constexpr uint32_t kHash = "CEffectObjFadeProperty"_h;
    if (CompleteClassRegistration(kHash, &CEffectObjFadeProperty::Create,
                                  static_cast<uint32_t>(sizeof(CEffectObjFadeProperty)))) {
        CEffectObjFadeProperty::BindRegistration(FindClassRegistration(kHash));
    }
}

VARO_STARTUP_RECORD(kEffectObjFadeRecord, StartupKind::kClassRegistration, kStartupRankEngine,
                    &CompleteEffectObjFadeClass, nullptr, nullptr);

}  // namespace effect_obj_fade_detail

}  // namespace varo
