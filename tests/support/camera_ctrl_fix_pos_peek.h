// What a CCameraCtrlFixPos holds, read by tests (the program has no use for it).
#pragma once

#include "game/camera/camera_ctrl_fix_pos.h"

namespace vesk {

struct CameraCtrlFixPosPeek {
    static float GetBaseRotX(const CCameraCtrlFixPos& o) { return o.m_refBaseRotX; }
    static float GetCurrentRotX(const CCameraCtrlFixPos& o) { return o.m_currentRotX; }
    static float GetRefRotX(const CCameraCtrlFixPos& o) { return o.m_refRotX; }
    static float GetRefRotY(const CCameraCtrlFixPos& o) { return o.m_refRotY; }
    static float GetRotSpeedX(const CCameraCtrlFixPos& o) { return o.m_fCameraRotSpeedX; }
    static bool IsBackAuto(const CCameraCtrlFixPos& o) { return o.m_isBackAuto; }
    static bool IsBackCenter(const CCameraCtrlFixPos& o) { return o.m_isBackCenter; }
};

}  // namespace vesk
