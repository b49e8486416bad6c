// Readers of what engine/foundation/registration.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/foundation/registration.h"

namespace varo {

struct StartupRegistryPeek {
    static uint32_t GetLateCount(const StartupRegistry& o) { return o.m_lateCount; }
};

}  // namespace varo
