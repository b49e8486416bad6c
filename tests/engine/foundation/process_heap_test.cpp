/*
 * Exercises the process heap functions and the allocator type built on them. The counters and the
 * failure countdown are shared by both, so counts are compared with an earlier snapshot, and a
 * failure set through the free function also hits the allocator. The allocator keeps a block count
 * of its own.
 */
#include "engine/foundation/memory/process_heap.h"

#include <gtest/gtest.h>

#include "engine/foundation/memory/allocator_frame.h"

namespace varo {
namespace {

using ProcessHeapAllocatorType = TAllocator<CHeapAllocatorBase, CNoLock, CMemNoDebug, 0>;

TEST(ProcessHeap, NthFailureAndCounters) {
    const ProcessHeapCounters before = GetProcessHeapCounters();
    SetProcessHeapFailure(3);
    void* a = ProcessHeapAlloc(8, 16);
    void* b = ProcessHeapAlloc(8, 16);
    void* c = ProcessHeapAlloc(8, 16);  // the third one fails
    void* d = ProcessHeapAlloc(8, 16);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(c, nullptr);
    EXPECT_NE(d, nullptr);
    EXPECT_EQ(ProcessHeapAlloc(8, 48), nullptr);  // not a power of two
    const ProcessHeapCounters during = GetProcessHeapCounters();
    // The injected failure and the refused alignment count as failures only, which leaves three
    // allocations, all live.
    EXPECT_EQ(during.allocations - before.allocations, 3u);
    EXPECT_EQ(during.failures - before.failures, 2u);
    EXPECT_EQ(during.live - before.live, 3);
    for (void* p : {a, b, d}) ProcessHeapFree(p);
    ProcessHeapFree(nullptr);
    // Freeing null must not count, or live would end one below the snapshot.
    EXPECT_EQ(GetProcessHeapCounters().live, before.live);
}

TEST(ProcessHeap, KindAnswersAndLiveBlocks) {
    ProcessHeapAllocatorType heap;
    EXPECT_STREQ(heap.GetName(), "CHeapAllocatorWin");
    EXPECT_EQ(heap.GetSize(), 0xFFFFFFFFu);
    EXPECT_EQ(heap.GetBase(), 0u);
    EXPECT_FALSE(heap.SupportsGroups());
    EXPECT_FALSE(heap.Contains(&heap));
    // An alignment of 0 still yields a 16-byte aligned block.
    ALLOC_REQUEST small{24, 0, 0}, wide{24, 256, 0};
    void* p = heap.Allocate(small);
    void* q = heap.Allocate(wide);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % 256, 0u);
    EXPECT_EQ(heap.GetBlockCount(), 2u);
    EXPECT_EQ(heap.GetUsedSize(), 0u);
    EXPECT_EQ(heap.GetLargestFree(16), 0xFFFFFFFFu);
    EXPECT_EQ(heap.BeginGroup(small), nullptr);
    EXPECT_EQ(heap.EndGroup(), 0u);
    EXPECT_EQ(heap.Free(p), 0u);
    EXPECT_EQ(heap.Free(nullptr), 0u);
    EXPECT_EQ(heap.GetBlockCount(), 1u);
    SetProcessHeapFailure(1);
    EXPECT_EQ(heap.Allocate(small), nullptr);
    // A failed allocation leaves the block count alone.
    EXPECT_EQ(heap.GetBlockCount(), 1u);
    heap.GetMemory().AddLiveBlock();  // an area buffer counted here
    EXPECT_EQ(heap.GetBlockCount(), 2u);
    heap.Free(q);
    // Clears the block added by hand, which no Free matches; the size drops from 0xFFFFFFFF to 0
    // too.
    heap.Reset();
    EXPECT_EQ(heap.GetBlockCount(), 0u);
    EXPECT_EQ(heap.GetSize(), 0u);
}

}  // namespace
}  // namespace varo
