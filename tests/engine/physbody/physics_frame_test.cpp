// Physics stepping on a scene whose steps run on worker threads. Latches and gates let the test
// decide when a substep finishes, so nothing waits on real time: the completion runs on a
// worker, the main thread's Wait returns only after it, substeps alternate their completion
// tasks, and the frame hooks step, settle, pause and finish as the frame asks.
#include "engine/physbody/physics_frame.h"
#include "engine/physics/physics_step.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/object/component_type.h"
#include "engine/physbody/physics_cloth.h"
#include "engine/physics/contact_reports.h"
#include "engine/runtime/job_hand_off_stats.h"
#include "platform/physics/physics_sdk.h"
#include "tests/support/peek/platform/physics/physics_scene_peek.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

using plat::physics::Scene;
using plat::physics::TaskManager;

// A stepper with a chosen number of substeps that records which completion task ran where.
class CountedStepper final : public CPhysxMultiThreadStepper<Scene> {
public:
    explicit CountedStepper(uint32_t substeps) : m_substeps(substeps) {}
    // The step is split evenly, so three substeps of 0.03 are 0.01 each. With zero substeps the
    // length is set to zero instead of dividing by zero, and Advance then returns false.
    void SubstepStrategy(float step, uint32_t* count, float* length) override {
        *count = m_substeps;
        *length = m_substeps != 0 ? step / static_cast<float>(m_substeps) : 0.0f;
    }
    void Reset() override {}
    // Runs once per finished substep, on the thread that completed it. The inner scope ends before
    // the base call, so the mutex is not held while the base class carries on, and the record
    // exists before anything that call sets off. The tests rely on this order when they read both
    // vectors after Wait without taking the lock.
    void SubstepDone(CPhysxStepperTask<Scene>* completed) override {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Any task other than completion task 0 is recorded as 1.
            completions.push_back(completed == &GetCompletionTask(0) ? 0 : 1);
            onWorker.push_back(m_taskManager->IsWorkerThread());
        }
        CPhysxMultiThreadStepper<Scene>::SubstepDone(completed);
    }
    // Must be set before Advance: SubstepDone dereferences it without a check and the constructor
    // leaves it null.
    TaskManager* m_taskManager = nullptr;
    std::vector<int> completions;
    // Entry i belongs to the same substep as entry i of completions, since both are appended under
    // one lock.
    std::vector<bool> onWorker;

private:
    uint32_t m_substeps;
    std::mutex m_mutex;
};

// With no step started, Wait must neither block nor create the event, and it must not start a
// simulation itself.
TEST(PhysxStepper, WaitBeforeAnyAdvanceReturnsAtOnce) {
    TaskManager tasks(2);
    Scene scene(tasks);
    PhysicsStepper stepper;
    stepper.Wait(&scene);
    EXPECT_TRUE(stepper.GetWaitEvent().IsNone());
    EXPECT_EQ(plat::physics::ScenePeek::GetSimulateCount(scene), 0u);
}

