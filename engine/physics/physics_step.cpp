// The global stepper, the published physics records and the step's start and wait.
#include "engine/physics/physics_step.h"

#include "engine/runtime/job_hand_off_stats.h"

namespace varo {
namespace physics_step_detail {

ProgramStepper g_stepper;
PhysicsManagerRecord* g_physicsManager = nullptr;
ApexManagerRecord* g_apexManager = nullptr;
uint8_t g_settleRequest = 0;

uint64_t SyncNs(const plat::physics::Scene* scene) {
    return scene != nullptr ? scene->GetLastSyncNs() : 0;
}
uint64_t SyncNs(const plat::physics::ClothingScene* scene) {
    return scene != nullptr ? SyncNs(scene->GetPhysicsScene()) : 0;
}

// Handing the step to the scene's workers is a hand-off of the frame's thread like any job's:
// the post (the wake of a worker included) and the wait count, the world's update before the
// step (done here) does not.
template <class Stepper, class SceneT>
void PostStep(Stepper& stepper, SceneT* scene, float dt, PhysicsManagerRecord& manager) {
    JobHandOffScope post(JobHandOffScope::kPost);
    manager.simulating = 1;
    stepper.Advance(scene, dt, manager.scratchBlock, manager.scratchSize);
    stepper.RenderDone();
    ExcludeJobHandOffWork(SyncNs(scene));
}

template <class Stepper, class SceneT>
void WaitStep(Stepper& stepper, SceneT* scene) {
    JobHandOffScope wait(JobHandOffScope::kWait);
    stepper.Wait(scene);
}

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
    PostStep(g_stepper, g_apexManager->scene, dt, *g_physicsManager);
}

float FinishSimulation() {
    using namespace physics_step_detail;
    WaitStep(g_stepper, g_apexManager != nullptr ? g_apexManager->scene : nullptr);
    if (g_physicsManager != nullptr) g_physicsManager->simulating = 0;
    return g_stepper.GetStepSeconds();
}

void StartSimulationWith(PhysicsStepper& stepper, float dt) {
    using namespace physics_step_detail;
    if (g_physicsManager == nullptr || g_physicsManager->scene == nullptr) return;
    PostStep(stepper, g_physicsManager->scene, dt, *g_physicsManager);
}

float FinishSimulationWith(PhysicsStepper& stepper) {
    using namespace physics_step_detail;
    WaitStep(stepper, g_physicsManager != nullptr ? g_physicsManager->scene : nullptr);
    if (g_physicsManager != nullptr) g_physicsManager->simulating = 0;
    return stepper.GetStepSeconds();
}

float GetLastStepTime() {
    return physics_step_detail::g_stepper.GetStepSeconds();
}

}  // namespace varo
