// Readers of what engine/camera/camera.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/camera/camera.h"

namespace varo {

struct CameraPeek {
    static const CAMERA_SAVED_STATE& GetSavedState(const CCamera& o) { return o.m_savedState; }
    static bool IsProjectionDirty(const CCamera& o) { return o.m_projectionDirty; }
};

}  // namespace varo
