// Readers of what engine/input/pad.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/input/pad.h"

namespace varo {

struct PadArrayPeek {
    static uint32_t GetPadCount(const CPadArray& o) { return o.m_padCount; }
};

}  // namespace varo
