// The per-frame physics step: started in update phase 0x4 by the pre-run hook of the component
// type "CPhysXManager", waited for in phase 0x8 by the hook of "CWaitPhysX", with the frame's
// remaining phase-0x4 work in between. The main thread does not touch the scene from the start
// to the wait. The records the step reads (physics manager, APEX manager) are published by the
// start-up; with none published no step is started. One global immediate stepper does the work.
#pragma once

#include <cstdint>

#include "engine/physics/physx_manager.h"
#include "engine/physics/physx_stepper.h"
#include "platform/physics/physics_scene.h"

namespace varo {

class CComponentType;

using PhysicsScene = plat::physics::Scene;
using PhysicsStepper = CPhysxImmediateStepper<PhysicsScene>;

// The physics manager record (physx_manager.h): the simulating flag (set from the step's start to
// its wait) and the scratch block handed to every step.
using PhysicsManagerRecord = PhysXManager;

// The APEX manager record: its second field is the scene the stepper advances.
struct ApexManagerRecord {
    void* framework = nullptr;
    PhysicsScene* scene = nullptr;
};

PhysicsStepper& GetPhysicsStepper();
PhysicsManagerRecord* GetPhysicsManager();
PhysicsManagerRecord* SetPhysicsManager(PhysicsManagerRecord* manager);  // returns the previous
ApexManagerRecord* GetApexManager();
ApexManagerRecord* SetApexManager(ApexManagerRecord* manager);

// The settle request: the next step is 3 seconds long (a new map lets everything come to rest).
inline constexpr float kPhysicsSettleStepSeconds = 3.0f;
void SetPhysicsSettleStep(uint8_t request);
uint8_t GetPhysicsSettleStep();

// Pre-run hooks (type, phase bit); both answer false so the types' own runs are skipped.
// Phase 0x4, when the frame time and the global time scale are both above 0: updates the cloths,
// sets the simulating flag, advances the scene, lets the first completion go.
bool StartPhysicsStep(CComponentType* type, uint32_t phase);
// Phase 0x8, under the same condition (or whenever a step is in flight): waits for the step,
// clears the simulating flag and swaps the contact reports.
bool WaitPhysicsStep(CComponentType* type, uint32_t phase);
// Hook of "CPhysicsClothUtility" (phases 0x8 and 0x100): finishes the cloths after the step,
// and dispatches their rendering in 0x100 unless the render-skip switch is set.
bool ClothUtilityPreUpdate(CComponentType* type, uint32_t phase);
// Exit and teardown: when a step is in flight, waits for it and clears the flag, before any
// physics object is released.
void FinishPhysicsStep();

// The step itself: sets the simulating flag, starts the program stepper on the APEX record's
// scene with the scratch block and lets the first completion go. Nothing without the records.
void StartSimulation(float dt);
// Waits for the program stepper, clears the flag and answers the step's measured seconds.
float FinishSimulation();
// The same with a caller's stepper, stepping the physics scene itself.
void StartSimulationWith(PhysicsStepper& stepper, float dt);
float FinishSimulationWith(PhysicsStepper& stepper);
// The program stepper's measured step time.
float GetLastStepTime();

}  // namespace varo
