// The field scene's start and end over the scene manager (the current field scene, the steps'
// phases, a second field reusing the step types), the world map's wrap and the place of the
// frame steps among the engine's other order-0 types.
#include "game/scene/scenes/scene_rpg.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/component_type.h"
#include "engine/object/map_controller.h"
#include "engine/object/object.h"
#include "engine/runtime/job_manager.h"
#include "game/save/control_input_state.h"
#include "game/scene/field/field_steps.h"
#include "game/scene/scene_creators.h"
#include "game/scene/scene_manager.h"
#include "game/world/game_world.h"
#include "game/world/map/map_events.h"
#include "game/world/navi/navi_mesh_manager.h"
#include "game/world/navi/navi_path_queue.h"
#include "tests/engine/script/sequence_asm.h"
#include "tests/support/peek/game/scene/scenes/scene_rpg_peek.h"
#include "tests/support/peek/game/world/trigger_scripts_peek.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;

class SceneRpgTest : public ::testing::Test {
protected:
    void SetUp() override {
        varo::RunStartupRegistration();
        ASSERT_TRUE(StartSceneManager());
        manager = GetSceneManager();
    }
    void TearDown() override {
        ReleaseSceneManager();
        varo::FlushPendingDeletes();
    }
    CSceneRpg* StartField() {
        if (CreateScene<CSceneRpg>("SceneRpg").IsNone()) return nullptr;
        manager->ProcessSceneRequests();
        return static_cast<CSceneRpg*>(FindScene("SceneRpg"_h));
    }
    static bool AnyStepActive() {
        const varo::CComponentType* steps = GetFieldStepTypes();
        for (uint32_t i = 0; i < kFieldStepCount; ++i) {
            if (steps[i].GetPhaseMask() != 0) return true;
        }
        return false;
    }
    varo::test::TestAllocator allocator;
    varo::test::AllocatorTableScope scope{&allocator, {7, 20, 36}};
    CSceneManager* manager = nullptr;
};

TEST_F(SceneRpgTest, StartAndEndSwitchTheStepsAndTheCurrentFieldScene) {
    for (int round = 0; round < 2; ++round) {
        CSceneRpg* field = StartField();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(CurrentFieldScene(), field);
        // A second field scene switches on the same step types.
        EXPECT_EQ(vesk::SceneRpgPeek::GetSteps(*field), GetFieldStepTypes());
        EXPECT_EQ(field->GetMachine().GetCurrentNumber(), kFieldStateInit);
        EXPECT_EQ(field->GetMachine().GetState(), nullptr);
        EXPECT_FALSE(field->AreStepsStarted());
        for (uint32_t i = 0; i < kFieldStepCount; ++i) {
            EXPECT_EQ(vesk::SceneRpgPeek::GetSteps(*field)[i].GetPhaseMask(),
                      vesk::SceneRpgPeek::GetSteps(*field)[i].GetRegisteredPhaseMask());
        }
        ASSERT_TRUE(RequestRemoveSceneByName("SceneRpg"_h));
        manager->ProcessSceneRequests();
        EXPECT_EQ(FindScene("SceneRpg"_h), nullptr);
        EXPECT_EQ(CurrentFieldScene(), nullptr);
        EXPECT_FALSE(AnyStepActive());
    }
}

// An action the player holds when the field ends is not held in the next field.
TEST_F(SceneRpgTest, TheEndReleasesThePlayersActions) {
    ASSERT_NE(StartField(), nullptr);
    PlayerInputState& input = GetPlayerInputState();
    input.actions[kCmdCameraReset].on = 1;
    input.actions[kCmdCameraReset].pressed = 1;
    input.onBits = ~0ull;
    ASSERT_TRUE(RequestRemoveSceneByName("SceneRpg"_h));
    manager->ProcessSceneRequests();
    EXPECT_FALSE(input.IsOn(kCmdCameraReset));
    EXPECT_FALSE(input.IsPressed(kCmdCameraReset));
    EXPECT_EQ(input.onBits, 0u);
}