TEST(PhysxStepper, ImmediateStepCompletesOnWorkerAfterRenderDone) {
    TaskManager tasks(2);
    Scene scene(tasks);
    // The semaphore starts empty, so the step hook blocks until the test releases it. A step run
    // on the test's own thread inside Advance would therefore never return.
    std::binary_semaphore gate(0);
    std::atomic<bool> hookOnWorker{false};
    scene.SetStepHook([&](const plat::physics::SimulateCall&) {
        hookOnWorker = tasks.IsWorkerThread();
        gate.acquire();  // the test decides when the simulation ends
    });
    CountedStepper stepper(1);
    stepper.m_taskManager = &tasks;
    ASSERT_TRUE(stepper.Advance(&scene, 0.025f, nullptr, 64));
    EXPECT_TRUE(stepper.IsFirstCompletionPending());
    // This count is stable only because the hook is still held at the gate: the simulation cannot
    // end and drop its reference while the test looks.
    EXPECT_EQ(stepper.GetCompletionTask(0).GetReference(), 2);  // initial + the scene's
    EXPECT_EQ(std::string(stepper.GetCompletionTask(0).GetName()), "Physx Stepper Task");
    EXPECT_STREQ(plat::os::GetEventName(stepper.GetWaitEvent()), "Physx Multi Thread Stepper");
    // RenderDone comes before the gate opens, so of the two references only the scene's is left,
    // and it is the end of the simulation that lets the completion run.
    stepper.RenderDone();
    EXPECT_FALSE(stepper.IsFirstCompletionPending());
    gate.release();
    stepper.Wait(&scene);
    // After Wait the worker's writes are visible.
    EXPECT_TRUE(hookOnWorker);
    EXPECT_EQ(stepper.completions, (std::vector<int>{0}));
    EXPECT_EQ(stepper.onWorker, (std::vector<bool>{true}));
    EXPECT_EQ(plat::physics::ScenePeek::GetSimulateCount(scene), 1u);
    EXPECT_EQ(plat::physics::ScenePeek::GetFetchCount(scene), 1u);
    // With one substep the first is also the final one and carries the whole 0.025. The scratch
    // size of 64 given to Advance arrives unchanged.
    EXPECT_TRUE(scene.GetLastCall().finalStep);
    EXPECT_EQ(scene.GetLastCall().elapsed, 0.025f);
    EXPECT_EQ(scene.GetLastCall().scratchSize, 64u);
    EXPECT_GE(stepper.GetSubstepEnd(), stepper.GetSubstepStart());
    stepper.Wait(&scene);  // a second wait for the same step returns at once
    stepper.Shutdown();
    EXPECT_TRUE(stepper.GetWaitEvent().IsNone());
}

TEST(PhysxStepper, CompletionWaitsForTheInitialReference) {
    TaskManager tasks(1);
    Scene scene(tasks);
    // The hook counts the latch down once per substep and the latch starts at one, so this test
    // needs a stepper with exactly one substep.
    std::latch stepDone(1);
    scene.SetStepHook([&](const plat::physics::SimulateCall&) { stepDone.count_down(); });
    CountedStepper stepper(1);
    stepper.m_taskManager = &tasks;
    ASSERT_TRUE(stepper.Advance(&scene, 0.02f, nullptr, 0));
    stepDone.wait();
    // The simulation is done, but the completion task still holds its initial reference: the
    // results stay unfetched until RenderDone lets it go.
    EXPECT_EQ(plat::physics::ScenePeek::GetFetchCount(scene), 0u);
    stepper.RenderDone();
    stepper.Wait(&scene);
    EXPECT_EQ(plat::physics::ScenePeek::GetFetchCount(scene), 1u);
    stepper.Shutdown();
}

TEST(PhysxStepper, SubstepsAlternateCompletionTasks) {
    TaskManager tasks(3);
    Scene scene(tasks);
    std::vector<plat::physics::SimulateCall> calls;
    // The hook runs away from the test's thread, so appending to calls is guarded.
    std::mutex callsMutex;
    scene.SetStepHook([&](const plat::physics::SimulateCall& call) {
        std::lock_guard<std::mutex> lock(callsMutex);
        calls.push_back(call);
    });
    CountedStepper stepper(3);
    stepper.m_taskManager = &tasks;
    for (int frame = 0; frame < 2; ++frame) {
        // No lock is taken because no step is in flight here: the first pass comes before any
        // Advance and the second comes after Wait.
        calls.clear();
        stepper.completions.clear();
        ASSERT_TRUE(stepper.Advance(&scene, 0.03f, nullptr, 0));
        stepper.RenderDone();
        stepper.Wait(&scene);
        // Three substeps use tasks 0, 1, 0. The second frame must give the same list, so each
        // Advance starts again at task 0; carrying on from the last one would give 1, 0, 1.
        EXPECT_EQ(stepper.completions, (std::vector<int>{0, 1, 0}));
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_FALSE(calls[0].finalStep);
        EXPECT_FALSE(calls[1].finalStep);
        EXPECT_TRUE(calls[2].finalStep);
        EXPECT_EQ(calls[1].elapsed, 0.01f);
        EXPECT_EQ(stepper.GetCurrentSubstep(), 3u);
    }
    // Two frames of three substeps each, with results fetched after every substep and not just the
    // final one.
    EXPECT_EQ(plat::physics::ScenePeek::GetFetchCount(scene), 6u);
    stepper.Shutdown();
}

