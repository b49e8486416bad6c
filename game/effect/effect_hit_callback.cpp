// The effect hit-callback property: its message, its find-or-add and its class registration.
#include "game/effect/effect_hit_callback.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "game/system/seam.h"

namespace vesk {

using varo::operator""_h;

CEffectHitCallbackProperty::CEffectHitCallbackProperty() {
    m_receivesMessages = 1;
}

bool CEffectHitCallbackProperty::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash != "OnCheckHit"_h) return false;
    if (m_callback == nullptr) return true;
    // The struck character: the first value as an integer (GetInt truncates a float and reads an
    // array's first element); only a live battle character handle gives its object.
    uint32_t hitObject = 0;
    const auto* event = static_cast<const varo::ParamValue*>(argument);
    if (event != nullptr && count > 0) {
        const auto charaHandle = static_cast<uint32_t>(event[0].GetInt());
        const IEffectHitCharaLookup* charas = Seam<IEffectHitCharaLookup>::Get();
        if (charaHandle != 0 && charas != nullptr) hitObject = charas->FindBattleCharaObject(charaHandle);
    }
    varo::ParamValue hit[kHitValueCount] = {
        varo::ParamValue::UInt(m_callbackId), varo::ParamValue::UInt(hitObject), varo::ParamValue{},
        varo::ParamValue{},                   varo::ParamValue{},                varo::ParamValue{},
    };
    varo::ParamValue lists[2] = {varo::ParamValue::Values(hit, kHitValueCount),
                                 varo::ParamValue::Values(m_userValues, kUserValueCount)};
    m_callback(GetObject(), lists, 2);
    return true;
}

void CEffectHitCallbackProperty::SetUserValues(const varo::ParamValue (&values)[kUserValueCount]) {
    for (uint32_t i = 0; i < kUserValueCount; ++i) m_userValues[i] = values[i];
}

CEffectHitCallbackProperty* FindOrAddEffectHitCallbackProperty(varo::CObject* object, bool add) {
    if (object == nullptr) return nullptr;
    for (varo::CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* found = dynamic_cast<CEffectHitCallbackProperty*>(link)) return found;
    }
    if (!add) return nullptr;
    varo::CProperty* made = varo::CreateRegisteredObject(object, 0, "CEffectHitCallbackProperty"_h);
    if (made == nullptr) {
        // The registry cannot make it (its creator is not bound yet): from the class's own entry.
        static varo::ClassRegistration s_entry{"CEffectHitCallbackProperty", &CEffectHitCallbackProperty::Create};
        made = varo::CreateFromClassPool(object, 0, &s_entry, true, nullptr);
    }
    return dynamic_cast<CEffectHitCallbackProperty*>(made);
}

bool CompleteEffectHitCallbackPropertyClass() {
    return varo::CompleteAndBindClass<CEffectHitCallbackProperty>("CEffectHitCallbackProperty"_h);
}

namespace effect_hit_callback_detail {

void CompleteEffectHitCallbackAtStartup() {
    CompleteEffectHitCallbackPropertyClass();
}
VARO_STARTUP_RECORD(kEffectHitCallbackRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteEffectHitCallbackAtStartup, nullptr, nullptr);

}  // namespace effect_hit_callback_detail
}  // namespace vesk
