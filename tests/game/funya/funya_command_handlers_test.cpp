// What funya requests and commands turn into: the request kinds for squad motions, squad orders
// and walks; each command's unit check and the task it queues with its priority and delay; the
// knock-over's shared self-action timer, the strong blow's resistance, the leave-and-return pair,
// the attack response's order fields and motion, the end of walks and the hit away's reset; and
// the events that pick units for blows, the battle's end and the mimicry of an order; and the
// first unit tasks: following, the upward hop, appearing and vanishing, the leader's call; and
// squads called back from afar by the sequence command.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/data/battle/battle_global_param.h"
#include "game/funya/funya_manager.h"
#include "game/save/game_data_container.h"
#include "game/save/play_data.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/game/event/seq_command_harness.h"
#include "tests/game/funya/funya_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

// These tests drive a three-unit squad in two separate stages. Running commands only queues tasks
// on the units, and those tasks do nothing until RunFunyaUnitTasks is called. That gap lets a test
// look at a queued task's target, priority, delay and parameters before it acts.
class FunyaCommandHandlersTest : public test::FunyaFixture {
protected:
    void SetUp() override {
        FunyaFixture::SetUp();
        // The second argument counts the followers alone, so this squad has three members with the
        // leader first. The handles are read after the party update, and tests that place further
        // squads call the update again before they look them up.
        squad = PlaceSquad(1, 2);
        funya->UpdatePartyFunyaSquads(false);
        leader = funya->GetSquad(1)->members[0];
        member = funya->GetSquad(1)->members[1];
        other = funya->GetSquad(1)->members[2];
        // The last member is checked because a fatal failure in SetUp keeps gtest from running the
        // test body, so no test dereferences a missing unit.
        ASSERT_NE(GetFunyaUnit(other), nullptr);
    }
    // Handed out by reference, so state kept in the context, such as selfActTimer, carries over
    // from one command to the next within a test.
    FUNYA_CMD_CTX& Context() { return funya->GetCommandContext(); }
    // Sets only the command number and the unit. Target and parameters keep their defaults until
    // the test fills them, so a test that leaves out a key exercises the handler's behaviour
    // without it.
    FUNYA_CMD Command(int32_t index, uint32_t unit) {
        FUNYA_CMD command;
        command.index = index;
        command.unit = unit;
        return command;
    }
    // Lists the command and works the command list off.
    void Run(const FUNYA_CMD& command) {
        // Listing succeeds even for commands whose handler later refuses them, such as one with a
        // stale unit handle. A refusal therefore shows up as a missing task and not as a failure
        // here. A fatal failure here leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(IssueFunyaCommand(Context(), command));
        RunFunyaCommands(Context(), 0.0f);
    }
    // Gives the first entry in use with this task, or null both when the unit has no slot and when
    // the task is not there. The pointer leads into the slot itself, so read it before the tasks
    // are cleared or run.
    const FUNYA_TASK* Queued(uint32_t unit, int32_t task) {
        FUNYA_TASK_SLOT* slot = GetFunyaTaskSlot(Context(), unit);
        if (slot == nullptr) return nullptr;
        for (const FUNYA_TASK& queued : slot->tasks) {
            if (queued.inUse != 0 && queued.task == task) return &queued;
        }
        return nullptr;
    }
    uint32_t TaskCount(uint32_t unit) {
        FUNYA_TASK_SLOT* slot = GetFunyaTaskSlot(Context(), unit);
        uint32_t count = 0;
        if (slot != nullptr) {
            // Adding up inUse gives a count because an entry in use holds 1 and a free one 0.
            for (const FUNYA_TASK& queued : slot->tasks) count += queued.inUse;
        }
        return count;
    }
    // Empties the queue only. The unit record keeps its fields, so flags like hold or present must
    // be put back by hand between the steps of a test.
    void ClearTasks(uint32_t unit) {
        if (FUNYA_TASK_SLOT* slot = GetFunyaTaskSlot(Context(), unit)) FreeFunyaTasks(*slot);
    }
    // Two lookups are chained: the unit's charaHandle finds the character, and the character's own
    // m_charaHandle finds the map object. Neither step checks for null, so the unit must be alive
    // and have a character.
    MapObject* ObjectOf(uint32_t unit) {
        const FUNYA_CHARA* chara = funya->GetCharaManager().GetChara(GetFunyaUnit(unit)->charaHandle);
        return world->GetMapObjects().FindMapObjectByHandle(chara->m_charaHandle);
    }

    CharaHandle squad;
    // Units are held as handles and not as pointers, and each use looks the record up again. The
    // low 16 bits pick the task slot and the upper bits tell one holder of that slot from another.
    uint32_t leader = 0;
    uint32_t member = 0;
    uint32_t other = 0;
};

// Every row runs the same command twice on one unit. The first run checks what gets queued, the
// second what a repeat with a new target does to the task already waiting.
TEST_F(FunyaCommandHandlersTest, PlainCommandsQueueTheirTaskWithTheirDelayForALiveUnitOnly) {
    struct Row {
        int32_t command;
        int32_t order;
        int32_t task;
        // True where the command hands its "DELAY" on to the task. The other tasks ignore the 0.25
        // they were given and keep -1.0.
        bool delayed;
        // True where a repeat overwrites the waiting task's target instead of leaving it alone.
        bool update;
    };
    // Command 1 has two rows because "ORDER" decides its task: 1 queues the ordered command, 0 the
    // technique.
    const Row rows[] = {
        {0, 0, kFunyaTaskAttackRequest, false, false}, {1, 1, kFunyaTaskOrderedCmd, true, false},
        {1, 0, kFunyaTaskTechnique, true, false},      {2, 0, kFunyaTaskRangedOrLeap, false, false},
        {5, 0, kFunyaTaskSurprise, true, false},       {8, 0, kFunyaTaskHeight, true, false},
        {9, 0, kFunyaTaskPlayMotion, true, false},     {10, 0, kFunyaTaskAppear, true, false},
        {11, 0, kFunyaTaskDisappear, true, false},     {12, 0, kFunyaTaskCall, false, false},
        {13, 0, kFunyaTaskClearCall, false, false},    {16, 0, kFunyaTaskDeath, false, false},
        {18, 0, kFunyaTaskSquadMotion, false, false},  {24, 0, kFunyaTaskPlayAct, true, true},
    };
    for (const Row& row : rows) {
        // All rows share one unit, so the count of exactly one task below depends on starting from
        // an empty queue.
        ClearTasks(member);
        FUNYA_CMD command = Command(row.command, member);
        command.target = FUNYA_TARGET{0x1234, kFunyaTargetBattleChara};
        SetCmdParamFloat(command.params, "DELAY"_h, 0.25f);
        SetKeyedSlot12(command.params, "ORDER"_h, row.order);
        Run(command);
        const FUNYA_TASK* task = Queued(member, row.task);
        ASSERT_NE(task, nullptr) << "command " << row.command;
        EXPECT_EQ(TaskCount(member), 1u) << "command " << row.command;
        EXPECT_EQ(task->target, command.target) << "command " << row.command;
        EXPECT_EQ(GetCmdParamInt(task->params, "ORDER"_h), row.order);
        EXPECT_FLOAT_EQ(task->delay, row.delayed ? 0.25f : -1.0f) << "command " << row.command;
        // The update rows replace a queued task's target in place.
        command.target.value = 0x5678;
        Run(command);
        // Queued returns the first match, so 0x1234 means that the task from the first run still
        // stands with its old target.
        EXPECT_EQ(Queued(member, row.task)->target.value, row.update ? 0x5678u : 0x1234u) << "command " << row.command;
    }
    // A stale handle in the member's slot leaves its tasks alone; command 7 queues nothing.
    const uint32_t stale = MakeFunyaHandle(0x4321, member & 0xFFFFu);
    Run(Command(10, stale));
    Run(Command(7, member));
    // The one task left comes from the last row, whose second run updated it in place. Neither the
    // stale command nor command 7 has added to it or removed it.
    EXPECT_EQ(TaskCount(member), 1u);
    EXPECT_EQ(GetFunyaTaskSlot(Context(), member)->unitHandle, member);
}