TEST(PhysxStepper, NoSubstepOrNoEventSubmitsNothing) {
    TaskManager tasks(1);
    Scene scene(tasks);
    // A refused Advance still has to leave RenderDone, Wait and Shutdown callable, because the
    // caller runs them without looking at the result.
    CountedStepper none(0);
    EXPECT_FALSE(none.Advance(&scene, 0.02f, nullptr, 0));
    none.RenderDone();
    none.Wait(&scene);  // returns at once
    EXPECT_EQ(plat::physics::ScenePeek::GetSimulateCount(scene), 0u);
    none.Shutdown();

    PhysicsStepper stepper;
    // The failure switch is process-wide, so it is turned off right after the one Advance it is
    // meant for; left on, the later Advance would fail too.
    plat::os::SetEventCreateFailure(true);
    EXPECT_FALSE(stepper.Advance(&scene, 0.02f, nullptr, 0));
    plat::os::SetEventCreateFailure(false);
    EXPECT_TRUE(stepper.GetWaitEvent().IsNone());
    stepper.Wait(&scene);
    EXPECT_EQ(plat::physics::ScenePeek::GetSimulateCount(scene), 0u);
    // The next Advance creates the event.
    ASSERT_TRUE(stepper.Advance(&scene, 0.02f, nullptr, 0));
    stepper.RenderDone();
    stepper.Wait(&scene);
    EXPECT_EQ(plat::physics::ScenePeek::GetFetchCount(scene), 1u);
    stepper.Shutdown();
}

// The frame hooks over the global stepper, with published records and a scene of our own.
class PhysicsFrameHooks : public ::testing::Test {
protected:
    // The frame hooks take no scene argument, so the manager records must be published before a
    // test calls them. The step hook runs on a worker or on the frame's thread and therefore
    // appends under the mutex.
    void SetUp() override {
        SetPhysicsManager(&manager);
        SetApexManager(&apex);
        scene.SetStepHook([this](const plat::physics::SimulateCall& call) {
            std::lock_guard<std::mutex> lock(stepsMutex);
            steps.push_back(call.elapsed);
        });
        SetGlobalTimeScale(1.0f);
        ASSERT_TRUE(CreateClothList(kAreaPhysx, 4));
    }
    // The step is finished first, since one in flight would still use the scene and the hook's
    // pointer to this fixture. The rest clears process-wide state: pointers to members that are
    // about to be destroyed, and the settle, time and skip settings that the next test would
    // otherwise inherit.
    void TearDown() override {
        FinishPhysicsStep();
        GetPhysicsStepper().Shutdown();
        GetClothList()->Release();
        SetPhysicsManager(nullptr);
        SetApexManager(nullptr);
        SetPhysicsSettleStep(0);
        SetFrameTime(0.0f);
        SetGlobalTimeScale(1.0f);
        SetClothRenderSkip(false);
    }
    // One whole frame: phase 0x4 starts the step and phase 0x8 waits for it, so on return no step
    // is in flight.
    void Frame(float frameTime) {
        SetFrameTime(frameTime);
        StartPhysicsStep(nullptr, 0x4);
        WaitPhysicsStep(nullptr, 0x8);
    }
    // Returns a copy made under the lock, so the caller can compare it without holding the mutex.
    std::vector<float> Steps() {
        std::lock_guard<std::mutex> lock(stepsMutex);
        return steps;
    }

    // Declaration order matters: the scope takes the allocator, the scene the task manager, the
    // cloth scene the scene, and the apex record the cloth scene. Destruction runs the other way,
    // so steps and its mutex go before the scene whose hook uses them, which is why TearDown must
    // leave no step running.
    test::TestAllocator alloc;
    test::AllocatorTableScope scope{&alloc, {kAreaPhysx}};
    TaskManager tasks{2};
    Scene scene{tasks};
    plat::physics::ClothingScene clothScene{{&scene, nullptr}};
    PhysicsManagerRecord manager;
    ApexManagerRecord apex{nullptr, &clothScene};
    std::mutex stepsMutex;
    std::vector<float> steps;
};

