// The game's simulation callbacks for the physics scene: the simulation event callback (contacts
// the scene reports go to the engine's contact-report store) and the simulation filter callback
// (which pairs collide). Both exist before the main code, constructed and inert, until the
// start-up hands them to the physics record. The report records keep the game's names.
#pragma once

#include <cstdint>

#include "engine/physics/contact_reports.h"
#include "game/physics/physx_contact_filter.h"  // PhysXSimulationFilterCallback

namespace vesk {

using varo::PhysXContactActorInfo;
using varo::PhysxRemoveActorInfo;

// onConstraintBreak, onWake, onSleep and onTrigger do nothing; onContact records into the back
// buffer of the store.
class PhysXSimulationEventCallback final : public varo::CContactReportCallback {};

PhysXSimulationEventCallback& GetPhysXSimulationEventCallback();

}  // namespace vesk
