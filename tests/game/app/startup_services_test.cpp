// The service steps of the start-up and their releases: what each creates, with which values,
// what a failure leaves behind (nothing), and that every release is safe without a start and
// safe twice, with the memory areas checked for leaks after each.
#include "game/app/startup_services.h"
#include "game/effect/effect_controllers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/app/app_init.h"
#include "engine/app/app_main.h"
#include "engine/app/app_steps.h"
#include "engine/app/store_dialog.h"
#include "engine/input/input_device_set.h"
#include "engine/input/input_override.h"
#include "engine/input/keyboard.h"
#include "engine/object/shared_job_queues.h"
#include "engine/physbody/physics_cloth.h"
#include "engine/physics/apex_manager.h"
#include "engine/physics/cloth_render_resources.h"
#include "engine/physics/physics_step.h"
#include "engine/physics/physx_manager.h"
#include "engine/runtime/job_manager.h"
#include "engine/runtime/system_config.h"
#include "engine/runtime/thread_utility.h"
#include "engine/sound/sound_manager.h"
#include "game/physics/physx_contact_filter.h"
#include "game/physics/physx_sim_callbacks.h"
#include "game/sound/game_sound_manager.h"
#include "game/sound/motion_sound_manager.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics_scene.h"
#include "platform/physics/physics_task.h"
#include "tests/support/peek/engine/input/keyboard_peek.h"
#include "tests/support/peek/game/sound/game_sound_manager_peek.h"
#include "tests/support/peek/platform/physics/physics_scene_peek.h"
#include "tests/support/test_allocator.h"
#include "tests/support/test_data.h"