TEST_F(PhysicsFrameHooks, SettleStepThenFrameTime) {
    SetPhysicsSettleStep(1);
    Frame(0.02f);
    EXPECT_EQ(GetPhysicsSettleStep(), 0);
    Frame(0.02f);
    // The settle request replaces the first frame's 0.02 with a single step of 3.0 and is used up
    // by it, so the second frame steps by its own time again.
    EXPECT_EQ(Steps(), (std::vector<float>{3.0f, 0.02f}));
    EXPECT_EQ(manager.simulating, 0);
}

TEST_F(PhysicsFrameHooks, FlagIsSetFromStartToWaitAndReportsSwap) {
    ASSERT_TRUE(InitContactReports(kAreaPhysx, 0));
    ContactReportStore& store = GetContactReportStore();
    ContactReportBuffer* const backBefore = store.back;
    SetFrameTime(0.02f);
    StartPhysicsStep(nullptr, 0x4);
    EXPECT_EQ(manager.simulating, 1);
    store.back->removed.count = 5;  // what the event callback reports
    WaitPhysicsStep(nullptr, 0x8);
    EXPECT_EQ(manager.simulating, 0);
    // The buffer filled during the step becomes the front one, where the count of 5 is read, and
    // the new back buffer starts with a count of zero.
    EXPECT_EQ(store.front, backBefore);
    EXPECT_EQ(GetRemovedActorList().count, 5u);
    EXPECT_EQ(store.back->removed.count, 0u);
    TermContactReports();
}

TEST_F(PhysicsFrameHooks, PausedFrameStartsAndWaitsForNothing) {
    ASSERT_TRUE(InitContactReports(kAreaPhysx, 0));
    ContactReportBuffer* const frontBefore = GetContactReportStore().front;
    // A listed cloth makes sure the pause holds even when there is something to simulate.
    ASSERT_NE(GetClothList()->AddCloth(7), ClothHandle{});
    // Either zero is enough to pause: first a time scale of 0 with a frame time of 0.02, then a
    // scale of 1 with a frame time of 0.
    SetGlobalTimeScale(0.0f);
    Frame(0.02f);
    SetGlobalTimeScale(1.0f);
    Frame(0.0f);
    EXPECT_TRUE(Steps().empty());
    EXPECT_EQ(manager.simulating, 0);
    EXPECT_EQ(GetContactReportStore().front, frontBefore);
    TermContactReports();
    // Hooks act only in their own phase.
    SetFrameTime(0.02f);
    // 0x8 is the waiting phase, so the start hook ignores it although the frame time is no longer
    // zero.
    StartPhysicsStep(nullptr, 0x8);
    EXPECT_EQ(manager.simulating, 0);
    EXPECT_TRUE(Steps().empty());
}

