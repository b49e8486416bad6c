// The funya manager's scene hooks and its command system: the busy test and the appearance
// lock, the hold of every unit, the leaders' appear command with "RESET", hold and release
// requests worked off by the next frame step in push order, the 512-record request list, the
// command list and the unit task queues (priority order, duplicates, eight per unit, the suspend
// flag, delays), the reset at a field's end, and the control-flag word.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/battle/battle_manager.h"
#include "game/data/events/event_condition.h"
#include "game/data/limit_config.h"
#include "game/funya/funya_manager.h"
#include "game/funya/funya_support.h"
#include "game/save/flags/funya_ctrl_flags.h"
#include "tests/game/funya/funya_fixture.h"
#include "tests/support/condition_text.h"
#include "tests/support/peek/game/funya/funya_chara_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

class FunyaManagerTest : public test::FunyaFixture {
protected:
    // Two squads: slot 1 with two followers, slot 2 alone; the world's party leader object.
    void MakeSquads() {
        first = PlaceSquad(1, 2);
        second = PlaceSquad(2, 0);
        funya->UpdatePartyFunyaSquads(false);
        world->GetFieldPartySlot(0).objectHandle = 0x00070003u;
    }
    FUNYA_CHARA& CharaOf(uint32_t unit) { return *funya->GetCharaManager().GetChara(GetFunyaUnit(unit)->charaHandle); }
    void Step() { funya->UpdateFunyaManager(FUNYA_FRAME_CTX{1, 1.0f / 30.0f}); }

    CharaHandle first;
    CharaHandle second;
};

TEST_F(FunyaManagerTest, UnitsAreBusyWhileACharacterIsAskedToAppearUnlessTheAppearanceIsLocked) {
    MakeSquads();
    EXPECT_FALSE(funya->IsAnyFunyaUnitBusy());
    CharaOf(funya->GetSquad(1)->members[2]).m_showState = kFunyaShowRequested;
    EXPECT_TRUE(funya->IsAnyFunyaUnitBusy());
    funya->SetAppearanceLocked(true);
    EXPECT_FALSE(funya->IsAnyFunyaUnitBusy());
    funya->UpdatePartyFunyaSquads(false);  // the synchronisation lifts the lock
    EXPECT_TRUE(funya->IsAnyFunyaUnitBusy());
}

TEST_F(FunyaManagerTest, HoldStopsAndHidesEveryUnit) {
    MakeSquads();
    for (uint32_t member : {funya->GetSquad(1)->members[0], funya->GetSquad(1)->members[1], funya->GetSquad(2)->members[0]}) {
        GetFunyaUnit(member)->called = GetFunyaUnit(member)->present = 1;
        CharaOf(member).m_active = 1;
        CharaOf(member).m_showState = kFunyaShown;
    }
    funya->HoldFunyaUnits();
    for (uint32_t member : {funya->GetSquad(1)->members[0], funya->GetSquad(1)->members[1], funya->GetSquad(2)->members[0]}) {
        EXPECT_EQ(GetFunyaUnit(member)->called, 0);
        EXPECT_EQ(GetFunyaUnit(member)->present, 0);
        EXPECT_EQ(CharaOf(member).m_active, 0);
        EXPECT_EQ(CharaOf(member).m_showState, kFunyaHideRequested);
    }
}

