// The always-effect tag property (see chara_effect_always.h).
#include "game/chara/look/chara_effect_always.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "game/effect/chr_always_eff.h"

namespace vesk {
using varo::operator""_h;

varo::CComponentType* CCharaEffectAlwaysProperty::StaticComponentType() {
    static varo::CComponentType s_type("CCharaEffectAlwaysProperty", varo::kPhase02);
    return &s_type;
}

void CCharaEffectAlwaysProperty::Detach() {
    for (int16_t& tag : m_tags) tag = 0;
    TAddPropertyCreator::Detach();
}

void CCharaEffectAlwaysProperty::UpdatePhase02() {
    CChrAlwaysEffComponent* effects = nullptr;
    // The component is searched for at the first non-negative tag and at most once per update, so
    // a property whose slots are all negative costs no search.
    bool looked = false;
    for (const int16_t tag : m_tags) {
        if (tag < 0) continue;
        if (!looked) {
            effects = FindChrAlwaysEffComponent(GetObject());
            looked = true;
        }
        // Without the effect component none of the remaining tags could be raised either, so the
        // loop ends here.
        if (effects == nullptr) return;
        // Negative tags were skipped above, so the cast to unsigned keeps the value.
        effects->RaiseHold(static_cast<uint32_t>(tag));
    }
}

// A negative tag is accepted and silences the slot. A slot out of range changes nothing.
bool CCharaEffectAlwaysProperty::SetTag(uint32_t slot, int16_t tag) {
    if (slot >= kSlotCount) return false;
    m_tags[slot] = tag;
    return true;
}

void CCharaEffectAlwaysProperty::ClearTags() {
    for (int16_t& tag : m_tags) tag = -1;
}

CCharaEffectAlwaysProperty* FindCharaEffectAlwaysProperty(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    // The lookup goes by class-name hash; the cast turns a property of another type into null.
    return dynamic_cast<CCharaEffectAlwaysProperty*>(object->FindProperty("CCharaEffectAlwaysProperty"_h, false));
}

CCharaEffectAlwaysProperty* FindOrAddCharaEffectAlwaysProperty(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    // An existing property is reused, so the tags already set in it stay and a second call adds no
    // second property.
    if (CCharaEffectAlwaysProperty* found = FindCharaEffectAlwaysProperty(object)) return found;
    return dynamic_cast<CCharaEffectAlwaysProperty*>(
        varo::CreateRegisteredObject(object, 0, "CCharaEffectAlwaysProperty"_h));
}

bool CompleteCharaEffectAlwaysClass() {
    return varo::CompleteAndBindClass<CCharaEffectAlwaysProperty>("CCharaEffectAlwaysProperty"_h);
}

namespace chara_effect_always_detail {
void CompleteAtStartup() {
    CompleteCharaEffectAlwaysClass();
}
VARO_STARTUP_RECORD(kCharaEffectAlwaysRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace chara_effect_always_detail

}  // namespace vesk
