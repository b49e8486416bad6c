#include "engine/foundation/memory/allocator_frame.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/foundation/memory/double_buffer_memory.h"
#include "engine/foundation/memory/managed_heap.h"
#include "engine/foundation/memory/process_heap.h"

namespace varo {
namespace {

using HeapAllocator = TAllocator<CManagedHeapMemoryBase, CNoLock, CMemNoDebug, 1>;
using LockedHeapAllocator = TAllocator<CManagedHeapMemoryBase, CMutualExclusive, CMemNoDebug, 1>;
using FrameAllocator = TAllocator<CDoubleBufferMemoryBase, CNoLock, CMemNoDebug, 0>;

TEST(MutualExclusive, ExplicitLifetimeAndDepth) {
    CMutualExclusive lock;
    EXPECT_FALSE(lock.IsInitialized());
    lock.Lock();  // no section yet: nothing happens
    EXPECT_EQ(lock.GetDepth(), 0);
    lock.Initialize();
    lock.Lock();
    lock.Lock();
    EXPECT_EQ(lock.GetDepth(), 2);
    EXPECT_FALSE(lock.Delete());  // held
    lock.Unlock();
    lock.Unlock();
    lock.Unlock();  // unmatched: ignored
    EXPECT_EQ(lock.GetDepth(), 0);
    EXPECT_TRUE(lock.Delete());
    EXPECT_FALSE(lock.IsInitialized());
    lock.Initialize();  // an area created again
    lock.Lock();
    EXPECT_EQ(lock.GetDepth(), 1);
    lock.Unlock();
}

TEST(TAllocatorFrame, AlignmentIsTheLargerOfRequestAndDefault) {
    HeapAllocator heap;
    EXPECT_EQ(heap.GetDefaultAlignment(), 16u);
    struct Case {
        uint32_t requested, defaultAlignment, expected;
    } const cases[] = {{0, 16, 16}, {8, 16, 16}, {64, 16, 64}, {0, 128, 128}, {32, 128, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        heap.SetDefaultAlignment(c.defaultAlignment);
        ALLOC_REQUEST request{40, c.requested, 7};
        void* p = heap.Allocate(request);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.expected, 0u);
        EXPECT_EQ(heap.GetMemory().FindHeader(p)->headerLength,
                  CManagedHeapMemoryBase::HeaderLength(c.expected));
        EXPECT_EQ(request.alignment, c.requested);  // the caller's request is left as it was
        EXPECT_EQ(heap.Free(p), 40 + CManagedHeapMemoryBase::HeaderLength(c.expected));
    }
}

TEST(TAllocatorFrame, ForwardsQueriesOfTheKind) {
    alignas(16) static char buffer[256];
    FrameAllocator frame;
    frame.GetMemory().Setup(buffer, sizeof(buffer));
    EXPECT_EQ(frame.GetBase(), reinterpret_cast<uintptr_t>(buffer));
    EXPECT_EQ(frame.GetSize(), 256u);
    EXPECT_TRUE(frame.Contains(buffer + 255));
    EXPECT_FALSE(frame.Contains(buffer + 256));
    ALLOC_REQUEST request{100, 0, 0};
    frame.Allocate(request);
    EXPECT_EQ(frame.GetFreeSize(), 156u);
    EXPECT_EQ(frame.GetGroupRemaining(), 0u);
    EXPECT_EQ(frame.GetReserved1() + frame.GetReserved2(), 0u);
    frame.SetId(3);
    EXPECT_EQ(frame.GetId(), 3u);
    MEMORY_HANDLE handle;
    EXPECT_EQ(frame.MakeHandle(&handle, buffer)->allocator, &frame);
    EXPECT_EQ(frame.GetHandlePointer(&handle), buffer);

    HeapAllocator heap;
    EXPECT_TRUE(heap.SupportsGroups());
    EXPECT_EQ(heap.GetSize(), 0xFFFFFFFFu);
    EXPECT_FALSE(heap.Contains(&heap));
}

// The lock is held from a successful begin to its EndGroup; a failed begin releases it, and an
// EndGroup that follows a failed begin (or no begin) leaves the lock alone.
TEST(TAllocatorFrame, GroupHoldsTheLockOnlyAfterASuccessfulBegin) {
    LockedHeapAllocator heap;
    heap.GetLock().Initialize();
    ALLOC_REQUEST none{};
    EXPECT_EQ(heap.EndGroup(), 0u);
    EXPECT_EQ(heap.GetLock().GetDepth(), 0);

    void* head = heap.BeginGroup(none);
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(heap.IsGroupLocked());
    EXPECT_EQ(heap.GetLock().GetDepth(), 1);
    EXPECT_EQ(heap.BeginGroup(none), nullptr);  // already open: lock back to one hold
    EXPECT_FALSE(heap.BeginGroupOn(head, none));
    EXPECT_EQ(heap.GetLock().GetDepth(), 1);
    ALLOC_REQUEST member{10, 0, 0};
    ASSERT_NE(heap.Allocate(member), nullptr);
    EXPECT_EQ(heap.GetLock().GetDepth(), 1);
    EXPECT_EQ(heap.EndGroup(), 1u);
    EXPECT_EQ(heap.GetLock().GetDepth(), 0);
    EXPECT_EQ(heap.EndGroup(), 0u);  // a second end: harmless
    EXPECT_EQ(heap.GetLock().GetDepth(), 0);

    alignas(16) char stranger[64] = {};
    EXPECT_FALSE(heap.BeginGroupOn(stranger + 16, none));  // not a block: refused, lock released
    EXPECT_EQ(heap.GetLock().GetDepth(), 0);
    EXPECT_EQ(heap.EndGroup(), 0u);
    EXPECT_EQ(heap.GetLock().GetDepth(), 0);

    ASSERT_TRUE(heap.BeginGroupOn(head, none));
    heap.Reset();  // teardown with a group open drops its hold
    EXPECT_EQ(heap.GetLock().GetDepth(), 0);
    EXPECT_FALSE(heap.IsGroupLocked());
    EXPECT_TRUE(heap.GetLock().Delete());
    // Reset forgot the blocks; give them back directly.
    const MANAGED_BLOCK_HEADER* h = reinterpret_cast<MANAGED_BLOCK_HEADER*>(static_cast<char*>(head) - 48);
    void* memberBlock = h->groupNext;
    ProcessHeapFree(memberBlock);
    ProcessHeapFree(const_cast<MANAGED_BLOCK_HEADER*>(h));
}

TEST(TAllocatorFrame, LockedHeapServesSeveralThreads) {
    LockedHeapAllocator heap;
    heap.GetLock().Initialize();
    constexpr int kThreads = 4, kRounds = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&heap, t] {
            std::vector<void*> mine;
            for (int i = 0; i < kRounds; ++i) {
                ALLOC_REQUEST request{uint64_t(16 + (i + t) % 64), 0, 0};
                mine.push_back(heap.Allocate(request));
                if (i % 3 == 2) {
                    heap.Free(mine.back());
                    mine.pop_back();
                }
            }
            for (void* p : mine) heap.Free(p);
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(heap.GetBlockCount(), 0u);
    EXPECT_EQ(heap.GetUsedSize(), 0u);
    EXPECT_EQ(heap.GetLock().GetDepth(), 0);
}

}  // namespace
}  // namespace varo
