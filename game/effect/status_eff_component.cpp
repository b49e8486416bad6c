// The status-effect component's class, properties and lists (see status_eff_component.h).
#include "game/effect/status_eff_component.h"

#include "engine/foundation/registration.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"

namespace vesk {
using varo::operator""_h;

// clang-format off
VARO_PROPERTY_TABLE(CStatusEffComponent, varo::CComponent::PropertyTable()){
    VARO_PROP(m_uvCenterNullNameCrc),
    VARO_PROP(m_enableMeshCrc),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CStatusEffComponent::StaticComponentType() {
    static varo::CComponentType s_type("CStatusEffComponent",
                                       varo::kPhase02 | varo::kPhase04 | varo::kPhase08);
    return &s_type;
}

void CStatusEffComponent::Register() {
    TAddPropertyCreator::Register();
    // The character's own memory area, else the component's.
    const varo::CObject* owner = GetObject();
    uint8_t area = owner != nullptr ? owner->GetMemHandle() : 0;
    if (area == 0) area = GetMemHandle();
    for (List& list : m_lists) {
        if (list.IsCreated()) continue;
        list.Create(area, kListCapacity, true);
    }
}

void CStatusEffComponent::ReleaseLists() {
    for (List& list : m_lists) list.Release();
}

void CStatusEffComponent::Detach() {
    ReleaseLists();
    TAddPropertyCreator::Detach();
}

namespace status_eff_component_detail {
void CompleteAtStartup() {
    varo::CompleteAndBindClass<CStatusEffComponent>("CStatusEffComponent"_h);
}
VARO_STARTUP_RECORD(kStatusEffComponentRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace status_eff_component_detail

}  // namespace vesk
