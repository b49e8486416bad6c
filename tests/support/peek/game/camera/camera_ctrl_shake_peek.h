// Readers of what game/camera/camera_ctrl_shake.h holds, for tests (the program has no use for them).
#pragma once

#include "game/camera/camera_ctrl_shake.h"

namespace vesk {

struct CameraCtrlShakePeek {
    static float GetStrength(const CCameraCtrlShake& o) { return o.m_strength; }
};

}  // namespace vesk
