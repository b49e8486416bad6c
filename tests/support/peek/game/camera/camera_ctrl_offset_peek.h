// Readers of what game/camera/camera_ctrl_offset.h holds, for tests (the program has no use for them).
#pragma once

#include "game/camera/camera_ctrl_offset.h"

namespace vesk {

struct CameraCtrlOffsetPeek {
    static bool IsHoldActive(const CCameraCtrlOffset& o) { return o.m_holdActive; }
};

}  // namespace vesk
