// The strafe routine of the move unit: a slow sideways walk around the target. Main thread only.
#pragma once

#include <cstdint>

#include "game/battle/btl_ai_routines.h"

namespace vesk {

// Type 12. P0 the base time (2.5 when not above 0): the run lasts P0 x [0.5, 1.5). The character
// walks sideways along one world direction fixed on its first call (the way to the target at
// pace 0.3, turned 90 degrees to the side away from the target's facing). 0 without the
// character, its control-action component or a target; 2 at once for a character 150 degrees or
// more behind the target, and when the time ran out; else 1.
int32_t AiMoveStrafe(BtlAiRoutineContext* context, varo::ParamValue* parameters);

}  // namespace vesk
