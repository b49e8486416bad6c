// CEventEffMoveComponent: carries an event effect from one point to another. The event command
// that plays the effect adds it to the effect's object and fills it with the two points, the
// flight time and an optional arrival effect. Each frame (phase 0x2) the object is placed on the
// line between the points, turned along it, and the effect is kept from fading; once the time is
// up the arrival effect is played once at the end point. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
class CObject;
}

namespace vesk {

class CEventEffMoveComponent
    : public varo::TAddPropertyCreator<CEventEffMoveComponent, varo::TComponent<CEventEffMoveComponent>> {
public:
    static constexpr uint32_t kMotionLinear = 0;
    static constexpr uint32_t kMotionAccelerating = 1;  // progress to the fourth power

    static varo::CComponentType* StaticComponentType();
    bool OnMessage(uint32_t, void*, int32_t, const void*) override { return false; }
    void UpdatePhase02() override;
    // One frame of the flight with the frame's time (the phase update with its delta time).
    void Step(float dt);

    // What the event command that plays the effect fills in: the moved effect's handle (the
    // effect controller's), the points, the flight time and the arrival effect.
    uint32_t m_effectHandle = 0;  // 0: nothing to do
    varo::TVector3 m_start{0.0f, 0.0f, 0.0f};
    varo::TVector3 m_end{0.0f, 0.0f, 0.0f};
    float m_flightTime = 0.0f;
    uint32_t m_arrivalEffect = 0;  // effect id played at the end point; 0: none
    uint32_t m_motionMode = kMotionAccelerating;  // any other mode leaves the position alone
    uint32_t m_arrivalHandle = 0;  // the arrival effect's object handle once it played
    uint8_t m_arrivalPlayed = 0;
    float m_elapsed = 0.0f;

private:
    void Place(varo::CObject& object) const;
};

// Gives the class its creator in the class registry (done at start-up).
bool CompleteEventEffMoveComponentClass();

}  // namespace vesk
