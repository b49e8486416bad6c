// Defeats against a real pick-up controller on camera 0 and the field world's time scale: a boss
// gets the slowed 30 s shot and the defeat pulse, the last enemy the end camera its tuning names,
// a self-destruct no rewards; the event pass and the pulse's real-time flashes; the avoid
// counter's end, and the chase camera's pace from its start to its end.
#include "game/battle/enemies/btl_defeat.h"
#include "game/camera/camera_ctrl_battle.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/runtime/frame_clock.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_events.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/hits/btl_damage.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/camera_ctrl_pickup.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/chara/chara_tables.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/game/camera/camera_target_fixture.h"
#include "tests/game/funya/funya_fixture.h"
#include "tests/support/peek/game/camera/camera_ctrl_battle_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

class BtlDefeatTest : public test::ProductionCameraTest {
protected:
    void SetUp() override {
        ProductionCameraTest::SetUp();
        pickUp = AddCtrl<CCameraCtrlPickUp>(m_cameras[0]);
        pickUp->SetEnable(false);
        previousWorld = SetScnGameWorld(&world);
        world.GetTimeScaleFade().Init(1.0f);
        manager = std::make_unique<CBattleManager>();
        ASSERT_TRUE(manager->GetTimers().Create(kArea, 4));
        ASSERT_TRUE(manager->m_eventList.Create(kArea, 4, false));
    }
    void TearDown() override {
        if (GetBattleManager() == manager.get()) SetBattleManager(nullptr);  // a test that stopped early
        manager.reset();
        SetBattleGlobalParamDefaults();
        varo::ResetFrameClock();
        SetScnGameWorld(previousWorld);
        ownWorld.reset();
        ProductionCameraTest::TearDown();
    }
    BtlCharaWork& Enemy(uint32_t side) {
        BtlCharaWork* work = manager->GetChara(manager->AddEnemyChara(0, 0));
        work->sideFlags = side;
        return *work;
    }
    uint32_t CountEvents(uint32_t type) {
        uint32_t count = 0;
        for (varo::ListNode* n = manager->m_eventList.GetHeadNode(); n != nullptr; n = manager->m_eventList.GetNextNode(n))
            if (manager->m_eventList.GetElement(n)->type == type) ++count;
        return count;
    }
    float Scale() { return world.GetTimeScaleFade().GetValue(); }

    CCameraCtrlPickUp* pickUp = nullptr;
    std::unique_ptr<CScnGameWorld> ownWorld = std::make_unique<CScnGameWorld>();  // gone before the heap check
    CScnGameWorld& world = *ownWorld;
    CScnGameWorld* previousWorld = nullptr;
    std::unique_ptr<CBattleManager> manager;
};

TEST_F(BtlDefeatTest, ABossGetsTheSlowedDeathShotAndThePulseAndASelfDestructGivesNoRewards) {
    BtlCharaWork& boss = Enemy(kBtlSideBoss);
    boss.dead = 1;
    HandleBtlCharaDeath(*manager, boss, nullptr, BTL_DAMAGE_RESULT{}, 0);
    EXPECT_EQ(CountEvents(kBtlEventDefeat), 1u);
    EXPECT_TRUE(pickUp->GetEnable());
    EXPECT_FLOAT_EQ(pickUp->GetTime(), 30.0f);
    EXPECT_FLOAT_EQ(Scale(), 0.1f);
    EXPECT_EQ(manager->bossDeathCamera, 1);
    EXPECT_EQ(manager->defeatPulse.active, 1);

    // A mid-rank enemy whose parameter keeps the shot off, and one that ended itself.
    pickUp->SetEnable(false);
    manager->defeatPulse = {};
    BtlCharaWork& quiet = Enemy(kBtlSideMidRank);
    quiet.noDeathCamera = 1;
    EXPECT_FALSE(StartBtlDeathCamera(*manager, quiet, nullptr, 0));
    EXPECT_FALSE(pickUp->GetEnable());
    EXPECT_EQ(manager->defeatPulse.active, 0);
    BTL_DAMAGE_RESULT selfDestruct;
    selfDestruct.selfDestruct = 1;
    OnBtlCharaDefeated(*manager, quiet, selfDestruct);
    EXPECT_EQ(CountEvents(kBtlEventDefeat), 1u);

    // Party members neither give rewards nor get a death camera.
    BtlCharaWork& member = Enemy(kBtlSideParty);
    OnBtlCharaDefeated(*manager, member, BTL_DAMAGE_RESULT{});
    EXPECT_FALSE(StartBtlDeathCamera(*manager, member, nullptr, 0));
    EXPECT_EQ(CountEvents(kBtlEventDefeat), 1u);
}

