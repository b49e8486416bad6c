// Readers of what engine/foundation/memory/memory_staff.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/foundation/memory/memory_staff.h"

namespace varo {

struct MemoryStaffBasePeek {
    static uintptr_t GetAlignedBase(const CMemoryStaffBase& o) { return o.m_alignedBase; }
    static uint32_t GetUsableSize(const CMemoryStaffBase& o) { return o.m_usableSize; }
};

}  // namespace varo
