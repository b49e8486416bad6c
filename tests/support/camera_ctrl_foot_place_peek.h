// What a CCameraCtrlFootPlace holds, read by tests (the program has no use for it).
#pragma once

#include "game/camera/camera_ctrl_foot_place.h"

namespace vesk {

struct CameraCtrlFootPlacePeek {
    static const varo::TVector3& GetGoalEye(const CCameraCtrlFootPlace& o) { return o.m_goalEye; }
    static const varo::TVector3& GetGoalRef(const CCameraCtrlFootPlace& o) { return o.m_goalRef; }
    static float GetHeightOffset(const CCameraCtrlFootPlace& o) { return o.m_heightOffset; }
};

}  // namespace vesk
