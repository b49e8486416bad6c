// Readers of what game/chara/movement/chara_move_settings.h holds, for tests (the program has no use for
// them).
#pragma once

#include "game/chara/movement/chara_move_settings.h"

namespace vesk {

struct CharaMoveCtrlPeek {
    static float GetCurrentSpeed(const CCharaMoveCtrl& o) { return o.m_currentSpeed; }
    static float GetHoverCorrection(const CCharaMoveCtrl& o) { return o.m_hoverCorrection; }
};

}  // namespace vesk
