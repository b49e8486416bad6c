// The dissolve fade's timeline (see eff_fade_inout.h).
#include "game/effect/eff_fade_inout.h"

#include "engine/foundation/registration.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/property.h"
#include "engine/object/search_list.h"
#include "game/system/seam.h"

namespace vesk {
using varo::operator""_h;

// clang-format off
VARO_PROPERTY_TABLE(CEffFadeInOutComponent, varo::CComponent::PropertyTable()){
    VARO_PROP(m_time_cnt),
    VARO_PROP(m_time_length),
    VARO_PROP(m_fadeParamNameCrc),
    VARO_PROP(m_charaNameCrc),
    VARO_PROP(m_effectCenterPos),
    VARO_PROP(m_fadeTypes),
    VARO_PROP(m_isAddEffHold),
    VARO_PROP(m_isFadeEnd),
    VARO_PROP(m_isDrawEnable),
    VARO_PROP(m_isDetachEnable),
    VARO_PROP(m_changePriority),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CEffFadeInOutComponent::StaticComponentType() {
    static varo::CComponentType s_type("CEffFadeInOutComponent", varo::kPhase02 | varo::kPhase08);
    return &s_type;
}

bool CEffFadeInOutComponent::FindFadeRecords(uint32_t fadeId, EFF_FADE_TIMELINE* out) {
    const IEffFadeRecords* records = Seam<IEffFadeRecords>::Get();
    return records != nullptr && records->FindFade(fadeId, out);
}

void CEffFadeInOutComponent::Detach() {
    Stop();
    TAddPropertyCreator::Detach();
}

varo::CObject* CEffFadeInOutComponent::Target() const {
    return varo::FindObjectBySearchHandle(m_targetHandle);
}

void CEffFadeInOutComponent::SetTargetDrawn(bool drawn) const {
    if (varo::CObject* target = Target()) target->SetFlag(varo::kObjectDisplay, drawn);
}

void CEffFadeInOutComponent::Setup(uint32_t charaNameCrc, uint32_t targetHandle, uint32_t fadeId, float delay) {
    m_charaNameCrc = varo::hash32{charaNameCrc};
    m_targetHandle = targetHandle;
    m_fadeParamNameCrc = varo::hash32{fadeId};
    m_delay = delay;
    if (varo::CObject* owner = GetObject()) owner->SetTag(5);
    m_hasRecords = FindFadeRecords(fadeId, &m_timeline) ? 1 : 0;
    m_isFadeEnd = true;
}

bool CEffFadeInOutComponent::Start() {
    if (!FindFadeRecords(m_fadeParamNameCrc, &m_timeline)) {
        Stop();
        return false;
    }
    m_hasRecords = 1;
    m_fadeTypes = m_timeline.fadeType;
    if (m_fadeTypes == kFadeIn) {
        m_isDrawEnable = false;
        SetTargetDrawn(false);
    } else {
        m_isDrawEnable = true;
        m_isDetachEnable = m_timeline.detach == 1;
        SetTargetDrawn(true);
    }
    m_time_cnt = 0.0f;
    m_time_length = m_timeline.length;
    m_switchTime = m_time_length * m_timeline.switchPoint;
    m_effectTime = m_time_length * m_timeline.effectPoint;
    m_effectCenterPos = varo::TVector3();
    m_isAddEffHold = m_timeline.hold == 1;
    m_isFadeEnd = false;
    m_stateBits = 0;
    return true;
}

void CEffFadeInOutComponent::Stop() {
    m_isFadeEnd = true;
    m_hasRecords = 0;
}

void CEffFadeInOutComponent::UpdatePhase02() {
    varo::CObject* owner = GetObject();
    float step = GetDeltaTime();
    if (owner == nullptr || !owner->IsActiveInHierarchy() || !(step > 0.0f) || m_isFadeEnd) return;
    if (m_delay > 0.0f) {
        m_delay -= step;
        if (m_delay > 0.0f) return;
        step = -m_delay;  // the part of the frame beyond the delay
        m_delay = 0.0f;
    }
    if (m_hasRecords == 0) return;
    m_time_cnt += step;
    if (m_time_cnt >= m_time_length) m_isFadeEnd = true;
    if ((m_stateBits & kStateSwitched) == 0 && m_time_cnt >= m_switchTime) {
        m_stateBits |= kStateSwitched;
        if (m_fadeTypes == kFadeIn) {
            m_isDrawEnable = true;
        } else {
            m_isDrawEnable = false;
            if (m_isDetachEnable) m_stateBits |= kStateReleased;
        }
        SetTargetDrawn(m_isDrawEnable);
        if (m_visibilityCallback != nullptr) m_visibilityCallback(m_charaNameCrc, m_isDrawEnable);
    }
    if ((m_stateBits & kStateEffectDone) == 0 && m_time_cnt >= m_effectTime) m_stateBits |= kStateEffectDone;
    if (m_isFadeEnd) m_hasRecords = 0;
}

CEffFadeInOutComponent* FindOrAddEffFadeInOut(varo::CObject* object, bool create, uint8_t areaId) {
    if (object == nullptr) return nullptr;
    if (auto* found = dynamic_cast<CEffFadeInOutComponent*>(object->FindProperty("CEffFadeInOutComponent"_h, false)))
        return found;
    if (!create) return nullptr;
    return dynamic_cast<CEffFadeInOutComponent*>(varo::CreateRegisteredObject(object, areaId, "CEffFadeInOutComponent"_h));
}

bool CompleteEffFadeInOutClass() {
    return varo::CompleteAndBindClass<CEffFadeInOutComponent>("CEffFadeInOutComponent"_h);
}

namespace eff_fade_inout_detail {
void CompleteAtStartup() {
    CompleteEffFadeInOutClass();
}
VARO_STARTUP_RECORD(kEffFadeInOutRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace eff_fade_inout_detail

}  // namespace vesk
