// The battle AI's own set of named condition functions: 51 questions about the character that
// decides (the actor), its target, the player-controlled member and the battle, plus four general
// functions of the condition machine, in one table bound at start-up. Each answers an integer;
// a lookup that fails leaves the preset 0. Main thread only.
#pragma once

#include <cstdint>

#include "game/data/events/event_condition.h"

namespace vesk {

// What the AI sets before every condition run; the functions only read it.
struct BtlAiConditionContext {
    uint32_t aiHandle = 0;  // the actor's AI record (0 none)
    uint32_t actorHandle = 0;  // the actor's battle character
    uint32_t targetHandle = 0;  // the target under consideration (0 none: phase conditions)
    int32_t lastStepId = 0;  // the last step the AI's execution step issued
    uint8_t phase = 0;
};
BtlAiConditionContext& GetBtlAiConditionContext();
// Null pointers store 0.
void SetBtlAiConditionContext(const uint32_t* aiHandle, const uint32_t* actorHandle, int32_t lastStepId,
                              uint8_t phase, const uint32_t* targetHandle);

// The table's 55 rows and its end, in table order (the binding sorts it by name hash).
inline constexpr uint32_t kBtlAiConditionCount = 55;
ConditionPredicateEntry* GetBtlAiConditionTable();
// The four general rows (RandomDangeonGetHappeningFloorType, RandomDangeonIsHappeningFloor,
// GetTempBitFlag, GetTempByteFlag) take the general set's own functions, which live above the
// battle: their module hands them over before the main code runs. Until then the set ends
// before them.
void LinkBtlAiGeneralConditions(ConditionPredicateFn floorType, ConditionPredicateFn isFloor,
                                ConditionPredicateFn tempBit, ConditionPredicateFn tempByte);

}  // namespace vesk