// The squads' status step of the frame runs every squad unit's timers down and alternates each
// present leader's support blink: set for its blink interval, clear for one second. A leaving unit
// runs down only its squad motion time (and comes back when it has run out); the blink and refresh
// wait while a unit is not present.
TEST_F(FunyaManagerTest, TheFrameRunsTheUnitsTimersDownAndBlinksEachPresentLeader) {
    MakeSquads();
    FUNYA_UNIT& leader = *GetFunyaUnit(LeaderOf(first));
    FUNYA_UNIT& follower = *GetFunyaUnit(funya->GetSquad(1)->members[1]);
    FUNYA_UNIT& away = *GetFunyaUnit(LeaderOf(second));
    ASSERT_EQ(leader.blinkFlag, 1);  // set-up starts the blink on
    leader.present = 1;
    leader.blinkInterval = leader.blinkTimer = 0.5f;
    leader.supportCooldown = leader.autoSupportCooldown = 1.0f;
    follower.present = 0;
    follower.orderCooldown = follower.refreshCooldown = follower.blinkTimer = 1.0f;
    away.leaving = 1;
    away.present = 1;
    away.motionTime = away.supportCooldown = away.blinkTimer = 1.0f;

    const float dt = 1.0f / 30.0f;
    int frames = 0;
    while (leader.blinkFlag != 0 && frames < 60) {
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames, 15, 1);  // 0.5 s on (the timer may end a rounding above 0)
    EXPECT_FLOAT_EQ(leader.blinkTimer, 1.0f);
    const int onFrames = frames;
    while (leader.blinkFlag == 0 && frames < 120) {
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames - onFrames, 30, 1);  // then 1.0 s off
    EXPECT_FLOAT_EQ(leader.blinkTimer, 0.5f);
    EXPECT_LE(leader.supportCooldown, 0.0f);
    EXPECT_GT(leader.supportCooldown, -dt);  // stops once at or below 0
    EXPECT_LE(leader.autoSupportCooldown, 0.0f);

    EXPECT_LE(follower.orderCooldown, 0.0f);
    EXPECT_FLOAT_EQ(follower.refreshCooldown, 1.0f);  // not present
    EXPECT_FLOAT_EQ(follower.blinkTimer, 1.0f);
    EXPECT_LE(away.motionTime, 0.0f);
    // Leaving, only its motion time ran; once that ran out the think step brought it back, and its
    // other timers have run since then only.
    EXPECT_EQ(away.leaving, 0);
    EXPECT_LT(away.supportCooldown, 1.0f);
    EXPECT_GT(away.supportCooldown, 1.0f - (frames - 29) * dt);
}

// An order runs its time in the squads' status step; once past its duration it ends, and the
// ordered squad's leader waits the order cooldown of 10 s. An order without a duration stays.
TEST_F(FunyaManagerTest, AnOrderEndsPastItsDurationAndItsLeaderWaitsTenSeconds) {
    MakeSquads();
    FUNYA_UNIT& leader = *GetFunyaUnit(LeaderOf(first));
    FUNYA_SUPPORT_REQ request;
    request.slot = 1;
    request.value = 77;
    request.time = 0.09f;
    ASSERT_TRUE(funya->FindFunyaSupportSquad(request));
    ASSERT_EQ(funya->GetOrderState().orderedSlot, 1);
    leader.orderCooldown = 0.0f;
    for (int i = 0; i < 2; ++i) Step();
    EXPECT_EQ(funya->GetOrderState().orderedSlot, 1);  // 2/30 s: not yet past 0.09 s
    Step();
    EXPECT_EQ(funya->GetOrderState().orderedSlot, 0);
    EXPECT_FLOAT_EQ(leader.orderCooldown, 10.0f - 1.0f / 30.0f);  // the same step's timers already ran

    request.time = -1.0f;
    ASSERT_TRUE(funya->FindFunyaSupportSquad(request));
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_EQ(funya->GetOrderState().orderedSlot, 1);
    EXPECT_NEAR(funya->GetOrderState().orderTime, 1.0f, 1e-4f);
    funya->CancelFunyaOrder(0.0f, false);
}

