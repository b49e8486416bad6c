// Readers of what game/camera/camera_ctrl_kingdom.h holds, for tests (the program has no use for them).
#pragma once

#include "game/camera/camera_ctrl_kingdom.h"

namespace vesk {

struct CameraCtrlKingdomPeek {
    static const varo::SphericalCoord& GetOrbit(const CCameraCtrlKingdom& o) { return o.m_orbit; }
    static bool IsDepthOfFieldActive(const CCameraCtrlKingdom& o) { return o.m_dofActive; }
};

}  // namespace vesk
