// Readers of what game/camera/camera_ctrl_gimmick.h holds, for tests (the program has no use for them).
#pragma once

#include "game/camera/camera_ctrl_gimmick.h"

namespace vesk {

struct CameraCtrlGimmickPeek {
    static float GetUserPitch(const CCameraCtrlGimmick& o) { return o.m_userPitch; }
    static float GetPrevCamInterpRate(const CCameraCtrlGimmick& o) { return o.m_fPrevCamInterpRate; }
};

}  // namespace vesk