// A box falls onto the ground for 30 frames, the step posted to a worker, run on the frame's
// thread, or switching between the two: the same poses, steps and fetches come out, and only
// posted steps count as the frame thread's hand-off.
TEST_F(PhysicsFrameHooks, StepsRunHereOrPostedGiveTheSameResults) {
    constexpr uint32_t kFrames = 30;
    constexpr uint32_t kAlwaysHere = 1000000000u;  // no step is that long: each runs here
    struct Outcome {
        std::vector<plat::physics::Vec3> poses;
        uint32_t simulates = 0, fetches = 0, hookSteps = 0, hookStepsHere = 0;
        uint32_t ranHere = 0, posted = 0, handOffPosts = 0, handOffWaits = 0;
    };
    // Runs the drop once on a scene and records of its own, so that nothing carries over between
    // runs. The first argument is the minimum job time for the first third of the frames, the
    // second for the rest: 0 posts every step, kAlwaysHere keeps every step on this thread.
    auto run = [&](uint32_t minNsFirst, uint32_t minNsRest) {
        Outcome out;
        TaskManager tasks2{2};
        Scene scene2{tasks2};
        plat::physics::ClothingScene cloth2{{&scene2, nullptr}};
        PhysicsManagerRecord manager2;
        ApexManagerRecord apex2{nullptr, &cloth2};
        SetPhysicsManager(&manager2);
        SetApexManager(&apex2);
        // The hook compares its own thread with this one to tell a step run here from a posted
        // one, independently of the engine's counters.
        const std::thread::id self = std::this_thread::get_id();
        std::atomic<uint32_t> hookSteps{0}, hookStepsHere{0};
        scene2.SetStepHook([&](const plat::physics::SimulateCall&) {
            ++hookSteps;
            if (std::this_thread::get_id() == self) ++hookStepsHere;
        });
        auto* material = new plat::physics::Material(0.5f, 0.5f, 0.0f);
        auto* ground = plat::physics::RigidStatic::Create(plat::physics::Pose{{0, -1, 0}});
        ground->CreateShape(plat::physics::Geometry::Box({10, 1, 10}), *material, plat::physics::kShapeSimulation);
        scene2.AddActor(*ground);
        auto* box = plat::physics::RigidDynamic::Create(plat::physics::Pose{{0, 1.2f, 0}});
        box->CreateShape(plat::physics::Geometry::Box({0.5f, 0.5f, 0.5f}), *material, plat::physics::kShapeSimulation);
        scene2.AddActor(*box);
        JobHandOffStats stats;
        SetThreadJobHandOffStats(&stats);
        for (uint32_t i = 0; i < kFrames; ++i) {
            // A third of 30 frames is 10, so frames 0 to 9 use the first limit and frames 10 to 29
            // the second.
            CComponentType::SetTypeJobMinTime(i < kFrames / 3 ? minNsFirst : minNsRest);
            Frame(1.0f / 60.0f);
            // Read after Frame has waited, so the pose already includes this frame's step.
            out.poses.push_back(box->GetGlobalPose().p);
        }
        // The statistics object is local to this run, so the thread must let go of it before it is
        // destroyed.
        SetThreadJobHandOffStats(nullptr);
        out.simulates = plat::physics::ScenePeek::GetSimulateCount(scene2);
        out.fetches = plat::physics::ScenePeek::GetFetchCount(scene2);
        out.hookSteps = hookSteps;
        out.hookStepsHere = hookStepsHere;
        // The rows below compare these counts with the frames of a single run, so they must not
        // add up across the three runs.
        out.ranHere = GetPhysicsStepsRunHere();
        out.posted = GetPhysicsStepsPosted();
        out.handOffPosts = stats.posts;
        out.handOffWaits = stats.waits;
        box->Release();
        ground->Release();
        material->Release();
        // The fixture's records are published again before manager2 and apex2 go out of scope;
        // otherwise the hooks and TearDown would follow pointers to dead objects.
        SetPhysicsManager(&manager);
        SetApexManager(&apex);
        return out;
    };
    // The limit is a static setting of the component types, so it is saved here and put back once
    // the runs are over.
    const uint32_t minNsBefore = CComponentType::GetTypeJobMinTime();
    const Outcome posted = run(0, 0);
    const Outcome here = run(kAlwaysHere, kAlwaysHere);
    const Outcome switched = run(kAlwaysHere, 0);  // a third here, then posted
    CComponentType::SetTypeJobMinTime(minNsBefore);

    // The box starts at 1.2, so it has to drop by more than 0.2. Without this check, three runs in
    // which nothing moved would also agree.
    EXPECT_LT(posted.poses.back().y, 1.0f);  // the box fell
    for (const Outcome* o : {&here, &switched}) {
        // The poses are compared exactly, without a tolerance: the choice of thread may not change
        // even the last bit.
        EXPECT_EQ(o->poses, posted.poses);
        EXPECT_EQ(o->simulates, kFrames);
        EXPECT_EQ(o->fetches, kFrames);
        EXPECT_EQ(o->hookSteps, kFrames);
    }
    EXPECT_EQ(posted.simulates, kFrames);
    EXPECT_EQ(posted.fetches, kFrames);
    struct Row {
        const char* name;
        const Outcome& o;
        // The number of steps expected on this thread; the remaining frames must be posted. For
        // the switched run that is 10 here and 20 posted, with one hand-off post and one wait for
        // each posted step.
        uint32_t here;
    };
    for (const Row& row : {Row{"posted", posted, 0u}, Row{"here", here, kFrames}, Row{"switched", switched, kFrames / 3}}) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.o.ranHere, row.here);
        EXPECT_EQ(row.o.posted, kFrames - row.here);
        EXPECT_EQ(row.o.hookStepsHere, row.here);
        EXPECT_EQ(row.o.handOffPosts, kFrames - row.here);
        EXPECT_EQ(row.o.handOffWaits, kFrames - row.here);
    }
    EXPECT_EQ(manager.simulating, 0);
}

