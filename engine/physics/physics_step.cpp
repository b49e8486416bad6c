// The global stepper, the published physics records and the step's start and wait.
#include "engine/physics/physics_step.h"

#include <algorithm>

#include "engine/object/component_type.h"
#include "engine/object/type_job_timing.h"
#include "engine/runtime/job_hand_off_stats.h"

namespace varo {
namespace physics_step_detail {

ProgramStepper g_stepper;
PhysicsManagerRecord* g_physicsManager = nullptr;
ApexManagerRecord* g_apexManager = nullptr;
uint8_t g_settleRequest = 0;

// The program stepper's choice between posting the step and running it on the frame's thread,
// from what recent steps cost: the whole step's work against what a posted step cost the frame's
// thread (its post, its wake and its wait); both hold the update before the step, which the frame's
// thread does either way.
TypeJobTiming g_stepTiming;
bool g_stepRanHere = false;  // the step in flight ran on the frame's thread
uint32_t g_stepsRanHere = 0;
uint32_t g_stepsPosted = 0;
uint64_t g_postCostNs = 0;  // what the post of the step in flight cost the frame's thread

uint32_t Clamped(uint64_t ns) {
    return static_cast<uint32_t>(std::min<uint64_t>(ns, TypeJobTiming::kNotTimed - 1));
}

uint64_t StepWorkNs(const plat::physics::ClothingScene* scene) {
    return scene != nullptr && scene->GetPhysicsScene() != nullptr ? scene->GetPhysicsScene()->GetLastStepWorkNs()
                                                                   : 0;
}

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
    using namespace physics_step_detail;
    PhysicsManagerRecord* const previous = g_physicsManager;
    g_physicsManager = manager;
    // Another scene: what the steps cost is learnt again.
    g_stepTiming = TypeJobTiming{};
    g_stepsRanHere = 0;
    g_stepsPosted = 0;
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
    plat::physics::ClothingScene* const scene = g_apexManager->scene;
    // A step cheaper than its hand-off runs here, now: the same update, step and fetch as a
    // worker would run, in the same order, before the frame's thread goes on (it would wait for
    // the step at the wait anyway, and touches no physics until then).
    g_stepRanHere =
        scene->GetPhysicsScene() != nullptr && !g_stepTiming.ShouldPost(CComponentType::GetTypeJobMinTime());
    const uint64_t start = job_hand_off_detail::NowNs();
    if (g_stepRanHere) {
        plat::physics::TaskManager::RunHere here(scene->GetTaskManager());
        g_physicsManager->simulating = 1;
        g_stepper.Advance(scene, dt, g_physicsManager->scratchBlock, g_physicsManager->scratchSize);
        g_stepper.RenderDone();
        ++g_stepsRanHere;
    } else {
        PostStep(g_stepper, scene, dt, *g_physicsManager);
        g_postCostNs = job_hand_off_detail::NowNs() - start;
        ++g_stepsPosted;
    }
}

float FinishSimulation() {
    using namespace physics_step_detail;
    plat::physics::ClothingScene* const scene = g_apexManager != nullptr ? g_apexManager->scene : nullptr;
    const bool inFlight = g_physicsManager != nullptr && g_physicsManager->simulating != 0;
    if (g_stepRanHere) {
        g_stepper.Wait(scene);  // done already: takes the step's event
    } else {
        const uint64_t start = job_hand_off_detail::NowNs();
        WaitStep(g_stepper, scene);
        if (inFlight) g_stepTiming.NoteJobCost(Clamped(g_postCostNs + job_hand_off_detail::NowNs() - start));
    }
    if (inFlight) g_stepTiming.NoteRun(Clamped(StepWorkNs(scene)));
    g_stepRanHere = false;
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

uint32_t GetPhysicsStepsRunHere() {
    return physics_step_detail::g_stepsRanHere;
}

uint32_t GetPhysicsStepsPosted() {
    return physics_step_detail::g_stepsPosted;
}

float GetLastStepTime() {
    return physics_step_detail::g_stepper.GetStepSeconds();
}

}  // namespace varo
