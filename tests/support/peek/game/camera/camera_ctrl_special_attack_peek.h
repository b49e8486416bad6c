// Readers of what game/camera/camera_ctrl_special_attack.h holds, for tests (the program has no use for
// them).
#pragma once

#include "game/camera/camera_ctrl_special_attack.h"

namespace vesk {

struct CameraCtrlSpecialAttackPeek {
    static float GetTargetOffsetRotY(const CCameraCtrlSpecialAttack& o) { return o.m_targetOffsetRotY; }
    static float GetMoveMaxSpeed(const CCameraCtrlSpecialAttack& o) { return o.m_moveMaxSpeed; }
};

}  // namespace vesk