// The path-search step dispatches queued searches only while a field scene runs.
TEST_F(SceneRpgTest, QueuedPathSearchesLeaveTheQueueOnlyWhileTheFieldRuns) {
    varo::CJobManager jobs;
    ASSERT_TRUE(jobs.CreateJobManager(16, 0, 16));
    NaviPathSearchQueueDesc desc;
    desc.requestSlots = 4;
    desc.cacheEntries = 2;
    desc.capacity = 256;
    desc.meshSlots = 8;
    desc.jobs = &jobs;
    desc.manager = &GetNaviMeshManager();
    ASSERT_TRUE(GetNaviMeshManager().Init(desc));
    NaviPathSearchQueue& queue = GetNaviMeshManager().GetQueue();
    const uint32_t handle = queue.Request();
    NAVI_PATH_REQUEST* request = queue.Find(handle);
    ASSERT_NE(request, nullptr);
    NaviPathSearchQueue::Queue(*request);
    varo::CComponentType& aster = GetFieldStepTypes()[17];
    ASSERT_STREQ(aster.GetName(), "CSceneRpg170::Aster");
    aster.RunFramePhase(0x2);
    EXPECT_EQ(request->state.load(), kNaviRequestQueued);
    ASSERT_NE(StartField(), nullptr);
    if (aster.TakesPart(0x2)) aster.RunFramePhase(0x2);
    queue.WaitAll();
    EXPECT_NE(request->state.load(), kNaviRequestQueued);
    TermNaviManager();
    jobs.DestroyJobManager();
}

// The field's frame runs both trigger script runners before its state's step.
TEST_F(SceneRpgTest, TheFieldFrameRunsBothTriggerScriptRunners) {
    CScnGameWorld world;
    CScnGameWorld* previous = SetScnGameWorld(&world);
    CSceneRpg* field = StartField();
    ASSERT_NE(field, nullptr);
    // The field's start enabled both runners (the quest runner with room for every quest).
    CTriggerScriptRunner* runners[] = {&world.GetGeneralTriggerRunner(), &world.GetQuestTriggerRunner()};
    EXPECT_EQ(vesk::TriggerScriptRunnerPeek::GetStepCapacity(*runners[0]), 8u);
    EXPECT_EQ(vesk::TriggerScriptRunnerPeek::GetStepCapacity(*runners[1]), 280u);
    for (CTriggerScriptRunner* runner : runners) {
        ASSERT_TRUE(runner->IsEnabled());
        ASSERT_TRUE(runner->EnqueueTriggerScript(TRIGGER_SCRIPT_ENTRY{}));
    }
    EXPECT_TRUE(world.IsTriggerScriptRunning());
    field->UpdatePhase2(1.0f / 60.0f);
    EXPECT_FALSE(world.IsTriggerScriptRunning());  // an entry without a label is consumed
    // The first frame built the start state and ran it: a new game goes on to the phase update.
    EXPECT_EQ(field->GetMachine().GetCurrentNumber(), kFieldStatePhaseUpdate);
    EXPECT_NE(field->GetMachine().GetState(), nullptr);
    // The field's end disables them again.
    ASSERT_TRUE(RequestRemoveSceneByName("SceneRpg"_h));
    manager->ProcessSceneRequests();
    for (CTriggerScriptRunner* runner : runners) EXPECT_FALSE(runner->IsEnabled());
    SetScnGameWorld(previous);
}

