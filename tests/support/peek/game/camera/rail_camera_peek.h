// Readers of what game/camera/rail_camera.h holds, for tests (the program has no use for them).
#pragma once

#include "game/camera/rail_camera.h"

namespace vesk {

struct RailCameraPeek {
    static int32_t GetKeyFrameCount(const CRailCamera& o) { return o.m_keyFrameCount; }
};

}  // namespace vesk
