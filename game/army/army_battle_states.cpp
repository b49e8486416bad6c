// The army battle's in-battle state objects and their switch (see army_battle_states.h).
#include "game/army/army_battle_states.h"

#include "game/army/army_battle_manager.h"

namespace vesk {

namespace army_battle_states_detail {

// A state that stays in its own number; None (0) stays in 0, which the scene reads as the end.
class ArmyStayState final : public IArmyBattleState {
public:
    explicit ArmyStayState(int32_t number) : m_number(number) {}
    int32_t Update(const ARMY_BTL_STATE_ARG&) override { return m_number; }

private:
    int32_t m_number;
};

// The fight (state 2): the AI runs while it lasts.
class ArmyBattleMainState final : public IArmyBattleState {
public:
    int32_t Update(const ARMY_BTL_STATE_ARG& arg) override {
        if (arg.data != nullptr) arg.data->ai.enabled = 1;
        return kArmyStateMain;
    }
    void Exit(CArmyBattleData& data) override { data.ai.enabled = 0; }
};

}  // namespace army_battle_states_detail

IArmyBattleState* GetArmyBattleState(uint32_t index) {
    using army_battle_states_detail::ArmyBattleMainState;
    using army_battle_states_detail::ArmyStayState;
    static ArmyStayState states[kArmyBattleStateCount] = {ArmyStayState(0), ArmyStayState(1), ArmyStayState(2),
                                                          ArmyStayState(3), ArmyStayState(4), ArmyStayState(5),
                                                          ArmyStayState(6), ArmyStayState(7), ArmyStayState(8)};
    static ArmyBattleMainState main;
    if (index == kArmyStateMain) return &main;
    return &states[index < kArmyBattleStateCount ? index : kArmyStateNone];
}

void StepArmyBattleStates(CArmyBattleData& data, float dt) {
    const uint32_t current = data.currentState;
    IArmyBattleState* state = GetArmyBattleState(current);
    const int32_t answer = state->Update(ARMY_BTL_STATE_ARG{&data, dt});
    const uint32_t next =
        answer >= 0 && static_cast<uint32_t>(answer) < kArmyBattleStateCount ? static_cast<uint32_t>(answer) : kArmyStateNone;
    if (next == current) return;
    state->Exit(data);
    data.previousState = static_cast<uint8_t>(current < kArmyBattleStateCount ? current : kArmyStateNone);
    data.currentState = next;
    data.m_pState = GetArmyBattleState(next);
    data.m_pState->Enter(data);
}

}  // namespace vesk
