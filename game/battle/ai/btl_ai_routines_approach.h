// The routines that move a character relative to its target over several frames: the steered
// approach, the curve approach, the arc, the short close-in and the circling toward the target's
// back. Main thread only.
#pragma once

#include <cstdint>

#include "game/battle/ai/btl_ai_routines.h"

namespace vesk {

// Type 1: walks to the target along the steered path until within P0 + [0.5, 1.5) of it (2.0
// when that is not above 0), within reach of it, or when P1 seconds (first call: 4.0 when not
// above 0) times a draw in [0.5, 1.5) end. Walks at pace 0.3 unless it follows a path. 0 without
// the character or a target.
int32_t AiMoveApproach(BtlAiRoutineContext* context, varo::ParamValue* parameters);
// Type 6: approaches on a curve bent 50 or 60 degrees at the start, turning toward the target at
// 65 degrees a second (90 under "move_run_away"); ends once close and facing the target within
// 30 degrees, or after P1 seconds (3.0). P2 not 0 goes straight at the target.
int32_t AiMoveCurveApproach(BtlAiRoutineContext* context, varo::ParamValue* parameters);
// Type 7: walks an arc at 36 degrees a second toward the target (P2 above 0: away from it) for
// P1 seconds (2.5; at least 6.0 when the target was out of sight), until farther than P0 (15).
// P3 not 0 walks straight.
int32_t AiMoveArc(BtlAiRoutineContext* context, varo::ParamValue* parameters);
// Type 9: closes in for at most 5 seconds until within P0 (2.0) and facing the target; started
// within 4 units it only turns (when more than 30 degrees off) and ends.
int32_t AiMoveCloseIn(BtlAiRoutineContext* context, varo::ParamValue* parameters);

// Type 10: circles the target toward its back in steps of 2 degrees about it, for P0 seconds (2.5
// when not above 0) times a draw in [0.5, 1.5) on channel 0. Turns toward the target first when
// it lies more than 45 degrees off the facing; ends (2) once behind the target (more than 150
// degrees off its front), closer than 2.5, or when the time ends. 0 without the character, its
// control-action component or a target.
int32_t AiMoveCircleTarget(BtlAiRoutineContext* context, varo::ParamValue* parameters);

}  // namespace vesk
