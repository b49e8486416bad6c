// A character's body parameters (see chara_param.h).
#include "game/chara/chara_param.h"

#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "engine/object/property/property.h"
#include "engine/object/property/res_property.h"

namespace vesk {
using varo::operator""_h;

// clang-format off
VARO_PROPERTY_TABLE(CCharaParam, varo::CProperty::PropertyTable()){
    // The unscaled sizes and m_computed stay out of this table because they are worked out from
    // the width and height listed here.
    VARO_PROP(m_charaId),
    VARO_PROP(m_width),
    VARO_PROP(m_height),
    VARO_PROP(m_depth),
    VARO_PROP(m_colShapeType),
    VARO_PROP(m_baseActNameCrc),
    VARO_PROP(m_baseActInterp),
    VARO_PROP(m_isBaseActInterp),
    VARO_PROP(m_addBankRate),
    VARO_PROP(m_deltaBankRate),
    VARO_PROP(m_showWeponDelay),
    VARO_PROP(m_iconBoneNameCrc),
    VARO_PROP(m_iconOffset),
} VARO_PROPERTY_TABLE_END;
// clang-format on

void CCharaParam::ApplyLocalScale(const varo::ParamValue* localScale) {
    float x = 1.0f;
    float y = 1.0f;
    // A missing value, or one stored without a type, leaves both divisors at 1, so the unscaled
    // sizes equal the body size.
    if (localScale != nullptr && localScale->m_type != varo::kParamNone) {
        // A single number scales both axes; the second element is read only when the value holds
        // several. With width and height 1.2, a stored 2 gives 0.6 and 0.6, while a stored {2, 4}
        // gives 0.6 and 0.3.
        const bool several = localScale->m_count > 1 || localScale->m_type == varo::kParamArray;
        x = localScale->GetFloat(0);
        y = several ? localScale->GetFloat(1) : x;
    }
    m_unscaledWidth = x != 0.0f ? m_width / x : m_width;
    m_unscaledHeight = y != 0.0f ? m_height / y : m_height;
    // Set even when no scale was found, so the getters do not search again. A later change to
    // m_width or m_height shows in them only after another ApplyLocalScale call.
    m_computed = 1;
}

void CCharaParam::ApplyLocalScale() {
    ApplyLocalScale(FindOwnerStoredValue(GetObject(), "localScale"_h));
}

float CCharaParam::GetUnscaledWidth() {
    if (m_computed == 0) ApplyLocalScale();
    return m_unscaledWidth;
}

float CCharaParam::GetUnscaledHeight() {
    if (m_computed == 0) ApplyLocalScale();
    return m_unscaledHeight;
}

// The owner's scale is read anew on each call, while the unscaled width is kept from its first
// use. Width 1.2 with a stored "localScale" of 2 and a current x scale of 3 gives 0.6 * 3 = 1.8.
float CCharaParam::GetScaledWidth() {
    const varo::CObject* owner = GetObject();
    return (owner != nullptr ? owner->GetLocalScale().x : 1.0f) * GetUnscaledWidth();
}

float CCharaParam::GetScaledHeight() {
    const varo::CObject* owner = GetObject();
    return (owner != nullptr ? owner->GetLocalScale().y : 1.0f) * GetUnscaledHeight();
}

const varo::ParamValue* FindOwnerStoredValue(varo::CObject* object, uint32_t nameHash) {
    if (object == nullptr || nameHash == 0) return nullptr;
    // Links that are not properties, and properties without a resource record, are passed over.
    // The first record of the name wins, and the result points into that record rather than to a
    // copy.
    for (varo::CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        auto* property = dynamic_cast<varo::CProperty*>(link);
        const varo::CResProperty* res = property != nullptr ? property->GetResProperty() : nullptr;
        if (res == nullptr) continue;
        if (const varo::PropertyValueRecord* record = res->GetAppliedValues().Find(nameHash)) return &record->m_value;
    }
    return nullptr;
}

CCharaParam* FindCharaParam(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    for (varo::CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* param = dynamic_cast<CCharaParam*>(link)) return param;
    }
    return nullptr;
}

namespace chara_param_detail {

constexpr uint32_t kCharaParamHash = "CCharaParam"_h;

// The class's own entry: a property made by it directly is linked to the object and registered
// as the registry would.
template <class T>
T* AddByName(varo::CObject* object, uint32_t classHash) {
    if (object == nullptr) return nullptr;
    if (auto* made = dynamic_cast<T*>(varo::CreateRegisteredObject(object, 0, classHash))) return made;
    varo::ClassRegistration local{};
    // Just two names are known here: a hash other than kCharaParamHash gets the second one, so a
    // further class needs its own case.
    local.m_pName = classHash == kCharaParamHash ? "CCharaParam" : "CAmryBattleCharaParam";
    local.m_nameHash = classHash;
    local.m_creator = &T::Create;
    return dynamic_cast<T*>(varo::CreateFromRegistration(object, 0, &local));
}

}  // namespace chara_param_detail

CCharaParam* AddCharaParam(varo::CObject* object) {
    return chara_param_detail::AddByName<CCharaParam>(object, "CCharaParam"_h);
}

CAmryBattleCharaParam* AddAmryBattleCharaParam(varo::CObject* object) {
    return chara_param_detail::AddByName<CAmryBattleCharaParam>(object, "CAmryBattleCharaParam"_h);
}

bool CompleteCharaParamClass() {
    bool done = varo::CompleteAndBindClass<CCharaParam>("CCharaParam"_h);
    // The &= runs this call even when the first class failed, so one failure does not keep the
    // other class from being completed.
    done &= varo::CompleteAndBindClass<CAmryBattleCharaParam>("CAmryBattleCharaParam"_h);
    return done;
}

namespace chara_param_detail {
void CompleteCharaParamAtStartup() {
    CompleteCharaParamClass();
}
VARO_STARTUP_RECORD(kCharaParamRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteCharaParamAtStartup, nullptr, nullptr);
}  // namespace chara_param_detail

}  // namespace vesk
