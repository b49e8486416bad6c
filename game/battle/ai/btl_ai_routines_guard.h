// The guard-or-evade routine of the move unit: turn to the target and guard, or take an evasive
// step in the first free direction with ground under its end. Main thread only.
#pragma once

#include <cstdint>

#include "game/battle/ai/btl_ai_routines.h"

namespace vesk {

// Type 19. P0 1: turn while the target is 5 degrees or more off the facing (1), then reserve the
// guard ("normal_guard" party side, "enemy_guard" others; 2). Other P0: probe eight directions
// (0, 45, -45, 90, -90, 135, -135, 180 degrees from the facing, skipping those within 45 degrees
// of the target) for a clear way of "avoidMoveDistance" with ground at its end, and reserve the
// step: "avoid_step_front" at that angle (0 when none is free) for the party side,
// "common_back_step" for the others; 2. 0 without a character, field object or capsule.
int32_t AiMoveGuardOrEvade(BtlAiRoutineContext* context, varo::ParamValue* parameters);

}  // namespace vesk