TEST_F(FunyaManagerTest, EachLeaderIsSentTheAppearCommandWithItsResetValueOnce) {
    MakeSquads();
    const uint32_t leaders[2] = {LeaderOf(first), LeaderOf(second)};
    GetFunyaUnit(leaders[1])->followTarget = FUNYA_TARGET{leaders[0], kFunyaTargetUnit};
    funya->ResetFunyaSquadActions(1);
    funya->ResetFunyaSquadActions(1);  // the same command again is not listed twice
    FUNYA_CMD_CTX& context = funya->GetCommandContext();
    EXPECT_EQ(CountFunyaCommands(context), 2u);
    const FUNYA_CMD* command = FindFunyaCommand(context, kFunyaCmdAppear, leaders[0]);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->flag, 1);
    EXPECT_EQ(command->target, (FUNYA_TARGET{0x00070003u, kFunyaTargetFieldObject}));  // the party leader
    EXPECT_EQ(GetCmdParamInt(command->params, "RESET"_h), 1);
    EXPECT_EQ(command->params.entries[0].set, kFunyaCmdParamInt);
    ASSERT_NE(FindFunyaCommand(context, kFunyaCmdAppear, leaders[1]), nullptr);
    EXPECT_EQ(FindFunyaCommand(context, kFunyaCmdAppear, leaders[1])->target.value, leaders[0]);  // its own target
    EXPECT_EQ(FindFunyaCommand(context, kFunyaCmdAppear, funya->GetSquad(1)->members[1]), nullptr);  // leaders only
    const FUNYA_TASK_SLOT* slot = GetFunyaTaskSlot(context, leaders[0]);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->tasks[slot->head].task, kFunyaTaskFollow);
    EXPECT_EQ(slot->tasks[slot->head].target.value, 0x00070003u);  // the follow task took the target

    // The next step turns the command into the appear task, which goes ahead of the follow task
    // and (with no appearance behaviour yet) ends at once; one task runs per unit and frame, and
    // following never ends.
    Step();
    EXPECT_EQ(CountFunyaCommands(context), 0u);
    EXPECT_FALSE(HasFunyaTask(context, leaders[0], kFunyaTaskAppear));
    EXPECT_EQ(GetFunyaHeadTask(context, leaders[0]), kFunyaTaskFollow);
    Step();
    EXPECT_EQ(GetFunyaHeadTask(context, leaders[0]), kFunyaTaskFollow);
}

TEST_F(FunyaManagerTest, HoldAndReleaseRequestsReachEveryLeaderInTheNextStepInPushOrder) {
    MakeSquads();
    const uint32_t leader = LeaderOf(first);
    const uint32_t follower = funya->GetSquad(1)->members[1];
    ASSERT_TRUE(funya->QueueFunyaSceneRequest(1, 0));
    EXPECT_EQ(funya->GetRequests().At(0).kind, kFunyaRequestHold);
    EXPECT_EQ(funya->GetRequests().At(0).payload[0], 1);  // {hold 1, release 0}: the value 1
    EXPECT_EQ(GetFunyaUnit(leader)->hold, 0);  // nothing before the step
    Step();
    EXPECT_EQ(funya->GetRequests().GetCount(), 0u);
    EXPECT_EQ(GetFunyaUnit(leader)->hold, 1);
    EXPECT_EQ(GetFunyaUnit(LeaderOf(second))->hold, 1);
    EXPECT_EQ(GetFunyaUnit(follower)->hold, 0);
    // The automatic support timer starts at 10 s and runs in the same step.
    EXPECT_FLOAT_EQ(funya->GetOrderState().autoSupportTimer, 10.0f - 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(funya->GetOrderState().orderDuration, -1.0f);

    ASSERT_TRUE(funya->QueueFunyaSceneRequest(0, 0));  // release: the value 256
    EXPECT_EQ(funya->GetRequests().At(0).payload[1], 1);
    ASSERT_TRUE(funya->QueueFunyaSceneRequest(1, 0));
    Step();
    EXPECT_EQ(GetFunyaUnit(leader)->hold, 1);  // released, then held again
    ASSERT_TRUE(funya->QueueFunyaSceneRequest(1, 0));
    ASSERT_TRUE(funya->QueueFunyaSceneRequest(0, 0));
    Step();
    EXPECT_EQ(GetFunyaUnit(leader)->hold, 0);

    // A request for one mode holds nobody outside battle, and every leader while the party fights
    // (the phase status's battle word).
    ASSERT_TRUE(funya->QueueFunyaSceneRequest(1, 2));
    Step();
    EXPECT_EQ(GetFunyaUnit(leader)->hold, 0);
    uint32_t& battleWord = GetGameDataContainer()->phaseStatus.m_battleWord;
    battleWord = 0x51;
    EXPECT_EQ(funya->GetPlayModeValue(), 0x51u);
    ASSERT_TRUE(funya->QueueFunyaSceneRequest(1, 2));
    Step();
    EXPECT_EQ(GetFunyaUnit(leader)->hold, 1);
    ASSERT_TRUE(funya->QueueFunyaSceneRequest(0, 0));
    Step();
    battleWord = 0;
    EXPECT_EQ(GetFunyaUnit(leader)->hold, 0);
    // A request naming a unit that has gone holds nobody either (not every leader).
    FUNYA_HOLD_REQ hold;
    hold.hold = 1;
    ASSERT_TRUE(funya->GetRequests().Push(kFunyaRequestHold, 0x00450003u, hold));
    Step();
    EXPECT_EQ(GetFunyaUnit(leader)->hold, 0);
}

TEST_F(FunyaManagerTest, AnAppearRequestBecomesTheAppearCommandAndThenItsTask) {
    MakeSquads();
    const uint32_t leader = LeaderOf(first);
    FUNYA_APPEAR_REQ appear;
    appear.position[0] = 4.0f;
    appear.yaw = 1.5f;
    appear.direct = 1;
    ASSERT_TRUE(funya->GetRequests().Push(kFunyaRequestAppear, leader, appear));
    ASSERT_TRUE(funya->GetRequests().Push(kFunyaRequestAppear, 0x00450003u, appear));  // gone: nothing
    RunFunyaRequests(*funya);
    FUNYA_CMD_CTX& context = funya->GetCommandContext();
    ASSERT_EQ(CountFunyaCommands(context), 1u);
    const FUNYA_CMD* command = FindFunyaCommand(context, kFunyaCmdAppear, leader);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->target.kind, kFunyaTargetFieldObject);
    EXPECT_FLOAT_EQ(GetCmdParamVector(command->params, "POS"_h).x, 4.0f);
    EXPECT_FLOAT_EQ(GetCmdParamFloat(command->params, "ROT"_h), 1.5f);
    EXPECT_EQ(GetCmdParamInt(command->params, "DIRECT"_h), 1);
    EXPECT_EQ(FindCmdArg(command->params, "CALL"_h), nullptr);
    RunFunyaCommands(context, 0.0f);
    EXPECT_EQ(CountFunyaCommands(context), 0u);
    EXPECT_TRUE(HasFunyaTask(context, leader, kFunyaTaskAppear));
}

