// The effect object companions' types, tables and registrations (see effect_obj_components.h).
#include "game/effect/effect_obj_components.h"

#include "engine/effect/effect_controller.h"
#include "engine/effect/effect_obj_fade.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/effect/game_effect_manager.h"

namespace vesk {
using varo::operator""_h;

// clang-format off
VARO_PROPERTY_TABLE(CEffectLightData, varo::CComponent::PropertyTable()){
    VARO_PROP(m_useDistortion),
    VARO_PROP(m_useEffBeam),
    VARO_PROP(m_useMapEff),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CGameEffectObjComponent::StaticComponentType() {
    static varo::CComponentType s_type("CGameEffectObjComponent", varo::kPhase02);
    return &s_type;
}

varo::CComponentType* CEffectLightData::StaticComponentType() {
    static varo::CComponentType s_type("CEffectLightData", varo::kPhase04);
    return &s_type;
}

bool CGameEffectObjComponent::OnMessage(uint32_t hash, void*, int32_t, const void*) {
    if (hash == "MsgReservePlay"_h) GetEffectManager().SetEffectMapLight(GetObject(), m_mapLight);
    return true;
}

varo::CComponentType* CRefStepScaleComponent::StaticComponentType() {
    static varo::CComponentType s_type("CRefStepScaleComponent", varo::kPhase02);
    return &s_type;
}

void CRefStepScaleComponent::UpdatePhase02() {
    varo::CObject* owner = GetObject();
    const varo::CObject* ref = m_refHandle != 0 ? varo::FindObjectBySearchHandle(m_refHandle) : nullptr;
    if (owner == nullptr || ref == nullptr) return;
    owner->SetStepScale(ref->GetStepScale());
    varo::IParticleController* particles = varo::GetParticleController();
    if (m_particleRequestAccepted || particles->GetParticleSetObject(owner->GetSearchHandle()) == nullptr) return;
    varo::PARTICLE_PARAM_REQUEST request;
    request.targetHandle = owner->GetSearchHandle();
    request.kind = 6;
    request.values[0] = varo::ParamValue::Int(1);
    m_particleRequestAccepted = particles->ApplyParticleCommand(request);
}

namespace effect_obj_components_detail {
void CompleteAtStartup() {
    varo::CompleteAndBindClass<CRefStepScaleComponent>("CRefStepScaleComponent"_h);
    varo::CompleteAndBindClass<varo::CEffectObjFadeProperty>("CEffectObjFadeProperty"_h);
    varo::CompleteAndBindClass<CGameEffectObjComponent>("CGameEffectObjComponent"_h);
    varo::CompleteAndBindClass<CEffectLightData>("CEffectLightData"_h);
}
VARO_STARTUP_RECORD(kEffectObjComponentsRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace effect_obj_components_detail

}  // namespace vesk
