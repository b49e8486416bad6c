// The physics step: one global immediate stepper that advances the APEX record's scene on the
// scene's workers between StartSimulation and FinishSimulation (the frame hooks that call them
// live in engine/physbody). The main thread does not touch the scene from the start to the wait.
// The records the step reads (physics manager, APEX manager) are published by the start-up; with
// none published no step is started.
#pragma once

#include <cstdint>

#include "engine/physics/apex_manager.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/physx_stepper.h"
#include "platform/physics/physics_scene.h"

namespace varo {

using PhysicsScene = plat::physics::Scene;
// A stepper over the physics scene itself (StartSimulationWith).
using PhysicsStepper = CPhysxImmediateStepper<PhysicsScene>;
// The program's stepper, over the clothing scene laid over the physics scene.
using ProgramStepper = CPhysxImmediateStepper<plat::physics::ClothingScene>;

// Memory area of the physics code ("PHSYX").
inline constexpr uint8_t kAreaPhysx = 10;

// The physics manager record (physx_manager.h): the simulating flag (set from the step's start to
// its wait) and the scratch block handed to every step.
using PhysicsManagerRecord = PhysXManager;

// The APEX manager record (apex_manager.h): its scene is the one the program's stepper advances.
using ApexManagerRecord = ApexManager;

ProgramStepper& GetPhysicsStepper();
PhysicsManagerRecord* GetPhysicsManager();
PhysicsManagerRecord* SetPhysicsManager(PhysicsManagerRecord* manager);  // returns the previous
ApexManagerRecord* GetApexManager();
ApexManagerRecord* SetApexManager(ApexManagerRecord* manager);

// The settle request: the next step is 3 seconds long (a new map lets everything come to rest).
inline constexpr float kPhysicsSettleStepSeconds = 3.0f;
void SetPhysicsSettleStep(uint8_t request);
uint8_t GetPhysicsSettleStep();

// Exit and teardown: when a step is in flight, waits for it and clears the flag, before any
// physics object is released.
void FinishPhysicsStep();

// The step itself: sets the simulating flag, starts the program stepper on the APEX record's
// scene with the scratch block and lets the first completion go. Nothing without the records.
// A step whose recent runs cost less than handing it to a worker did (with the hand-off floor
// CComponentType::GetTypeJobMinTime above 0; until a few steps were timed) runs on the calling
// thread before this returns; the wait then only takes its end. A new physics manager record
// starts the timing over.
void StartSimulation(float dt);
// Waits for the program stepper, clears the flag and answers the step's measured seconds.
float FinishSimulation();
// The same with a caller's stepper, stepping the physics scene itself.
void StartSimulationWith(PhysicsStepper& stepper, float dt);
float FinishSimulationWith(PhysicsStepper& stepper);
// Program steps run on the frame's thread and posted to a worker, since the manager record was
// published.
uint32_t GetPhysicsStepsRunHere();
uint32_t GetPhysicsStepsPosted();
// The program stepper's measured step time.
float GetLastStepTime();

}  // namespace varo
