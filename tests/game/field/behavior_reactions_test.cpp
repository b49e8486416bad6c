// The trigger table's reaction choice and what the world does with it: the owner's record, then
// the owner-0 record; a wildcard target's choice (the last one wins, even when null); the resume
// instruction reaching the table as kind 12 with {0, 0} and starting the walking routine; the
// list mode deciding when a reaction list stops; the give-way handshake's replies.
#include "game/field/behavior/behavior_reactions.h"

#include <gtest/gtest.h>

#include "game/field/behavior/behavior_handlers.h"
#include "tests/game/field/behavior_fixture.h"
#include "tests/support/condition_text.h"

namespace vesk {
namespace {

using varo::TVector3;
using BehaviorReactionsTest = test::BehaviorFixture;

TEST_F(BehaviorReactionsTest, TheOwnersRecordFallsBackToTheOwnerZeroRecord) {
    cfgw::Writer w;
    w.Entry("BEHAVIOR_AI_INFO_LIST_BEG").Int(3);
    const std::string never = test::ConditionTextPushing(0);
    TriggerRecord(w, 10, 5, 1, 0, 0, {10}, never.c_str());  // owner 5: only a false condition
    TriggerRecord(w, 10, 0, 1, 0, 1, {13});  // anyone
    // Owner 6: two wildcard targets of class 2; the second (with no holding list) wins.
    w.Entry("BEHAVIOR_AI_INFO").Int(10).Int(6);
    w.Entry("BEHAVIOR_AI_INFO_TARGET_LIST_BEG").Int(2);
    w.Entry("BEHAVIOR_AI_INFO_TARGET").Int(2).Int(0).Int(0);
    w.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_LIST_BEG").Int(1);
    w.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE").Int(0).Str("");
    w.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_LIST_END");
    w.Entry("BEHAVIOR_AI_INFO_TARGET").Int(2).Int(0).Int(0);
    w.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_LIST_BEG").Int(1);
    w.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE").Int(0).Str(never);
    w.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_LIST_END");
    w.Entry("BEHAVIOR_AI_INFO_TARGET_LIST_END");
    w.Entry("BEHAVIOR_AI_INFO_LIST_END");
    LoadTriggers(w);

    const BehaviorExecution* any = FindReactionChoice(10, 0, {7, 1});
    ASSERT_NE(any, nullptr);
    EXPECT_EQ(any->mode, 1);
    EXPECT_EQ(FindReactionChoice(10, 5, {7, 1}), any);  // the false condition falls back
    EXPECT_EQ(FindReactionChoice(10, 9, {7, 1}), any);  // no record for owner 9
    EXPECT_EQ(FindReactionChoice(10, 6, {3, 2}), nullptr);  // the last wildcard's null choice
    EXPECT_EQ(FindReactionChoice(0, 0, {7, 1}), nullptr);
    EXPECT_EQ(FindReactionChoice(11, 0, {7, 1}), nullptr);
}

TEST_F(BehaviorReactionsTest, TheResumeInstructionStartsTheWalkingRoutine) {
    cfgw::Writer w;
    w.Entry("BEHAVIOR_AI_INFO_LIST_BEG").Int(1);
    TriggerRecord(w, kBehaviorTriggerResume, 0, 0, 0, 0, {13});
    w.Entry("BEHAVIOR_AI_INFO_LIST_END");
    LoadTriggers(w);
    const uint32_t h = Walker(TVector3(0, 0, 0), kBehaviorSteer | kBehaviorHome | kBehaviorRoute);
    world.FindHome(h)->state = kHomeReady;
    BEHAVIOR_COMMAND* command = world.AddCommand(kBehaviorCommandResume);
    command->handle = h;
    world.DispatchCommands();  // the event, for the next dispatch of events
    BEHAVIOR_ENTITY* entity = world.FindEntity(h);
    ASSERT_EQ(entity->events.count, 1u);
    EXPECT_EQ(entity->events.events[0].triggerKind, kBehaviorTriggerResume);
    EXPECT_EQ(entity->events.events[0].args.classId, 0u);
    EXPECT_EQ(entity->events.events[0].args.id, 0u);
    world.DispatchEvents(entity);
    EXPECT_EQ(entity->events.count, 0u);  // events last one frame
    EXPECT_TRUE(world.HasTask(h, kTaskWalk));
    EXPECT_TRUE(world.HasTask(h, kTaskWander));
    EXPECT_EQ(world.FindSteer(h)->routine, 1);
}

TEST_F(BehaviorReactionsTest, TheListModeDecidesWhereAListStops) {
    // Reactions 14 (pursuit: answers 0 without a home part) then 13 (routine: answers 1).
    for (const int32_t mode : {0, 1}) {
        cfgw::Writer w;
        w.Entry("BEHAVIOR_AI_INFO_LIST_BEG").Int(1);
        TriggerRecord(w, kBehaviorTriggerResume, 0, 0, 0, mode, {14, 13});
        w.Entry("BEHAVIOR_AI_INFO_LIST_END");
        LoadTriggers(w);
        world.Reset();
        const uint32_t h = Walker(TVector3(0, 0, 0), kBehaviorSteer);
        BEHAVIOR_COMMAND command;
        command.handle = h;
        ASSERT_TRUE(world.PushEvent(world.FindEntity(h), kBehaviorTriggerResume, &command, {}));
        world.DispatchEvents(world.FindEntity(h));
        // Mode 0 runs on past the 0; mode 1 stops at it.
        EXPECT_EQ(world.HasTask(h, kTaskWalk), mode == 0) << mode;
    }
}

TEST_F(BehaviorReactionsTest, GiveWayRequestsAreAgreedOrRefused) {
    const uint32_t x = Walker(TVector3(0, 0, 0), kBehaviorAvoid);
    const uint32_t t = Walker(TVector3(0, 0, 1), kBehaviorAvoid);
    world.FindAvoid(x)->state = kAvoidWaiting;
    // T is not giving way to X: refused.
    ASSERT_TRUE(PostBehaviorMessage(world, 0, kMsgGiveWayRequest, t, x));
    world.DeliverRequests(t);
    world.DeliverReplies(x, kMsgGiveWayRequest);
    EXPECT_EQ(world.FindAvoid(x)->state, kAvoidRefused);
    // T gives way to X: agreed, X passes and T pauses a moment.
    world.FindAvoid(x)->state = kAvoidWaiting;
    world.FindAvoid(t)->state = kAvoidObstacle;
    world.FindAvoid(t)->other = x;
    ASSERT_TRUE(PostBehaviorMessage(world, 0, kMsgGiveWayRequest, t, x));
    world.DeliverRequests(t);
    world.DeliverReplies(x, kMsgGiveWayRequest);
    EXPECT_EQ(world.FindAvoid(x)->state, kAvoidAgreed);
    EXPECT_EQ(world.FindAvoid(t)->state, kAvoidPause);
    EXPECT_GE(world.FindAvoid(t)->timer, 0.2f - 1e-6f);
    EXPECT_LE(world.FindAvoid(t)->timer, 1.0f + 1e-6f);
}

}  // namespace
}  // namespace vesk