namespace vesk::startup_services {
namespace {
using namespace varo::app_steps;

// Each memory area gets its own counting allocator, and every test ends with the leak checks in
// TearDown. A derived fixture must release its service before calling this TearDown, or the blocks
// the service still holds count as leaks.
class StartupServicesTest : public ::testing::Test {
protected:
    // Threads start only while the application runs.
    void SetUp() override {
        // The configuration is global, so keys parsed by an earlier test are dropped here and a
        // test that configures nothing sees the defaults.
        varo::ResetSystemConfig();
        varo::InitThreadSystem();
    }
    void TearDown() override {
        varo::TermThreadSystem();
        varo::ResetSystemConfig();
        EXPECT_EQ(constantArea.LiveBlocks(), 0u);
        EXPECT_EQ(physicsArea.LiveBlocks(), 0u);
        EXPECT_EQ(constantArea.BadFrees() + physicsArea.BadFrees(), 0u);
    }
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with
    // whatever was parsed.
    void Configure(const std::vector<std::pair<const char*, int32_t>>& keys) {
        ASSERT_TRUE(varo::test::ParseSystemConfigKeys(keys));
    }
    // The allocators are declared before the table scope below. Members are destroyed in reverse
    // order, so the table lets go of the allocators while they still exist.
    varo::test::TestAllocator constantArea{"CONSTANT"};
    varo::test::TestAllocator physicsArea{"PHSYX"};
    varo::test::TestAllocator frameArea{"ONE_FRAME"};
    // Each area its own allocator, so a leak shows where it is.
    varo::test::AllocatorTableScope areas{{3, &frameArea}, {7, &constantArea}, {10, &physicsArea}};
};

// ---- Parallel work queues ----

class ParallelQueuesTest : public StartupServicesTest {
protected:
    // The base comes first because the job manager's workers are threads and need the thread
    // system. The 3 is the worker count the tests below expect of each queue.
    void SetUp() override {
        StartupServicesTest::SetUp();
        ASSERT_TRUE(varo::CreateGlobalJobManager(64, 3, 64));
    }
    // The reverse of SetUp: the queues stop while the job manager they post to still exists, then
    // the manager goes, then the threads. The base checks for leaks last.
    void TearDown() override {
        ParallelQueuesTerm();
        varo::DestroyGlobalJobManager();
        StartupServicesTest::TearDown();
    }
};

TEST_F(ParallelQueuesTest, OneJobPerWorkerForEachQueueInOrder) {
    // The job manager is already up at this point, so the test counts from a baseline instead of
    // assuming the area is empty.
    const uint64_t before = constantArea.LiveBlocks();
    ASSERT_TRUE(ParallelQueuesStep());
    const struct {
        varo::ParallelJobQueue& queue;
        const char* name;
    } queues[] = {{varo::GetAnimationJobQueue(), "gmdCAnimationJob"},
                  {varo::GetModelIkJobQueue(), "gmdCObjModelIkJob"},
                  {varo::GetModelComponentJobQueue(), "gmdCObjModelComponent"}};
    for (const auto& q : queues) {
        EXPECT_STREQ(q.queue.GetName(), q.name);
        EXPECT_EQ(q.queue.GetWorkerCount(), 3u) << q.name;
    }
    EXPECT_EQ(constantArea.LiveBlocks(), before + 3);  // one job-id array each
    ParallelQueuesTerm();
    ParallelQueuesTerm();
    // The queues are global objects that outlive their release, so the references in the table
    // stay valid and a stopped queue reads 0 workers.
    for (const auto& q : queues) EXPECT_EQ(q.queue.GetWorkerCount(), 0u) << q.name;
}

TEST_F(ParallelQueuesTest, AFailedQueueLeavesNothingAndTheOthersStillStart) {
    constantArea.FailAfter(1);  // the animation queue's job ids only
    EXPECT_FALSE(ParallelQueuesStep());
    // A false result does not undo what had already started. The first array succeeds and its
    // queue keeps 3 workers; the next two requests fail and leave 0. ParallelQueuesTerm in
    // TearDown is therefore still needed to give the first array back.
    EXPECT_EQ(varo::GetAnimationJobQueue().GetWorkerCount(), 3u);
    EXPECT_EQ(varo::GetModelIkJobQueue().GetWorkerCount(), 0u);
    EXPECT_EQ(varo::GetModelComponentJobQueue().GetWorkerCount(), 0u);
    constantArea.SetFailing(false);
}

TEST_F(ParallelQueuesTest, EffectControllersPublishTheGameControllersAndTheParticleQueues) {
    // The engine and the game each have a step of this name. Unqualified, the call would find the
    // game's, so the engine's has to be named in full.
    ASSERT_TRUE(varo::app_steps::EffectControllersStep());
    ASSERT_TRUE(startup_services::EffectControllersStep());
    EXPECT_STREQ(varo::GetParticleRootJobQueue().GetName(), "CParticleRootComponentJob");
    EXPECT_STREQ(varo::GetParticleObjJobQueue().GetName(), "CParticleObjComponentJob");
    EXPECT_EQ(varo::GetParticleRootJobQueue().GetWorkerCount(), 3u);
    EXPECT_EQ(varo::GetParticleObjJobQueue().GetWorkerCount(), 3u);
    // Both sides are compared as interface pointers: what is published is the game's one
    // controller object, not a copy of it.
    EXPECT_EQ(varo::GetParticleController(), static_cast<varo::IParticleController*>(&GetGameParticleController()));
    ParallelQueuesTerm();  // the particle queues stop with the others
    EXPECT_EQ(varo::GetParticleRootJobQueue().GetWorkerCount(), 0u);
    EXPECT_EQ(varo::GetParticleObjJobQueue().GetWorkerCount(), 0u);
    // Stopping the queues is separate from withdrawing the controllers, and the fixture's TearDown
    // has no call for the latter, so the test makes it.
    UninstallEffectControllers();
}

TEST_F(ParallelQueuesTest, ReleaseWithoutStartIsHarmless) {
    ParallelQueuesTerm();
    EXPECT_EQ(varo::GetModelComponentJobQueue().GetWorkerCount(), 0u);
}

// ---- Sound ----

class SoundStepTest : public StartupServicesTest {
protected:
    // The start failure is a global switch of the audio platform. Clearing it here keeps a test
    // that stopped early from failing the sound start of the next one.
    void TearDown() override {
        SoundTerm();
        plat::audio::SetStartFailure(false);
        StartupServicesTest::TearDown();
    }
};

TEST_F(SoundStepTest, DefaultsStartTheMiddlewareTheListsTheThreadAndTheMotionSoundList) {
    Configure({});
    ASSERT_TRUE(SoundManagerStep());
    CGameSoundManager* game = GetGameSoundManager();
    ASSERT_NE(game, nullptr);
    const GAME_SOUND_INIT& init = vesk::GameSoundManagerPeek::GetInit(*game);
    // Comparing the counts as one vector shows all six values when any of them is off.
    EXPECT_EQ((std::vector<uint32_t>{init.playNum, init.voiceNum, init.streamNum, init.resourceNum,
                                     init.categoryNum, init.busNum}),
              (std::vector<uint32_t>{128, 64, 0, 256, 8, 8}));  // 128 plays whatever the configuration says
    const plat::audio::MixerDesc mixer = plat::audio::GetMixerDesc();
    EXPECT_TRUE(plat::audio::IsStarted());
    // The mixer description repeats four of the six counts: 64 voices, 0 streams, 8 categories and
    // 8 buses. The 128 plays and 256 resources are not compared here.
    EXPECT_EQ(
        (std::vector<uint32_t>{mixer.voiceCount, mixer.streamCount, mixer.categoryCount, mixer.busCount}),
        (std::vector<uint32_t>{64, 0, 8, 8}));
    // This reference is still read after SoundTerm below; `game` is not, since its getter gives
    // null by then.
    varo::CSoundManager& sound = varo::GetSoundManager();
    EXPECT_EQ(game->GetSoundManager(), &sound);
    EXPECT_TRUE(sound.IsThreadStarted());
    EXPECT_EQ(GetMotionSoundManager().GetList().GetCapacity(), 4096u);

    // The end count runs on across tests, so only its difference means anything: one more after
    // the first release, and no more after the second.
    const uint32_t ends = plat::audio::GetEndCount();
    SoundTerm();
    EXPECT_EQ(GetGameSoundManager(), nullptr);
    EXPECT_FALSE(sound.IsThreadStarted());
    EXPECT_FALSE(plat::audio::IsStarted());
    EXPECT_EQ(plat::audio::GetEndCount(), ends + 1);
    EXPECT_FALSE(GetMotionSoundManager().GetList().IsCreated());
    EXPECT_EQ(constantArea.LiveBlocks(), 0u);
    SoundTerm();  // twice: nothing more ends
    EXPECT_EQ(plat::audio::GetEndCount(), ends + 1);
}

TEST_F(SoundStepTest, ConfiguredCountsSizeTheLists) {
    Configure({{"SOUND_PLAY_NUM", 3}, {"RES_SOUND_NUM", 5}, {"OBJ_PLAY_ANIME_INFO_NUM", 7}});
    ASSERT_TRUE(SoundManagerStep());
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetInit(*GetGameSoundManager()).playNum,
              128u);  // the game's own count, whatever is configured
    // The other two keys do take effect: 5 replaces the default 256 resources and 7 the default
    // 4096 entries of the motion sound list.
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetInit(*GetGameSoundManager()).resourceNum, 5u);
    EXPECT_EQ(GetMotionSoundManager().GetList().GetCapacity(), 7u);
    EXPECT_TRUE(varo::GetSoundManager().IsInitialized());
}

