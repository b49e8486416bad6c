#include "game/army/army_battle_states.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/pipeline/screen_fade.h"
#include "game/army/army_battle_manager.h"
#include "game/effect/screen_fades.h"
#include "game/world/check_areas.h"
#include "game/world/game_world.h"
#include "game/world/army_battle_view.h"
#include "game/world/scene_state_trg.h"
#include "game/system/seam.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

// Every number has its own shared object; an index out of range gives None, never null.
TEST(ArmyBattleStatesTest, TheFactoryGivesOneObjectPerStateAndNoneOutOfRange) {
    for (uint32_t i = 0; i < kArmyBattleStateCount; ++i) {
        IArmyBattleState* state = GetArmyBattleState(i);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state, GetArmyBattleState(i));
        for (uint32_t j = 0; j < i; ++j) EXPECT_NE(state, GetArmyBattleState(j));
    }
    EXPECT_EQ(GetArmyBattleState(9), GetArmyBattleState(kArmyStateNone));
    EXPECT_EQ(GetArmyBattleState(0xFFFFFFFFu), GetArmyBattleState(kArmyStateNone));
}

// A state that stays keeps the numbers; a number out of range settles in None, which the scene
// reads as the mission's end, with the state it came from recorded as None too.
TEST(ArmyBattleStatesTest, TheStepKeepsAStayingStateAndSettlesAStrayNumberInNone) {
    CArmyBattleData data;
    data.currentState = kArmyStateResult;
    data.previousState = 2;
    StepArmyBattleStates(data, 1.0f / 30.0f);
    EXPECT_EQ(data.currentState, kArmyStateResult);
    EXPECT_EQ(data.previousState, 2);
    data.currentState = 40;
    StepArmyBattleStates(data, 1.0f / 30.0f);
    EXPECT_EQ(data.currentState, kArmyStateNone);
    EXPECT_EQ(data.previousState, kArmyStateNone);
    EXPECT_EQ(data.m_pState, GetArmyBattleState(kArmyStateNone));
}

// An event of the fight with no environment record of its own: the field's action marks go (the
// record does not ask to keep them), the soldiers hold still while it runs, and once it is over it
// answers the fight it interrupted, with the world's trigger areas rebuilt; its end lets them go
// and notes that a decided battle came back.
TEST(ArmyBattleStatesTest, AnEventWithoutItsRecordClearsTheActionMarksHoldsTheSoldiersAndGoesBack) {
    CScnGameWorld world;
    CScnGameWorld* previousWorld = SetScnGameWorld(&world);
    CheckAreaEntry stale;
    stale.id = 7;
    ASSERT_TRUE(world.GetCheckAreas().AddArea(stale));  // an area from before the event
    WORLD_SCENE_STATE& bytes = world.GetSceneState();
    bytes.actionStarted[0] = bytes.actionStarted[1] = 1;
    bytes.actionTime = 2.0f;
    auto data = std::make_unique<CArmyBattleData>();
    data->currentState = kArmyStateEvent;
    data->previousState = kArmyStateMain;
    CScnStateTrg& trigger = GetScnStateTrg();
    trigger.m_event.state = kRequestWaiting;
    IArmyBattleState* event = GetArmyBattleState(kArmyStateEvent);
    event->Enter(*data);
    EXPECT_EQ(trigger.m_event.state, kRequestRunning);
    EXPECT_EQ(bytes.actionStarted[0], 0);
    EXPECT_EQ(bytes.actionStarted[1], 0);
    EXPECT_FLOAT_EQ(bytes.actionTime, 0.0f);
    EXPECT_EQ(data->ai.holdFlagActive, 1);
    EXPECT_EQ(data->m_eventHold, 1);
    const ARMY_BTL_STATE_ARG arg{data.get(), 1.0f / 60.0f};
    int32_t next = kArmyStateEvent;
    for (int frame = 0; frame < 10 && next == kArmyStateEvent; ++frame) next = event->Update(arg);
    EXPECT_EQ(next, kArmyStateMain);
    EXPECT_EQ(trigger.m_event.state, kRequestDone);
    EXPECT_EQ(world.GetCheckAreas().GetAreaCount(), 0u);  // rebuilt from the map as the event left it
    data->m_result = kArmyResultPlayerDown;
    // An event that ended on a black screen fades back in with the camera set afresh.
    varo::FADE_SLOT_SET fades{};
    varo::FADE_SLOT_SET* previousFades = varo::GetFadeSlotSet();
    varo::SetFadeSlotSet(&fades);
    SetScreenFadeAtOnce(true);
    ASSERT_TRUE(IsScreenFadedOut());
    world.GetCameraValues().cameraReset = 0;
    event->Exit(*data);
    EXPECT_FALSE(IsScreenFadedOut());
    EXPECT_EQ(world.GetCameraValues().cameraReset, 1);
    EXPECT_EQ(data->ai.holdFlagActive, 0);
    EXPECT_EQ(data->m_eventHold, 0);
    EXPECT_EQ(data->m_eventReturned, 1);
    varo::SetFadeSlotSet(previousFades);
    trigger.m_event = EventRequest{};
    SetScnGameWorld(previousWorld);
}

