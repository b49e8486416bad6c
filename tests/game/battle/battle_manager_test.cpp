// The battle manager's life and frame: set-up builds the timer and event lists from the tuning,
// the frame counts battle timers down only while the list is enabled, the event queue refuses
// when full without using a serial, the record table's handles and its full state, the super-mode
// a reset that empties everything but keeps its lists, the party AI members' special-command
// stock, natural recovery in and out of a field battle, the escape gauge and the summon queues.
#include "game/battle/battle_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/game_system_global_param.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

class BattleManagerTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        manager = std::make_unique<CBattleManager>();
    }
    void TearDown() override {
        manager.reset();
        SetBattleGlobalParamDefaults();
        ObjectPhysicsFixture::TearDown();
    }

    static int32_t CountFire(uint32_t*, uintptr_t user) {
        ++*reinterpret_cast<int32_t*>(user);
        return 0;
    }
    // A running battle timer of `seconds` whose end callback counts into `ends`.
    TimerHandle StartTimer(float seconds, int32_t& ends) {
        TIMER_PARAM param;
        param.handle.id = "PickUpCameraTimer"_h;
        param.duration = seconds;
        param.endCallback = &CountFire;
        param.userData = reinterpret_cast<uintptr_t>(&ends);
        const TimerHandle handle = manager->GetTimers().Set(param, false);
        manager->GetTimers().Start(handle);
        return handle;
    }

    std::unique_ptr<CBattleManager> manager;
};

TEST_F(BattleManagerTest, InitBuildsItsListsFromTheTuningAndTheFrameCountsTimersOnlyWhileEnabled) {
    GetBattleGlobalParam().timeEventMaxNum = 5;
    GetBattleGlobalParam().eventListMaxNum = 3;
    ASSERT_TRUE(manager->Init());
    EXPECT_TRUE(manager->GetTimers().IsCreated());
    EXPECT_TRUE(manager->GetTimers().IsUpdateEnabled());
    EXPECT_EQ(manager->GetTimers().GetCapacity(), 5);
    EXPECT_EQ(manager->m_eventList.GetCapacity(), 3);
    EXPECT_EQ(manager->m_colReady, 1);

    int32_t ends = 0;
    StartTimer(0.5f, ends);
    manager->GetTimers().SetUpdateEnabled(false);
    for (int i = 0; i < 10; ++i) manager->Update(0.1f);
    EXPECT_EQ(ends, 0);
    EXPECT_FLOAT_EQ(manager->GetTimers().FindFirst("PickUpCameraTimer"_h)->remaining, 0.5f);
    manager->GetTimers().SetUpdateEnabled(true);
    for (int i = 0; i < 6; ++i) manager->Update(0.1f);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(manager->GetTimers().FindFirst("PickUpCameraTimer"_h), nullptr);

    // A second set-up keeps the timer list it built (a changed capacity reaches new managers only).
    GetBattleGlobalParam().timeEventMaxNum = 9;
    manager->Init();
    EXPECT_EQ(manager->GetTimers().GetCapacity(), 5);
}

TEST_F(BattleManagerTest, AFullEventQueueRefusesWithoutUsingASerial) {
    GetBattleGlobalParam().eventListMaxNum = 2;
    ASSERT_TRUE(manager->Init());
    EXPECT_TRUE(manager->AddBtlEvent(3, 0x10000, 0, 77));
    EXPECT_TRUE(manager->AddBtlEvent(4, 0x10000, 0, 78));
    EXPECT_FALSE(manager->AddBtlEvent(5, 0x10000, 0, 79));
    EXPECT_EQ(manager->m_eventSerial, 3u);
    const CBattleManager::BTL_EVENT_DATA* first = manager->m_eventList.FindByKey(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->type, 3u);
    EXPECT_EQ(first->values[0].data, 77u);
    EXPECT_EQ(first->values[0].type, 1u);
    EXPECT_EQ(first->valid, 1);
    // Without a list nothing is stored.
    CBattleManager bare;
    EXPECT_FALSE(bare.AddBtlEvent(1, 0, 0, 0));
}

