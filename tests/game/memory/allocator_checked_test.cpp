/*
 * Drives the checked allocator over a plain managed heap, with and without a real lock, and over a
 * pool-backed heap, and asserts which failures are reported as fatal and which stay silent. Errors
 * add up in one ErrorCapture per test, so the total after a call shows whether that call reported.
 * Failures are forced by arming the process heap just before a call or by asking for something the
 * heap cannot serve.
 */
#include "game/memory/allocator_checked.h"

#include <gtest/gtest.h>

#include "engine/foundation/memory/managed_heap.h"
#include "engine/foundation/memory/process_heap.h"
#include "game/memory/memory_and_pool.h"
#include "tests/support/error_capture.h"

namespace vesk {
namespace {

using varo::ALLOC_REQUEST;
using varo::operator""_h;
using CheckedHeap = TAllocatorChecked<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
using CheckedLockedHeap =
    TAllocatorChecked<varo::CManagedHeapMemoryBase, varo::CMutualExclusive, varo::CMemNoDebug, 1>;
using CheckedPoolHeap =
    TAllocatorChecked<CMemoryAndPoolBase<varo::CManagedHeapMemoryBase>, varo::CNoLock, varo::CMemNoDebug, 0>;

constexpr uint32_t kMemoryAlloc = "ErrorCode_Env_MemoryAlloc"_h;

TEST(AllocatorChecked, FailedAllocationIsFatalButSizeZeroIsNot) {
    varo::test::ErrorCapture errors;
    CheckedHeap heap;
    ALLOC_REQUEST empty{0, 0, 0};
    EXPECT_EQ(heap.Allocate(empty), nullptr);
    EXPECT_TRUE(errors.Errors().empty());

    // The armed failure is spent before the same 64-byte request is repeated at the end of the
    // test, where it succeeds and leaves the total at 2.
    varo::SetProcessHeapFailure(1);
    ALLOC_REQUEST request{64, 0, 0};
    EXPECT_EQ(heap.Allocate(request), nullptr);
    ASSERT_EQ(errors.Errors().size(), 1u);
    EXPECT_TRUE(errors.Saw(kMemoryAlloc, true));

    // 8589934592 bytes, more than 32 bits can hold.
    ALLOC_REQUEST impossible{uint64_t{1} << 33, 0, 0};
    EXPECT_EQ(heap.Allocate(impossible), nullptr);
    EXPECT_EQ(errors.Errors().size(), 2u);

    void* p = heap.Allocate(request);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(errors.Errors().size(), 2u);
    heap.Free(p);
}

TEST(AllocatorChecked, FailedGroupHeadIsFatalAndReleasesTheLock) {
    varo::test::ErrorCapture errors;
    CheckedLockedHeap heap;
    heap.GetLock().Initialize();
    ALLOC_REQUEST none{};
    varo::SetProcessHeapFailure(1);
    EXPECT_EQ(heap.BeginGroup(none), nullptr);
    EXPECT_TRUE(errors.Saw(kMemoryAlloc, true));
    // Depth 0 proves the failed call gave the lock back; the successful BeginGroup below keeps it
    // at 1 until EndGroup.
    EXPECT_EQ(heap.GetLock().GetDepth(), 0);
    EXPECT_EQ(heap.EndGroup(), 0u);  // a caller that ends anyway does no harm
    EXPECT_EQ(heap.GetLock().GetDepth(), 0);

    void* head = heap.BeginGroup(none);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(heap.GetLock().GetDepth(), 1);
    EXPECT_EQ(heap.EndGroup(), 0u);
    EXPECT_EQ(heap.GetLock().GetDepth(), 0);
    EXPECT_EQ(heap.Free(head), 49u);
    EXPECT_EQ(errors.Errors().size(), 1u);
}

TEST(AllocatorChecked, PoolAreaHasNoGroups) {
    varo::test::ErrorCapture errors;
    CheckedPoolHeap heap;
    ALLOC_REQUEST none{};
    EXPECT_FALSE(heap.SupportsGroups());
    EXPECT_EQ(heap.BeginGroup(none), nullptr);  // never supported: fatal
    EXPECT_TRUE(errors.Saw(kMemoryAlloc, true));
    int local = 0;
    EXPECT_FALSE(heap.BeginGroupOn(&local, none));  // not checked
    EXPECT_EQ(heap.EndGroup(), 0u);
    // Still the single report from BeginGroup: neither the refused BeginGroupOn nor the EndGroup
    // adds one.
    EXPECT_EQ(errors.Errors().size(), 1u);
}

}  // namespace
}  // namespace vesk
