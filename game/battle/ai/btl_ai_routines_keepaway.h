// The keep-away routine of the move unit: stays behind the character as seen from its target,
// on a grid of standing points laid over its territory. Main thread only.
#pragma once

#include <cstdint>

#include "game/battle/ai/btl_ai_routines.h"

namespace vesk {

// Type 22. P1 the run time (5.0 when not above 0), P2 the sway period in seconds (2 when not
// above 0). The territory is area B of the character's generate group (the origin with radius 25
// without one). The shared grid of 256 points is laid again whenever the caller's grid flag is
// clear or its territory is not the one the grid was laid for. 0 without the character, its
// control-action and action components or a target; 2 when no grid point can be stood on (nothing
// is sent) or the timer ran out; else 1.
int32_t AiMoveKeepAway(BtlAiRoutineContext* context, varo::ParamValue* parameters);

}  // namespace vesk
