// The shake's events and its fading oscillation.
#include "engine/model/shake_component.h"

#include <cmath>

#include "engine/foundation/math.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"

namespace varo {

using varo::operator""_h;

// clang-format off
VARO_PROPERTY_TABLE(CShakeComponent, CComponent::PropertyTable()){
    VARO_PROP(m_height),
    VARO_PROP(m_rotTime),
    VARO_PROP(m_nowRadian),
    VARO_PROP(m_fadeTime),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CComponentType* CShakeComponent::StaticComponentType() {
    static CComponentType s_type("CShakeComponent", kPhase04);
    return &s_type;
}

bool CShakeComponent::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash == "Shake"_h) {
        const auto* args = static_cast<const float*>(argument);
        const int32_t given = args != nullptr ? count : 0;
        const float duration = given >= 1 ? args[0] : kDefaultDuration;
        m_remainingTime = duration;
        m_fadeTime = duration;
        m_height = given >= 2 ? args[1] : kDefaultHeight;
        m_nowRadian = 0.0f;
        SetEnable(true);
        return true;
    }
    if (hash == "CharaStateFreeze"_h) {
        m_freeze = 1;
        return true;
    }
    return false;
}

void CShakeComponent::UpdatePhase04() {
    if (!(m_remainingTime > 0.0f)) return;
    const float dt = GetDeltaTime();
    m_remainingTime -= dt;
    if (!(m_remainingTime > 0.0f)) m_remainingTime = 0.0f;
    // A fade time edited to 0 (or less) mid-shake leaves no amplitude rather than dividing by it.
    const float spent = m_fadeTime > 0.0f ? 1.0f - m_remainingTime / m_fadeTime : 1.0f;
    const float envelope = 1.0f - spent * spent;
    // A step that is not a positive finite angle (a reversed or broken frame time, a period so
    // small the division overflows) leaves the phase where it is.
    const float step = m_rotTime > 0.0f ? dt * kTwoPi / m_rotTime : 0.0f;
    if (step > 0.0f && std::isfinite(step)) {
        m_nowRadian += step;
        // One wrap is a plain subtraction; a huge step (tiny period) takes the remainder at once.
        if (m_nowRadian >= kTwoPi) m_nowRadian -= kTwoPi;
        if (m_nowRadian >= kTwoPi) m_nowRadian = std::fmod(m_nowRadian, kTwoPi);
        if (!std::isfinite(m_nowRadian)) m_nowRadian = 0.0f;
    }
    const float s = m_nowRadian > 0.0f ? std::sin(m_nowRadian) : 0.0f;
    if (m_freeze == 0 && m_pObject != nullptr) {
        const TVector3 current = m_pObject->GetLocalPosOffset();
        m_pObject->SetLocalPosOffset(TVector3(current.x, envelope * m_height * s, current.z));
    }
    m_freeze = 0;
    if (!(m_fadeTime > 0.0f)) SetEnable(false);
}

}  // namespace varo