TEST_F(FunyaManagerTest, TheRequestListHoldsAtMost512AndIsEmptyAfterTheStep) {
    FunyaRequestList& list = funya->GetRequests();
    for (uint32_t i = 0; i < FunyaRequestList::kCapacity; ++i) ASSERT_TRUE(funya->QueueFunyaSceneRequest(0, 0));
    EXPECT_FALSE(funya->QueueFunyaSceneRequest(1, 0));
    Step();
    EXPECT_EQ(list.GetCount(), 0u);
    // A record still in use at the count refuses the push.
    ASSERT_TRUE(funya->QueueFunyaSceneRequest(1, 0));
    list.At(1).kind = kFunyaRequestHold;
    EXPECT_FALSE(funya->QueueFunyaSceneRequest(1, 0));
    list.At(0).kind = kFunyaRequestNone;
    list.Compact();
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.At(0).kind, kFunyaRequestHold);
    EXPECT_EQ(list.At(1).kind, kFunyaRequestNone);
}

TEST_F(FunyaManagerTest, UnitTasksQueueByPriorityEightPerUnitAndEndOnSuspension) {
    FUNYA_CMD_CTX& context = funya->GetCommandContext();
    const uint32_t unit = funya->CreateFunyaUnit(FUNYA_UNIT_CREATE_INFO{});
    auto issue = [&](int32_t task, uint64_t target, float delay = -1.0f) {
        FUNYA_TASK_REQ request;
        request.task = task;
        request.unit = unit;
        request.target = FUNYA_TARGET{target, target != 0 ? kFunyaTargetUnit : kFunyaTargetNone};
        request.delay = delay;
        return IssueFunyaUnitTask(context, request);
    };
    EXPECT_TRUE(issue(kFunyaTaskFollow, 0));  // priority 0
    EXPECT_TRUE(issue(12, 0));  // class 300 + 10
    EXPECT_TRUE(issue(1, 0));  // 55
    EXPECT_FALSE(issue(1, 0));  // queued with the same target: only its parameters refreshed
    EXPECT_TRUE(issue(1, 7));  // another target: a second entry
    EXPECT_EQ(GetFunyaHeadTask(context, unit), 12);
    const FUNYA_TASK_SLOT& slot = *GetFunyaTaskSlot(context, unit);
    EXPECT_EQ(slot.tasks[slot.tasks[slot.head].next].task, 1);
    for (int32_t task : {13, 14, 17, 18}) EXPECT_TRUE(issue(task, 0));
    EXPECT_FALSE(issue(20, 0));  // a ninth
    EXPECT_FALSE(issue(kFunyaTaskNone, 0));

    // Another unit's handle in the slot: its tasks go, the enabled mark stays.
    const uint32_t stranger = MakeFunyaHandle(0x4444, unit & 0xFFFFu);
    FUNYA_TASK_REQ request;
    request.task = 2;
    request.unit = stranger;
    EXPECT_TRUE(IssueFunyaUnitTask(context, request));
    EXPECT_EQ(GetFunyaHeadTask(context, unit), kFunyaTaskNone);
    EXPECT_EQ(GetFunyaHeadTask(context, stranger), 2);
    EXPECT_EQ(context.slots[unit & 0xFFFFu].tasksEnabled, 1);

    // A delay counts down only while its task is the head; suspension empties every queue.
    context.slots[unit & 0xFFFFu] = FUNYA_TASK_SLOT{};
    context.slots[unit & 0xFFFFu].tasksEnabled = 1;
    EXPECT_TRUE(issue(8, 0, 0.5f));
    RunFunyaUnitTasks(context, 0.3f);
    EXPECT_TRUE(HasFunyaTask(context, unit, 8));
    RunFunyaUnitTasks(context, 0.3f);
    EXPECT_FALSE(HasFunyaTask(context, unit, 8));  // started and, without behaviour, done
    EXPECT_TRUE(issue(1, 0, 0.5f));
    funya->SetTasksSuspended(true);
    RunFunyaUnitTasks(context, 0.0f);
    EXPECT_EQ(GetFunyaHeadTask(context, unit), kFunyaTaskNone);
    // Clearing the tasks keeps the unit's slot, so its tasks run again afterwards.
    funya->SetTasksSuspended(false);
    EXPECT_TRUE(issue(1, 0));
    ASSERT_TRUE(GetFunyaRequestQueue().Push(FUNYA_REQUEST{}));
    funya->ClearFunyaUnitTasks();
    EXPECT_EQ(GetFunyaHeadTask(context, unit), kFunyaTaskNone);
    EXPECT_EQ(GetFunyaRequestQueue().GetCount(), 0u);
    EXPECT_EQ(context.slots[unit & 0xFFFFu].tasksEnabled, 1);
    EXPECT_TRUE(issue(1, 0));
    EXPECT_EQ(GetFunyaHeadTask(context, unit), 1);
}

