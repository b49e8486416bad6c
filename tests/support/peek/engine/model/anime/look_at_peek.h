// Readers of what engine/model/anime/look_at.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/model/anime/look_at.h"

namespace varo {

struct gmdCLookAtComponentPeek {
    static float GetHoldLength(const gmdCLookAtComponent& o) { return o.m_holdLength; }
    static const float* GetJointAngles(const gmdCLookAtComponent& o) { return o.m_jointAngles; }
    static uint16_t GetJointCount(const gmdCLookAtComponent& o) { return o.m_jointCount; }
};

}  // namespace varo
