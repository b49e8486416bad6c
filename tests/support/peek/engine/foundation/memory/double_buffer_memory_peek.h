// Readers of what engine/foundation/memory/double_buffer_memory.h holds, for tests (the program has no use
// for them).
#pragma once

#include "engine/foundation/memory/double_buffer_memory.h"

namespace varo {

struct DoubleBufferMemoryBasePeek {
    static uint32_t GetFrameStart(const CDoubleBufferMemoryBase& o) { return o.m_frameStart; }
    static uint32_t GetLimit(const CDoubleBufferMemoryBase& o) { return o.m_limit; }
    static uint32_t GetTopGap(const CDoubleBufferMemoryBase& o) { return o.m_topGap; }
    static uint32_t GetPeakBytes(const CDoubleBufferMemoryBase& o) { return o.m_peakBytes; }
};

}  // namespace varo