// A knock-over can be refused for several reasons, so each step below sets up one of them and
// takes back the one before, leaving no doubt about which check refused.
TEST_F(FunyaCommandHandlersTest, KnockOversHonourHoldDistanceHeadTaskAndTheSharedSelfActionTimer) {
    FUNYA_CMD self = Command(kFunyaCmdKnockOver, member);
    // "SELF" puts the knock-over under the timer in the command context. That timer belongs to all
    // units together, which is why the member's knock-over blocks the one for another unit.
    SetKeyedSlot12(self.params, "SELF"_h, 1);
    Run(self);  // the timer never ran: allowed at once
    self.unit = other;
    Run(self);  // the same frame: the timer has just been restarted
    EXPECT_NE(Queued(member, kFunyaTaskKnockOver), nullptr);
    EXPECT_EQ(Queued(other, kFunyaTaskKnockOver), nullptr);
    // The restarted timer lies anywhere from 2 to 4, so the test checks the range and not one
    // value.
    EXPECT_GE(Context().selfActTimer, 2.0f);
    EXPECT_LE(Context().selfActTimer, 4.0f);
    // 4.1 is more than the longest restart of 4, so the timer has run out whichever value it was
    // given.
    TickSelfActTimer(Context(), 4.1f);
    Run(self);
    EXPECT_NE(Queued(other, kFunyaTaskKnockOver), nullptr);

    // From here on the commands carry no "SELF", so the refusals below do not come from the timer.
    GetFunyaUnit(leader)->hold = 1;
    Run(Command(kFunyaCmdKnockOver, leader));
    EXPECT_EQ(Queued(leader, kFunyaTaskKnockOver), nullptr);
    // Released again so that the next refusal is due to the distance and not to the hold.
    GetFunyaUnit(leader)->hold = 0;
    FUNYA_CMD far = Command(kFunyaCmdKnockOver, leader);
    SetCmdParamFloat(far.params, "DIST"_h, 1.0f);
    Run(far);
    EXPECT_EQ(Queued(leader, kFunyaTaskKnockOver), nullptr);
    // The walk is queued directly, without a command, which makes it the leader's head task. The
    // knock-over that follows has no "DIST" and the hold is off, so the walk is what refuses it.
    FUNYA_TASK_REQ walk;
    walk.task = kFunyaTaskWalk;
    walk.unit = leader;
    ASSERT_TRUE(IssueFunyaUnitTask(Context(), walk));
    Run(Command(kFunyaCmdKnockOver, leader));
    EXPECT_EQ(Queued(leader, kFunyaTaskKnockOver), nullptr);
}

TEST_F(FunyaCommandHandlersTest, AStrongBlowSparesAUnitThatWhollyResistsItsElement) {
    FUNYA_UNIT& unit = *GetFunyaUnit(member);
    // Resistances start at entry 11, one for each element, and the unit's own value and its bonus
    // are added. 60 + 40 = 100 resists element 2 wholly and queues nothing, while 60 + 39 = 99
    // lets the blow through.
    unit.stats[11 + 2] = 60;
    unit.bonusStats[11 + 2] = 40;
    FUNYA_CMD blow = Command(kFunyaCmdStrongBlow, member);
    SetKeyedSlot12(blow.params, "ELEMENT"_h, 2);
    Run(blow);
    EXPECT_EQ(Queued(member, kFunyaTaskStrongBlow), nullptr);
    unit.bonusStats[11 + 2] = 39;
    Run(blow);
    EXPECT_NE(Queued(member, kFunyaTaskStrongBlow), nullptr);
    // The task from the blow that got through must go, or the last check would find it and pass
    // without the new blow.
    ClearTasks(member);
    SetKeyedSlot12(blow.params, "ELEMENT"_h, 6);  // any element: no resistance
    // This is the entry of element 0. Filling it shows that a blow of element 6 does not fall back
    // on the first resistance.
    unit.stats[11] = 100;
    Run(blow);
    EXPECT_NE(Queued(member, kFunyaTaskStrongBlow), nullptr);
}

