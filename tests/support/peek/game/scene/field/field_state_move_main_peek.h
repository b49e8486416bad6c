// Readers of what game/scene/field/field_state_move_main.h holds, for tests (the program has no use for
// them).
#pragma once

#include "game/scene/field/field_state_move_main.h"

namespace vesk {

struct MoveMainStatePeek {
    static bool IsSaveErrorPending(const MoveMainState& o) { return o.m_saveErrorPending != 0; }
    static const FREE_MOVE_HUD_FLAGS& GetHudFlags(const MoveMainState& o) { return o.m_hud; }
};

}  // namespace vesk
