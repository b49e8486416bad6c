// The routines of the move unit that lead a character into the area of a spawned battle command
// object, such as a healing circle, and hold it there facing its target. Main thread only.
#pragma once

#include <cstdint>

#include "game/battle/ai/btl_ai_routines.h"

namespace vesk {

// Type 25: walks into the area of a command object with the second area flag (10 seconds at
// most), between 30 and 85 percent of its radius deep (drawn on channel 3), then turns to the
// target; a character with side bit 0 ends once it faces the target within 2 degrees. The first
// area found is kept; once it is missing for more than 0.3 s the run ends (2).
int32_t AiMoveEnterArea(BtlAiRoutineContext* context, varo::ParamValue* parameters);
// Type 24: the same for 5 seconds with the areas of neither area flag; ends at once when the
// character's HP is full, and reserves "normal_guard" once it stands in the area facing the
// target (side bit 0).
int32_t AiMoveGuardInArea(BtlAiRoutineContext* context, varo::ParamValue* parameters);

}  // namespace vesk
