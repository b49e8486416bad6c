#include "game/army/army_battle_states.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/pipeline/screen_fade.h"
#include "game/army/army_battle_manager.h"
#include "game/data/events/event_data_config.h"
#include "game/effect/screen_fades.h"
#include "game/system/seam.h"
#include "game/world/army_battle_view.h"
#include "game/world/game_world.h"
#include "game/world/info_queue.h"
#include "game/world/map/check_areas.h"
#include "game/world/party/player_control.h"
#include "game/world/scene_state_trg.h"
#include "game/world/world_scene_state.h"
#include "tests/game/field/world_fixture.h"
#include "tests/support/peek/game/world/map/check_areas_peek.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;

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

// The player's lock by state: the briefing's and the menu's screens hold it while they are up
// and give it back; the fight's first frame lets it go with the lock-lost byte; the fight's end
// marks the lock lost and puts the screen tint back to idle, and the closing sequence clears the
// mark again.
TEST(ArmyBattleStatesTest, TheLockBytesAndTheScreenTintFollowTheStates) {
    CScnGameWorld world;
    CScnGameWorld* previousWorld = SetScnGameWorld(&world);
    auto data = std::make_unique<CArmyBattleData>();
    PlayerControl& control = GetPlayerControl();
    const PlayerControl kept = control;
    for (uint32_t number : {kArmyStateBriefing, kArmyStateMenu}) {
        control.justLocked = 1;
        IArmyBattleState* state = GetArmyBattleState(number);
        state->Enter(*data);
        EXPECT_EQ(control.lock, 1) << number;
        EXPECT_EQ(control.justLocked, 0) << number;
        state->Exit(*data);
        EXPECT_EQ(control.lock, 0) << number;
    }
    GetScnStateTrg().m_menu = MENU_SCENE_REQUEST{};
    IArmyBattleState* main = GetArmyBattleState(kArmyStateMain);
    control.lock = 1;
    control.lockLost = 1;
    main->Enter(*data);
    main->Update(ARMY_BTL_STATE_ARG{data.get(), 1.0f / 60.0f});
    EXPECT_EQ(control.lock, 0);
    EXPECT_EQ(control.lockLost, 0);
    WORLD_SCREEN_TINT& tint = world.GetSceneState().screenTint;
    tint.fromAlpha = 0.25f;
    tint.progress = 0.5f;
    tint.slot = 2;
    tint.rate = 9.0f;
    control.lock = 1;
    main->Exit(*data);
    EXPECT_EQ(control.lock, 0);
    EXPECT_EQ(control.lockLost, 1);
    EXPECT_TRUE(tint.IsIdle());
    EXPECT_FLOAT_EQ(tint.rate, 2.0f);
    GetArmyBattleState(kArmyStateEnd)->Enter(*data);
    EXPECT_EQ(control.lockLost, 0);
    control = kept;
    SetScnGameWorld(previousWorld);
}

// The start sequence's placement ends the start display the set-up raised.
TEST(ArmyBattleStatesTest, PlacingThePlayerEndsTheStartDisplay) {
    auto data = std::make_unique<CArmyBattleData>();
    GetGlobalDisplayFlags().startDisplay = 1;  // as the set-up left it
    data->m_startTriggerFired = 1;  // no start trigger to queue
    IArmyBattleState* start = GetArmyBattleState(kArmyStateStart);
    start->Enter(*data);
    const ARMY_BTL_STATE_ARG arg{data.get(), 1.0f / 60.0f};
    start->Update(arg);  // nobody loads: the player is placed
    EXPECT_EQ(GetGlobalDisplayFlags().startDisplay, 1);
    start->Update(arg);
    EXPECT_EQ(GetGlobalDisplayFlags().startDisplay, 0);
}

// A general window that stays open until it is closed.
class HeldGeneralWindow final : public CInfoQueueInterface {
public:
    bool IsOpen(INFO_QUEUE_ENTRY&) override { return open; }
    bool KeepShowing(INFO_QUEUE_ENTRY&, bool force) override { return open && !force; }
    bool Show(INFO_QUEUE_ENTRY&, bool) override {
        open = true;
        return true;
    }
    bool Close(INFO_QUEUE_ENTRY&) override { return true; }
    void Release(INFO_QUEUE_ENTRY&) override {}
    bool Accept(const void*, INFO_QUEUE_ENTRY&, bool, bool) override { return true; }
    void* GetEntry(uint32_t index) override { return &slots[index]; }
    void ResetEntry(uint32_t index) override { slots[index] = 0; }
    int slots[kSlotCount] = {};
    bool open = false;
};