TEST_F(PhysicsFrameHooks, ExitFinishesAStepInFlight) {
    SetFrameTime(0.02f);
    StartPhysicsStep(nullptr, 0x4);
    // Called in place of the waiting hook, it must still fetch the results and clear the flag.
    // TearDown calls it again with nothing in flight.
    FinishPhysicsStep();
    EXPECT_EQ(manager.simulating, 0);
    EXPECT_EQ(plat::physics::ScenePeek::GetFetchCount(scene), 1u);
}

TEST_F(PhysicsFrameHooks, ClothWalksAroundTheStep) {
    CPhysicsClothList& list = *GetClothList();
    const ClothHandle a = list.AddCloth(3);
    const ClothHandle b = list.AddCloth(9);
    EXPECT_EQ(list.AddCloth(3), a);  // the listed cloth with that id
    SetFrameTime(0.02f);
    EXPECT_FALSE(StartPhysicsStep(nullptr, 0x4));
    EXPECT_FALSE(WaitPhysicsStep(nullptr, 0x8));
    // Phase 0x8 clears every cloth's request (these have no model, so none asks again).
    list.GetCloth(b)->m_renderRequested = 1;
    list.GetCloth(b)->m_prepared = 1;
    EXPECT_FALSE(ClothUtilityPreUpdate(nullptr, 0x8));
    EXPECT_EQ(list.GetCloth(b)->m_renderRequested, 0);
    EXPECT_EQ(list.GetCloth(b)->m_prepared, 0);
    // Phase 0x100 prepares only the cloths that asked.
    list.GetCloth(a)->m_renderRequested = 1;
    EXPECT_FALSE(ClothUtilityPreUpdate(nullptr, 0x100));
    EXPECT_EQ(list.GetCloth(a)->m_prepared, 1);
    // This cloth's request was cleared by phase 0x8 and not set again, so the walk passes it over.
    EXPECT_EQ(list.GetCloth(b)->m_prepared, 0);
    // Cleared by hand, so that a value of 1 after the next walk could only come from that walk.
    list.GetCloth(a)->m_prepared = 0;
    SetClothRenderSkip(true);
    ClothUtilityPreUpdate(nullptr, 0x100);
    EXPECT_EQ(list.GetCloth(a)->m_prepared, 0);
}

TEST(PhysicsClothList, EqualIdsKeepInsertionOrderAndFullListRefuses) {
    test::TestAllocator alloc;
    test::AllocatorTableScope scope(&alloc, {kAreaPhysx});
    CPhysicsClothList list;
    ASSERT_TRUE(list.Create(kAreaPhysx, 2, true));
    // Both nodes have key 5 and fill the list of two. The later one must land behind the earlier
    // one, and the next AddCloth gets an empty handle because no node is left.
    ListNode* first = list.InsertKey(5);
    ListNode* second = list.InsertKey(5);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(list.GetNodeAtKeyPos(0), first);
    EXPECT_EQ(list.GetNodeAtKeyPos(1), second);
    EXPECT_EQ(list.AddCloth(6), ClothHandle{});
    uint16_t capacity = 4;
    EXPECT_FALSE(list.Resize(capacity));  // cloths are never moved
    list.Release();
}

}  // namespace
}  // namespace varo
