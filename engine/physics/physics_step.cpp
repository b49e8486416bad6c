// The global stepper, the published physics records and the step's start and wait.
#include "engine/physics/physics_step.h"

namespace varo {
namespace physics_step_detail {

ProgramStepper g_stepper;
PhysicsManagerRecord* g_physicsManager = nullptr;
ApexManagerRecord* g_apexManager = nullptr;
uint8_t g_settleRequest = 0;

}  // namespace physics_step_detail

ProgramStepper& GetPhysicsStepper() {
    return physics_step_detail::g_stepper;
}

PhysicsManagerRecord* GetPhysicsManager() {
    return physics_step_detail::g_physicsManager;
}

PhysicsManagerRecord* SetPhysicsManager(PhysicsManagerRecord* manager) {
    PhysicsManagerRecord* const previous = physics_step_detail::g_physicsManager;
    physics_step_detail::g_physicsManager = manager;
    return previous;
}

ApexManagerRecord* GetApexManager() {
    return physics_step_detail::g_apexManager;
}

ApexManagerRecord* SetApexManager(ApexManagerRecord* manager) {
    ApexManagerRecord* const previous = physics_step_detail::g_apexManager;
    physics_step_detail::g_apexManager = manager;
    return previous;
}

void SetPhysicsSettleStep(uint8_t request) {
    physics_step_detail::g_settleRequest = request;
}

uint8_t GetPhysicsSettleStep() {
    return physics_step_detail::g_settleRequest;
}

void FinishPhysicsStep() {
    using namespace physics_step_detail;
    if (g_physicsManager == nullptr || g_physicsManager->simulating == 0) return;
    FinishSimulation();
}

void StartSimulation(float dt) {
    using namespace physics_step_detail;
    if (g_physicsManager == nullptr || g_apexManager == nullptr || g_apexManager->scene == nullptr) return;
    g_physicsManager->simulating = 1;
    g_stepper.Advance(g_apexManager->scene, dt, g_physicsManager->scratchBlock, g_physicsManager->scratchSize);
    g_stepper.RenderDone();
}

float FinishSimulation() {
    using namespace physics_step_detail;
    g_stepper.Wait(g_apexManager != nullptr ? g_apexManager->scene : nullptr);
    if (g_physicsManager != nullptr) g_physicsManager->simulating = 0;
    return g_stepper.GetStepSeconds();
}

void StartSimulationWith(PhysicsStepper& stepper, float dt) {
    using namespace physics_step_detail;
    if (g_physicsManager == nullptr || g_physicsManager->scene == nullptr) return;
    g_physicsManager->simulating = 1;
    stepper.Advance(g_physicsManager->scene, dt, g_physicsManager->scratchBlock, g_physicsManager->scratchSize);
    stepper.RenderDone();
}

float FinishSimulationWith(PhysicsStepper& stepper) {
    using namespace physics_step_detail;
    stepper.Wait(g_physicsManager != nullptr ? g_physicsManager->scene : nullptr);
    if (g_physicsManager != nullptr) g_physicsManager->simulating = 0;
    return stepper.GetStepSeconds();
}

float GetLastStepTime() {
    return physics_step_detail::g_stepper.GetStepSeconds();
}

}  // namespace varo
