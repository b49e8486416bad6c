// The game's simulation callbacks for the physics scenes: the simulation event callback (contacts
// and triggers reported by the scene) and the simulation filter callback (which pairs collide).
// Both exist before the main code, constructed and inert, until the physics code installs them.
#pragma once

#include <cstdint>

#include "game/physics/physx_contact_filter.h"  // PhysXSimulationFilterCallback

namespace vesk {

class PhysXSimulationEventCallback {
public:
    constexpr PhysXSimulationEventCallback() = default;
    uint32_t GetEventCount() const { return m_eventCount; }

private:
    uint32_t m_eventCount = 0;
};

PhysXSimulationEventCallback& GetPhysXSimulationEventCallback();

}  // namespace vesk
