// Readers of what engine/model/shake_component.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/model/shake_component.h"

namespace varo {

struct ShakeComponentPeek {
    static float GetRemainingTime(const CShakeComponent& o) { return o.m_remainingTime; }
};

}  // namespace varo
