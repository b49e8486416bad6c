// The routines that keep a character turned on its target without travelling far: the turn and
// the strafe, a slow sideways walk around the target. Main thread only.
#pragma once

#include <cstdint>

#include "game/battle/ai/btl_ai_routines.h"

namespace vesk {

// Type 12. P0 the base time (2.5 when not above 0): the run lasts P0 x [0.5, 1.5). The character
// walks sideways along one world direction fixed on its first call (the way to the target at
// pace 0.3, turned 90 degrees to the side away from the target's facing). 0 without the
// character, its control-action component or a target; 2 at once for a character 150 degrees or
// more behind the target, and when the time ran out; else 1.
int32_t AiMoveStrafe(BtlAiRoutineContext* context, varo::ParamValue* parameters);

// Turns the character to its target (the parameters are not read). On the first call an action
// that moves to the front (attribute 0x400) takes one turn request and ends the turn (2) when no
// threshold is asked or the target lies beyond the action's turn limit; otherwise the movement
// timer becomes `holdTime`, a turn request goes out and the turn runs (1). Later calls turn again
// (1) while the timer lasts and the character is still in the turning action, else 2. 0 without
// the character, its control-action or action component, or a target.
int32_t AiMoveTurnToTarget(BtlAiRoutineContext* context, varo::ParamValue* parameters, float holdTime,
                           bool useThreshold);
// Type 13: the turn held for 2 s, without a threshold.
int32_t AiMoveTurn(BtlAiRoutineContext* context, varo::ParamValue* parameters);

}  // namespace vesk