// The field is ready only once the world's trigger sequences have loaded; then they are bound to
// the general runner, so a trigger entry finds its label.
TEST_F(SceneRpgTest, TheFieldWaitsForTheTriggerSequencesAndBindsThem) {
    ASSERT_TRUE(varo::TResListRegistry<varo::vrqCSequence_Res>::CreateResourceList(7, 4));
    varo::vrqCSequence_Res* common =
        varo::TResListRegistry<varo::vrqCSequence_Res>::GetCurrentList()->AddWithKey("common_trigger.seq"_h);
    ASSERT_NE(common, nullptr);
    varo::test::SequenceAsm as;
    as.Function("RunCmd_Common1");
    as.Emit(11, 0);
    const std::vector<uint8_t> image = varo::test::BuildSequenceImage(as);
    ASSERT_TRUE(common->Parse(36, image.data(), static_cast<uint32_t>(image.size()), nullptr));
    common->AddRef();  // the world's slot holds one reference
    common->SetLoadHandle(5);  // still on its way
    {
        CScnGameWorld world;
        CScnGameWorld* previous = SetScnGameWorld(&world);
        *world.GetSequenceSlot(kWorldSeqCommonTrigger) = common;
        CSceneRpg* field = StartField();
        ASSERT_NE(field, nullptr);
        EXPECT_FALSE(field->IsReady());
        EXPECT_EQ(world.GetGeneralTriggerRunner().GetStepPlayer().FindLabel("RunCmd_Common1"_h), nullptr);
        common->SetLoadHandle(0);
        EXPECT_TRUE(field->IsReady());
        EXPECT_NE(world.GetGeneralTriggerRunner().GetStepPlayer().FindLabel("RunCmd_Common1"_h), nullptr);
        EXPECT_NE(world.GetGeneralTriggerRunner().GetRapidPlayer().FindLabel("RunCmd_Common1"_h), nullptr);
        // The field's end gives the common trigger sequence back with the runners.
        ASSERT_TRUE(RequestRemoveSceneByName("SceneRpg"_h));
        manager->ProcessSceneRequests();
        EXPECT_EQ(*world.GetSequenceSlot(kWorldSeqCommonTrigger), nullptr);
        SetScnGameWorld(previous);
    }
    EXPECT_EQ(common->GetRefCount(), 0u);
    varo::TResListRegistry<varo::vrqCSequence_Res>::ReleaseList();
}

// Showing or hiding a field that is not the current one leaves the steps alone.
TEST_F(SceneRpgTest, OnlyTheCurrentFieldSwitchesTheSteps) {
    CSceneRpg other;
    other.SetHidden(false);
    EXPECT_FALSE(AnyStepActive());
}

// The current map's effect objects are told to hide with the field and to show with it again
// (their draw flag's mask 4 and the on byte, no identifiers: every effect object).
class EffectShowMaps : public varo::IMapController {
public:
    void Term() override {}
    bool CreateMap(uint8_t, uint32_t*, const varo::MapCreateInfo&) override { return false; }
    bool CreateMapKept(uint8_t, uint32_t*, const varo::MapCreateInfo&) override { return false; }
    bool IsKindLoading(uint8_t) override { return false; }
    bool IsMapLoading(uint32_t) override { return false; }
    bool IsAnyMapLoading() override { return false; }
    bool Update() override { return true; }
    bool ReleaseMap(uint32_t) override { return true; }
    bool ReleaseAllMaps() override { return true; }
    bool CollectReleasedMaps() override { return true; }
    varo::CObject* GetMapObject(uint32_t) override { return nullptr; }
    uint32_t FindMapByName(const uint32_t*) override { return 0; }
    uint8_t SendEventToCurrentMap(const uint32_t* hash, void** args, uint32_t count, uint8_t) override {
        if (*hash == map_event::kOnSetDrawEffectObject) {
            // The draw flag's mask first, then the on byte.
            EXPECT_EQ(count, 2u);
            if (count >= 1) { EXPECT_EQ(*static_cast<const uint32_t*>(args[0]), 4u); }
            shows.push_back(count >= 2 ? *static_cast<const uint8_t*>(args[1]) : 0xFF);
        }
        return 1;
    }
    uint8_t SendMapMessage(uint32_t, varo::MapMessageBatch*, uint8_t) override { return 0; }
    uint8_t SendMapEvent(uint32_t, const uint32_t*, void**, uint32_t, uint8_t) override { return 0; }
    uint32_t GetCurrentMap() override { return 0; }
    void SetCurrentMap(uint32_t) override {}
    uint32_t GetInvalidMapIndex() override { return 0xFFFF; }
    std::vector<uint8_t> shows;
};