TEST_F(BtlDefeatTest, TheLastEnemyGetsTheEndCameraItsTuningNames) {
    BtlCharaWork& other = Enemy(kBtlSideStandard);
    BtlCharaWork& last = Enemy(kBtlSideStandard);
    last.dead = 1;
    manager->endCameraAllowed = 1;
    TimerList& timers = manager->GetTimers();
    // Default tuning (3): nothing, even for the last one.
    other.dead = 1;
    EXPECT_FALSE(StartBtlDeathCamera(*manager, last, nullptr, 0));
    EXPECT_EQ(timers.CountById("PlaySlowTimer"_h), 0u);
    EXPECT_FALSE(pickUp->GetEnable());
    // Type 1 while another enemy stands: nothing; when none does, a slow shot on the attacker.
    GetBattleGlobalParam().endCameraEventType = 1;
    other.dead = 0;
    BtlCharaWork attacker{};
    MAP_OBJECT_DESC body;
    body.name = "end_camera_attacker";
    attacker.objectHandle = world.GetMapObjects().CreateMapObject(body);
    ASSERT_NE(attacker.objectHandle, 0u);
    EXPECT_FALSE(StartBtlDeathCamera(*manager, last, &attacker, 0));
    EXPECT_EQ(manager->endCamera.active, 0);
    other.dying = 1;
    CCameraCtrlBattle* follow = AddCtrl<CCameraCtrlBattle>(m_cameras[0]);
    ASSERT_NE(follow, nullptr);
    follow->SetTypeName("CCameraCtrlBattle");  // as the class registry names what it creates
    EXPECT_FALSE(StartBtlDeathCamera(*manager, last, &attacker, 0));
    EXPECT_FLOAT_EQ(vesk::CameraCtrlBattlePeek::GetInterpRateOverride(*follow), kEndCameraFollowRate);
    EXPECT_EQ(manager->endCamera.active, 1);
    EXPECT_EQ(manager->endCamera.focusModel, attacker.objectHandle);
    EXPECT_EQ(manager->endCamera.defeated, last.inUse);
    EXPECT_EQ(timers.CountById("PlaySlowTimer"_h), 1u);
    // Type 0: an 8 s pick-up shot, reported as a death camera; not while the manager forbids it.
    GetBattleGlobalParam().endCameraEventType = 0;
    manager->endCameraAllowed = 0;
    EXPECT_FALSE(StartBtlDeathCamera(*manager, last, nullptr, 0));
    manager->endCameraAllowed = 1;
    EXPECT_TRUE(StartBtlDeathCamera(*manager, last, nullptr, 0));
    EXPECT_TRUE(pickUp->GetEnable());
    EXPECT_FLOAT_EQ(pickUp->GetTime(), 8.0f);
    EXPECT_EQ(manager->bossDeathCamera, 0);
}

