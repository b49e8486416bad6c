// The effect component's resource reference and its class registration.
#include "engine/effect/effect_obj_component.h"

#include "engine/file/res_effect_base.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"

namespace varo {

CComponentType* CEffectObjComponent::StaticComponentType() {
    static CComponentType s_type("CEffectObjComponent", kPhase02);
    return &s_type;
}

void CEffectObjComponent::Detach() {
    CComponent::Detach();
    if (m_pResource != nullptr) m_pResource->DecRef();
    m_pResource = nullptr;
}

void CEffectObjComponent::SetResource(CResEffectBase* resource) {
    if (m_pResource != nullptr && m_pResource != resource) m_pResource->DecRef();
    m_pResource = resource;
}

CEffectObjComponent* FindEffectObjComponent(CObject* object) {
    if (object == nullptr) return nullptr;
    for (CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* component = dynamic_cast<CEffectObjComponent*>(link)) return component;
    }
    return nullptr;
}

namespace effect_obj_component_detail {

void CompleteEffectObjComponentClass() {
    using varo::operator""_h;
    constexpr uint32_t kHash = "CEffectObjComponent"_h;
    if (CompleteClassRegistration(kHash, &CEffectObjComponent::Create,
                                  static_cast<uint32_t>(sizeof(CEffectObjComponent)))) {
        CEffectObjComponent::BindRegistration(FindClassRegistration(kHash));
    }
}

VARO_STARTUP_RECORD(kEffectObjComponentRecord, StartupKind::kClassRegistration, kStartupRankEngine,
                    &CompleteEffectObjComponentClass, nullptr, nullptr);

}  // namespace effect_obj_component_detail

}  // namespace varo
