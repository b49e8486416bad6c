// Readers of what game/camera/camera_ctrl_interpolate.h holds, for tests (the program has no use for them).
#pragma once

#include "game/camera/camera_ctrl_interpolate.h"

namespace vesk {

struct CameraCtrlInterPolatePeek {
    static const varo::TVector3& GetCurrentEye(const CCameraCtrlInterPolate& o) { return o.m_currentEye; }
    static const varo::TVector3& GetTargetEye(const CCameraCtrlInterPolate& o) { return o.m_targetEye; }
    static const varo::TVector3& GetTargetRef(const CCameraCtrlInterPolate& o) { return o.m_targetRef; }
    static float GetTargetFov(const CCameraCtrlInterPolate& o) { return o.m_targetFov; }
};

}  // namespace vesk