TEST_F(FunyaManagerTest, CommandsRunInPriorityOrderOnceAndTheEventQueueEmptiesEachStep) {
    FUNYA_CMD_CTX& context = funya->GetCommandContext();
    FUNYA_CMD low;
    low.index = 3;
    low.unit = 1;
    FUNYA_CMD high = low;
    high.unit = 2;
    high.priority = 5;
    EXPECT_TRUE(IssueFunyaCommand(context, low));
    EXPECT_TRUE(IssueFunyaCommand(context, high));  // a higher priority goes first
    EXPECT_FALSE(IssueFunyaCommand(context, low));
    EXPECT_EQ(context.nodes[context.head].cmd.priority, 5);
    for (uint32_t i = 2; i < 256; ++i) {
        low.unit = 100 + i;
        ASSERT_TRUE(IssueFunyaCommand(context, low));
    }
    low.unit = 999;
    EXPECT_FALSE(IssueFunyaCommand(context, low));  // the pool of 256 is taken
    FUNYA_REQUEST event;
    event.kind = 6;
    ASSERT_TRUE(GetFunyaRequestQueue().Push(event));
    Step();
    EXPECT_EQ(CountFunyaCommands(context), 0u);
    EXPECT_EQ(GetFunyaRequestQueue().GetCount(), 0u);
    EXPECT_TRUE(IssueFunyaCommand(context, low));  // the nodes came back
}

