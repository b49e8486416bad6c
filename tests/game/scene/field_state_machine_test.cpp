// The field state machine's states, its request queue (kind order, fall-off, pop rules) and the
// resume rule.
#include "game/scene/field/field_state_machine.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/world/game_world.h"

namespace vesk {
namespace {

// Checks the field's request queue and resume rule against a world installed as the current one,
// and the state machine's numbering on its own. Requests are pushed into the world's fixed array
// of slots, kept sorted with the lowest kind first, and popped as a single state number, where 0
// means nothing to do. The fixture puts the previous world back before its own is destroyed, so
// the global pointer does not outlive it.
class FieldStateQueueTest : public ::testing::Test {
protected:
    void SetUp() override { previous = SetScnGameWorld(&world); }
    void TearDown() override { SetScnGameWorld(previous); }
    std::vector<std::pair<int32_t, uint8_t>> Queue() {
        std::vector<std::pair<int32_t, uint8_t>> out;
        for (uint32_t i = 0; i < CScnGameWorld::kStateRequestCount; ++i) {
            out.emplace_back(world.GetStateRequests()[i].kind, world.GetStateRequests()[i].state);
        }
        return out;
    }
    CScnGameWorld world;
    CScnGameWorld* previous = nullptr;
};

TEST(FieldStateMachineTest, BuildsTheSeventeenStatesAndNothingElse) {
    CRpgStateMachine machine;
    EXPECT_EQ(machine.MakeState(0), nullptr);
    EXPECT_EQ(machine.MakeState(18), nullptr);
    EXPECT_EQ(machine.MakeState(255), nullptr);
    // The number is set before the start because StartCurrent takes only the context; the reset
    // lets each number start from an empty machine.
    for (uint8_t n = 1; n <= kFieldStateCount; ++n) {
        machine.SetCurrentNumber(n);
        FieldStateContext context;
        machine.StartCurrent(context);
        EXPECT_NE(machine.GetState(), nullptr) << int(n);
        machine.Reset();
    }
}

TEST_F(FieldStateQueueTest, RequestsAreOrderedByKindAndEqualKindsKeepTheirOrder) {
    ASSERT_NE(PushFieldStateRequest(world, kFieldRequestMenu), nullptr);
    ASSERT_NE(PushFieldStateRequest(world, kFieldRequestGameOver), nullptr);
    ASSERT_NE(PushFieldStateRequest(world, kFieldRequestPhaseUpdate), nullptr);
    ASSERT_NE(PushFieldStateRequest(world, kFieldRequestMenu), nullptr);
    ASSERT_NE(PushFieldStateRequest(world, kFieldRequestMapJump), nullptr);
    // Pairs are {kind, state}. The two menu requests (kind 4) stay behind kinds 1 and 2 though the
    // first was pushed before them, and {-1, 0} marks a free slot.
    const std::vector<std::pair<int32_t, uint8_t>> expected = {
        {1, 6}, {2, 4}, {4, 8}, {4, 8}, {5, 16}, {-1, 0}, {-1, 0}, {-1, 0}};
    EXPECT_EQ(Queue(), expected);
}

TEST_F(FieldStateQueueTest, AFullQueueRefusesButALowerKindPushesTheLastOut) {
    for (int i = 0; i < 8; ++i) ASSERT_NE(PushFieldStateRequest(world, kFieldRequestMenu), nullptr);
    EXPECT_EQ(PushFieldStateRequest(world, kFieldRequestMenu), nullptr);
    // Game over is kind 5, behind the menu's 4, so in a full queue it has nothing to displace.
    EXPECT_EQ(PushFieldStateRequest(world, kFieldRequestGameOver), nullptr);
    FieldStateRequest* entry = PushFieldStateRequest(world, kFieldRequestEvent);
    // The returned pointer is the slot itself, at the head; seven of the eight menu requests
    // remain behind it.
    ASSERT_EQ(entry, &world.GetStateRequests()[0]);
    EXPECT_EQ(entry->state, kFieldStateEvent);
    EXPECT_EQ(world.GetStateRequests()[7].kind, kFieldRequestMenu);
}

TEST_F(FieldStateQueueTest, AnUnknownKindTakesASlotButAsksForNoState) {
    FieldStateRequest* entry = PushFieldStateRequest(world, 9);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->state, 0);
    // The filled slot reads the same as a free one, so a non-null result does not mean a state
    // will follow.
    EXPECT_EQ(entry->kind, -1);
    EXPECT_EQ(PopFieldStateRequest(world), 0);
}

// The lowest kind wins; the rest of the queue goes with it, so one request acts per frame.
TEST_F(FieldStateQueueTest, PopTakesTheHeadAndEmptiesTheQueue) {
    PushFieldStateRequest(world, kFieldRequestMenu);
    PushFieldStateRequest(world, kFieldRequestPhaseUpdate);
    PushFieldStateRequest(world, kFieldRequestGameOver);
    EXPECT_EQ(PopFieldStateRequest(world), kFieldStatePhaseUpdate);
    for (const auto& [kind, state] : Queue()) EXPECT_EQ(state, 0);
    EXPECT_EQ(PopFieldStateRequest(world), 0);
}

TEST_F(FieldStateQueueTest, PopDropsEntriesThatAskForOtherStates) {
    // Written straight into the slots, because a push derives the state from the kind. States 3
    // and 40 are passed over and the third entry wins.
    world.GetStateRequests()[0] = {1, 3};
    world.GetStateRequests()[1] = {2, 40};
    world.GetStateRequests()[2] = {4, kFieldStateMenu};
    EXPECT_EQ(PopFieldStateRequest(world), kFieldStateMenu);
    world.GetStateRequests()[0] = {1, 9};
    EXPECT_EQ(PopFieldStateRequest(world), 0);
    EXPECT_EQ(world.GetStateRequests()[0].state, 0);
}

TEST_F(FieldStateQueueTest, ResumeGoesToTheAirshipWhileItIsRidden) {
    EXPECT_EQ(GetFieldResumeState(), kFieldStateMoveMain);
    world.SetAirshipRiding(true);
    EXPECT_EQ(GetFieldResumeState(), kFieldStateAirShip);
    // The riding flag is still set on the fixture's world, but without a current world the answer
    // falls back to free movement.
    SetScnGameWorld(nullptr);
    EXPECT_EQ(GetFieldResumeState(), kFieldStateMoveMain);
}

}  // namespace
}  // namespace vesk
