// Readers of what game/camera/camera_ctrl_event.h holds, for tests (the program has no use for them).
#pragma once

#include "game/camera/camera_ctrl_event.h"

namespace vesk {

struct CameraCtrlEventPeek {
    static float GetEyeRate(const CCameraCtrlEvent& o) { return o.m_eyeRate; }
    static float GetNearTarget(const CCameraCtrlEvent& o) { return o.m_near; }
    static float GetFarTarget(const CCameraCtrlEvent& o) { return o.m_far; }
    static uint32_t GetFramingMode(const CCameraCtrlEvent& o) { return o.m_framingMode; }
};

}  // namespace vesk
