// The avoid counter: its start slows the world for the slow time at the world rate and a second
// start is refused while it runs; the timer's end gives the world back. The counter stance: which
// contacts on the controlled maid start a counter, which only spark, and that none is a hit.
#include "game/battle/hits/btl_avoid_counter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/app/time_scale_fade.h"
#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/model/model_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/search_list.h"
#include "engine/sound/cri_sound_controller.h"
#include "engine/sound/sound_manager.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/hits/btl_hit_effect.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/chara/chara_tables.h"
#include "game/menu/battle/battle_popups.h"
#include "game/menu/menu_controller.h"
#include "game/model/model_controller.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/orb_mission_state.h"
#include "game/sound/game_sound_manager.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "platform/audio/audio.h"
#include "platform/fs/fs.h"
#include "tests/engine/file/file_test_fixture.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/peek/engine/menu/menu_input_peek.h"
#include "tests/support/peek/game/sound/game_sound_manager_peek.h"
#include "tests/support/play_data_root.h"
#include "tools/assetwriter/sound_writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Drives the avoid counter and the counter stance against a battle manager and game world built
// for each test, and also covers the battle's hit sounds, bone effects and character popups. The
// base fixture puts a maid at x 0 and an enemy at x 2 and installs world and manager globally, so
// what a test changes in shared state has to be put back. A counter starts through
// StartAvoidCounter or a contact in the stance; the tests then step the battle's timers by hand
// and look at what the end restores. A derived fixture adds a file layer and running sound, and a
// recording effect controller keeps the requests for effects.
constexpr uint32_t kMaidParam = 0x3101;
// Given to the maid as counterCmdId and also placed in the manager's command table, so a case
// decides by the running id whether she is in her own counter command.
constexpr uint32_t kCounterCmd = 0x515;

class AvoidCounterTest : public varo::test::ObjectPhysicsFixture {
protected:
    // The order matters: the chara parameter row must be there before CreateCharaStatus asks for
    // it, and the world must be installed and the manager made before Chara() puts a map object in
    // one and a battle record in the other.
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        SetBattleGlobalParamDefaults();
        data.SetCharaParams({{kMaidParam, 0, &param}});
        world = std::make_unique<CScnGameWorld>();
        previousWorld = SetScnGameWorld(world.get());
        world->GetTimeScaleFade().Init(1.0f);
        manager = std::make_unique<CBattleManager>();
        ASSERT_TRUE(manager->CreateLists(7));
        ASSERT_TRUE(manager->GetTimers().Create(7, 8));
        previousManager = SetBattleManager(manager.get());
        // Party and controlled together are what the counter asks of its owner; the stance test
        // drops the controlled flag in one case to show it.
        maid = &Chara(0.0f, kBtlSideParty | kBtlSideControlled);
        maid->charaHandle = CreateCharaStatus(0, kMaidParam, 1);
        ASSERT_NE(maid->charaHandle.value, 0u);
        SetCharaDodivStyle(maid->charaHandle, "dodiv_01_maid"_h);
        enemy = &Chara(2.0f, kBtlSideStandard);
    }
    // The maid's status is freed first because its handle is read through a record the manager
    // owns. The map objects are deleted while the world that holds them still exists, and both
    // globals are handed back before their objects are destroyed. The parameter defaults are set
    // again because a test writes the slow time.
    void TearDown() override {
        FreeCharaStatus(maid->charaHandle);
        SetBattleManager(previousManager);
        manager.reset();
        for (uint32_t handle : objects) world->GetMapObjects().DeleteMapObject(handle);
        SetScnGameWorld(previousWorld);
        world.reset();
        SetBattleGlobalParamDefaults();
        ObjectPhysicsFixture::TearDown();
    }
    // Makes a map object, places it on the x axis and enters it in the battle. The name is picked
    // by the number of objects made so far, and there are three names, so a test can add one
    // character to the two from SetUp.
    BtlCharaWork& Chara(float x, uint32_t side) {
        static const char* const kNames[] = {"avoid_a", "avoid_b", "avoid_c"};
        MAP_OBJECT_DESC info;
        info.name = kNames[objects.size()];
        const uint32_t handle = world->GetMapObjects().CreateMapObject(info);
        // Kept so that TearDown can delete the map object even when a test has cut the battle
        // record off from it.
        objects.push_back(handle);
        world->GetMapObjects().FindMapObjectByHandle(handle)->position = varo::TVector3(x, 0.0f, 0.0f);
        BtlCharaWork* chara = manager->GetChara(manager->AddEnemyChara(handle, 0));
        chara->sideFlags = side;
        return *chara;
    }
    float WorldScale() { return world->GetTimeScaleFade().GetValue(); }
    // The maid's map object gets a model of the world's model controller (installed; the
    // previous one handed back); null when it could not be made.
    varo::CObject* GiveMaidModel(CModelController& models, CModelController** previous) {
        // Returns null before the installed controller is touched, so on failure *previous is not
        // written. On success the caller has to clear the object's model handle, end the
        // controller and install *previous again.
        MapObject* object = GetBtlCharaMapObject(*maid);
        if (object == nullptr || !models.Init(7, 8, 8)) return nullptr;
        *previous = SetModelController(&models);
        MDL_CREATE_INFO info;
        info.name = "avoid_maid_model";
        info.path = "chr/figure.q7sk";
        info.loadKind = 1;
        info.memoryArea = kMapObjectModelArea;
        // The handle goes on the map object, which is where the counter finds the maid's model to
        // change its speed.
        object->model = *models.AddModel(info);
        // AddModel only queues the load; the requests have to be processed before GetModelObject
        // can give the object.
        models.ProcessRequests();
        return GetModelObject(object->model);
    }

    test::PlayDataRootFixture data;
    // The chara table is given this record's address, so it has to live as long as the fixture.
    BattleParamRecord param{};
    std::unique_ptr<CScnGameWorld> world;
    CScnGameWorld* previousWorld = nullptr;
    std::vector<uint32_t> objects;
    std::unique_ptr<CBattleManager> manager;
    CBattleManager* previousManager = nullptr;
    // Points into the manager's character records, like enemy, and is not to be used once the
    // manager is reset.
    BtlCharaWork* maid = nullptr;
    BtlCharaWork* enemy = nullptr;
};

