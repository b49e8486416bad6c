#include "game/army/army_battle_states.h"

#include <gtest/gtest.h>

#include "game/army/army_battle_manager.h"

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

}  // namespace
}  // namespace vesk