// A single command queues two tasks on the same unit, vanishing and then appearing. The test
// checks that they stay in that order, that each gets its own parameters, and that a repeat does
// not stack a second pair.
TEST_F(FunyaCommandHandlersTest, LeaveAndReturnQueuesBothTasksAheadOfOrdinaryOnesWithSubAction) {
    FUNYA_TASK_REQ ordinary;
    // Queued first on purpose: if age alone decided, this task would stay at the head.
    ordinary.task = kFunyaTaskCall;  // class 100
    ordinary.unit = member;
    ASSERT_TRUE(IssueFunyaUnitTask(Context(), ordinary));
    FUNYA_CMD command = Command(kFunyaCmdLeaveAndReturn, member);
    command.target = FUNYA_TARGET{0x00070003u, kFunyaTargetFieldObject};
    // With the sub-action set both tasks get priority 200, which puts them ahead of the waiting
    // call at 100.
    SetKeyedSlot12(command.params, "SUBACT"_h, 1);
    SetKeyedSlot12(command.params, "BTL"_h, 3);
    SetKeyedSlot12(command.params, "CALL"_h, 1);
    Run(command);
    const FUNYA_TASK* leave = Queued(member, kFunyaTaskDisappear);
    const FUNYA_TASK* back = Queued(member, kFunyaTaskAppear);
    ASSERT_NE(leave, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(leave->priority, 200);
    EXPECT_EQ(back->priority, 200);
    // Without this flag the vanishing would drop the rest of the queue when it hides the
    // character, and the appearing that waits behind it would be lost with the unit still gone.
    EXPECT_EQ(GetCmdParamInt(leave->params, "NOT_RESET"_h), 1);
    EXPECT_EQ(GetCmdParamInt(leave->params, "BTL"_h), 3);
    // Each task gets only the keys meant for it: "BTL" goes with the leaving and "CALL" with the
    // return. Searching for the key tells one that is absent from one stored as 0.
    EXPECT_EQ(FindCmdArg(leave->params, "CALL"_h), nullptr);
    EXPECT_EQ(GetCmdParamInt(back->params, "CALL"_h), 1);
    // Both tasks have priority 200, so the order in which they were queued decides between them,
    // and the unit leaves before it comes back.
    EXPECT_EQ(GetFunyaHeadTask(Context(), member), kFunyaTaskDisappear);
    // Already coming back: nothing more.
    ClearTasks(member);
    // A waiting appearance is enough to refuse the whole command. The count of 1 is this task
    // alone, so no vanishing was queued either.
    FUNYA_TASK_REQ coming;
    coming.task = kFunyaTaskAppear;
    coming.unit = member;
    ASSERT_TRUE(IssueFunyaUnitTask(Context(), coming));
    Run(command);
    EXPECT_EQ(TaskCount(member), 1u);
}

TEST_F(FunyaCommandHandlersTest, AnAttackResponseStoresTheOrderAndTheLeaderAnswersFirst) {
    for (uint32_t unit : {leader, member}) ObjectOf(unit)->loadState = kMapObjectLoadReady;
    // Both responses are listed before anything runs, so a single pass handles the leader and the
    // member together.
    for (uint32_t unit : {leader, member}) {
        FUNYA_CMD response = Command(kFunyaCmdAttackResponse, unit);
        response.target = FUNYA_TARGET{0x77, kFunyaTargetBattleChara};
        SetKeyedSlot12(response.params, "ORDER"_h, 0x1001);
        SetKeyedSlot12(response.params, "SKILL"_h, 1);
        SetKeyedSlot12(response.params, "CMD_TRG"_h, 0x99);
        ASSERT_TRUE(IssueFunyaCommand(Context(), response));
    }
    RunFunyaCommands(Context(), 0.0f);  // the motion commands issued meanwhile run in the same walk
    for (uint32_t unit : {leader, member}) {
        const FUNYA_UNIT& record = *GetFunyaUnit(unit);
        EXPECT_EQ(record.orderedCmdId, 0x1001u);
        EXPECT_EQ(record.skillFlag, 1u);
        EXPECT_EQ(record.orderTarget, (FUNYA_TARGET{0x77, kFunyaTargetBattleChara}));
        // "CMD_TRG" carries only a value. The kind is filled in by the handler, which takes the
        // trigger to be a battle character.
        EXPECT_EQ(record.triggerTarget, (FUNYA_TARGET{0x99, kFunyaTargetBattleChara}));
        const FUNYA_TASK* motion = Queued(unit, kFunyaTaskPlayMotion);
        ASSERT_NE(motion, nullptr);
        // Motions are named by their hash. Parameter slots are read as signed integers, so the
        // unsigned hash is cast before it is compared.
        EXPECT_EQ(GetCmdParamInt(motion->params, "MOT"_h), static_cast<int32_t>("攻撃応答"_h));
        EXPECT_EQ(GetCmdParamInt(motion->params, "WAIT"_h), 1);
        // The leader starts at once and a follower waits between 0.05 and 0.35, so no follower
        // moves before or together with its leader.
        if (unit == leader) {
            EXPECT_FLOAT_EQ(motion->delay, 0.0f);
        } else {
            EXPECT_GE(motion->delay, 0.05f);
            EXPECT_LE(motion->delay, 0.35f);
        }
    }
    // No order: the fields are cleared and nothing plays.
    ClearTasks(member);
    // The same unit still holds 0x1001 and its trigger from the response above, so this shows that
    // the fields are overwritten and not merely left empty.
    Run(Command(kFunyaCmdAttackResponse, member));
    EXPECT_EQ(GetFunyaUnit(member)->orderedCmdId, 0u);
    EXPECT_EQ(GetFunyaUnit(member)->triggerTarget.kind, kFunyaTargetNone);
    EXPECT_EQ(TaskCount(member), 0u);
}

TEST_F(FunyaCommandHandlersTest, TheEndOfAWalkFinishesItsQueuedWalksAndAHitAwayResetsTheBattle) {
    FUNYA_CMD walk = Command(kFunyaCmdWalk, member);
    SetCmdParamVector(walk.params, "POS"_h, varo::TVector3(1.0f, 0.0f, 2.0f));
    Run(walk);
    ASSERT_NE(Queued(member, kFunyaTaskWalk), nullptr);
    // With "END" the walk command queues nothing new and marks the waiting walk as done. The entry
    // stays in the queue until the unit tasks run next, which is why it can still be read before
    // that.
    SetKeyedSlot12(walk.params, "END"_h, 1);
    Run(walk);
    EXPECT_EQ(Queued(member, kFunyaTaskWalk)->done, 1);
    RunFunyaUnitTasks(Context(), 0.0f);
    EXPECT_EQ(Queued(member, kFunyaTaskWalk), nullptr);
    // Finishing reports false for a handle that shares the slot but is no longer its holder.
    EXPECT_FALSE(FinishFunyaTasks(Context(), MakeFunyaHandle(0x4321, member & 0xFFFFu), kFunyaTaskWalk));

    // A walk finished from outside while its delay still runs waits the delay out, runs once
    // more and only then leaves the queue.
    FUNYA_TASK_REQ delayed;
    InitFunyaTaskReq(delayed);
    delayed.task = kFunyaTaskWalk;
    delayed.unit = member;
    delayed.delay = 0.5f;
    ASSERT_TRUE(IssueFunyaUnitTask(Context(), delayed));
    ASSERT_TRUE(FinishFunyaTasks(Context(), member, kFunyaTaskWalk));
    // Of the 0.5 delay, 0.25 is left after this run, so the walk stays although it is already
    // marked done. The next run of 0.5 uses up the rest, and the task runs and leaves.
    RunFunyaUnitTasks(Context(), 0.25f);
    ASSERT_NE(Queued(member, kFunyaTaskWalk), nullptr);
    EXPECT_GT(Queued(member, kFunyaTaskWalk)->delay, 0.0f);
    RunFunyaUnitTasks(Context(), 0.5f);
    EXPECT_EQ(Queued(member, kFunyaTaskWalk), nullptr);

    FUNYA_UNIT& unit = *GetFunyaUnit(member);
    // In mode 1 the hit away is refused and the unit keeps its fight. Mode 4 below lets the same
    // command through.
    unit.battleMode = 1;
    unit.engagedChara = 5;
    Run(Command(kFunyaCmdHitAway, member));  // neither removed nor hit away
    EXPECT_EQ(Queued(member, kFunyaTaskHitAway), nullptr);
    unit.battleMode = 4;
    // The timer and the blow get values other than their reset ones, so the reset can be seen. A
    // timer goes back to -1.0, not to 0, while mode, engaged character and blows go back to 0.
    unit.battleTimers[0] = 3.0f;
    unit.blows[1] = 1;
    Run(Command(kFunyaCmdHitAway, member));
    EXPECT_NE(Queued(member, kFunyaTaskHitAway), nullptr);
    EXPECT_EQ(unit.battleMode, 0);
    EXPECT_EQ(unit.engagedChara, 0u);
    EXPECT_FLOAT_EQ(unit.battleTimers[0], -1.0f);
    EXPECT_EQ(unit.blows[1], 0);
}

// Requests are a stage ahead of commands. RunFunyaRequests turns motions and walks into listed
// commands, which are inspected here before they run, while squad orders are written straight into
// the squads' order slots.
TEST_F(FunyaCommandHandlersTest, SquadMotionOrderAndWalkRequestsReachTheirCommandsAndOrders) {
    FUNYA_SQUAD_MOTION_REQ motion;
    motion.squad = 1;
    motion.battleChara = 0x42;
    motion.orderId = 9;
    motion.loop = "loop"_h;
    motion.loopTime = 2.5f;
    motion.order = 1;
    ASSERT_TRUE(funya->GetRequests().Push(kFunyaRequestSquadMotion, 0, motion));
    ASSERT_TRUE(funya->GetRequests().Push(kFunyaRequestSquadMotion, 0, motion));  // pending: dropped
    motion.squad = 3;  // no squad there
    ASSERT_TRUE(funya->GetRequests().Push(kFunyaRequestSquadMotion, 0, motion));
    FUNYA_WALK_REQ walk;
    walk.position[2] = 3.0f;
    walk.yaw = 0.5f;
    ASSERT_TRUE(funya->GetRequests().Push(kFunyaRequestWalk, member, walk));
    FunyaOrderRequest order;
    order.kind = 2;
    // A squad of 0 addresses all the squads, so all five slots are checked below, including those
    // in which no squad stands.
    order.squad = 0;  // every squad
    order.target = 0x55;
    order.orderer = 0x66;
    order.command = 0x1234;
    ASSERT_TRUE(funya->GetRequests().Push(kFunyaRequestSquadOrder, leader, order));
    RunFunyaRequests(*funya);

    // Three motions, one walk and one order went in. One motion was dropped as pending, one named
    // an empty slot, and the order lists no command, which leaves one motion and one walk.
    EXPECT_EQ(CountFunyaCommands(Context()), 2u);
    // A squad motion is addressed to the leader's unit, which acts for the whole squad.
    const FUNYA_CMD* squadMotion = FindFunyaCommand(Context(), kFunyaCmdSquadMotion, leader);
    ASSERT_NE(squadMotion, nullptr);
    EXPECT_EQ(squadMotion->target, (FUNYA_TARGET{0x42, kFunyaTargetBattleChara}));
    EXPECT_EQ(GetCmdParamInt(squadMotion->params, "MOT_LOOP"_h), static_cast<int32_t>("loop"_h));
    EXPECT_FLOAT_EQ(GetCmdParamFloat(squadMotion->params, "LOOP_TIME"_h), 2.5f);
    EXPECT_EQ(GetCmdParamInt(squadMotion->params, "ORDER"_h), 1);
    // This state on the leader marks the motion as pending. The second, identical request met it
    // and was dropped.
    EXPECT_EQ(GetFunyaUnit(leader)->motionOrderState, 1u);
    EXPECT_EQ(GetFunyaUnit(leader)->motionOrderId, 9u);
    const FUNYA_CMD* walkCommand = FindFunyaCommand(Context(), kFunyaCmdWalk, member);
    ASSERT_NE(walkCommand, nullptr);
    EXPECT_FLOAT_EQ(GetCmdParamVector(walkCommand->params, "POS"_h).z, 3.0f);
    EXPECT_EQ(GetCmdParamInt(walkCommand->params, "END"_h), 0);
    for (uint32_t slot = 1; slot <= kFunyaSquadCount; ++slot) {
        const FUNYA_SQUAD_ORDER& written = *funya->GetSquadOrder(slot);
        EXPECT_EQ(written.pending, 1);
        EXPECT_EQ(written.order, 2);
        // The one who gave the order first, the one it goes at second.
        EXPECT_EQ(written.first, (FUNYA_TARGET{0x66, kFunyaTargetBattleChara}));
        EXPECT_EQ(written.second, (FUNYA_TARGET{0x55, kFunyaTargetBattleChara}));
        EXPECT_EQ(written.extra, 0x1234);
    }

    // A cancel clears the leader's motion order; an order of 0 empties all five orders.
    motion.squad = 1;
    motion.cancel = 1;
    ASSERT_TRUE(funya->GetRequests().Push(kFunyaRequestSquadMotion, 0, motion));
    order.kind = 0;
    // The request names squad 2 alone, yet with a kind of 0 all five orders are emptied, as the
    // loop below checks.
    order.squad = 2;
    ASSERT_TRUE(funya->GetRequests().Push(kFunyaRequestSquadOrder, 0, order));
    RunFunyaRequests(*funya);
    EXPECT_EQ(GetFunyaUnit(leader)->motionOrderState, 0u);
    EXPECT_EQ(GetFunyaUnit(leader)->motionOrderId, 0u);
    for (uint32_t slot = 1; slot <= kFunyaSquadCount; ++slot) {
        EXPECT_EQ(funya->GetSquadOrder(slot)->order, 0);
        EXPECT_EQ(funya->GetSquadOrder(slot)->first.kind, kFunyaTargetNone);
    }
    // A slot beyond the five changes nothing.
    FUNYA_SQUAD_ORDER go;
    // All the orders have just been emptied, so a 2 written to any of the five by mistake would
    // show.
    go.order = 2;
    funya->ForwardSquadTargets(go, 6);
    for (uint32_t slot = 1; slot <= kFunyaSquadCount; ++slot) EXPECT_EQ(funya->GetSquadOrder(slot)->order, 0);
}

// Five units of one squad fight the same foe. Events are pushed to the request queue and picked up
// by the command run, which also works off the commands they cause, so the resulting tasks can be
// read straight after Post.
class FunyaEventsTest : public test::FunyaFixture {
protected:
    // Serves both as the character the units are engaged with and as the other party of each
    // event, so an event finds the units that fight this foe.
    static constexpr uint32_t kFoe = 0x0042u;
    void SetUp() override {
        FunyaFixture::SetUp();
        PlaceSquad(1, 4);
        funya->UpdatePartyFunyaSquads(false);
        const FUNYA_SQUAD& squad = *funya->GetSquad(1);
        // In member order, leader first. The leader and unit 1 share element 0, and no unit has
        // element 3 or 4.
        const uint8_t elements[5] = {0, 0, 2, 1, 5};
        for (uint32_t i = 0; i < 5; ++i) {
            units[i] = squad.members[i];
            FUNYA_UNIT& unit = *GetFunyaUnit(units[i]);
            unit.element = elements[i];
            // The mode in which a unit can be hit away. Without it the blows below would be
            // refused.
            unit.battleMode = 4;
            unit.engagedChara = kFoe;
        }
    }
    FUNYA_CMD_CTX& Context() { return funya->GetCommandContext(); }
    // The event carries its target in two fields: otherId holds the value and count the target's
    // kind. Handlers put them together again, as the support test shows when its task aims at the
    // foe.
    void Post(uint32_t kind, const FUNYA_CMD_PARAMS& params, uint32_t subject = 0) {
        FUNYA_REQUEST event;
        event.kind = kind;
        event.subjectId = subject;
        event.otherId = kFoe;
        event.count = kFunyaTargetBattleChara;
        event.params = params;
        ASSERT_TRUE(GetFunyaRequestQueue().Push(event));
        RunFunyaCommands(Context(), 0.0f);
    }
    const FUNYA_TASK* Queued(uint32_t unit, int32_t task) {
        FUNYA_TASK_SLOT* slot = GetFunyaTaskSlot(Context(), unit);
        if (slot == nullptr) return nullptr;
        for (const FUNYA_TASK& queued : slot->tasks) {
            if (queued.inUse != 0 && queued.task == task) return &queued;
        }
        return nullptr;
    }
    uint32_t units[5] = {};
};

TEST_F(FunyaEventsTest, AnAreaBlowByCountTakesUnitsInTurnsByElementAndKeepsReservedUnits) {
    FUNYA_CMD_PARAMS params;
    // Three places for five units. Each element gets one unit before any element gets a second, so
    // elements 0, 1 and 2 fill the places and unit 4 with element 5 misses out just like unit 1.
    SetKeyedSlot12(params, "NUM"_h, 3);
    SetKeyedSlot12(params, "ELEMENT"_h, 0);
    SetCmdParamVector(params, "POS"_h, varo::TVector3(1.0f, 2.0f, 3.0f));
    SetKeyedSlot12(params, "POW"_h, 8);
    Post(11, params);
    // Element 0: the leader; element 1: unit 3; element 2: unit 2. Unit 1 (element 0 again) waits.
    for (uint32_t i : {0u, 3u, 2u}) {
        const FUNYA_TASK* task = Queued(units[i], kFunyaTaskHitAway);
        ASSERT_NE(task, nullptr) << i;
        EXPECT_FLOAT_EQ(GetCmdParamVector(task->params, "POS"_h).y, 2.0f);
        EXPECT_EQ(GetCmdParamInt(task->params, "POW"_h), 8);
    }
    EXPECT_EQ(Queued(units[1], kFunyaTaskHitAway), nullptr);
    EXPECT_EQ(Queued(units[4], kFunyaTaskHitAway), nullptr);

    // A command handle reserves the units it reaches; a later blow passes over them unless forced.
    FUNYA_CMD_PARAMS reserve;
    // Element 6 fits any unit, and no number is given, so unit 1 is reached this time although the
    // blow by count passed it over.
    SetKeyedSlot12(reserve, "ELEMENT"_h, 6);
    SetKeyedSlot12(reserve, "CMD_HDL"_h, 0x77);
    Post(11, reserve);
    EXPECT_EQ(GetFunyaUnit(units[1])->pendingCmdHandle, 0x77u);
    EXPECT_EQ(Queued(units[1], kFunyaTaskHitAway), nullptr);
    FUNYA_CMD_PARAMS blow;
    SetKeyedSlot12(blow, "ELEMENT"_h, 6);
    // The reservation from the handle 0x77 still stands, so this plain blow leaves unit 1 alone.
    Post(11, blow);
    EXPECT_EQ(Queued(units[1], kFunyaTaskHitAway), nullptr);
    SetCmdParamFloat(blow, "FORCE"_h, 1.0f);
    Post(11, blow);
    EXPECT_NE(Queued(units[1], kFunyaTaskHitAway), nullptr);
    // A forced blow does not only ignore the reservation, it also clears it, so the unit is free
    // for later blows.
    EXPECT_EQ(GetFunyaUnit(units[1])->pendingCmdHandle, 0u);
}

TEST_F(FunyaEventsTest, ABattleEndFinishesItsCountAndOnlyHitsTheRestAway) {
    // The battle's end looks at whom a unit is engaged with, so this member of the same squad is
    // left out of it.
    GetFunyaUnit(units[4])->engagedChara = 0x99;  // another fight
    FUNYA_CMD_PARAMS params;
    // Two units are to be finished. The leader is kept and does not use up a place, so units 1 and
    // 2 are marked for removal and unit 3 is only hit away.
    SetKeyedSlot12(params, "NUM"_h, 2);
    SetKeyedSlot12(params, "FORCE_DEL"_h, 1);
    SetKeyedSlot12(params, "NO_LEADER_DEL"_h, 1);
    Post(14, params);
    EXPECT_EQ(Queued(units[0], kFunyaTaskHitAway), nullptr);  // leaders kept
    EXPECT_EQ(Queued(units[4], kFunyaTaskHitAway), nullptr);
    for (uint32_t i = 1; i <= 3; ++i) {
        const FUNYA_TASK* task = Queued(units[i], kFunyaTaskHitAway);
        ASSERT_NE(task, nullptr) << i;
        // A finished unit is marked twice: "DEAD" on its task and remove on its record. The unit
        // that is only hit away gets the same task with neither mark.
        EXPECT_EQ(GetCmdParamInt(task->params, "DEAD"_h), i <= 2 ? 1 : 0) << i;
        EXPECT_EQ(GetFunyaUnit(units[i])->remove, i <= 2 ? 1 : 0) << i;
    }
}

TEST_F(FunyaEventsTest, AnOrderIsMimickedByAtMostOneOtherReadyLeader) {
    // No followers are needed, since the test concerns leaders alone. With squad 1 there are three
    // that could mimic.
    PlaceSquad(2, 0);
    PlaceSquad(3, 0);
    funya->UpdatePartyFunyaSquads(false);
    uint32_t leaders[3] = {};
    for (uint32_t slot = 1; slot <= 3; ++slot) {
        leaders[slot - 1] = funya->GetSquad(slot)->members[0];
        FUNYA_UNIT& leader = *GetFunyaUnit(leaders[slot - 1]);
        leader.present = 1;
        leader.sums.pairB.flag = 1;
        // The value beside the flag becomes the cooldown of the leader that mimics, checked as
        // 12.0 below.
        leader.sums.pairB.value = 12.0f;
    }
    CBattleGlobalParam& global = GetBattleGlobalParam();
    // The battle parameters are global and outlive this test, so the old rate is kept and put
    // back.
    const uint32_t oldRate = global.funyaMimicSkillRate;
    global.funyaMimicSkillRate = 100;
    FUNYA_CMD_PARAMS params;
    SetKeyedSlot12(params, "ORDER"_h, 1);
    SetKeyedSlot12(params, "CMDID"_h, 0x515);
    Post(15, params, leaders[0]);
    // Restored before the first fatal check, because a failing ASSERT leaves the test and would
    // otherwise leave the rate at 100 for the tests that follow.
    global.funyaMimicSkillRate = oldRate;
    EXPECT_EQ(Queued(leaders[0], kFunyaTaskOrderedCmd), nullptr);  // never the ordering unit
    // Leaders 2 and 3 are prepared alike. The first of them in slot order takes the order, and
    // nothing is left for the other.
    const FUNYA_TASK* mimic = Queued(leaders[1], kFunyaTaskOrderedCmd);
    ASSERT_NE(mimic, nullptr);
    EXPECT_EQ(GetCmdParamInt(mimic->params, "CMDID"_h), 0x515);
    // The mimicked command is itself marked, and orders with this mark are not mimicked, so one
    // order cannot set off a chain among the leaders.
    EXPECT_EQ(GetCmdParamInt(mimic->params, "MIMIC"_h), 1);
    EXPECT_FLOAT_EQ(mimic->delay, 2.0f);
    EXPECT_FLOAT_EQ(GetFunyaUnit(leaders[1])->mimicCooldown, 12.0f);
    EXPECT_EQ(Queued(leaders[2], kFunyaTaskOrderedCmd), nullptr);
    // A mimicked order is not mimicked again.
    SetKeyedSlot12(params, "MIMIC"_h, 1);
    Post(15, params, leaders[0]);
    EXPECT_EQ(Queued(leaders[2], kFunyaTaskOrderedCmd), nullptr);
}

// The play data counts the big orders ("fac_9900" to "fac_9903"), up to its cap; other orders
// and reports without an order count nothing.
TEST_F(FunyaEventsTest, TheBigOrdersAreCountedInThePlayDataUpToTheCap) {
    // A reference into the global game data, so each case can set the starting count directly and
    // read the result from the same place.
    uint32_t& count = GetGameDataContainer()->playData.m_Permanent.m_useBigOrderNum;
    count = 0;
    struct Case {
        uint32_t command;
        int32_t order;
        uint32_t before;
        uint32_t after;
    };
    // Between them the cases cover the first and last counted order, a command that is not a big
    // order, a big order without the "ORDER" flag, and a count already at 999999999, which stays
    // there.
    const Case cases[] = {{"fac_9900"_h, 1, 0, 1},         {"fac_9903"_h, 1, 1, 2},
                          {0x515, 1, 2, 2},                 {"fac_9901"_h, 0, 2, 2},
                          {"fac_9902"_h, 1, 999999999, 999999999}};
    for (const Case& c : cases) {
        count = c.before;
        FUNYA_CMD_PARAMS params;
        SetKeyedSlot12(params, "ORDER"_h, c.order);
        // The mark rules out mimicry in this test. It does not keep the order from being counted,
        // as the first two cases show.
        SetKeyedSlot12(params, "MIMIC"_h, 1);
        SetKeyedSlot12(params, "CMDID"_h, static_cast<int32_t>(c.command));
        Post(15, params, units[0]);
        EXPECT_EQ(count, c.after) << c.command;
    }
    // The game data outlives the test, so the count is left at zero for others.
    count = 0;
}

// The unit that reports the order and the leader that gives the support are in different squads.
// The report is marked as a mimic, which rules out mimicry, and the support is started instead.
TEST_F(FunyaEventsTest, AnOrderNotMimickedStartsAnAutomaticSupportWhileNoOrderStands) {
    PlaceSquad(2, 0);
    funya->UpdatePartyFunyaSquads(false);
    FUNYA_UNIT& asker = *GetFunyaUnit(funya->GetSquad(1)->members[0]);
    FUNYA_UNIT& giver = *GetFunyaUnit(funya->GetSquad(2)->members[0]);
    asker.sums.pairD.flag = 1;
    giver.present = giver.hold = 1;
    giver.blinkFlag = 0;
    // Becomes the giver's cooldown once the support starts, which is how the test tells a started
    // support from a refused one.
    giver.sums.pairD.value = 6.0f;
    // The first field, 0x61, is what the order state takes as its value.
    giver.techniques[1] = FUNYA_TECHNIQUE{0x61, 0x961, 26, 0};
    MAP_OBJECT_DESC info;
    info.name = "party_leader";
    world->GetFieldPartySlot(0).objectHandle = world->GetMapObjects().CreateMapObject(info);
    FUNYA_CMD_PARAMS params;
    SetKeyedSlot12(params, "ORDER"_h, 1);
    SetKeyedSlot12(params, "MIMIC"_h, 1);
    Post(15, params, asker.unitHandle);
    // Slot 2 belongs to the giver, not to the unit that reported the order.
    EXPECT_EQ(funya->GetOrderState().orderedSlot, 2);
    EXPECT_EQ(funya->GetOrderState().orderValue, 0x61u);
    EXPECT_FLOAT_EQ(funya->GetOrderState().orderDuration, 10.0f);
    EXPECT_FLOAT_EQ(giver.autoSupportCooldown, 6.0f);
    // While that order stands no other support starts.
    giver.autoSupportCooldown = 0.0f;
    Post(15, params, asker.unitHandle);
    EXPECT_FLOAT_EQ(giver.autoSupportCooldown, 0.0f);
}

TEST_F(FunyaEventsTest, SupportCommandsGoToLeadersWithAReadyPassiveSupport) {
    PlaceSquad(2, 0);
    funya->UpdatePartyFunyaSquads(false);
    const uint32_t leaders[2] = {funya->GetSquad(1)->members[0], funya->GetSquad(2)->members[0]};
    for (const uint32_t handle : leaders) {
        FUNYA_UNIT& leader = *GetFunyaUnit(handle);
        leader.sums.pairC.flag = 1;
        // Differs from the next entry in its third field, 7 against 5, which tells a passive
        // support from other techniques. It comes first in the list so that taking the first
        // technique found would fail.
        leader.techniques[2] = FUNYA_TECHNIQUE{0x31, 0x931, 7, 0};  // not a passive support
        leader.techniques[3] = FUNYA_TECHNIQUE{0x32, 0x932, 5, 0};
    }
    // The only difference between the two leaders, so the missing task on the second is due to its
    // cooldown.
    GetFunyaUnit(leaders[1])->passiveSupportCooldown = 2.0f;
    Post(16, FUNYA_CMD_PARAMS{});
    const FUNYA_TASK* support = Queued(leaders[0], kFunyaTaskTechnique);
    ASSERT_NE(support, nullptr);
    // The command comes from the technique's second field, 0x932, and not from the first, 0x32.
    EXPECT_EQ(GetCmdParamInt(support->params, "CMDID"_h), 0x932);
    EXPECT_EQ(GetCmdParamInt(support->params, "SUPPORT"_h), 1);
    EXPECT_EQ(GetCmdParamInt(support->params, "PASSIVE"_h), 1);
    EXPECT_EQ(support->target, (FUNYA_TARGET{kFoe, kFunyaTargetBattleChara}));
    EXPECT_EQ(Queued(leaders[1], kFunyaTaskTechnique), nullptr);  // still cooling down
}

TEST_F(FunyaCommandHandlersTest, TasksHopVanishAndCallThroughTheUnitsQueues) {
    // Puts tasks straight into a unit's queue without a command, so what is tested here is the
    // task itself and not the check its command makes.
    auto queue = [&](int32_t task, uint32_t unit, const FUNYA_CMD_PARAMS& params) {
        FUNYA_TASK_REQ request;
        request.task = task;
        request.unit = unit;
        request.params = params;
        ASSERT_TRUE(IssueFunyaUnitTask(Context(), request));
    };
    FUNYA_CHARA& chara = *funya->GetCharaManager().GetChara(GetFunyaUnit(member)->charaHandle);
    FUNYA_CMD_PARAMS height;
    SetCmdParamFloat(height, "HEIGHT"_h, 12.0f);
    chara.m_jumpPlayId = 5;  // busy: no hop
    queue(kFunyaTaskHeight, member, height);
    RunFunyaUnitTasks(Context(), 0.0f);
    EXPECT_EQ(chara.m_jumpState, kFunyaJumpNone);
    // With no jump playing, the same request goes through, and "HEIGHT" ends up as the vertical
    // part of the jump vector.
    chara.m_jumpPlayId = 0;
    queue(kFunyaTaskHeight, member, height);
    RunFunyaUnitTasks(Context(), 0.0f);
    EXPECT_EQ(chara.m_jumpState, kFunyaJumpRequested);
    EXPECT_FLOAT_EQ(chara.m_jumpVec[1], 12.0f);
    EXPECT_EQ(TaskCount(member), 0u);

    // Vanishing: the first call plays the action, the next hides the character and drops the
    // rest of the queue unless asked to keep it.
    FUNYA_UNIT& unit = *GetFunyaUnit(member);
    for (const bool keep : {false, true}) {
        // Set afresh on each pass, because vanishing changes all four values and the second pass
        // would otherwise find the unit already gone.
        unit.present = 1;
        unit.called = 1;
        unit.hitPoints = 3;
        chara.m_active = 1;
        FUNYA_CMD_PARAMS vanish;
        SetKeyedSlot12(vanish, "RECALL"_h, 1);
        if (keep) SetKeyedSlot12(vanish, "NOT_RESET"_h, 1);
        queue(kFunyaTaskDisappear, member, vanish);
        // Waits behind the vanishing, only to show whether the rest of the queue survives.
        queue(kFunyaTaskFollow, member, FUNYA_CMD_PARAMS{});
        RunFunyaUnitTasks(Context(), 0.0f);
        // The record changes on the first run, while the character is hidden only on the second.
        // In between, the unit already counts as absent though its task is still at the head.
        EXPECT_EQ(unit.present, 0);
        EXPECT_EQ(unit.called, 0);
        EXPECT_EQ(unit.hitPoints, 40);  // the squad's hit points
        EXPECT_EQ(GetFunyaHeadTask(Context(), member), kFunyaTaskDisappear);
        RunFunyaUnitTasks(Context(), 0.0f);
        EXPECT_EQ(chara.m_showState, kFunyaHideRequested);
        EXPECT_EQ(chara.m_active, 0);
        // With "NOT_RESET" the follow task must survive, without it the task must be gone, so its
        // presence is compared with the flag itself.
        EXPECT_EQ(Queued(member, kFunyaTaskFollow) != nullptr, keep) << keep;
        ClearTasks(member);
    }
    // A unit not there does not vanish again.
    queue(kFunyaTaskDisappear, member, FUNYA_CMD_PARAMS{});
    // Put back to shown, so a second request to hide would be visible in the state.
    chara.m_showState = kFunyaShown;
    RunFunyaUnitTasks(Context(), 0.0f);
    EXPECT_EQ(TaskCount(member), 0u);
    EXPECT_EQ(chara.m_showState, kFunyaShown);

    // Only a leader is called, once; clearing the call needs no action.
    queue(kFunyaTaskCall, member, FUNYA_CMD_PARAMS{});
    queue(kFunyaTaskCall, leader, FUNYA_CMD_PARAMS{});
    RunFunyaUnitTasks(Context(), 0.0f);
    EXPECT_EQ(GetFunyaUnit(member)->called, 0);
    EXPECT_EQ(GetFunyaUnit(leader)->called, 1);
    queue(kFunyaTaskClearCall, leader, FUNYA_CMD_PARAMS{});
    RunFunyaUnitTasks(Context(), 0.0f);
    EXPECT_EQ(GetFunyaUnit(leader)->called, 0);
}

TEST_F(FunyaCommandHandlersTest, AFollowerWalksRunsOrBacksOffByItsDistanceAndKeepsFollowing) {
    FUNYA_CHARA& chara = *funya->GetCharaManager().GetChara(GetFunyaUnit(member)->charaHandle);
    // The member stands at the origin and the leader is moved along x, so the leader's x is the
    // distance between them.
    ObjectOf(member)->position = varo::TVector3(0.0f, 0.0f, 0.0f);
    FUNYA_TASK_REQ follow;
    follow.task = kFunyaTaskFollow;
    follow.unit = member;
    follow.target = FUNYA_TARGET{leader, kFunyaTargetUnit};
    ASSERT_TRUE(IssueFunyaUnitTask(Context(), follow));
    struct Case {
        float distance;
        int32_t lastMode;
        int32_t mode;
        float speed;
        float dirX;  // the sign of the direction written
    };
    // Between the clear cases the last mode decides, so a follower near a limit does not flicker
    // between two gaits. At 2.2 a runner keeps running and a walker walking, and at 1.2 a stopped
    // unit stays put while a walker walks on. At 0.5 it walks away from the leader. A speed of
    // -1.0 is written whenever it does not run.
    const Case cases[] = {
        {5.0f, kFunyaMoveStop, kFunyaMoveRun, 6.0f, 1.0f},   {2.2f, kFunyaMoveRun, kFunyaMoveRun, 3.3f, 1.0f},
        {2.2f, kFunyaMoveWalk, kFunyaMoveWalk, -1.0f, 1.0f}, {1.2f, kFunyaMoveStop, kFunyaMoveStop, -1.0f, 1.0f},
        {1.2f, kFunyaMoveWalk, kFunyaMoveWalk, -1.0f, 1.0f}, {0.5f, kFunyaMoveStop, kFunyaMoveWalk, -1.0f, -1.0f},
    };
    for (const Case& c : cases) {
        ObjectOf(leader)->position = varo::TVector3(c.distance, 0.0f, 0.0f);
        chara.m_lastMoveMode = c.lastMode;
        // Cleared so that no request from the case before is carried into this one.
        chara.m_reqFlags = 0;
        RunFunyaUnitTasks(Context(), 1.0f / 30.0f);
        EXPECT_EQ(chara.m_mode, c.mode) << c.distance << " after " << c.lastMode;
        EXPECT_FLOAT_EQ(chara.m_speed, c.speed) << c.distance;
        // The direction is not normalised: its length is the distance itself, for example -0.5
        // when backing off from a leader 0.5 away.
        EXPECT_FLOAT_EQ(chara.m_dir[0], c.dirX * c.distance) << c.distance;
        // The yaw follows the written direction, a quarter turn to one side towards the leader and
        // the same to the other when backing off.
        EXPECT_NEAR(chara.m_targetYaw, c.dirX * 1.5707964f, 1e-6f) << c.distance;
    }
    EXPECT_EQ(GetFunyaHeadTask(Context(), member), kFunyaTaskFollow);  // it never ends
    // A running leader ahead sets the pace.
    funya->GetCharaManager().GetChara(GetFunyaUnit(leader)->charaHandle)->m_lastMoveMode = kFunyaMoveRun;
    funya->GetCharaManager().GetChara(GetFunyaUnit(leader)->charaHandle)->m_moveSpeed = 4.0f;
    ObjectOf(leader)->position = varo::TVector3(2.0f, 0.0f, 0.0f);
    chara.m_lastMoveMode = kFunyaMoveStop;
    RunFunyaUnitTasks(Context(), 1.0f / 30.0f);
    EXPECT_EQ(chara.m_mode, kFunyaMoveRun);
    // Distance and the leader's speed both count: 0.3 * 2.0 + 0.8 * 4.0 = 3.8. The follower runs
    // although it stood still before and the leader is only 2.0 away.
    EXPECT_FLOAT_EQ(chara.m_speed, 0.3f * 2.0f + 0.8f * 4.0f);
}

TEST_F(FunyaCommandHandlersTest, AUnitAppearsPlacedAtItsPointOrThrownOutOfItsSourceAndShowsOnLanding) {
    CFunyaCharaManager& charas = funya->GetCharaManager();
    FUNYA_UNIT& unit = *GetFunyaUnit(member);
    FUNYA_CHARA& chara = *charas.GetChara(unit.charaHandle);
    // Queues the appearance and runs one frame, so the checks after each call see the state after
    // the first step of the task.
    auto appear = [&](const FUNYA_TARGET& target, const FUNYA_CMD_PARAMS& params) {
        FUNYA_TASK_REQ request;
        request.task = kFunyaTaskAppear;
        request.unit = member;
        request.target = target;
        request.params = params;
        ASSERT_TRUE(IssueFunyaUnitTask(Context(), request));
        RunFunyaUnitTasks(Context(), 1.0f / 30.0f);
    };
    // No source: placed at "POS" facing "ROT", shown at once; "CALL" also makes it follow.
    FUNYA_CMD_PARAMS placed;
    SetCmdParamVector(placed, "POS"_h, varo::TVector3(1.0f, 0.0f, 2.0f));
    SetCmdParamFloat(placed, "ROT"_h, 0.5f);
    SetKeyedSlot12(placed, "CALL"_h, 1);
    appear(FUNYA_TARGET{}, placed);
    EXPECT_EQ(unit.present, 1);
    EXPECT_EQ(unit.called, 1);
    // With a place request m_dir holds a position and not a direction, so its z is the 2.0 from
    // "POS".
    EXPECT_NE(chara.m_reqFlags & kFunyaReqPlace, 0);
    EXPECT_FLOAT_EQ(chara.m_dir[2], 2.0f);
    EXPECT_FLOAT_EQ(chara.m_targetYaw, 0.5f);
    EXPECT_EQ(chara.m_showState, kFunyaShowRequested);
    EXPECT_EQ(chara.m_active, 1);
    EXPECT_EQ(GetFunyaHeadTask(Context(), member), kFunyaTaskFollow);
    ClearTasks(member);

    // Already there without "RESET": nothing more.
    chara.m_showState = kFunyaShown;
    appear(FUNYA_TARGET{}, placed);
    EXPECT_EQ(chara.m_showState, kFunyaShown);
    EXPECT_EQ(TaskCount(member), 0u);

    // Thrown out of its leader: in flight until the particle is gone, then shown.
    unit.present = 0;
    chara.m_active = 0;
    ObjectOf(leader)->position = varo::TVector3(3.0f, 1.0f, 0.0f);
    appear(FUNYA_TARGET{leader, kFunyaTargetUnit}, FUNYA_CMD_PARAMS{});
    ASSERT_NE(charas.GetParticleObj(unit.charaHandle), nullptr);
    // The particle starts 0.3 above its source, which stands at a height of 1.0. The slot keeps
    // the source's own position as the start of the jump.
    EXPECT_FLOAT_EQ(charas.GetParticleObj(unit.charaHandle)->position[1], 1.3f);
    EXPECT_FLOAT_EQ(GetFunyaTaskSlot(Context(), member)->jumpStart[0], 3.0f);
    EXPECT_EQ(GetFunyaHeadTask(Context(), member), kFunyaTaskAppear);
    EXPECT_EQ(chara.m_active, 0);
    // In flight it is placed on the particle, never below the point it left, facing as its
    // source faces.
    ObjectOf(leader)->rotation.y = 1.25f;
    // The getter gives a const object, so the cast is needed to move the particle by hand. 0.25
    // lies below the starting height of 1.0, and the unit is therefore placed at 1.0.
    const_cast<CFunyaCharaManager::PARTICLE_OBJ*>(charas.GetParticleObj(unit.charaHandle))->position[1] = 0.25f;
    chara.m_reqFlags = 0;
    RunFunyaUnitTasks(Context(), 1.0f / 30.0f);
    EXPECT_NE(chara.m_reqFlags & kFunyaReqPlace, 0);
    EXPECT_FLOAT_EQ(chara.m_dir[1], 1.0f);
    EXPECT_FLOAT_EQ(chara.m_targetYaw, 1.25f);
    // The flight ends when the particle is gone, so releasing it stands for the landing. Only the
    // next run of the tasks shows the unit, makes it active and ends the task.
    charas.ReleaseParticle(unit.charaHandle);
    RunFunyaUnitTasks(Context(), 1.0f / 30.0f);
    EXPECT_EQ(TaskCount(member), 0u);
    EXPECT_EQ(chara.m_active, 1);
    EXPECT_EQ(chara.m_showState, kFunyaShowRequested);
}

TEST_F(FunyaCommandHandlersTest, SquadsFarFromThePartysLeaderAreCalledBackToIt) {
    const CharaHandle near = PlaceSquad(2, 0);
    funya->UpdatePartyFunyaSquads(false);
    const uint32_t nearLeader = LeaderOf(near);
    ASSERT_NE(nearLeader, 0u);
    // The party's leading member stands where the near squad's leader does.
    const uint32_t partyObject = ObjectOf(nearLeader)->handle;
    // The party's first slot borrows the near leader's own map object, which makes that squad's
    // distance exactly 0.
    world->GetFieldPartySlot(0).objectHandle = partyObject;
    ObjectOf(nearLeader)->position = varo::TVector3(0.0f, 0.0f, 0.0f);
    // 4 along x and 3 along z give a distance of exactly 5, right on the default limit.
    ObjectOf(leader)->position = varo::TVector3(4.0f, 0.0f, 3.0f);  // 5 away
    ClearTasks(nearLeader);
    ClearTasks(leader);
    test::SeqCommandHarness seq;
    // A squad at exactly the limit is called back, so the comparison includes it. With the 5.5
    // given further down, the same squad at 5 counts as near and gets no task.
    EXPECT_EQ(seq.Run(seq_cmd::CallBackFunyaCmd, {}), 1);  // 5.0 when not given
    RunFunyaCommands(Context(), 0.0f);
    EXPECT_NE(Queued(leader, kFunyaTaskDisappear), nullptr);
    const FUNYA_TASK* back = Queued(leader, kFunyaTaskAppear);
    ASSERT_NE(back, nullptr);
    // The squad returns out of the party leader's map object, so the target is a field object and
    // not a unit.
    EXPECT_EQ(back->target, (FUNYA_TARGET{partyObject, kFunyaTargetFieldObject}));
    EXPECT_EQ(TaskCount(nearLeader), 0u);
    EXPECT_EQ(TaskCount(member), 0u);  // leaders only
    // The pair from the first call must go, since a waiting appearance alone would refuse the
    // second one and hide the effect of the larger distance.
    ClearTasks(leader);
    EXPECT_EQ(seq.Run(seq_cmd::CallBackFunyaCmd, {test::SeqFloat(5.5f)}), 1);
    RunFunyaCommands(Context(), 0.0f);
    EXPECT_EQ(TaskCount(leader), 0u);
}

}  // namespace
}  // namespace vesk