TEST_F(SoundStepTest, FailuresLeaveNothingStartedAndTheReleaseStillRuns) {
    plat::audio::SetStartFailure(true);
    EXPECT_FALSE(SoundManagerStep());
    EXPECT_EQ(GetGameSoundManager(), nullptr);
    EXPECT_FALSE(varo::GetSoundManager().IsThreadStarted());
    // Cleared so that the second half gets past the middleware start and fails at the allocations
    // instead.
    plat::audio::SetStartFailure(false);
    SoundTerm();
    EXPECT_FALSE(GetMotionSoundManager().GetList().IsCreated());

    constantArea.SetFailing(true);  // the lists cannot be made: the middleware is ended again
    EXPECT_FALSE(SoundManagerStep());
    // No SoundTerm has run since this failure, so it is the step itself that ended the middleware.
    EXPECT_FALSE(plat::audio::IsStarted());
    EXPECT_EQ(GetGameSoundManager(), nullptr);
    constantArea.SetFailing(false);
}

TEST_F(SoundStepTest, ReleaseWithoutStartIsHarmless) {
    const uint32_t ends = plat::audio::GetEndCount();
    SoundTerm();
    EXPECT_EQ(plat::audio::GetEndCount(), ends);
}

// ---- Input devices ----

TEST_F(StartupServicesTest, InputDevicesSetTheOverrideAreaAndRefreshTheKeyboard) {
    // The override area and the layout are first set to values the step must change: area 0
    // becomes 7, and default layout 4 becomes 1.
    varo::GetInputOverrideManager().SetAllocatorId(0);
    varo::CKeyboard::SetDefaultLayout(4);
    ASSERT_EQ(varo::GetKeyboard(), nullptr);  // the platform start-up did not run here
    ASSERT_TRUE(InputDevicesStep());
    EXPECT_EQ(varo::GetInputOverrideManager().GetAllocatorId(), 7u);
    ASSERT_NE(varo::GetKeyboard(), nullptr);
    EXPECT_EQ(varo::KeyboardPeek::GetEnabledLayouts(*varo::GetKeyboard()), 15u);
    EXPECT_EQ(varo::CKeyboard::GetDefaultLayout(), 1);
    // The pointer is kept to show that a second start reuses the same keyboard instead of making
    // another.
    varo::CKeyboard* keyboard = varo::GetKeyboard();
    EXPECT_TRUE(InputDevicesStep());  // already started: only refreshed
    EXPECT_EQ(varo::GetKeyboard(), keyboard);

    // The base fixture has no input release, so the test has to end the devices itself.
    InputDevicesTerm();
    EXPECT_EQ(varo::GetKeyboard(), nullptr);
    EXPECT_EQ(varo::GetFirstPadArray(), nullptr);
    InputDevicesTerm();
}