// The last enemy falls only when its generate group has nobody left: its members still alive by
// the generator's books, less those dead or dying here, plus its slots waiting to spawn; without a
// group, the battle's standing enemies plus what the engaged groups are about to spawn.
TEST_F(BtlDefeatTest, TheEndCameraWaitsForTheTargetsGroupOrWithoutOneForTheBattle) {
    EnemyGenerateManager generator;
    EnemyGenerateManager* previousGenerator = SetEnemyGenerateManager(&generator);
    GetBattleGlobalParam().endCameraEventType = 0;  // a death camera answers true
    manager->endCameraAllowed = 1;
    constexpr uint32_t kGroup = 0x6701, kOther = 0x6702;
    ASSERT_NE(generator.AddGenerateGroup(kGroup, kGenerateGroupField), nullptr);
    ASSERT_NE(generator.AddGenerateGroup(kOther, kGenerateGroupField), nullptr);
    // A member of the group spawned with its battle character, booked by the generator.
    const auto member = [&](uint32_t slotId, uint32_t groupId) -> BtlCharaWork& {
        EXPECT_NE(generator.AddGenerateChara(slotId, groupId), nullptr);
        generator.MarkCharaSpawned(slotId, 0x00010000u | slotId);
        BtlCharaWork& chara = Enemy(kBtlSideStandard);
        chara.generateId = slotId;
        generator.FindChara(slotId)->battleChara = chara.inUse;
        return chara;
    };
    const auto ends = [&](BtlCharaWork& target) {
        pickUp->SetEnable(false);
        return StartBtlDeathCamera(*manager, target, nullptr, 0);
    };
    BtlCharaWork& target = member(0x11, kGroup);
    BtlCharaWork& mate = member(0x12, kGroup);
    BtlCharaWork& stranger = member(0x21, kOther);
    target.dead = 1;
    EXPECT_FALSE(ends(target));  // its mate stands
    generator.FindChara(0x12)->state = kGenerateRemove;  // handed back, not yet booked
    EXPECT_TRUE(ends(target));
    generator.FindChara(0x12)->state = kGenerateSpawned;
    mate.dying = 1;
    EXPECT_TRUE(ends(target));  // another group's enemy does not hold the group's end
    // A slot of the group asked to spawn holds it; so does a member that is on the field only.
    ASSERT_NE(generator.AddGenerateChara(0x13, kGroup), nullptr);
    generator.FindChara(0x13)->state = kGenerateReady;
    EXPECT_FALSE(ends(target));
    generator.FindChara(0x13)->state = kGenerateIdle;
    ASSERT_NE(generator.AddGenerateChara(0x14, kGroup), nullptr);
    generator.MarkCharaSpawned(0x14, 0x00010014u);
    EXPECT_FALSE(ends(target));
    generator.OnCharaDefeated(0x14);
    EXPECT_TRUE(ends(target));

    // Without a group record every standing enemy counts, and the engaged groups' waiting slots.
    target.generateId = 0;
    EXPECT_FALSE(ends(target));  // the stranger stands
    stranger.dead = 1;
    EXPECT_TRUE(ends(target));
    generator.FindChara(0x13)->state = kGenerateReady;
    EXPECT_TRUE(ends(target));  // its group is not in the battle
    generator.FindEncounter(kGroup)->groupActive = 1;
    EXPECT_FALSE(ends(target));
    SetEnemyGenerateManager(previousGenerator);
}

// Flash times of the pulse: the frames in which it turned the screen white.
std::vector<float> PulseFlashTimes(CBattleManager& manager, float dt, float scale) {
    varo::SetGlobalTimeScale(scale);
    StartBtlDefeatPulse(manager);
    std::vector<float> flashes;
    float realTime = 0.0f;
    for (int i = 0; i < 2000 && manager.defeatPulse.active != 0; ++i) {
        const uint8_t waiting = manager.defeatPulse.waiting;
        UpdateBtlEventPass(manager, dt);
        realTime += dt / scale;
        if (waiting == 0 && manager.defeatPulse.waiting != 0) flashes.push_back(realTime);
    }
    return flashes;
}