class ArmyEventStateTest : public test::WorldFixture {};

// What an army event finds waiting goes (the info window's request only when its owner lets
// it), the listener named for the field is dropped; an event played in the field marks the event
// display until its scripts are done; the message it leaves on the general window is waited for
// before the request is done; its end sets the event-camera mark.
TEST_F(ArmyEventStateTest, AFieldEventDropsWhatWaitedMarksTheDisplayAndWaitsForItsMessage) {
    EventEnvRecord record{};
    record.eventId = static_cast<int32_t>("ev_army_field"_h);
    record.strings[0] = "ev_army_field";
    record.value3 = 1;  // plays in the field
    auto* table = TableOf<GDSEventEnvConfig>(GameDataSlot::EventEnvConfig);
    Install(table, table->m_events, {record});
    struct Owner {
        bool lets = false;
        static bool Cancel(void* self, uint32_t) { return static_cast<Owner*>(self)->lets; }
    } owner;
    WORLD_SCENE_STATE& bytes = world->GetSceneState();
    CheckAreaEntry contact;
    contact.id = 3;
    ASSERT_TRUE(world->GetCheckAreas().AddContact(contact));
    world->GetCheckAreas().Walk({}, [](uint32_t, uint32_t, uint32_t, uint32_t) { return 0u; }, 0, false);
    ASSERT_NE(vesk::CheckAreaTrackerPeek::GetPendingTrigger(world->GetCheckAreas()).kind, 0);
    HeldGeneralWindow window;
    InfoQueue& general = world->GetInfoQueue(kInfoQueueGeneralWindow);
    BindInfoQueueHandler(general, &window);
    auto data = std::make_unique<CArmyBattleData>();
    data->previousState = kArmyStateMain;
    CScnStateTrg& trigger = GetScnStateTrg();
    IArmyBattleState* event = GetArmyBattleState(kArmyStateEvent);
    for (bool lets : {false, true}) {
        owner.lets = lets;
        bytes.pendingInfoWindow = {&Owner::Cancel, &owner, 5};
        world->SetEventListenerObject(0x1234);
        trigger.m_event.state = kRequestWaiting;
        trigger.m_event.eventId = "ev_army_field"_h;
        event->Enter(*data);
        EXPECT_EQ(bytes.pendingInfoWindow.IsPending(), !lets);
    }
    EXPECT_EQ(vesk::CheckAreaTrackerPeek::GetPendingTrigger(world->GetCheckAreas()).kind, 0);
    EXPECT_EQ(world->GetEventListenerObject(), 0u);
    GLOBAL_DISPLAY_FLAGS& display = GetGlobalDisplayFlags();
    display.eventDisplayWord = 7;
    const ARMY_BTL_STATE_ARG arg{data.get(), 1.0f / 60.0f};
    EXPECT_EQ(event->Update(arg), kArmyStateEvent);  // no event scene: ready at once
    EXPECT_EQ(display.eventDisplay, 1);
    EXPECT_EQ(display.eventDisplayWord, 0u);
    int message = 1;
    ASSERT_NE(PushInfoMessage(general, 0, &message, 0), 0u);
    for (int frame = 0; frame < 6; ++frame) EXPECT_EQ(event->Update(arg), kArmyStateEvent);
    EXPECT_EQ(trigger.m_event.state, kRequestRunning);  // the message still shows
    EXPECT_EQ(display.eventDisplay, 1);
    window.open = false;
    int32_t next = kArmyStateEvent;
    for (int frame = 0; frame < 6 && next == kArmyStateEvent; ++frame) next = event->Update(arg);
    EXPECT_EQ(next, kArmyStateMain);
    EXPECT_EQ(trigger.m_event.state, kRequestDone);
    EXPECT_EQ(display.eventDisplay, 0);
    bytes.eventCameraMark = 0;
    event->Exit(*data);
    EXPECT_EQ(bytes.eventCameraMark, 1);
    BindInfoQueueHandler(general, nullptr);
    trigger.m_event = EventRequest{};
}

TEST(ArmyBattleDataTest, ASecondCreationReleasesTheFirstBlock) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc};
    GetGlobalDisplayFlags().startDisplay = 0;
    ASSERT_TRUE(CreateArmyBattleData());
    EXPECT_EQ(GetGlobalDisplayFlags().startDisplay, 1);  // up until the player is placed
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