// ---- Physics ----

class PhysXStepTest : public StartupServicesTest {
protected:
    // The game's physics filters, as its record hands them to the engine's step.
    void SetUp() override {
        // The hooks must be set before PhysXStep runs, because the filter shader and callback the
        // scene ends up with come from them.
        StartupServicesTest::SetUp();
        varo::AppGameHooks hooks;
        hooks.physicsFilterShader = &PhysXGameFilterShader;
        hooks.physicsFilterCallback = &GetPhysXSimulationFilterCallback();
        hooks.physicsEventCallback = &GetPhysXSimulationEventCallback();
        varo::SetAppGameHooks(hooks);
    }
    // The physics goes first, then the global hooks and stages are emptied for the next test, and
    // the base checks the area last.
    void TearDown() override {
        PhysicsTerm();
        varo::SetAppGameHooks({});
        varo::SetAppStages({});
        StartupServicesTest::TearDown();
    }
};

TEST_F(PhysXStepTest, StartsWithAreaTenTheGameFilterAndPublishesTheRecord) {
    ASSERT_EQ(varo::GetPhysicsManager(), nullptr);
    ASSERT_TRUE(PhysXStep());
    varo::PhysXManager* record = varo::GetPhysXManager();
    // The published pointer is the address of one lasting record. After the release the getter
    // gives null, but the record can still be read, and the checks below use it to see its fields
    // cleared.
    ASSERT_EQ(record, &varo::GetPhysXManagerRecord());
    EXPECT_EQ(varo::GetPhysXMemoryArea(), 10u);
    EXPECT_NE(record->scratchBlock, nullptr);
    EXPECT_EQ(record->scratchSize, 0x20000u);
    // The area was asked for exactly 0x20000 bytes, with nothing added for alignment, so the
    // 16-byte alignment checked next has to come from the allocator.
    EXPECT_EQ(physicsArea.LastRequestSize(), 0x20000u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(record->scratchBlock) % 16, 0u);
    ASSERT_NE(record->cpuDispatcher, nullptr);
    EXPECT_EQ(record->cpuDispatcher->GetWorkerCount(), PhysXThreadCount());
    EXPECT_EQ(PhysXThreadCount(), 2u);  // no device unit: the core count reads 0
    ASSERT_NE(record->scene, nullptr);
    EXPECT_EQ(plat::physics::ScenePeek::GetFilterShader(*record->scene), &PhysXGameFilterShader);
    EXPECT_EQ(plat::physics::ScenePeek::GetFilterCallback(*record->scene),
              &GetPhysXSimulationFilterCallback());
    // The exit finishes a running step through the stage the step installed.
    const varo::AppStages stages = varo::SetAppStages({});
    // SetAppStages returns the stages it replaces, so reading them also removes them, and the
    // PhysicsTerm below runs with none installed.
    EXPECT_EQ(stages.finishPhysics, &varo::FinishPhysicsStep);

    PhysicsTerm();
    EXPECT_EQ(varo::GetPhysicsManager(), nullptr);
    EXPECT_EQ(varo::GetPhysXManagerRecord().scratchBlock, nullptr);
    EXPECT_EQ(varo::GetPhysXManagerRecord().scratchSize, 0u);
    EXPECT_EQ(physicsArea.LiveBlocks(), 0u);
    PhysicsTerm();
}