// Goes through one counter from start to timer end, then starts another that is ended by closing
// the battle. Model speed and input lock are looked at in both rounds, since each way out has to
// undo them.
TEST_F(AvoidCounterTest, TheCounterSlowsTheWorldForItsTimeRefusesASecondAndItsTimerGivesTheWorldBack) {
    CMenuController menus;
    ASSERT_TRUE(menus.Init(7, 7, 8, 8));
    CMenuController* previousMenus = GetMenuController();
    SetMenuController(&menus);
    CModelController& models = world->GetModelController();
    CModelController* previousModels = nullptr;
    varo::CObject* maidModel = GiveMaidModel(models, &previousModels);
    ASSERT_NE(maidModel, nullptr);
    MapObject* maidObject = GetBtlCharaMapObject(*maid);
    ASSERT_TRUE(manager->StartAvoidCounter(maid->inUse, enemy->inUse));
    // The speed is a quotient that cancels the world's slowdown: 0.8 / 0.2 = 4, and 4 times the
    // world's 0.2 is 0.8 of the normal pace.
    EXPECT_FLOAT_EQ(maidModel->GetStepScale(), 0.8f / 0.2f) << "the maid moves at her own pace";
    EXPECT_EQ(varo::MenuInputPeek::GetInputLock(*menus.GetMenuInput()), 1) << "the open menus take no input";
    EXPECT_TRUE(manager->IsAvoidCounterActive(*maid));
    const TIMER_INFO* timer = manager->GetTimers().Get(maid->avoidCounterTimer);
    ASSERT_NE(timer, nullptr);
    // The slow time of 3.0 is multiplied by the world rate of 0.2, so the timer starts at 0.6.
    EXPECT_FLOAT_EQ(timer->remaining, 3.0f * 0.2f);
    EXPECT_EQ(maid->immune, 1);
    EXPECT_FLOAT_EQ(WorldScale(), 0.2f);
    const BTL_AVOID_COUNTER_STATE& state = manager->avoidCounter;
    EXPECT_FLOAT_EQ(state.modelSpeed, 0.8f / 0.2f);
    // The camera is made up for in full: 1.0 / 0.2 = 5, and 5 times 0.2 is the normal speed again.
    EXPECT_FLOAT_EQ(state.cameraSpeed, 1.0f / 0.2f);
    EXPECT_FLOAT_EQ(state.otherSoundVolume, 0.6f);
    EXPECT_EQ(state.menuCounterFlag, 1);
    EXPECT_FLOAT_EQ(state.menuCounterTime, 0.1f);
    EXPECT_EQ(state.target, enemy->inUse);  // nothing else targeted: the camera attends to it
    EXPECT_FLOAT_EQ(state.cameraTime, 0.2f);
    EXPECT_EQ(maid->counterTarget.handle, enemy->inUse);
    EXPECT_EQ(maid->counterTarget.kind, 1);

    // While it runs a second counter changes nothing.
    const TimerHandle first = maid->avoidCounterTimer;
    const uint32_t timers = manager->GetTimers().GetCount();
    EXPECT_FALSE(manager->StartAvoidCounter(maid->inUse, 0));
    // An equal count shows that no timer was added, and the equal serial below that the running
    // one was not replaced.
    EXPECT_EQ(manager->GetTimers().GetCount(), timers);
    EXPECT_EQ(maid->avoidCounterTimer.serial, first.serial);

    // 0.7 is past the 0.6 the timer started with, so the counter's end runs inside this call.
    manager->GetTimers().UpdateTimers(0.7f);
    EXPECT_FALSE(manager->IsAvoidCounterActive(*maid));
    EXPECT_EQ(maid->immune, 0);
    // The fade is stepped with no time passing and already gives 1, so the world comes back at
    // once and not over a blend.
    EXPECT_FLOAT_EQ(varo::UpdateWorldFadeDelay(&world->GetTimeScaleFade(), 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(manager->avoidCounter.cameraSpeed, 1.0f);
    EXPECT_EQ(manager->avoidCounter.menuCounterFlag, 0);
    EXPECT_EQ(varo::MenuInputPeek::GetInputLock(*menus.GetMenuInput()), 0);
    EXPECT_FLOAT_EQ(maidModel->GetStepScale(), 1.0f);

    // A slow time below 0 gives a timer of 0.
    GetBattleGlobalParam().dodiv01_SlowTime = -1.0f;
    // Accepted because the first counter is over. The product would be -1.0 * 0.2 = -0.2, which is
    // held at 0.
    ASSERT_TRUE(manager->StartAvoidCounter(maid->inUse, 0));
    EXPECT_FLOAT_EQ(manager->GetTimers().Get(maid->avoidCounterTimer)->remaining, 0.0f);
    EXPECT_FALSE(manager->StartAvoidCounter(kBtlCharaCount + 5, 0));  // a stale character
    // A battle closed before its timer fires ends the counter.
    EXPECT_FLOAT_EQ(maidModel->GetStepScale(), 0.8f / 0.2f);
    // No timer update has run since the start, so the counter is still in force here although its
    // timer stands at 0; closing the battle has to end it without the timer.
    CloseBattle(*manager);
    EXPECT_FALSE(manager->IsAvoidCounterActive(*maid));
    EXPECT_EQ(varo::MenuInputPeek::GetInputLock(*menus.GetMenuInput()), 0);
    EXPECT_FLOAT_EQ(maidModel->GetStepScale(), 1.0f);
    // The menu controller is a local of this test, so the global has to let go of it before the
    // test returns.
    SetMenuController(previousMenus);
    // Cleared before the controller ends, so the map object, which lives until TearDown, does not
    // keep a handle into a controller that has ended.
    maidObject->model = MDL_HANDLE{};
    models.Term();
    SetModelController(previousModels);
}

// Runs one contact per table row from a freshly reset state, then looks at the stance switched off
// and at the counter-ready state on their own.
TEST_F(AvoidCounterTest, OnlyTheControlledMaidsCounterCommandInReachCountersAndNoContactIsAHit) {
    struct Case {
        const char* name;
        uint32_t side;  // the stance holder's
        uint32_t style;
        uint32_t attackerSide;
        int32_t counterValue;
        // Goes into command slot 1; slot 2 holds the counter command in every row.
        uint32_t runningCmd;
        uint32_t countered;  // the command she countered last
        // Compared with the 2.0 between maid and enemy: 3.0 covers it and 1.0 does not.
        float reach;
        bool counters;
    };
    // The first row meets all the conditions, and each later row changes exactly one field of it,
    // so a failing row names the condition that broke. A new condition should be added the same
    // way.
    const Case cases[] = {
        {"a counter", kBtlSideParty | kBtlSideControlled, "dodiv_01_maid"_h, kBtlSideStandard, 1, kCounterCmd, 0, 3.0f, true},
        {"countered this command already", kBtlSideParty | kBtlSideControlled, "dodiv_01_maid"_h, kBtlSideStandard, 1,
         kCounterCmd, 0x700, 3.0f, false},
        {"another running command", kBtlSideParty | kBtlSideControlled, "dodiv_01_maid"_h, kBtlSideStandard, 1, 0x999, 0,
         3.0f, false},
        {"out of reach", kBtlSideParty | kBtlSideControlled, "dodiv_01_maid"_h, kBtlSideStandard, 1, kCounterCmd, 0, 1.0f,
         false},
        {"an ally's attack", kBtlSideParty | kBtlSideControlled, "dodiv_01_maid"_h, kBtlSideParty, 1, kCounterCmd, 0, 3.0f,
         false},
        {"no counter value", kBtlSideParty | kBtlSideControlled, "dodiv_01_maid"_h, kBtlSideStandard, 0, kCounterCmd, 0,
         3.0f, false},
        {"another style", kBtlSideParty | kBtlSideControlled, "dodiv_00_classic"_h, kBtlSideStandard, 1, kCounterCmd, 0,
         3.0f, false},
        {"not the controlled one", kBtlSideParty, "dodiv_01_maid"_h, kBtlSideStandard, 1, kCounterCmd, 0, 3.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first row starts a counter. Without dropping its timer and the maid's handle to it,
        // the next row would still find a counter active.
        manager->GetTimers().RemoveAll();
        manager->GetTimers().UpdateTimers(0.0f);
        maid->avoidCounterTimer = kInvalidTimerHandle;
        maid->sideFlags = c.side;
        SetCharaDodivStyle(maid->charaHandle, c.style);
        maid->dodivStance = 1;
        maid->counterCmdId = kCounterCmd;
        maid->counterDistance = c.reach;
        maid->counteredCmd = c.countered;
        maid->combo.counterFlag = 0;
        enemy->sideFlags = c.attackerSide;
        // Clears the end request that a successful row leaves on slot 2, which would otherwise
        // show up in the rows that expect 0.
        for (BTL_CMD_INFO& cmd : manager->m_cmds) cmd = BTL_CMD_INFO{};
        manager->m_cmds[1] = BTL_CMD_INFO{1, c.runningCmd, maid->inUse};
        // It belongs to the maid too, so it shows two things: a counter ends it, and its presence
        // alone does not start one, as the row with 0x999 in slot 1 proves.
        manager->m_cmds[2] = BTL_CMD_INFO{2, kCounterCmd, maid->inUse};  // another of the counter command
        BTL_CMD_OBJ attack;
        attack.owner = enemy->inUse;
        // The same value as the second row's countered command, which is how that row presents an
        // attack she has already answered.
        attack.cmdHandle = 0x700;
        attack.hitParam.kinds.counterValue = c.counterValue;
        // True in all rows, also where no counter starts: in the stance the contact is used up and
        // must not go on to become a hit.
        EXPECT_TRUE(ApplyBtlCounterStance(*manager, *maid, attack));
        EXPECT_EQ(manager->IsAvoidCounterActive(*maid), c.counters);
        EXPECT_EQ(maid->combo.counterFlag, c.counters ? 1 : 0);
        // A counter remembers the attack's command handle, so further contacts of that command are
        // refused; without a counter the field keeps what it held.
        EXPECT_EQ(maid->counteredCmd, c.counters ? 0x700u : c.countered);
        EXPECT_EQ(manager->m_cmds[2].endRequested, c.counters ? 1 : 0);  // her other counter commands end
        // The command in slot 1 is still in the table, whether or not a counter started.
        EXPECT_NE(manager->GetCmdInfo(1), nullptr);
    }
    // Without the stance a contact goes on; counter-ready with a command only sparks.
    maid->dodivStance = 0;
    BTL_CMD_OBJ attack;
    attack.owner = enemy->inUse;
    EXPECT_FALSE(ApplyBtlCounterStance(*manager, *maid, attack));
    maid->dodivStance = 1;
    maid->counterReady = 1;
    maid->sideFlags = kBtlSideParty | kBtlSideControlled;
    SetCharaDodivStyle(maid->charaHandle, "dodiv_01_maid"_h);
    enemy->sideFlags = kBtlSideStandard;
    // The slots still hold the last row's commands, where slot 1 was the counter command; the id
    // is changed so that the contact cannot start a counter.
    manager->m_cmds[1].cmdId = 0x999;  // not her counter command
    attack.hitParam.kinds.counterValue = 1;
    // The log is shared and the rows above may have written to it, so it is emptied for the spark
    // to be seen as coming from the next call.
    GetBtlEffectLog() = BTL_EFFECT_LOG{};
    OrbMissionState& orbs = GetOrbMissionState();
    // The orb mission state outlives the test, so it is copied whole and put back at the end.
    const OrbMissionState kept = orbs;
    orbs.entries[kOrbMissionArenaCommand] = ORB_MISSION_ENTRY{0, 0, 0, {1, 1}, {0, 0}, {1, 1}, 0, 0, 1};
    EXPECT_TRUE(ApplyBtlCounterStance(*manager, *maid, attack));
    EXPECT_TRUE(BtlEffectLogHas("eb02500"_h));
    EXPECT_EQ(orbs.entries[kOrbMissionArenaCommand].achieved, 1);  // the spark's orb mission
    orbs = kept;
}

// Effects as the counter sees them: each play recorded and made on an object of its own.
class CounterEffects final : public varo::IEffectController {
public:
    // Installs itself for as long as it lives, so a test declares it before the first effect is
    // played.
    CounterEffects() : m_previous(varo::SetEffectController(this)) {}
    // Its objects go with it, before the areas of the test do.
    ~CounterEffects() override {
        // The objects are kept by search handle and looked up again here, not held as pointers.
        for (uint32_t handle : m_objects) varo::CObject::Delete(varo::FindObjectBySearchHandle(handle));
        varo::SetEffectController(m_previous);
    }
    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override {
        // Recorded before the object is made, so a request is counted even if making the object
        // fails.
        plays.push_back(request);
        varo::CObject* object = varo::CreateObjectInArea<varo::CObject>(7, "counter_effect", varo::GetRootObject(), 0);
        if (object == nullptr) return nullptr;
        m_objects.push_back(object->GetSearchHandle());
        // A target of 0 means the request is not attached to anything, and the object then gets no
        // attach key.
        if (request.attachTarget != 0) object->SetAttachKey(request.attachTarget, request.attachBone);
        return dynamic_cast<varo::CEffectObjComponent*>(varo::CreateRegisteredObject(object, 7, "CEffectObjComponent"_h));
    }
    std::vector<varo::EFFECT_PLAY_PARAM> plays;

private:
    varo::IEffectController* m_previous = nullptr;
    std::vector<uint32_t> m_objects;
};

// The battle's bone-attached effect follows the bone as the model moves and steps at its speed.
TEST_F(AvoidCounterTest, ABoneAttachedEffectFollowsTheBoneAndStepsAtItsSpeed) {
    CounterEffects effects;
    // The bone sits 1.2 above the root with no offset in x, so the effect is expected at the
    // model's x and at height 1.2.
    varo::CModelObject* model =
        MakeModel("counter_bone_model", {{.name = "root"}, {.name = "c_c3", .parent = 0, .translation = {0.0f, 1.2f, 0.0f}}});
    ASSERT_NE(model, nullptr);
    model->SetLocalPos(varo::TVector3(3.0f, 0.0f, 0.0f));
    // Called for its work and not its result: it brings the model's matrix up to date after the
    // move, before the effect is attached.
    model->GetWorldMatrix();
    const uint32_t handle = PlayBtlEffectOnBone("es66000"_h, model, "c_c3"_h, "stand"_h, 2.5f);
    varo::CObject* effect = varo::FindObjectBySearchHandle(handle);
    ASSERT_NE(effect, nullptr);
    EXPECT_FLOAT_EQ(effect->GetStepScale(), 2.5f);
    // The first position is where the effect was started; the second moves the model afterwards,
    // which an effect merely placed at the bone's starting point would not follow.
    for (const float x : {3.0f, 5.0f}) {
        model->SetLocalPos(varo::TVector3(x, 0.0f, 0.0f));
        model->GetWorldMatrix();
        const varo::TMatrix34& at = effect->GetWorldMatrix();
        EXPECT_NEAR(at.m[0][3], x, 1e-5f);
        EXPECT_NEAR(at.m[1][3], 1.2f, 1e-5f);
    }
}

// The counter with the game's sound running over one battle bank of silent cues.
class AvoidCounterSoundTest : public AvoidCounterTest {
protected:
    void SetUp() override {
        AvoidCounterTest::SetUp();
        // The file layer's own allocator scope replaces the table: the play data's areas go back
        // in with the file and sound areas next to them.
        files = std::make_unique<varo::test::FileLayerFixture>();
        varo::IAllocator* fileAreas = &files->alloc;
        data.InstallAreas({{5, fileAreas}, {20, fileAreas}, {varo::kAreaOneFrame, fileAreas}, {varo::kAreaConstant, fileAreas}});
        ASSERT_TRUE(files->folder.Write("data/dx11/sound/vsk.acf", varo::assetwriter::WriteSoundProject({{1, "grp_SE"}}, {"BUS2"})));
        std::vector<varo::assetwriter::SoundCueSpec> cues;
        // The cues get the ids 1 to 4 in this order, but the tests play them by the hash of the
        // name.
        for (const char* name : {"es66000", "es66000_out", "bt0001", "bt0035"}) {
            varo::assetwriter::SoundCueSpec cue;
            cue.id = static_cast<uint32_t>(cues.size() + 1);
            cue.name = name;
            cue.categories = {0};
            cues.push_back(cue);
        }
        ASSERT_TRUE(files->folder.Write("data/dx11/sound/battle.acb", varo::assetwriter::WriteCueSheet(cues, {"main"})));
        ASSERT_TRUE(files->folder.Write("data/dx11/sound/battle.awb", std::string("AWB")));
        files->Start(0);
        ASSERT_TRUE(sound.Start(GAME_SOUND_INIT{128, 16, 0, 8, 4, 2}));
        sound.LoadBattleSoundBank();
        // The bank loads over several frames. The loop stops as soon as nothing is loading and
        // gives up after 20 frames, and the bank id checked below tells the two apart.
        for (int i = 0; i < 20 && sound.IsAnySoundBankLoading(); ++i) SoundFrame();
        ASSERT_NE(vesk::GameSoundManagerPeek::GetBattleBankId(sound), 0u);
    }
    // Sound stops before the file layer it reads through, and queued deletes are flushed while the
    // file areas can still take their blocks back. The play data's areas are installed again
    // before the base TearDown, which frees objects made from them.
    void TearDown() override {
        sound.Stop();
        // SetUp can stop at a failed assertion before the file layer is made, and TearDown still
        // runs then.
        if (files != nullptr) files->Stop();
        varo::FlushPendingDeletes();  // objects still queued may hold blocks of the file areas
        // The file layer's scope resets every allocator in the table when it goes: it goes with
        // an empty table, so the play data's allocator keeps its blocks.
        varo::IAllocator* const none[varo::kAreaCount] = {};
        varo::InstallAllocatorTable(none);
        files.reset();
        data.InstallAreas();
        AvoidCounterTest::TearDown();
    }
    // The file server runs first, so reads that finish are there for the sound update, and the
    // sweep of the banks comes last.
    void SoundFrame() {
        plat::fs::ExecuteServer();
        varo::GetSoundManager().Update(1.0f / 60.0f);
        sound.SweepSoundBanks();
    }
    // What the mixer gives the sound now.
    float Mixed(uint32_t handle) {
        plat::audio::PlayerRecord record{};
        // A sound that has ended or has no voice leaves the record as it was initialised, so
        // callers check first that a playing sound gives more than 0.
        const varo::CSoundManager::PlayObject* play = varo::GetSoundManager().FindPlayObject(handle);
        if (play != nullptr && play->voice != nullptr) plat::audio::GetPlayerRecord(play->voice->player, &record);
        return record.volume;
    }

    std::unique_ptr<varo::test::FileLayerFixture> files;
    // The game's one shared instance, not owned by the fixture; that is why it is started in SetUp
    // and stopped in TearDown.
    CGameSoundManager& sound = GetGameSoundManagerInstance();
};

// A blow the target is hard against clanks where the target stands; an ordinary blow does not.
TEST_F(AvoidCounterSoundTest, AHardHitClanksAtTheTarget) {
    MapObject* maidObject = GetBtlCharaMapObject(*maid);
    ASSERT_NE(maidObject, nullptr);
    maidObject->position = varo::TVector3(2.0f, 0.0f, 4.0f);
    BTL_DAMAGE_RESULT result;
    result.hpComputed = 1;
    BTL_HIT_EFFECT_CONTEXT context;
    context.result = &result;
    context.target = maid;
    // The ordinary blow comes first, so the last play cannot be a clank left over from the hard
    // one.
    for (const uint8_t hard : {0, 1}) {
        SCOPED_TRACE(int(hard));
        context.hardHit = hard;
        PlayBtlHitEffect(context, nullptr);
        if (hard == 0) {
            EXPECT_NE(vesk::GameSoundManagerPeek::GetLastPlay(sound).soundId,
                      static_cast<uint32_t>("bt0035"_h));
            continue;
        }
        EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(sound).soundId, static_cast<uint32_t>("bt0035"_h));
        // The sound's point is the target's map object position, set to x 2 and z 4 above.
        EXPECT_FLOAT_EQ(vesk::GameSoundManagerPeek::GetLastPoint(sound, 0).position.x, 2.0f);
        EXPECT_FLOAT_EQ(vesk::GameSoundManagerPeek::GetLastPoint(sound, 0).position.z, 4.0f);
    }
}

// Compares mixed volumes before, during and after the counter with one sound started before it and
// one started while it runs, so both ways of being lowered are covered.
TEST_F(AvoidCounterSoundTest, TheCountersSoundAndEffectPlayOnTheMaidWhileEveryOtherSoundStepsBack) {
    CounterEffects effects;
    CModelController& models = world->GetModelController();
    CModelController* previousModels = nullptr;
    varo::CObject* maidModel = GiveMaidModel(models, &previousModels);
    ASSERT_NE(maidModel, nullptr);
    MapObject* maidObject = GetBtlCharaMapObject(*maid);
    maidObject->position = varo::TVector3(1.5f, 0.0f, -2.0f);
    const uint32_t other = PlayGameSoundCue(&sound, nullptr, "bt0001"_h, nullptr);
    SoundFrame();
    // The reference for all later volumes. It has to be taken before the counter starts, while
    // nothing is lowered.
    const float full = Mixed(other);
    ASSERT_GT(full, 0.0f);

    ASSERT_TRUE(manager->StartAvoidCounter(maid->inUse, 0));
    const uint32_t counter = manager->avoidCounter.sound;
    ASSERT_NE(counter, 0u);
    EXPECT_EQ(GetGameSoundCue(counter), static_cast<uint32_t>("es66000"_h));
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(sound).params.pointCount, 1u);  // at her position
    EXPECT_FLOAT_EQ(vesk::GameSoundManagerPeek::GetLastPoint(sound, 0).position.x, 1.5f);
    EXPECT_FLOAT_EQ(vesk::GameSoundManagerPeek::GetLastPoint(sound, 0).position.z, -2.0f);
    EXPECT_TRUE(vesk::GameSoundManagerPeek::IsSlowModeOn(sound));
    EXPECT_FLOAT_EQ(vesk::GameSoundManagerPeek::GetSlowModeVolume(sound),
                    GetBattleGlobalParam().dodiv01_SeOtherVolume);
    const uint32_t during = PlayGameSoundCue(&sound, nullptr, "bt0001"_h, nullptr);
    // A frame is run before volumes are read, so the mixer has taken up the new sound and the
    // lowered level.
    SoundFrame();
    // The counter's own sound is exempt: it stays at the full volume while the other two are at
    // 0.6 of it.
    EXPECT_FLOAT_EQ(Mixed(counter), full);
    EXPECT_FLOAT_EQ(Mixed(other), full * 0.6f);
    EXPECT_FLOAT_EQ(Mixed(during), full * 0.6f);

    // The effect follows her "c_c3" bone, loops "stand" and runs at her pace.
    ASSERT_EQ(effects.plays.size(), 1u);
    const varo::EFFECT_PLAY_PARAM& play = effects.plays[0];
    EXPECT_EQ(play.effectId, "es66000"_h);
    EXPECT_EQ(play.attachTarget, static_cast<uint32_t>(maidModel->GetNameCrc()));
    EXPECT_EQ(play.attachBone, "c_c3"_h);
    EXPECT_EQ(play.stages[1].motionHash, "stand"_h);
    varo::CObject* effect = varo::FindObjectBySearchHandle(manager->avoidCounter.effect);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetAttachTargetCrc(), static_cast<uint32_t>(maidModel->GetNameCrc()));
    // The pace of 0.8 / 0.2 = 4 is set both on the effect's object and on its component, and it is
    // the same as the maid's model speed.
    EXPECT_FLOAT_EQ(effect->GetStepScale(), 0.8f / 0.2f);
    auto* component = dynamic_cast<varo::CEffectObjComponent*>(effect->FindProperty("CEffectObjComponent"_h));
    ASSERT_NE(component, nullptr);
    EXPECT_FLOAT_EQ(component->GetSpeed(), 0.8f / 0.2f);
    EXPECT_EQ(PlayBtlEffectOnBone("es66000"_h, nullptr, "c_c3"_h, 0, 1.0f), 0u);  // no model: nothing plays
    // Still the one play from the counter, so the call without a model never reached the effect
    // controller.
    EXPECT_EQ(effects.plays.size(), 1u);

    // The end: the counter's sound fades, its closing sound plays where she stands, the others
    // and the effect are back at the world's.
    manager->GetTimers().UpdateTimers(0.7f);
    ASSERT_FALSE(manager->IsAvoidCounterActive(*maid));
    EXPECT_FALSE(vesk::GameSoundManagerPeek::IsSlowModeOn(sound));
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastStopped(sound), counter);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(sound).soundId, "es66000_out"_h);
    EXPECT_FLOAT_EQ(vesk::GameSoundManagerPeek::GetLastPoint(sound, 0).position.x, 1.5f);
    // The effect object is still there after the counter's end; its step scale just goes back to
    // 1.
    EXPECT_FLOAT_EQ(effect->GetStepScale(), 1.0f);
    SoundFrame();
    EXPECT_FLOAT_EQ(Mixed(other), full);
    EXPECT_FLOAT_EQ(Mixed(during), full);
    maidObject->model = MDL_HANDLE{};
    models.Term();
    SetModelController(previousModels);
}


