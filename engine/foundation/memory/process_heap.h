// The process heap: aligned blocks straight from the C library (posix_memalign/free), with
// process-wide counters and a switch that makes the n-th allocation from now fail, so tests can
// drive every "out of memory" path. CHeapAllocatorBase is the memory kind that serves an area
// (and the area buffers) from it; it keeps only a live-block count and releases nothing itself.
#pragma once

#include <cstdint>

#include "engine/foundation/memory/allocator.h"

namespace varo {

// Aligned block of `size` bytes (at least 1 is taken). `alignment` must be a power of two; below
// 16 it is raised to 16. Null when the alignment is not a power of two, the size does not fit
// the platform, the C library refuses, or an injected failure is due. Any thread.
void* ProcessHeapAlloc(uint64_t size, uint32_t alignment);
// Gives a block of ProcessHeapAlloc back; null is ignored.
void ProcessHeapFree(void* pointer);

struct ProcessHeapCounters {
    uint64_t allocations = 0;  // successful allocations since start
    uint64_t failures = 0;  // refused allocations (injected ones included)
    uint64_t frees = 0;  // non-null frees
    int64_t live = 0;  // allocations - frees
};
ProcessHeapCounters GetProcessHeapCounters();

// Makes the n-th allocation from now fail once (1: the next one); 0 turns injection off.
void SetProcessHeapFailure(uint64_t nth);

// The process-heap kind: unbounded, no groups, no bookkeeping per block beyond a live count.
class CHeapAllocatorBase {
public:
    void* Alloc(ALLOC_REQUEST& request);
    uint32_t Release(void* pointer);  // gives the block back; always 0 bytes
    void* BeginGroup(ALLOC_REQUEST&) { return nullptr; }
    bool BeginGroupOn(void*, ALLOC_REQUEST&) { return false; }
    uint32_t EndGroup() { return 0; }
    bool SupportsGroups() const { return false; }
    void Reset() {
        m_size = 0;
        m_liveBlocks = 0;
    }
    void Update() {}
    const char* GetName() const { return "CHeapAllocatorWin"; }
    uintptr_t GetBase() const { return 0; }
    uint32_t GetSize() const { return m_size; }
    uint32_t GetUsedSize() const { return 0; }
    uint32_t GetBlockCount() const { return m_liveBlocks; }
    uint32_t GetLargestFree(uint32_t) const { return 0xFFFFFFFFu; }
    uint32_t GetGroupCapacity() const { return 0; }
    uint32_t GetGroupUsed() const { return 0; }
    uint32_t GetGroupBlockCount() const { return 0; }

    // Area buffers that their descriptors take from the process heap are counted here too.
    void AddLiveBlock() { ++m_liveBlocks; }
    void RemoveLiveBlock() {
        if (m_liveBlocks != 0) --m_liveBlocks;
    }

private:
    uint32_t m_size = 0xFFFFFFFFu;
    uint32_t m_liveBlocks = 0;
};

}  // namespace varo
