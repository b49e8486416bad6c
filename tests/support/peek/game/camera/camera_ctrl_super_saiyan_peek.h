// Readers of what game/camera/camera_ctrl_super_saiyan.h holds, for tests (the program has no use for them).
#pragma once

#include "game/camera/camera_ctrl_super_saiyan.h"

namespace vesk {

struct CameraCtrlSuperSaiyanPeek {
    static const varo::TVector3& GetTargetOffset(const CCameraCtrlSuperSaiyan& o) { return o.m_targetOffset; }
    static uint8_t GetFrameMode(const CCameraCtrlSuperSaiyan& o) { return o.m_frameMode; }
    static bool IsPlayThrough(const CCameraCtrlSuperSaiyan& o) { return o.m_playThrough; }
    static bool KeepsMenus(const CCameraCtrlSuperSaiyan& o) { return o.m_keepMenus; }
    static bool KeepsScene(const CCameraCtrlSuperSaiyan& o) { return o.m_keepScene; }
};

}  // namespace vesk