TEST_F(BtlDefeatTest, ThePulseFlashesFourTimesInRealTimeWhateverTheWorldScale) {
    for (const float scale : {1.0f, 0.1f}) {
        const std::vector<float> flashes = PulseFlashTimes(*manager, 0.01f * scale, scale);
        ASSERT_EQ(flashes.size(), 4u) << scale;
        const float expected[4] = {0.0f, 1.0f, 1.4f, 2.5f};
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(flashes[i], expected[i], 0.03f) << scale << " " << i;
        EXPECT_EQ(manager->defeatPulse.active, 0);
        EXPECT_EQ(manager->defeatPulse.step, 0);
    }
    // A paused world (scale 0) runs the pulse on frame time: not over at once, over after 2.5 s.
    varo::SetGlobalTimeScale(0.0f);
    StartBtlDefeatPulse(*manager);
    int frames = 0;
    for (; frames < 400 && manager->defeatPulse.active != 0; ++frames) UpdateBtlDefeatPulse(*manager, 0.05f);
    EXPECT_EQ(manager->defeatPulse.active, 0);
    EXPECT_GE(frames, 50);  // 2.5 s of 0.05 s frames

    // Stopping: state cleared, the shot ended, the world back to 1.
    varo::SetGlobalTimeScale(1.0f);
    ASSERT_TRUE(pickUp->Play(3.0f, 0, 1.0f, 0, false));
    world.GetTimeScaleFade().Init(0.1f);
    StartBtlDefeatPulse(*manager);
    StopBtlDefeatPulse(*manager);
    EXPECT_EQ(manager->defeatPulse.active, 0);
    EXPECT_FALSE(pickUp->GetEnable());
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(BtlDefeatTest, TheEventPassGivesExperienceAndRemovesFlagsAndUnknownTypes) {
    CBtlCharaDataTable table;
    CBtlCharaDataTable* previous = SetBtlCharaDataTable(&table);
    BtlCharaWork& chara = Enemy(kBtlSideParty);
    chara.dataHandle = 9;
    table.m_slots[9].handle = SlotHandle{9};
    EXPECT_TRUE(PostBtlEventFlag(*manager, chara.inUse, true));
    EXPECT_TRUE(PostBtlEvent(*manager, 42, chara.inUse, 0, BTL_EVENT_VALUE{1, 1, 1}));
    EXPECT_TRUE(PostBtlEventDefeat(*manager, chara.inUse));
    EXPECT_TRUE(PostBtlEventExp(*manager, chara.inUse, 5));
    EXPECT_FALSE(PostBtlEventExp(*manager, chara.inUse, 5));  // full
    UpdateBtlEventPass(*manager, 0.016f);
    EXPECT_EQ(manager->m_eventList.GetCount(), 0u);
    SetBtlCharaDataTable(previous);

    // The serial skips 0 when it wraps.
    manager->m_eventSerial = 0xFFFFFFFFu;
    EXPECT_TRUE(PostBtlEventDefeat(*manager, chara.inUse));
    EXPECT_EQ(manager->m_eventSerial, 1u);

    float half = 2.75f;
    uint32_t bits;
    std::memcpy(&bits, &half, 4);
    EXPECT_EQ(ReadBtlEventInt(BTL_EVENT_VALUE{bits, 2, 1}), 2);
    EXPECT_EQ(ReadBtlEventInt(BTL_EVENT_VALUE{0xFFFFFFFFu, 0, 1}), -1);
    EXPECT_EQ(ReadBtlEventInt(BTL_EVENT_VALUE{0, 5, 0}), 0);  // an empty array
}

// A death camera started marks its character while the manager asks for marks; a fall that
// starts none (or whose camera answers false) leaves it unmarked.
TEST_F(BtlDefeatTest, ADeathCameraMarksItsCharacterOnlyWhenStartedAndAsked) {
    struct Case {
        const char* what;
        uint32_t side;
        uint8_t ask;
        bool marked;
    };
    const Case cases[] = {
        {"boss shot, asked", kBtlSideBoss, 1, true},
        {"boss shot, not asked", kBtlSideBoss, 0, false},
        {"no camera, asked", kBtlSideStandard, 1, false},
    };
    for (const Case& c : cases) {
        BtlCharaWork& fallen = Enemy(c.side);
        fallen.dead = 1;
        manager->markDeathCameraTargets = c.ask;
        HandleBtlCharaDeath(*manager, fallen, nullptr, BTL_DAMAGE_RESULT{}, 0);
        EXPECT_EQ(fallen.deathCameraMarked != 0, c.marked) << c.what;
    }
    // The last enemy's focused end camera runs but answers false: no mark.
    GetBattleGlobalParam().endCameraEventType = 1;
    manager->endCameraAllowed = 1;
    BtlCharaWork& controlled = Enemy(kBtlSideControlled);
    MAP_OBJECT_DESC body;
    body.name = "mark_leader";
    controlled.objectHandle = world.GetMapObjects().CreateMapObject(body);
    BtlCharaWork& last = Enemy(kBtlSideStandard);
    last.dead = 1;
    HandleBtlCharaDeath(*manager, last, nullptr, BTL_DAMAGE_RESULT{}, 0);
    EXPECT_EQ(manager->endCamera.active, 1);
    EXPECT_EQ(last.deathCameraMarked, 0);
}

TEST_F(BtlDefeatTest, EndingTheAvoidCounterRestoresTheWorldAndStopsItsTimer) {
    BtlCharaWork& player = Enemy(kBtlSideControlled);
    TIMER_PARAM param;
    param.handle.id = "AvoidCounterTimer"_h;
    param.duration = 3.0f;
    player.avoidCounterTimer = manager->GetTimers().Set(param, false);
    manager->GetTimers().Start(player.avoidCounterTimer);
    ASSERT_TRUE(manager->IsAvoidCounterActive(player));
    player.immune = 1;
    manager->slowModeWord = 1;
    world.GetTimeScaleFade().Init(0.2f);
    EndAvoidCounterMode(*manager, player);
    EXPECT_FALSE(manager->IsAvoidCounterActive(player));
    EXPECT_EQ(player.immune, 0);
    EXPECT_EQ(manager->slowModeWord, 0u);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

// The chase camera runs at the inverse of the slowed world's rate from the counter's start until
// its timer ends it, or its end is called for.
TEST_F(BtlDefeatTest, TheAvoidCounterKeepsTheChaseCameraAtItsOwnPaceUntilItEnds) {
    CCameraCtrlChase* chase = AddCtrl<CCameraCtrlChase>(m_cameras[0]);
    chase->SetTypeName("CCameraCtrlChase");  // as the class registry names what it creates
    CBattleManager* previousManager = SetBattleManager(manager.get());  // the timer's fire finds it
    BtlCharaWork& player = Enemy(kBtlSideControlled);
    ASSERT_TRUE(manager->StartAvoidCounter(player.inUse, 0));
    EXPECT_FLOAT_EQ(chase->GetSpeed(), 1.0f / 0.2f);
    EXPECT_FALSE(manager->StartAvoidCounter(player.inUse, 0));  // a second start changes nothing
    EXPECT_FLOAT_EQ(chase->GetSpeed(), 1.0f / 0.2f);
    manager->GetTimers().UpdateTimers(3.0f * 0.2f + 0.01f);
    EXPECT_FALSE(manager->IsAvoidCounterActive(player));
    EXPECT_FLOAT_EQ(chase->GetSpeed(), 1.0f);

    GetBattleGlobalParam().dodiv01_SlowRateWorld = 0.5f;
    ASSERT_TRUE(manager->StartAvoidCounter(player.inUse, 0));
    EXPECT_FLOAT_EQ(chase->GetSpeed(), 2.0f);
    EndAvoidCounterMode(*manager, player);
    EXPECT_FALSE(manager->IsAvoidCounterActive(player));
    EXPECT_FLOAT_EQ(chase->GetSpeed(), 1.0f);
    SetBattleManager(previousManager);
}

// The focused end camera frames the leader of the funya squad whose command felled the last
// enemy, else the attacker, else the character the player controls, and nothing without any.
class BtlEndCameraFocusTest : public test::FunyaFixture {
protected:
    void SetUp() override {
        FunyaFixture::SetUp();
        ASSERT_TRUE(manager->GetTimers().Create(CBattleManager::kAreaId, 8));
        GetBattleGlobalParam().endCameraEventType = 1;
        manager->endCameraAllowed = 1;
    }
    void TearDown() override {
        manager.reset();
        SetBattleGlobalParamDefaults();
        FunyaFixture::TearDown();
    }
    uint32_t FieldObject(const char* name) {
        MAP_OBJECT_DESC info;
        info.name = name;
        return world->GetMapObjects().CreateMapObject(info);
    }
    BtlCharaWork& Chara(uint32_t side, uint32_t object) {
        BtlCharaWork& chara = *manager->GetChara(manager->AddEnemyChara(object, 0));
        chara.sideFlags = side;
        return chara;
    }
    std::unique_ptr<CBattleManager> manager = std::make_unique<CBattleManager>();
};

TEST_F(BtlEndCameraFocusTest, TheShotFramesTheSquadLeaderTheAttackerOrTheControlledCharacter) {
    PlaceSquad(1, 2);
    funya->UpdatePartyFunyaSquads(false);
    uint32_t leader = 0;
    ASSERT_TRUE(Seam<IFunyaSquadLeaders>::Get()->GetLeaderObject(1, leader));
    ASSERT_NE(world->GetMapObjects().FindMapObjectByHandle(leader), nullptr);
    BtlCharaWork& last = Chara(kBtlSideStandard, FieldObject("focus_last"));
    last.dead = 1;
    BtlCharaWork& controlled = Chara(kBtlSideControlled, FieldObject("focus_leader"));
    BtlCharaWork& attacker = Chara(kBtlSideParty, FieldObject("focus_attacker"));
    BTL_CMD_INFO squadCmd;
    squadCmd.owner = controlled.inUse;
    squadCmd.funyaSquad = 1;
    const uint32_t squadAttack = manager->m_cmdList.AddBtlCmdInfo(squadCmd)->handle;
    BTL_CMD_INFO emptySquadCmd = squadCmd;
    emptySquadCmd.funyaSquad = 2;  // a squad nobody leads
    const uint32_t emptySquadAttack = manager->m_cmdList.AddBtlCmdInfo(emptySquadCmd)->handle;
    struct Case {
        const char* what;
        const BtlCharaWork* attacker;
        uint32_t cmd;
        uint32_t focus;
    };
    const Case cases[] = {
        {"squad attack", &attacker, squadAttack, leader},
        {"leaderless squad", &attacker, emptySquadAttack, attacker.objectHandle},
        {"attacker", &attacker, 0, attacker.objectHandle},
        {"no attacker", nullptr, 0, controlled.objectHandle},
    };
    for (const Case& c : cases) {
        manager->endCamera = {};
        EXPECT_FALSE(StartBtlDeathCamera(*manager, last, c.attacker, c.cmd)) << c.what;
        EXPECT_EQ(manager->endCamera.active, 1) << c.what;
        EXPECT_EQ(manager->endCamera.focusModel, c.focus) << c.what;
    }
    // An attacker whose field object is gone and no controlled character: no shot at all.
    world->GetMapObjects().DeleteMapObject(attacker.objectHandle);
    controlled.sideFlags = kBtlSideParty;
    manager->endCamera = {};
    EXPECT_FALSE(StartBtlDeathCamera(*manager, last, &attacker, 0));
    EXPECT_EQ(manager->endCamera.active, 0);
    EXPECT_EQ(manager->GetTimers().CountById("PlaySlowTimer"_h), 4u);
}

// Only the fall of a boss whose parameter is of the finale boss group ends the controlled
// character's avoid counter.
TEST(BtlFinaleBoss, OnlyAFinaleBossFallingEndsTheAvoidCounter) {
    test::PlayDataRootFixture data;
    CHARA_PARAM_INFO finale{0x7711};
    finale.bossGroupKind = kBossGroupFinale;
    CHARA_PARAM_INFO otherGroup{0x7712};
    otherGroup.bossGroupKind = kBattleRecordLastBoss;
    data.SetCharaParams({finale, otherGroup, CHARA_PARAM_INFO{0x7713}});
    struct Case {
        const char* what;
        uint32_t paramId;
        bool ends;
    };
    const Case cases[] = {
        {"finale group", 0x7711, true},
        {"another group's kind", 0x7712, false},
        {"no group", 0x7713, false},
        {"unknown parameter", 0x7799, false},
    };
    for (const Case& c : cases) {
        auto manager = std::make_unique<CBattleManager>();
        ASSERT_TRUE(manager->GetTimers().Create(CBattleManager::kAreaId, 4));
        BtlCharaWork& player = *manager->GetChara(manager->AddEnemyChara(0, 0));
        player.sideFlags = kBtlSideControlled;
        TIMER_PARAM param;
        param.handle.id = "AvoidCounterTimer"_h;
        param.duration = 3.0f;
        player.avoidCounterTimer = manager->GetTimers().Set(param, false);
        manager->GetTimers().Start(player.avoidCounterTimer);
        player.immune = 1;
        BtlCharaWork& boss = *manager->GetChara(manager->AddEnemyChara(0, 0));
        boss.sideFlags = kBtlSideBoss;
        boss.charaId = c.paramId;
        boss.noDeathCamera = 1;
        boss.dead = 1;
        HandleBtlCharaDeath(*manager, boss, nullptr, BTL_DAMAGE_RESULT{}, 0);
        EXPECT_EQ(manager->IsAvoidCounterActive(player), !c.ends) << c.what;
        EXPECT_EQ(player.immune, c.ends ? 0 : 1) << c.what;
    }
}

// Only a mid-rank enemy whose battle parameters are of the last-boss kind is remembered as the
// game's last boss as it falls; any other foe leaves the record as it was.
TEST(BtlLastBossTarget, OnlyAMidRankEnemyOfTheLastBossKindIsRemembered) {
    test::PlayDataRootFixture root;
    BattleParamRecord lastBoss{};
    lastBoss.recordKind = kBattleRecordLastBoss;
    BattleParamRecord plain{};
    root.SetCharaParams({{0x7701, 0, &lastBoss}, {0x7702, 0, &plain}, {0x7703, 0, nullptr}});
    CBattleManager manager;
    struct Case {
        uint32_t side, paramId;
        bool remembered;
    };
    const Case cases[] = {
        {kBtlSideMidRank, 0x7701, true},   {kBtlSideMidRank, 0x7702, false}, {kBtlSideMidRank, 0x7703, false},
        {kBtlSideMidRank, 0x7799, false},  {kBtlSideBoss, 0x7701, false},    {kBtlSideStandard, 0x7701, false},
        {kBtlSideParty, 0x7701, false},
    };
    for (const Case& c : cases) {
        LastBossTarget() = {};
        BtlCharaWork& work = *manager.GetChara(manager.AddEnemyChara(0, 0));
        work.sideFlags = c.side;
        work.charaId = c.paramId;
        work.objectHandle = 0x00030005u;
        work.noDeathCamera = 1;  // the record alone, without the boss shot
        StartBtlDeathCamera(manager, work, nullptr, 0);
        EXPECT_EQ(LastBossTarget().battleHandle, c.remembered ? work.inUse : 0u) << c.side << " " << c.paramId;
        EXPECT_EQ(LastBossTarget().objectHandle, c.remembered ? 0x00030005u : 0u) << c.side << " " << c.paramId;
        manager.DeleteChara(work.inUse);
    }
    LastBossTarget() = {};
}

}  // namespace
}  // namespace vesk
