// The army battle's own in-battle states behind one interface, and the factory that gives the
// shared object of a state number. Each state object is made once and serves every battle; an
// index out of range gives the None state, so the factory never answers null. The states' own
// work (briefing, start, fight, menu, events, end) is still to come: until then every state but
// None stays where it is. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct CArmyBattleData;

inline constexpr uint32_t kArmyBattleStateCount = 9;

// What a state's step is given: the running battle's block and the frame time in seconds.
struct ARMY_BTL_STATE_ARG {
    CArmyBattleData* data = nullptr;
    float dt = 0.0f;
};

class IArmyBattleState {
public:
    virtual ~IArmyBattleState() = default;
    virtual void Enter(CArmyBattleData& data) { (void)data; }
    // The next state's number; the state's own number stays.
    virtual int32_t Update(const ARMY_BTL_STATE_ARG& arg) = 0;
    virtual void Exit(CArmyBattleData& data) { (void)data; }
};

// The shared state object of `index` (0..8); 9 or more gives the None state (0).
IArmyBattleState* GetArmyBattleState(uint32_t index);

// The road line of the army's machine entering a state: "army state N (Name)" (headless runs).
void TraceArmyBattleState(uint32_t index);

// The machine's step: the current state's update, and on a different answer its exit, the
// numbers moved on (an answer outside 0..8 reads as None) and the new state's entry.
void StepArmyBattleStates(CArmyBattleData& data, float dt);

}  // namespace vesk