TEST_F(FunyaManagerTest, AFieldsEndLeavesNoUnitSquadRequestOrOrder) {
    MakeSquads();
    funya->ResetFunyaSquadActions(1);
    ASSERT_TRUE(funya->QueueFunyaSceneRequest(1, 0));
    FUNYA_REQUEST event;
    ASSERT_TRUE(GetFunyaRequestQueue().Push(event));
    Step();
    funya->SetAppearanceLocked(true);
    funya->SetTasksSuspended(true);
    ASSERT_TRUE(funya->QueueFunyaSceneRequest(1, 0));
    EaActRegistry& registry = funya->GetCharaManager().GetEaSet().GetRegistry();
    ASSERT_NE(registry.InsertKey("funyaCommonAct"_h), nullptr);  // as a loaded visit leaves it
    ASSERT_TRUE(funya->LoadFunyaActData());
    EXPECT_EQ(vesk::FunyaCharaManagerPeek::GetActDataId(funya->GetCharaManager()),
              static_cast<uint32_t>("funyaCommonAct"_h));
    EXPECT_FALSE(funya->LoadFunyaActData());
    ResetFunyaManager();
    EXPECT_EQ(UnitsInUse(), 0u);
    for (uint16_t slot = 1; slot <= kFunyaSquadCount; ++slot) ExpectSquadConsistent(slot);
    EXPECT_EQ(funya->GetRequests().GetCount(), 0u);
    EXPECT_EQ(GetFunyaRequestQueue().GetCount(), 0u);
    EXPECT_EQ(funya->GetCommandContext().suspendTasks, 0);
    EXPECT_EQ(funya->GetCharaManager().m_appearanceLocked, 0);
    EXPECT_EQ(vesk::FunyaCharaManagerPeek::GetActDataId(funya->GetCharaManager()),
              0u);  // the next visit registers it again
    EXPECT_EQ(registry.GetCount(), 0u);
    EXPECT_FLOAT_EQ(funya->GetOrderState().autoSupportTimer, 0.0f);
    // The next visit makes the squads again.
    funya->UpdatePartyFunyaSquads(false);
    EXPECT_EQ(UnitsInUse(), 4u);
}

// The slot pick: every asked bit among 0-4 must be set; the smallest ranking wins, the earlier
// slot on a tie; no bits qualify every slot.
TEST_F(FunyaManagerTest, TheSlotPickTakesTheNearestSlotCarryingEveryAskedBit) {
    EXPECT_EQ(funya->PickFunyaSquadSlotByBits(0), 1u);  // all at -1
    EXPECT_EQ(funya->PickFunyaSquadSlotByBits(25), 0u);
    const struct {
        uint32_t bits;
        float ranking;
    } slots[5] = {{0x19, 4.0f}, {0x18, 1.0f}, {0x1B, 2.5f}, {0x19, 2.5f}, {0x01, 0.5f}};
    for (uint16_t slot = 1; slot <= 5; ++slot) {
        funya->GetFunyaSquadSlot(slot)->stateBits = slots[slot - 1].bits;
        funya->GetFunyaSquadSlot(slot)->ranking = slots[slot - 1].ranking;
    }
    EXPECT_EQ(funya->PickFunyaSquadSlotByBits(25), 3u);  // 3 and 4 tie: the earlier
    EXPECT_EQ(funya->PickFunyaSquadSlotByBits(24), 2u);
    EXPECT_EQ(funya->PickFunyaSquadSlotByBits(1), 5u);
    EXPECT_EQ(funya->PickFunyaSquadSlotByBits(0x20 | 2), 3u);  // bits above 4 are not asked
    EXPECT_EQ(funya->PickFunyaSquadSlotByBits(4), 0u);
}