TEST_F(BattleManagerTest, TheRecordTableFillsAtItsCapacityAndAFreedIndexComesBackWithANewHandle) {
    ASSERT_TRUE(manager->Init());
    uint32_t handles[kBtlCharaCount];
    for (uint32_t i = 0; i < kBtlCharaCount; ++i) {
        handles[i] = manager->AddEnemyChara(100 + i, i);
        ASSERT_NE(handles[i], 0u);
        EXPECT_EQ(handles[i] & 0xFFFFu, i);
    }
    EXPECT_EQ(manager->AddEnemyChara(999, 999), 0u);
    EXPECT_EQ(manager->m_enemyCount, kBtlCharaCount);
    // A deleted character's command is asked to end (result 0); another's runs on.
    BTL_CMD_INFO& own = manager->m_cmds[0];
    BTL_CMD_INFO& other = manager->m_cmds[1];
    own.handle = 0x10000u;
    own.owner = handles[7];
    own.endReason = 9;
    other.handle = 0x10001u;
    other.owner = handles[8];
    ASSERT_TRUE(manager->DeleteChara(handles[7]));
    EXPECT_FALSE(manager->DeleteChara(handles[7]));
    EXPECT_EQ(own.endRequested, 1);
    EXPECT_EQ(own.endReason, 0u);
    EXPECT_EQ(other.endRequested, 0);
    own = BTL_CMD_INFO{};
    other = BTL_CMD_INFO{};
    const uint32_t again = manager->AddEnemyChara(5, 5);
    EXPECT_EQ(again & 0xFFFFu, 7u);
    EXPECT_NE(again, handles[7]);
    EXPECT_EQ(manager->GetChara(handles[7]), nullptr);
    // The generation did not move on the refused add: the re-used index took the next one.
    uint32_t expected = ((handles[kBtlCharaCount - 1] >> 16) + 1) & 0xFFFFu;
    if (expected == 0) expected = 1;
    EXPECT_EQ(again >> 16, expected);
}

TEST_F(BattleManagerTest, ResetDeletesEveryRecordAndEmptiesTheListsItKeeps) {
    ASSERT_TRUE(manager->Init());
    const uint32_t enemy = manager->AddEnemyChara(100, 1);
    ASSERT_NE(enemy, 0u);
    int32_t ends = 0;
    StartTimer(1.0f, ends);
    ASSERT_TRUE(manager->AddBtlEvent(1, enemy, 0, 0));
    manager->escaping = 1;
    manager->Reset();
    EXPECT_EQ(manager->GetChara(enemy), nullptr);
    EXPECT_EQ(manager->m_enemyCount, 0u);
    EXPECT_EQ(manager->GetTimers().GetCount(), 0u);
    EXPECT_TRUE(manager->GetTimers().IsCreated());
    EXPECT_EQ(manager->m_eventList.GetCount(), 0u);
    EXPECT_TRUE(manager->m_eventList.IsCreated());
    EXPECT_EQ(manager->escaping, 0);
    EXPECT_EQ(ends, 0);  // a reset drops timers without their callbacks
    manager->Term();
    EXPECT_FALSE(manager->GetTimers().IsCreated());
    EXPECT_FALSE(manager->m_eventList.IsCreated());
}

TEST_F(BattleManagerTest, TheControlledCharactersBattleTimeOutlivesItsRecord) {
    ASSERT_TRUE(manager->Init());
    BtlCharaWork& chara = manager->m_charas[0];
    chara.inUse = 0x10000;
    chara.sideFlags = kBtlSideControlled;
    chara.active = 1;
    manager->m_partyCount = 1;
    manager->Update(0.25f);
    manager->Update(0.25f);
    EXPECT_FLOAT_EQ(chara.battleTime, 0.5f);
    ASSERT_TRUE(manager->DeleteChara(0x10000));
    EXPECT_FLOAT_EQ(manager->m_controlledBattleTime, 0.5f);
    // The reset request starts it from 0 in the next frame.
    chara.inUse = 0x20000;
    chara.sideFlags = kBtlSideControlled;
    chara.battleTime = 0.5f;
    manager->m_controlledTimeReset = 1;
    manager->Update(0.1f);
    EXPECT_FLOAT_EQ(chara.battleTime, 0.0f);
    EXPECT_EQ(manager->m_controlledTimeReset, 0);
}

