// Readers of what game/camera/camera_ctrl_pickup.h holds, for tests (the program has no use for them).
#pragma once

#include "game/camera/camera_ctrl_pickup.h"

namespace vesk {

struct CameraCtrlPickUpPeek {
    static uint32_t GetOwnerKey(const CCameraCtrlPickUp& o) { return o.m_ownerKey; }
    static uint32_t GetTargetNameCrc(const CCameraCtrlPickUp& o) { return o.m_targetNameCrc; }
    static float GetTargetHeight(const CCameraCtrlPickUp& o) { return o.m_targetHeight; }
    static float GetRefInterpRate(const CCameraCtrlPickUp& o) { return o.m_refInterpRate; }
};

}  // namespace vesk