// The slot records are rebuilt every frame from the held leaders: bit 4 from the step's input,
// bit 1 while the leader may take an order, bit 2 with the order's value and flag for the
// ordered squad, bit 3 once for a started attack request (the mark is taken); a leader not held,
// or one whose character jumps, leaves its record empty. An order past its duration ends with
// the automatic support five seconds away.
TEST_F(FunyaManagerTest, TheSlotRecordsAreRebuiltEachFrameFromTheHeldLeaders) {
    MakeSquads();
    FUNYA_UNIT& leader = *GetFunyaUnit(LeaderOf(first));
    FUNYA_UNIT& other = *GetFunyaUnit(LeaderOf(second));
    leader.hold = other.hold = 1;
    leader.orderCooldown = 0.0f;
    other.orderCooldown = 5.0f;
    leader.attackRequested = 1;
    funya->GetFunyaSquadSlot(3)->stateBits = 0x1F;  // a stale record
    FUNYA_SUPPORT_REQ request;
    request.slot = 1;
    request.value = 0x702;
    request.time = 0.05f;
    request.kind = 20;
    ASSERT_TRUE(funya->FindFunyaSupportSquad(request));
    Step();
    const FUNYA_SQUAD_SLOT& one = *funya->GetFunyaSquadSlot(1);
    EXPECT_EQ(one.stateBits, (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4));
    EXPECT_EQ(one.orderValue, 0x702u);
    EXPECT_EQ(one.orderFlag, 20);
    EXPECT_EQ(leader.attackRequested, 0);
    EXPECT_EQ(funya->GetFunyaSquadSlot(2)->stateBits, 1u << 4);  // waits its order cooldown
    EXPECT_EQ(funya->GetFunyaSquadSlot(2)->orderValue, 0u);
    EXPECT_EQ(funya->GetFunyaSquadSlot(3)->stateBits, 0u);
    EXPECT_FLOAT_EQ(funya->GetFunyaSquadSlot(3)->ranking, -1.0f);

    funya->UpdateFunyaManager(FUNYA_FRAME_CTX{0, 1.0f / 30.0f});  // past the order's 0.05 s, no input flag
    EXPECT_EQ(funya->GetOrderState().orderedSlot, 0);
    EXPECT_FLOAT_EQ(funya->GetOrderState().autoSupportTimer, 5.0f - 1.0f / 30.0f);  // and it runs at once
    EXPECT_EQ(funya->GetFunyaSquadSlot(1)->stateBits, 0u);  // ended this step: cooldown, no order
    EXPECT_EQ(funya->GetFunyaSquadSlot(1)->orderValue, 0u);

    leader.hold = 0;
    leader.orderCooldown = 0.0f;
    CharaOf(other.unitHandle).m_jumpPlayId = 9;
    other.orderCooldown = 0.0f;
    Step();
    EXPECT_EQ(funya->GetFunyaSquadSlot(1)->stateBits, 0u);
    EXPECT_EQ(funya->GetFunyaSquadSlot(2)->stateBits, 0u);
}

// A unit engaged with a battle character leaves that mode once its first battle timer runs out;
// a hit-away unit counts into the character's engaged counters of its element, and a second
// blow marks the element; a member's second blow ends with its leader's.
TEST_F(FunyaManagerTest, BattleModesCountIntoTheEngagedCharactersCounters) {
    MakeSquads();
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* previous = SetBattleManager(battle.get());
    BtlCharaWork& foe = battle->m_charas[4];
    foe.inUse = 0x10004u;
    foe.active = 1;
    FUNYA_UNIT& leader = *GetFunyaUnit(LeaderOf(first));
    FUNYA_UNIT& member = *GetFunyaUnit(funya->GetSquad(1)->members[1]);
    FUNYA_UNIT& engaged = *GetFunyaUnit(funya->GetSquad(1)->members[2]);
    leader.element = member.element = 2;
    leader.battleMode = member.battleMode = 4;
    leader.engagedChara = member.engagedChara = foe.inUse;
    leader.blows[1] = 1;
    leader.battleTimers[1] = 0.05f;
    member.blows[1] = 1;
    engaged.battleMode = 1;
    engaged.engagedChara = foe.inUse;
    engaged.battleTimers[0] = 0.02f;
    engaged.battleCounter = 3;
    Step();
    EXPECT_EQ(foe.funyaCounters.engaged[2], 2);
    EXPECT_EQ(foe.funyaCounters.engagedTotal, 2);
    EXPECT_EQ(foe.funyaCounters.blowMarks[2], 1);
    EXPECT_EQ(engaged.battleMode, 0);
    EXPECT_EQ(engaged.engagedChara, 0u);
    EXPECT_EQ(engaged.battleCounter, 0);
    EXPECT_EQ(member.blows[1], 1);
    Step();  // the leader's second blow ends; the counters start again from nothing
    EXPECT_EQ(leader.blows[1], 0);
    EXPECT_EQ(member.blows[1], 0);
    EXPECT_EQ(foe.funyaCounters.engagedTotal, 2);
    SetBattleManager(previous);
}