// A second creation gives the first block back before it makes the next: nothing of the first
// stays allocated, and the manager holds the new block.
// Who holds the game, by state: the briefing and the menu hold it for their menu, the fight once
// its first frame let the army run; the machine not started, the fight before that first frame,
// and every other state hold nothing. The field reads the running battle's mode through its view,
// 0 between battles.
TEST(ArmyBattleStatesTest, TheControlModeFollowsTheStateAndTheFightsStart) {
    struct Case {
        uint32_t state;
        uint8_t running;
        uint8_t mode;
    };
    static constexpr Case kCases[] = {
        {kArmyStateBriefing, 0, kArmyControlMenu}, {kArmyStateMenu, 1, kArmyControlMenu},
        {kArmyStateMain, 1, kArmyControlBattle},   {kArmyStateMain, 0, kArmyControlNone},
        {kArmyStateStart, 0, kArmyControlNone},    {kArmyStateEvent, 1, kArmyControlNone},
        {kArmyStateResult, 1, kArmyControlNone},   {kArmyStateEndEvent, 1, kArmyControlNone},
        {kArmyStateEnd, 1, kArmyControlNone},      {kArmyStateNone, 1, kArmyControlNone},
    };
    const IArmyBattleView* view = Seam<IArmyBattleView>::Get();
    ASSERT_NE(view, nullptr);
    CArmyBattleManager& manager = GetArmyBattleManager();
    CArmyBattleData* const previous = manager.m_pData;
    manager.m_pData = nullptr;
    EXPECT_EQ(view->GetControlMode(), kArmyControlNone);
    auto data = std::make_unique<CArmyBattleData>();
    manager.m_pData = data.get();
    data->currentState = kArmyStateBriefing;
    EXPECT_EQ(view->GetControlMode(), kArmyControlNone);  // the scene has not started the machine
    for (const Case& c : kCases) {
        data->currentState = c.state;
        data->m_pState = GetArmyBattleState(c.state);
        data->m_battleRunning = c.running;
        EXPECT_EQ(view->GetControlMode(), c.mode) << "state " << c.state << " running " << int(c.running);
    }
    manager.m_pData = previous;
}

TEST(ArmyBattleDataTest, ASecondCreationReleasesTheFirstBlock) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc};
    ASSERT_TRUE(CreateArmyBattleData());
    const auto live = alloc.LiveBlocks();
    GetArmyBattleManager().m_pData->m_result = kArmyResultCleared;  // marks the first block
    ASSERT_TRUE(CreateArmyBattleData());
    EXPECT_EQ(alloc.LiveBlocks(), live);
    EXPECT_EQ(GetArmyBattleManager().m_pData->m_result, kArmyResultRunning);
    ReleaseArmyBattleData();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace vesk
