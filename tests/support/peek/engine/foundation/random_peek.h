// Readers of what engine/foundation/random.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/foundation/random.h"

namespace varo {

struct PseudoRandPeek {
    static uint32_t GetW(const CPseudoRand& o) { return o.m_w; }
};

}  // namespace varo
