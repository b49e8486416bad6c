// The back-away routines of the move unit: the character backs away from its target, facing it,
// until it is far enough or its random time ran out. Main thread only.
#pragma once

#include <cstdint>

#include "game/battle/ai/btl_ai_routines.h"

namespace vesk {

// The shared body. P0 the end distance (12.0 when not above 0), P1 the base time (2.5): the run
// lasts P1 x [0.5, 1.5). Without the step switch (type 11) it walks back along the steered way
// fixed on its first call and stops short of its reach reference; with it (type 20) it backs
// straight away while it faces the target (within 45 degrees) and the space behind is free, and
// ends with a back step once the target stayed close for more than a second. 0 without the
// character, its control-action component or a target; 1 while backing away; 2 when done.
int32_t AiMoveBackAway(BtlAiRoutineContext* context, varo::ParamValue* parameters, bool withStep);
// Types 11 and 20.
int32_t AiMoveBackAwayWalk(BtlAiRoutineContext* context, varo::ParamValue* parameters);
int32_t AiMoveBackAwayStep(BtlAiRoutineContext* context, varo::ParamValue* parameters);

}  // namespace vesk
