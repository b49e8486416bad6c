// The behaviour routines of the AI's move unit: one routine per routine type of a movement
// definition, found in a table sorted by type. A routine answers each call with 0 (nothing to act
// on), 1 (still running) or 2 (finished). Main thread only.
#pragma once

#include <cstdint>

namespace varo {
struct ParamValue;
}

namespace vesk {

struct BtlAiMove;

enum AiMoveType : uint32_t {
    AI_MOVE_NONE = 0,
    AI_MOVE_APPROACH = 1,
    AI_MOVE_SIDE_STEP = 2,
    AI_MOVE_BACK_STEP = 3,
    AI_MOVE_FRONT_STEP = 4,
    AI_MOVE_WAIT = 5,
    AI_MOVE_CURVE_APPROACH = 6,
    AI_MOVE_ARC = 7,
    AI_MOVE_LOOK_AT = 8,
    AI_MOVE_CLOSE_IN = 9,
    AI_MOVE_CIRCLE_TARGET = 10,
    AI_MOVE_BACK_AWAY = 11,
    AI_MOVE_STRAFE = 12,
    AI_MOVE_TURN = 13,
    AI_MOVE_SWAY_TOWARD = 14,
    AI_MOVE_SWAY_AWAY = 15,
    AI_MOVE_RETURN_TO_LEADER = 16,
    AI_MOVE_ARC_TO_LEADER = 17,
    AI_MOVE_RUN_TO_LEADER = 18,
    AI_MOVE_GUARD_OR_EVADE = 19,
    AI_MOVE_BACK_AWAY_STEP = 20,
    AI_MOVE_CIRCLE_LEADER = 21,
    AI_MOVE_KEEP_AWAY = 22,
    AI_MOVE_LOOP_FLIGHT = 23,
    AI_MOVE_GUARD_IN_AREA = 24,
    AI_MOVE_ENTER_AREA = 25,
};
inline constexpr uint32_t kAiMoveTypeCount = 26;  // 0 and the 25 routine types

// Results of a routine call.
inline constexpr int32_t kAiMoveFailed = 0;
inline constexpr int32_t kAiMoveRunning = 1;
inline constexpr int32_t kAiMoveFinished = 2;

// What a routine is called with, built on the stack for each call.
struct BtlAiRoutineContext {
    BtlAiMove* move = nullptr;
    uint32_t charaHandle = 0;
    float dt = 0.0f;
    uint8_t started = 0;  // first call since the definition became current
};

using AiMoveRoutine = int32_t (*)(BtlAiRoutineContext* context, varo::ParamValue* parameters);

struct AiMoveRoutineEntry {
    uint64_t type;
    AiMoveRoutine routine;
};

// The 26 rows, ascending by type: row 0 has no routine. Routine types whose behaviour is not
// written yet carry a routine that fails at once (result 0), so the definition ends and the think
// cycle chooses anew.
const AiMoveRoutineEntry* GetAiMoveRoutineTable();
uint32_t GetAiMoveRoutineCount();

// Bisection over `count` rows by the low 32 bits of the type (middle rounded down); the default
// when the type is not listed. A null table gives the default.
AiMoveRoutine FindAiMoveRoutine(uint32_t type, const AiMoveRoutineEntry* table, uint32_t count,
                                AiMoveRoutine fallback);
// The routine of a type in the table above, or null (type 0, above 25).
AiMoveRoutine FindAiMoveRoutine(uint32_t type);

// Parameter n of a definition (element 0 of its value); 0 for a missing one. A float is truncated
// toward zero for the integer reading; an integer converts exactly for the float reading.
int32_t GetAiMoveParamInt(const varo::ParamValue* parameters, uint32_t index);
float GetAiMoveParamFloat(const varo::ParamValue* parameters, uint32_t index);
// The float reading, or `fallback` when the value read is 0 or negative.
float GetAiMoveParamFloatOr(const varo::ParamValue* parameters, uint32_t index, float fallback);

}  // namespace vesk