TEST_F(PhysXStepTest, AFailedStartIsNotPublishedAndTheReleaseFreesWhatItMade) {
    physicsArea.SetFailing(true);
    EXPECT_FALSE(PhysXStep());
    EXPECT_EQ(varo::GetPhysicsManager(), nullptr);
    EXPECT_EQ(varo::GetPhysXManagerRecord().scratchSize, 0u);
    physicsArea.SetFailing(false);
    // Nothing was published, yet the release is still called: a start that failed part way may
    // have left things behind, and the leak check in TearDown would show them.
    PhysicsTerm();
}

// The release waits for a step still in flight before the scene and its workers go.
TEST_F(PhysXStepTest, ReleaseFinishesAStepInFlight) {
    ASSERT_TRUE(PhysXStep());
    varo::PhysXManager* record = varo::GetPhysXManager();
    // A local that must outlive the step: the stepper is given its address, and the step ends only
    // inside PhysicsTerm.
    plat::physics::ClothingScene over({record->scene, nullptr});  // the scene the program steps
    varo::ProgramStepper& stepper = varo::GetPhysicsStepper();
    ASSERT_TRUE(stepper.Advance(&over, 1.0f / 60.0f, record->scratchBlock, record->scratchSize));
    // The test drives the stepper directly, so it raises the flag that marks a step in flight by
    // hand. The release must bring it back to 0.
    record->simulating = 1;
    stepper.RenderDone();
    PhysicsTerm();
    EXPECT_EQ(varo::GetPhysXManagerRecord().simulating, 0);
    EXPECT_EQ(varo::GetPhysXManagerRecord().scene, nullptr);
    // The stepper is reached through its own getter and is shut down separately, after the scene
    // it stepped is gone.
    stepper.Shutdown();
}

// The cloth side the engine's cloth step builds on the scene (render resources, APEX, the cloth
// list) goes with the physics release, and a second release finds nothing.
TEST_F(PhysXStepTest, ReleaseEndsTheClothSideWithThePhysics) {
    ASSERT_TRUE(PhysXStep());
    ASSERT_TRUE(varo::GetPhysicsRenderResourceManager().CreatePools(4));
    ASSERT_TRUE(varo::ApexManager::Init());
    // Init only fills the record; publishing it is a separate call, and the release has to undo
    // both.
    varo::SetApexManager(&varo::GetApexManagerRecord());
    ASSERT_TRUE(varo::CreateClothList(varo::kAreaPhysx, 4));
    // A cloth is added so that the release has to end a list in use, not an empty one.
    ASSERT_EQ(varo::GetClothList()->AddCloth(9).valid, 1u);
    EXPECT_EQ(physicsArea.LiveBlocks(), 3u);
    PhysicsTerm();
    EXPECT_EQ(varo::GetApexManager(), nullptr);
    EXPECT_EQ(varo::GetApexManagerRecord().scene, nullptr);
    // The list object can still be reached after the release, so IsCreated is what tells that its
    // storage is gone.
    EXPECT_FALSE(varo::GetClothList()->IsCreated());
    EXPECT_EQ(physicsArea.LiveBlocks(), 0u);
    PhysicsTerm();
}

// ---- Install manager ----

TEST(InstallManagerStep, OneJobHoweverOftenStartedAndReleasedOnce) {
    // This test has no fixture, so it brings up the threads and then the job manager itself, and
    // takes them down in reverse order at the end.
    varo::InitThreadSystem();
    ASSERT_TRUE(varo::CreateGlobalJobManager(16, 1, 16));
    ASSERT_TRUE(InstallManagerStep());
    // An id of 0 means there is no job. The second start must keep this id, since a new one would
    // mean a second job.
    const uint32_t job = varo::GetInstallManagerJob();
    EXPECT_NE(job, 0u);
    ASSERT_TRUE(InstallManagerStep());
    EXPECT_EQ(varo::GetInstallManagerJob(), job);
    varo::PollInstallJob();
    InstallManagerTerm();
    EXPECT_EQ(varo::GetInstallManagerJob(), 0u);
    // The id reading 0 shows only that the job was forgotten; the refused delete shows that the
    // release really removed it.
    EXPECT_FALSE(varo::GetJobController().DeleteJob(job));  // already deleted
    InstallManagerTerm();
    varo::DestroyGlobalJobManager();
    InstallManagerTerm();  // without a job manager either
    varo::TermThreadSystem();
}

}  // namespace
}  // namespace vesk::startup_services