// The stock by mode: mode 2 gains one per period up to the maximum; mode 1 stays empty for a
// whole period and then refills at once. The controlled character keeps its stock.
TEST_F(BattleManagerTest, ThePartyAiMembersCommandStockRefillsByItsMode) {
    struct Case {
        uint32_t side;
        uint8_t mode;
        uint16_t start;
        float seconds;
        uint16_t expected;
    };
    const Case cases[] = {
        {kBtlSideParty, 2, 0, 3.05f, 1},  {kBtlSideParty, 2, 3, 9.5f, 5},      {kBtlSidePartyRole1, 1, 0, 2.9f, 0},
        {kBtlSidePartyRole1, 1, 0, 3.05f, 5}, {kBtlSideControlled, 2, 0, 9.5f, 0},
    };
    for (const Case& c : cases) {
        BtlCharaWork& chara = manager->m_charas[0];
        chara = BtlCharaWork{};
        chara.inUse = 0x10000;
        chara.sideFlags = c.side;
        chara.cmdStockMode = c.mode;
        chara.cmdStock = c.start;
        chara.cmdStockMax = 5;
        chara.cmdStockPeriod = 3.0f;
        for (float t = 0.0f; t + 0.05f <= c.seconds + 1e-4f; t += 0.05f) manager->Update(0.05f);
        EXPECT_EQ(chara.cmdStock, c.expected) << "side " << c.side << " mode " << int{c.mode} << " " << c.seconds;
    }
}