// Shows the same value of 120 on the same enemy twice, first without a known size and then with a
// height of 4.0, so the difference comes from the size alone.
TEST_F(AvoidCounterTest, APopupAtACharacterShowsItsValueAndALargeModelsLowerWithoutIt) {
    BattlePopupTable& table = GetBattlePopupTable();
    ClearBattlePopups(table);
    // Finds the popup on a map object; entries with a handle of 0 are free and are passed over,
    // whatever target they still hold.
    const auto shown = [&](uint32_t object) -> const BattlePopup* {
        for (const BattlePopup& popup : table.popups) {
            if (popup.handle.value != 0 && popup.target == object) return &popup;
        }
        return nullptr;
    };
    ASSERT_TRUE(manager->ShowCharaPopup(enemy->inUse, 120));
    const BattlePopup* popup = shown(enemy->objectHandle);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->value, 120);
    EXPECT_EQ(popup->kind, kPopupNice);

    // Without this the lookup below could return the popup of the first call.
    ClearBattlePopups(table);
    MapObject* object = world->GetMapObjects().FindMapObjectByHandle(enemy->objectHandle);
    // The height counts as known through this flag, so it is set together with the height.
    object->charaSize.valid = 1;
    object->charaSize.height = 4.0f;
    ASSERT_TRUE(manager->ShowCharaPopup(enemy->inUse, 120));
    popup = shown(enemy->objectHandle);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->value, 0);
    EXPECT_FLOAT_EQ(popup->heightFactor, 0.7f);

    EXPECT_FALSE(manager->ShowCharaPopup(0, 1));
    // The third and last name Chara() has. Its map object stays on the fixture's list, so it is
    // still deleted although the record loses its handle on the next line.
    BtlCharaWork& lost = Chara(5.0f, kBtlSideStandard);
    lost.objectHandle = 0;
    EXPECT_FALSE(manager->ShowCharaPopup(lost.inUse, 1));
    const float at[3] = {1.0f, 0.0f, 0.0f};
    EXPECT_FALSE(manager->DropBtl0008(lost.inUse, at, 3, at));  // no object: no trigger, no drop
    // The popup table is shared, so it is left empty for whatever runs next.
    ClearBattlePopups(table);
}

}  // namespace
}  // namespace vesk
