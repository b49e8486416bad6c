// The flight of an event effect between two points (see event_eff_move_component.h).
#include "game/effect/event_eff_move_component.h"

#include <cmath>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"

namespace vesk {
using varo::operator""_h;

varo::CComponentType* CEventEffMoveComponent::StaticComponentType() {
    static varo::CComponentType s_type("CEventEffMoveComponent", varo::kPhase02);
    return &s_type;
}

void CEventEffMoveComponent::UpdatePhase02() {
    Step(GetDeltaTime());
}

void CEventEffMoveComponent::Place(varo::CObject& object) const {
    float t = m_elapsed / m_flightTime;
    if (m_motionMode == kMotionAccelerating) {
        t = t * t * t * t;
    } else if (m_motionMode != kMotionLinear) {
        return;
    }
    const float u = 1.0f - t;
    object.SetLocalPos(varo::TVector3{m_start.x * u + m_end.x * t, m_start.y * u + m_end.y * t,
                                      m_start.z * u + m_end.z * t});
    // Turned to face along the flight (forward is +Z), no roll; the setters write only a change.
    const float dx = m_end.x - m_start.x, dy = m_end.y - m_start.y, dz = m_end.z - m_start.z;
    const float yaw = std::atan2(dx, dz);
    const float pitch = std::atan2(-dy, std::sqrt(dx * dx + dz * dz));
    object.SetLocalRot(varo::TVector4{pitch, yaw, 0.0f, varo::kEulerRotationMarker});
}

void CEventEffMoveComponent::Step(float dt) {
    if (m_effectHandle == 0) return;
    varo::IEffectController* effects = varo::GetEffectController();
    if (m_elapsed < m_flightTime) {
        // The moved effect stays looping while it flies.
        effects->SetFadeOut(m_effectHandle, 0.0f);
        if (varo::CObject* object = GetObject()) Place(*object);
        m_elapsed += dt;
        return;
    }
    // The arrival effect is asked for once: a play the manager only reserved is not asked again.
    if (m_arrivalPlayed != 0 || m_arrivalEffect == 0) return;
    m_arrivalPlayed = 1;
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = m_arrivalEffect;
    request.position = m_end;
    if (varo::CEffectObjComponent* arrival = effects->CreateEffect(request)) {
        const varo::CObject* object = arrival->GetObject();
        m_arrivalHandle = object != nullptr ? object->GetSearchHandle() : 0;
    }
}

bool CompleteEventEffMoveComponentClass() {
    return varo::CompleteAndBindClass<CEventEffMoveComponent>("CEventEffMoveComponent"_h);
}

namespace event_eff_move_component_detail {
void CompleteAtStartup() {
    CompleteEventEffMoveComponentClass();
}
VARO_STARTUP_RECORD(kEventEffMoveComponentRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace event_eff_move_component_detail

}  // namespace vesk