// The event state's combat clear empties the absorb records and the weapon list.
TEST_F(FunyaManagerTest, TheCombatClearResetsTheAbsorbRecords) {
    FUNYA_ABSORB& record = funya->GetAbsorbs().records[3];
    record.unitHandle = 0x10003u;
    record.state = 4;  // a lost shot
    funya->ClearFunyaCombatState();
    EXPECT_EQ(record.unitHandle, 0u);
    EXPECT_EQ(record.state, kFunyaAbsorbFree);
}

// ---- control flags ----

class CtrlFlagTest : public test::WorldFixture {
protected:
    void TearDown() override {
        GDSCommonLimitConfig& limits = GetGameDataContainer()->CommonLimitConfig;
        limits.m_charaCtrls.Clear();
        limits.m_charaCtrlData.Clear();
        limits.ClearLoaded();
        SetFunyaCtrlFlagWord(0);
        WorldFixture::TearDown();
    }
    const ConditionBuffer* Condition(bool holds) {
        std::string& text = m_texts.emplace_back(test::ConditionTextPushing(holds ? 1 : 0));
        return DecodeConditionText(text.data(), text.data());
    }
    // Records {id, first, count} over conditions {kind, holds}.
    void Install(std::vector<LimitRangeRecord> records, const std::vector<std::pair<uint8_t, bool>>& entries) {
        GDSCommonLimitConfig& limits = GetGameDataContainer()->CommonLimitConfig;
        std::vector<LimitConditionEntry> data;
        for (const auto& [kind, holds] : entries) data.push_back({kind, Condition(holds)});
        WorldFixture::Install(&limits, limits.m_charaCtrlData, std::move(data));
        WorldFixture::Install(&limits, limits.m_charaCtrls, std::move(records));
    }

private:
    std::deque<std::string> m_texts;  // the conditions are decoded in place
};

TEST_F(CtrlFlagTest, EachRecordWithAHoldingPermitLocksItsFeature) {
    SetFunyaCtrlFlagWord(0xFFFFFFFFu);
    EXPECT_EQ(UpdateCtrlFlag(), 0u);  // no table: nothing locked, the old word gone
    Install(
        {
            {0, 0, 1},  // holds: bit 0
            {1, 1, 2},  // the second entry holds: bits 1 and 2
            {2, 1, 1},  // a failing entry: id 1 still set bit 2
            {6, 3, 1},  // kind 0 restricts only: not a lock
            {9, 4, 1},  // holds: bit 9
            {16, 4, 1},  // bit 16
            {17, 4, 1},  // beyond the ids read
            {12, 9, 1},  // a run outside the condition list
            {8, 2, 4},  // a run past the list's end: nothing, though its first entry holds
        },
        {{1, true}, {1, false}, {1, true}, {0, true}, {1, true}});
    EXPECT_EQ(UpdateCtrlFlag(), 0x1u | 0x6u | (1u << 9) | (1u << 16));
    EXPECT_EQ(GetFunyaCtrlFlagWord(), 0x10207u);
    EXPECT_EQ(GetCtrlFlagMask(1), 0x6u);
    EXPECT_EQ(GetCtrlFlagMask(17), 0u);
}

}  // namespace
}  // namespace vesk
