// Readers of what engine/light/light_manager.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/light/light_manager.h"

namespace varo {

struct LightManagerPeek {
    static int32_t GetFirstFreeIndex(const CLightManager& o) { return o.m_firstFree; }
};

}  // namespace varo
