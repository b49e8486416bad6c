// The swaying routines of the move unit: a straight walk toward or away from the target whose
// direction swings from side to side on a sine wave. Main thread only.
#pragma once

#include <cstdint>

#include "game/battle/ai/btl_ai_routines.h"

namespace vesk {

// Types 14 (toward) and 15 (away). P0 the end distance (2.0 when not above 0), P1 the run time
// (5.0), P2 the sway period in hundreds of counts (2 when not above 0). The swing bends the way
// by at most one radian; its phase (the unit's sway count) goes on from one run to the next.
// 0 without the character, its control-action and action components or a target; 1 while
// walking; 2 on distance, timer or when the next steps leave an enemy's home circle.
int32_t AiMoveSwayToward(BtlAiRoutineContext* context, varo::ParamValue* parameters);
int32_t AiMoveSwayAway(BtlAiRoutineContext* context, varo::ParamValue* parameters);

}  // namespace vesk
