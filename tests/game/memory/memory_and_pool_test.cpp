#include "game/memory/memory_and_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/memory/managed_heap.h"
#include "engine/foundation/memory/process_heap.h"

namespace vesk {
namespace {

using varo::ALLOC_REQUEST;
using PoolHeap = CMemoryAndPoolBase<varo::CManagedHeapMemoryBase>;
using BufferAllocator = varo::TAllocator<varo::CHeapAllocatorBase, varo::CNoLock, varo::CMemNoDebug, 0>;

class PoolHeapTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pool.Create(varo::CListDataMemory<0>(&bufferSource), 2, 48));
        heap.SetPool(&pool);
    }
    void TearDown() override { pool.Release(); }

    void* Take(uint64_t size, uint32_t alignment = 16) {
        ALLOC_REQUEST request{size, alignment, 0};
        return heap.Alloc(request);
    }
    bool FromPool(const void* p) const { return pool.Contains(p); }

    BufferAllocator bufferSource;
    SmallBlockPoolType pool;
    PoolHeap heap;
};

TEST_F(PoolHeapTest, SmallRequestsComeFromThePoolUntilItIsExhausted) {
    EXPECT_EQ(heap.GetKind(), 1);
    void* a = Take(48);
    void* b = Take(0);  // a 0-byte request takes an element while one is free
    void* c = Take(0);
    void* d = Take(24);  // pool exhausted: from the heap
    void* e = Take(49);  // too large for an element: heap
    EXPECT_TRUE(FromPool(a));
    EXPECT_TRUE(FromPool(b));
    EXPECT_EQ(c, nullptr);
    EXPECT_FALSE(FromPool(d));
    EXPECT_FALSE(FromPool(e));
    EXPECT_EQ(heap.GetBlockCount(), 2u);  // pool elements are not heap blocks
    EXPECT_EQ(heap.Release(a), 48u);
    EXPECT_EQ(heap.Release(d), 24u + 48);
    EXPECT_EQ(heap.Release(e), 49u + 48);
    EXPECT_EQ(Take(10), a);  // the freed element comes back
    EXPECT_EQ(heap.Release(a), 48u);
    EXPECT_EQ(heap.Release(b), 48u);
}

TEST_F(PoolHeapTest, SecondFreeOfAnElementIsIgnored) {
    void* a = Take(16);
    void* b = Take(16);
    EXPECT_EQ(heap.Release(a), 48u);
    EXPECT_EQ(heap.Release(a), 0u);  // already free: nothing changes
    EXPECT_EQ(pool.GetCount(), 1u);
    void* again = Take(16);
    EXPECT_EQ(again, a);
    EXPECT_NE(again, b);
    EXPECT_EQ(pool.GetFreeCount(), 0u);  // the slot was not put on the free chain twice
    // An address inside the element buffer but off a boundary is no block: nothing is released.
    EXPECT_EQ(heap.Release(static_cast<char*>(b) + 16), 0u);
    EXPECT_EQ(pool.GetCount(), 2u);
    heap.Release(again);
    heap.Release(b);
}

TEST_F(PoolHeapTest, AlignmentAboveSixteenBypassesThePool) {
    void* p = Take(32, 64);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(FromPool(p));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
    EXPECT_EQ(heap.Release(p), 32u + 64);
}

TEST_F(PoolHeapTest, NoGroupsAndResetDropsThePool) {
    ALLOC_REQUEST none{};
    EXPECT_FALSE(heap.SupportsGroups());
    EXPECT_EQ(heap.BeginGroup(none), nullptr);
    EXPECT_EQ(heap.EndGroup(), 0u);
    EXPECT_EQ(heap.GetGroupCapacity(), 0u);
    heap.Reset();
    EXPECT_EQ(heap.GetPool(), nullptr);
    void* p = Take(8);  // without a pool every request goes to the heap
    EXPECT_FALSE(FromPool(p));
    EXPECT_EQ(heap.Release(p), 8u + 48);
}

}  // namespace
}  // namespace vesk
