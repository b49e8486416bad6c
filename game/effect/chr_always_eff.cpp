// The always-on effect component's condition words (see chr_always_eff.h).
#include "game/effect/chr_always_eff.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"

namespace vesk {
using varo::operator""_h;

varo::CComponentType* CChrAlwaysEffComponent::StaticComponentType() {
    static varo::CComponentType s_type("CChrAlwaysEffComponent", varo::kPhase02);
    return &s_type;
}

void CChrAlwaysEffComponent::UpdatePhase02() {
    const bool changed = m_requested[0] != m_applied[0] || m_requested[1] != m_applied[1] || m_hold != m_appliedHold;
    if (changed) m_setUp = 1;
    m_applied[0] = m_requested[0];
    m_applied[1] = m_requested[1];
    m_appliedHold = m_hold;
    m_requested[0] = m_requested[1] = 0;
    m_hold = 0;
}

void CChrAlwaysEffComponent::RaiseCondition(uint32_t bit) {
    if (bit < kConditionBits) m_requested[bit / 64] |= uint64_t{1} << (bit % 64);
}

void CChrAlwaysEffComponent::RaiseHold(uint32_t bit) { m_hold |= uint64_t{1} << (bit % 64); }

bool CChrAlwaysEffComponent::IsConditionRaised(uint32_t bit) const {
    return bit < kConditionBits && ((m_requested[bit / 64] >> (bit % 64)) & 1u) != 0;
}

bool CChrAlwaysEffComponent::IsConditionApplied(uint32_t bit) const {
    return bit < kConditionBits && ((m_applied[bit / 64] >> (bit % 64)) & 1u) != 0;
}

CChrAlwaysEffComponent* FindChrAlwaysEffComponent(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    for (varo::CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* component = dynamic_cast<CChrAlwaysEffComponent*>(link)) return component;
    }
    return nullptr;
}

CChrAlwaysEffComponent* AddChrAlwaysEffComponent(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    return dynamic_cast<CChrAlwaysEffComponent*>(varo::CreateRegisteredObject(object, 0, "CChrAlwaysEffComponent"_h));
}

bool CompleteChrAlwaysEffClass() {
    return varo::CompleteAndBindClass<CChrAlwaysEffComponent>("CChrAlwaysEffComponent"_h);
}

namespace chr_always_eff_detail {
void CompleteChrAlwaysEffAtStartup() {
    CompleteChrAlwaysEffClass();
}
VARO_STARTUP_RECORD(kChrAlwaysEffRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteChrAlwaysEffAtStartup, nullptr, nullptr);
}  // namespace chr_always_eff_detail

}  // namespace vesk
