// The routine table and its lookup, and the parameter readers the routines share.
#include "game/battle/ai/btl_ai_routines.h"

#include "engine/object/property/param_value.h"
#include "game/battle/ai/btl_ai_routines_approach.h"
#include "game/battle/ai/btl_ai_routines_backaway.h"
#include "game/battle/ai/btl_ai_routines_flight.h"
#include "game/battle/ai/btl_ai_routines_guard.h"
#include "game/battle/ai/btl_ai_routines_heal.h"
#include "game/battle/ai/btl_ai_routines_keepaway.h"
#include "game/battle/ai/btl_ai_routines_leader.h"
#include "game/battle/ai/btl_ai_routines_step.h"
#include "game/battle/ai/btl_ai_routines_strafe.h"
#include "game/battle/ai/btl_ai_routines_sway.h"

namespace vesk {

namespace {

// Turns a movement definition's routine type into the function that runs it, and reads the
// definition's parameters for those functions. Types index nothing directly: a lookup bisects the
// rows, which a compile-time check keeps in order. The table is constant, so lookups share no
// changing state and may come in any order.
constexpr AiMoveRoutineEntry kAiMoveRoutineRows[kAiMoveTypeCount] = {
    {AI_MOVE_NONE, nullptr},
    {AI_MOVE_APPROACH, &AiMoveApproach},
    {AI_MOVE_SIDE_STEP, &AiMoveSideStep},
    {AI_MOVE_BACK_STEP, &AiMoveBackStep},
    {AI_MOVE_FRONT_STEP, &AiMoveFrontStep},
    {AI_MOVE_WAIT, &AiMoveWait},
    {AI_MOVE_CURVE_APPROACH, &AiMoveCurveApproach},
    {AI_MOVE_ARC, &AiMoveArc},
    {AI_MOVE_LOOK_AT, &AiMoveLookAt},
    {AI_MOVE_CLOSE_IN, &AiMoveCloseIn},
    {AI_MOVE_CIRCLE_TARGET, &AiMoveCircleTarget},
    {AI_MOVE_BACK_AWAY, &AiMoveBackAwayWalk},
    {AI_MOVE_STRAFE, &AiMoveStrafe},
    {AI_MOVE_TURN, &AiMoveTurn},
    {AI_MOVE_SWAY_TOWARD, &AiMoveSwayToward},
    {AI_MOVE_SWAY_AWAY, &AiMoveSwayAway},
    {AI_MOVE_RETURN_TO_LEADER, &AiMoveReturnToLeader},
    {AI_MOVE_ARC_TO_LEADER, &AiMoveArcToLeader},
    {AI_MOVE_RUN_TO_LEADER, &AiMoveRunToLeader},
    {AI_MOVE_GUARD_OR_EVADE, &AiMoveGuardOrEvade},
    {AI_MOVE_BACK_AWAY_STEP, &AiMoveBackAwayStep},
    {AI_MOVE_CIRCLE_LEADER, &AiMoveCircleLeader},
    {AI_MOVE_KEEP_AWAY, &AiMoveKeepAway},
    {AI_MOVE_LOOP_FLIGHT, &AiMoveLoopFlight},
    {AI_MOVE_GUARD_IN_AREA, &AiMoveGuardInArea},
    {AI_MOVE_ENTER_AREA, &AiMoveEnterArea},
};

// The bisection needs the rows ascending by the low 32 bits of their type; the table is written in
// that order, and this keeps it so.
constexpr bool AreAiMoveRowsSorted() {
    for (uint32_t i = 1; i < kAiMoveTypeCount; ++i) {
        // Equal neighbours fail too, so a type listed twice does not compile. A forgotten row
        // leaves a zero-filled one at the end, and its type 0 after a higher type fails here as
        // well.
        if (static_cast<uint32_t>(kAiMoveRoutineRows[i - 1].type) >= static_cast<uint32_t>(kAiMoveRoutineRows[i].type))
            return false;
    }
    return true;
}
static_assert(AreAiMoveRowsSorted());

}  // namespace

const AiMoveRoutineEntry* GetAiMoveRoutineTable() {
    return kAiMoveRoutineRows;
}
uint32_t GetAiMoveRoutineCount() {
    return kAiMoveTypeCount;
}

AiMoveRoutine FindAiMoveRoutine(uint32_t type, const AiMoveRoutineEntry* table, uint32_t count,
                                AiMoveRoutine fallback) {
    if (table == nullptr || count == 0) return fallback;
    // Signed bounds let hi fall to -1 when the type lies below the first row; an unsigned bound
    // would wrap and keep the loop going. Type 26 probes rows 12, 19, 22, 24 and 25, then lo
    // becomes 26 and the loop ends.
    int64_t lo = 0;
    int64_t hi = static_cast<int64_t>(count) - 1;
    while (lo <= hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        const uint32_t at = static_cast<uint32_t>(table[mid].type);
        // A listed row answers with its own routine even when that is null, so type 0 gives null
        // here and not the fallback.
        if (at == type) return table[mid].routine;
        if (type < at) {
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    return fallback;
}

AiMoveRoutine FindAiMoveRoutine(uint32_t type) {
    return FindAiMoveRoutine(type, kAiMoveRoutineRows, kAiMoveTypeCount, nullptr);
}

int32_t GetAiMoveParamInt(const varo::ParamValue* parameters, uint32_t index) {
    // The array must hold four values, because an index of 0 to 3 is read without a further check.
    if (parameters == nullptr || index >= 4) return 0;
    return parameters[index].GetInt(0);
}

float GetAiMoveParamFloat(const varo::ParamValue* parameters, uint32_t index) {
    if (parameters == nullptr || index >= 4) return 0.0f;
    return parameters[index].GetFloat(0);
}

float GetAiMoveParamFloatOr(const varo::ParamValue* parameters, uint32_t index, float fallback) {
    const float value = GetAiMoveParamFloat(parameters, index);
    // A missing parameter reads as 0 and takes the fallback too, so a definition cannot ask for a
    // zero time or distance through this reader.
    return value > 0.0f ? value : fallback;
}

}  // namespace vesk
