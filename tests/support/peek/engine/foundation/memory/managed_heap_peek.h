// Readers of what engine/foundation/memory/managed_heap.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/foundation/memory/managed_heap.h"

namespace varo {

struct ManagedHeapMemoryBasePeek {
    static int32_t GetMarker(const CManagedHeapMemoryBase& o) { return o.m_marker; }
    static uint32_t GetLiveBlocks(const CManagedHeapMemoryBase& o) { return o.m_liveBlocks; }
    static uint32_t GetPeakUsed(const CManagedHeapMemoryBase& o) { return o.m_peakUsed; }
    static const MANAGED_BLOCK_HEADER* GetLastBlock(const CManagedHeapMemoryBase& o) { return o.m_last; }
};

}  // namespace varo