// Escaping (outside the range) with escape allowed: the wait runs first, then the gauge rises
// with the escape percentage taken off; back inside it falls by the frame time and the wait
// restarts only once it is empty. The full gauge leaves the battle.
TEST_F(BattleManagerTest, TheEscapeGaugeWaitsThenRisesAndFallsBackInside) {
    GetBattleGlobalParam().enableEscapeCount = 0.5f;
    GetBattleGlobalParam().encountEscapeCount = 1.0f;
    manager->escapeAllowed = 1;
    for (int i = 0; i < 4; ++i) StepEscapeGauge(*manager, 3, 50.0f, 0.125f);
    EXPECT_FLOAT_EQ(manager->escapeGauge, 0.0f);
    EXPECT_FLOAT_EQ(manager->escapeWait, 0.5f);
    for (int i = 0; i < 8; ++i) StepEscapeGauge(*manager, 3, 50.0f, 0.125f);
    EXPECT_FLOAT_EQ(manager->escapeGauge, 0.5f);
    EXPECT_EQ(manager->gaugeEscaping, 1);
    StepEscapeGauge(*manager, 2, 50.0f, 0.25f);
    EXPECT_FLOAT_EQ(manager->escapeGauge, 0.25f);
    EXPECT_FLOAT_EQ(manager->escapeWait, 0.5f);  // not empty yet: the wait stays
    StepEscapeGauge(*manager, 3, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ(manager->escapeGauge, 0.75f);  // no new wait
    StepEscapeGauge(*manager, 2, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(manager->escapeGauge, 0.0f);
    EXPECT_FLOAT_EQ(manager->escapeWait, 0.0f);

    const float inside[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 4; ++i) StepEscapeGauge(*manager, 3, 0.0f, 0.125f);
    for (int i = 0; i < 8; ++i) StepEscapeGauge(*manager, 3, 0.0f, 0.125f);
    EXPECT_FLOAT_EQ(manager->escapeGauge, 1.0f);
    EXPECT_TRUE(IsBattleLeft(*manager, inside));
    manager->escapeAllowed = 0;
    EXPECT_FALSE(IsBattleLeft(*manager, inside));
}

// A full queue pushes its oldest entry out with its timer ended (end callback); deleting a summon
// from the middle keeps the later ones in order, empties the last entry and leaves the removed
// entry's timer running; a new single entry ends the previous one's timer.
TEST_F(BattleManagerTest, SummonQueuesPushOutTheOldestAndCloseTheGapOfADeletedSummon) {
    ASSERT_TRUE(manager->Init());
    int32_t ends[10] = {};
    uint32_t handles[9];
    TimerHandle timers[9];
    for (uint32_t i = 0; i < 9; ++i) {
        handles[i] = manager->AddEnemyChara(100 + i, 0);
        timers[i] = StartTimer(10.0f, ends[i]);
    }
    auto& queue = manager->m_summonQueues[1];
    for (uint32_t i = 0; i < 8; ++i) manager->PushSummon(queue, handles[i], timers[i]);
    manager->PushSummon(queue, handles[8], timers[8]);
    manager->Update(0.0f);  // ended timers are handled by the next update
    EXPECT_EQ(ends[0], 1);
    EXPECT_EQ(queue.handles[0], handles[1]);
    EXPECT_EQ(queue.handles[7], handles[8]);

    ASSERT_TRUE(manager->DeleteChara(handles[4]));
    const uint32_t expected[8] = {handles[1], handles[2], handles[3], handles[5], handles[6], handles[7], handles[8], 0};
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(queue.handles[i], expected[i]) << i;
    EXPECT_EQ(queue.timers[7], (TimerHandle{0, 0xFFFF, 0xFFFF}));
    EXPECT_EQ(queue.timers[3], timers[5]);
    manager->Update(0.0f);
    EXPECT_EQ(ends[4], 0);
    EXPECT_NE(manager->GetTimers().Get(timers[4]), nullptr);

    manager->SetSingleSummon(handles[1], timers[1]);
    manager->SetSingleSummon(handles[2], timers[2]);
    manager->Update(0.0f);
    EXPECT_EQ(ends[1], 1);
    EXPECT_EQ(ends[2], 0);
    EXPECT_EQ(manager->m_singleSummon.handles[0], handles[2]);
}

// A record's field object, any of its part slots or any of its resource slots still loading keeps
// the battle waiting; a free record's object does not count.
TEST_F(BattleManagerTest, ACharaIsLoadingWhileItsObjectOrAnyOfItsSlotsLoads) {
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previous = SetScnGameWorld(world.get());
    MAP_OBJECT_DESC info;
    info.name = "loading_enemy";
    const uint32_t handle = world->GetMapObjects().CreateMapObject(info);
    MapObject* object = world->GetMapObjects().FindMapObjectByHandle(handle);
    ASSERT_NE(object, nullptr);
    object->loadState = kMapObjectLoadNone;
    const uint32_t chara = manager->AddEnemyChara(handle, 0);
    EXPECT_FALSE(manager->IsAnyCharaLoading());
    object->SetPartLoadState(4, kMapObjectLoadStaging);
    EXPECT_TRUE(manager->IsAnyCharaLoading());
    object->SetPartLoadState(4, kMapObjectLoadNone);
    object->SetResourceLoadState(19, kMapObjectLoadRequested);
    EXPECT_TRUE(manager->IsAnyCharaLoading());
    object->SetResourceLoadState(19, kMapObjectLoadNone);
    object->loadState = kMapObjectLoadBuilding;
    EXPECT_TRUE(manager->IsAnyCharaLoading());
    manager->DeleteChara(chara);
    EXPECT_FALSE(manager->IsAnyCharaLoading());
    world->GetMapObjects().DeleteMapObject(handle);
    SetScnGameWorld(previous);
}

// A menu over the field sets the stop bit of every battle character's field object and clears
// it again; a free record's object and another field object are left alone.
TEST_F(BattleManagerTest, TheBattleObjectsStopBitsFollowTheMenu) {
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previous = SetScnGameWorld(world.get());
    MAP_OBJECT_DESC info;
    info.name = "stop_member";
    const uint32_t member = world->GetMapObjects().CreateMapObject(info);
    info.name = "stop_freed";
    const uint32_t freed = world->GetMapObjects().CreateMapObject(info);
    info.name = "stop_other";
    const uint32_t other = world->GetMapObjects().CreateMapObject(info);
    manager->AddEnemyChara(member, 0);
    manager->DeleteChara(manager->AddEnemyChara(freed, 0));
    manager->AddEnemyChara(0xDEAD0001u, 0);  // a stale object handle is passed over
    auto bit = [&](uint32_t handle) { return world->GetMapObjects().FindMapObjectByHandle(handle)->battleStopped; };
    manager->SetBattleObjectsStopped(true);
    EXPECT_EQ(bit(member), 1);
    EXPECT_EQ(bit(freed), 0);
    EXPECT_EQ(bit(other), 0);
    manager->SetBattleObjectsStopped(false);
    EXPECT_EQ(bit(member), 0);
    for (uint32_t handle : {member, freed, other}) world->GetMapObjects().DeleteMapObject(handle);
    SetScnGameWorld(previous);
}

// A screen over the battle hides the models of the command objects and shows them again; an
// object without a model and a model object that has gone are passed over.
TEST_F(BattleManagerTest, TheCommandObjectsModelsAreHiddenAndShownTogether) {
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previous = SetScnGameWorld(world.get());
    MAP_OBJECT_DESC info;
    info.name = "cmd_obj_model_a";
    const uint32_t a = world->GetMapObjects().CreateMapObject(info);
    info.name = "cmd_obj_model_b";
    const uint32_t b = world->GetMapObjects().CreateMapObject(info);
    BTL_CMD_OBJ* first = manager->m_cmdObjList.Add();
    BTL_CMD_OBJ* plain = manager->m_cmdObjList.Add();
    BTL_CMD_OBJ* gone = manager->m_cmdObjList.Add();
    BTL_CMD_OBJ* second = manager->m_cmdObjList.Add();
    ASSERT_TRUE(first != nullptr && plain != nullptr && gone != nullptr && second != nullptr);
    first->modelObj.mapObject = a;
    gone->modelObj.mapObject = 0xDEAD0001u;
    second->modelObj.mapObject = b;
    SetCmdObjModelsHidden(*manager, true);
    EXPECT_EQ(manager->cmdObjsVisible, 0);
    EXPECT_EQ(world->GetMapObjects().FindMapObjectByHandle(a)->modelHidden, 1);
    EXPECT_EQ(world->GetMapObjects().FindMapObjectByHandle(b)->modelHidden, 1);
    SetCmdObjModelsHidden(*manager, false);
    EXPECT_EQ(manager->cmdObjsVisible, 1);
    EXPECT_EQ(world->GetMapObjects().FindMapObjectByHandle(a)->modelHidden, 0);
    EXPECT_EQ(world->GetMapObjects().FindMapObjectByHandle(b)->modelHidden, 0);
    for (BTL_CMD_OBJ* o : {first, plain, gone, second}) manager->m_cmdObjList.Remove(o);
    world->GetMapObjects().DeleteMapObject(a);
    world->GetMapObjects().DeleteMapObject(b);
    SetScnGameWorld(previous);
}

class NaturalRecoveryTest : public testing::Test {
protected:
    void SetUp() override {
        previous = SetBtlCharaDataTable(&table);
        manager = std::make_unique<CBattleManager>();
        BtlCharaData& data = table.m_slots[1];
        data.handle = SlotHandle{1};
        data.maxHp = 100;
        data.maxMp = 50;
        BtlCharaWork& chara = manager->m_charas[0];
        chara.inUse = 0x10000;
        chara.sideFlags = kBtlSideParty;
        chara.dataHandle = 1;
        GetGameSystemGlobalParam().dyingAlertHP = 20.0f;
    }
    void TearDown() override {
        SetBtlCharaDataTable(previous);
        SetBattleGlobalParamDefaults();
    }
    void Run(float seconds) {
        for (float t = 0.0f; t + 0.25f <= seconds + 1e-4f; t += 0.25f) manager->UpdateNaturalRecovery(0.25f);
    }

    test::PlayDataRootFixture root;
    CBtlCharaDataTable table;
    CBtlCharaDataTable* previous = nullptr;
    std::unique_ptr<CBattleManager> manager;
};

TEST_F(NaturalRecoveryTest, AHurtMemberRecoversToTheAlertShareOutsideBattleOnly) {
    BtlCharaData& data = table.m_slots[1];
    data.curHp = 1;
    Run(1.0f);
    EXPECT_EQ(data.curHp, 5u);  // 20 % of 100 x 0.2 per second
    Run(10.0f);
    EXPECT_EQ(data.curHp, 20u);  // stops at the share
    // A dying member, one at 0 HP, or the controlled character: nothing comes back.
    data.curHp = 3;
    manager->m_charas[0].dying = 1;
    Run(2.0f);
    EXPECT_EQ(data.curHp, 3u);
    EXPECT_FLOAT_EQ(manager->m_charas[0].hpRecoveryFraction, 0.0f);
    manager->m_charas[0].dying = 0;
    data.curHp = 0;
    Run(2.0f);
    EXPECT_EQ(data.curHp, 0u);
    data.curHp = 3;
    manager->m_charas[0].sideFlags = kBtlSideControlled;
    Run(2.0f);
    EXPECT_EQ(data.curHp, 3u);
}

TEST_F(NaturalRecoveryTest, InAFieldBattleMembersRegainMagicPointsAndNoHitPoints) {
    BtlCharaData& data = table.m_slots[1];
    data.curHp = 1;
    data.curMp = 0.0f;
    GetBattleGlobalParam().mpRecoveryAmountAuto = 10.0f;
    root.Data().partyStatus.work.battle.encounterId = 101;
    Run(1.0f);
    EXPECT_NEAR(data.curMp, 10.0f, 1e-3f);
    EXPECT_EQ(data.curHp, 1u);
    Run(10.0f);
    EXPECT_FLOAT_EQ(data.curMp, 50.0f);  // not beyond the maximum
    root.Data().partyStatus.work.battle.encounterId = 0;
}

TEST_F(NaturalRecoveryTest, TheRecoveredShareShowsOnTheMembersPartyPanel) {
    ASSERT_TRUE(CreateMenuController(7, 7, 8, 8));
    CBattleManager* published = SetBattleManager(manager.get());
    ASSERT_TRUE(OpenMenuScreen(kPlayerStatusMenuName, 0));
    CMenuPlayerStatus& panels = *GetPlayerStatusMenu();
    panels.panels[0].handle = manager->m_charas[0].dataHandle;
    panels.panels[0].active = 1;
    panels.panels[0].layerIndex = 0;
    varo::CMenuLayerObject* layer = panels.AddLayerObject(kBattleStatusLayer);
    ASSERT_NE(layer, nullptr);
    layer->m_setupPending = 0;
    BtlCharaData& data = table.m_slots[1];
    data.maxHp = 1000;
    data.curHp = 10;  // 1 %: shown as the least share
    manager->UpdateNaturalRecovery(0.0f);
    EXPECT_FLOAT_EQ(panels.views[0].hpRate, 0.02f);
    const uint32_t moves = panels.views[0].hpMoves;
    Run(1.0f);  // 20 % of 1000 x 0.2 = 40 a second
    EXPECT_EQ(data.curHp, 50u);
    EXPECT_FLOAT_EQ(panels.views[0].hpRate, 0.05f);
    EXPECT_GT(panels.views[0].hpMoves, moves);
    EXPECT_EQ(panels.views[0].shakes, 0u);  // a recovery does not shake the panel
    SetBattleManager(published);
    DestroyMenuController();
}

// Target kinds 1, 3 and 5 take enemies; every other kind takes the party but its controlled member.
TEST(BtlTargetKindFlags, EachKindTakesItsSide) {
    struct Case {
        uint32_t sideFlags;
        uint32_t kind;
        bool taken;
    } const cases[] = {
        {kBtlSideStandard, 1, true},  {kBtlSideBoss, 3, true},        {kBtlSideMidRank, 5, true},
        {kBtlSideParty, 1, false},    {kBtlSideStandard, 2, false},   {kBtlSideParty, 2, true},
        {kBtlSideTemp, 4, true},      {kBtlSideControlled, 0, false}, {kBtlSidePartyRole1, 7, true},
        {0, 1, false},
    };
    for (const Case& c : cases) {
        BtlCharaWork chara{};
        chara.sideFlags = c.sideFlags;
        EXPECT_EQ(TestTargetKindFlags(chara, c.kind), c.taken) << c.sideFlags << " kind " << c.kind;
    }
}

}  // namespace
}  // namespace vesk
