// Defeats against a real pick-up controller on camera 0 and the field world's time scale: a boss
// gets the slowed 30 s shot and the defeat pulse, the last enemy the end camera its tuning names,
// a self-destruct no rewards; the event pass and the pulse's real-time flashes; the avoid
// counter's end, and the chase camera's pace from its start to its end.
#include "game/battle/btl_defeat.h"
#include "game/camera/camera_ctrl_battle.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/runtime/frame_clock.h"
#include "game/battle/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_damage.h"
#include "game/battle/btl_events.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/camera_ctrl_pickup.h"
#include "game/data/battle_global_param.h"
#include "game/data/chara_tables.h"
#include "game/world/game_world.h"
#include "tests/game/camera/camera_target_fixture.h"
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
    CScnGameWorld world;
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
    attacker.objectHandle = 77;
    EXPECT_FALSE(StartBtlDeathCamera(*manager, last, &attacker, 0));
    EXPECT_EQ(manager->endCamera.active, 0);
    other.dying = 1;
    CCameraCtrlBattle* follow = AddCtrl<CCameraCtrlBattle>(m_cameras[0]);
    ASSERT_NE(follow, nullptr);
    follow->SetTypeName("CCameraCtrlBattle");  // as the class registry names what it creates
    EXPECT_FALSE(StartBtlDeathCamera(*manager, last, &attacker, 0));
    EXPECT_FLOAT_EQ(follow->GetInterpRateOverride(), kEndCameraFollowRate);
    EXPECT_EQ(manager->endCamera.active, 1);
    EXPECT_EQ(manager->endCamera.focusModel, 77u);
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
    table.m_slots[9].number = 9;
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
    // A boss falling during the counter ends it.
    BtlCharaWork& boss = Enemy(kBtlSideBoss);
    boss.noDeathCamera = 1;
    HandleBtlCharaDeath(*manager, boss, &player, BTL_DAMAGE_RESULT{}, 0);
    EXPECT_FALSE(manager->IsAvoidCounterActive(player));
    EXPECT_EQ(player.immune, 0);
    EXPECT_EQ(manager->slowModeWord, 0u);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

// The chase camera runs at the inverse of the slowed world's rate from the counter's start until
// its timer ends it, or a boss falling does.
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
    BtlCharaWork& boss = Enemy(kBtlSideBoss);
    boss.noDeathCamera = 1;
    HandleBtlCharaDeath(*manager, boss, &player, BTL_DAMAGE_RESULT{}, 0);
    EXPECT_FALSE(manager->IsAvoidCounterActive(player));
    EXPECT_FLOAT_EQ(chase->GetSpeed(), 1.0f);
    SetBattleManager(previousManager);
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
