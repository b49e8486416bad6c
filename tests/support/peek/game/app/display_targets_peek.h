// Readers of what game/app/display_targets.h holds, for tests (the program has no use for them).
#pragma once

#include "game/app/display_targets.h"

namespace vesk {

struct DeviceDisplayTargetHostPeek {
    // Resizes that failed (a target keeps its old buffers then), for diagnosis.
    static uint32_t GetFailedResizes(const CDeviceDisplayTargetHost& o) { return o.m_failedResizes; }
};

}  // namespace vesk
