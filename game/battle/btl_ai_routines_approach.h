// The routines that move a character around its target: circling toward the target's back.
// Main thread only.
#pragma once

#include <cstdint>

#include "game/battle/btl_ai_routines.h"

namespace vesk {

// Type 10: circles the target toward its back in steps of 2 degrees about it, for P0 seconds (2.5
// when not above 0) times a draw in [0.5, 1.5) on channel 0. Turns toward the target first when
// it lies more than 45 degrees off the facing; ends (2) once behind the target (more than 150
// degrees off its front), closer than 2.5, or when the time ends. 0 without the character, its
// control-action component or a target.
int32_t AiMoveCircleTarget(BtlAiRoutineContext* context, varo::ParamValue* parameters);

}  // namespace vesk