TEST_F(SceneRpgTest, HidingTheFieldHidesTheMapsEffectObjectsAndShowingShowsThem) {
    EffectShowMaps maps;
    varo::IMapController* previous = varo::SetMapController(&maps);
    CSceneRpg* field = StartField();
    ASSERT_NE(field, nullptr);
    field->SetHidden(true);
    field->SetHidden(false);
    EXPECT_EQ(maps.shows, (std::vector<uint8_t>{0, 1}));
    ASSERT_TRUE(RequestRemoveSceneByName("SceneRpg"_h));
    manager->ProcessSceneRequests();
    varo::SetMapController(previous);
}

// Hiding the field takes its characters' and map pieces' draw groups and the character-display
// bits away; showing it gives them back, and the field's end clears its message slots.
TEST_F(SceneRpgTest, HidingTheFieldHidesItsDrawGroupsAndItsEndClearsTheMessageSlots) {
    CScnGameWorld world;
    CScnGameWorld* previous = SetScnGameWorld(&world);
    world.CharaDisplayFlags() = 0x83;
    world.SetMessageSlot(15, 7);
    CSceneRpg* field = StartField();
    ASSERT_NE(field, nullptr);
    CModelController& models = world.GetModelController();
    field->SetHidden(true);
    EXPECT_FALSE(models.IsDrawGroupShown(1));
    EXPECT_FALSE(models.IsDrawGroupShown(4));
    EXPECT_TRUE(models.IsDrawGroupShown(0));
    EXPECT_EQ(world.CharaDisplayFlags(), 0x80);
    field->SetHidden(false);
    for (uint32_t group = 0; group < CModelController::kDrawGroupCount; ++group) EXPECT_TRUE(models.IsDrawGroupShown(group));
    EXPECT_EQ(world.CharaDisplayFlags(), 0x83);
    EXPECT_EQ(world.GetMessageSlot(15), 7u);
    ASSERT_TRUE(RequestRemoveSceneByName("SceneRpg"_h));
    manager->ProcessSceneRequests();
    EXPECT_EQ(world.GetMessageSlot(15), 0u);
    SetScnGameWorld(previous);
}

TEST(WorldMapWrapTest, WrapsOnlyBeyondTheSlack) {
    struct Case {
        float x, z;
        bool wraps;
        float wx, wz;
    };
    const Case cases[] = {
        {1710.0f, 0.0f, false, 1710.0f, 0.0f},     {1710.5f, 0.0f, true, -1089.5f, 0.0f},
        {-1110.0f, -1510.0f, false, -1110.0f, -1510.0f}, {-1110.5f, 0.0f, true, 1689.5f, 0.0f},
        {0.0f, 910.5f, true, 0.0f, -1489.5f},      {0.0f, -1510.5f, true, 0.0f, 889.5f},
        {9000.0f, 5000.0f, true, 600.0f, 200.0f},
    };
    for (const Case& c : cases) {
        float x = c.x, z = c.z;
        EXPECT_EQ(WrapWorldMapPoint(x, z), c.wraps) << c.x << "," << c.z;
        EXPECT_FLOAT_EQ(x, c.wx) << c.x << "," << c.z;
        EXPECT_FLOAT_EQ(z, c.wz) << c.x << "," << c.z;
    }
}

// The steps are ordered by name among every order-0 type, whatever class made them.
TEST(FieldStepsTest, AnotherOrderZeroTypeRunsAmongTheStepsByName) {
    varo::CComponentType* steps = GetFieldStepTypes();
    varo::CComponentType between("CSceneRpg055::X", 0x2);
    EXPECT_EQ(steps[5].GetNext(), &between);
    EXPECT_EQ(between.GetNext(), &steps[6]);
}

}  // namespace
}  // namespace vesk
