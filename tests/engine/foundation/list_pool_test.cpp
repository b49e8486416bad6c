/*
 * Drives a fixed-capacity pool of equal-sized slots that lives in one block taken from an
 * allocator looked up by area id. Each test creates a pool, hands slots out and back, and compares
 * the addresses with slot numbers computed from the start of the buffer. Two orders matter
 * throughout: free slots are reused first in, first out, and used slots form a chain from oldest
 * to newest. The counting allocator shared through the fixture shows how many bytes were requested
 * and whether blocks are still live after Release.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/memory/list_memory.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

using Pool = CListDataPool<CListDataMemory<0>>;

class ListPoolTest : public ::testing::Test {
protected:
    test::TestAllocator allocator;
    // Holds a pointer to the allocator, so it is declared second: members are destroyed in reverse
    // order and the table goes first.
    test::AllocatorTableScope table{&allocator, {kAreaConstant}};
};

// Expects p to lie in the pool's buffer and does not check it. With 24-byte elements, an address
// 24 bytes in gives slot 1.
uint16_t SlotOf(const Pool& pool, const void* p) {
    return static_cast<uint16_t>((static_cast<const uint8_t*>(p) - pool.GetBuffer()) / pool.GetElementSize());
}

TEST_F(ListPoolTest, BufferSizeRoundsTheSlotAreaToFourBytes) {
    struct Case {
        uint32_t capacity, size;
        // Six bytes per slot plus the rounded element area. Three 5-byte elements take 15 bytes,
        // rounded to 16, so the request is 18 + 16 = 34.
        uint64_t bytes;
    } const cases[] = {{2, 24, 2 * 6 + 48}, {3, 5, 3 * 6 + 16}, {1, 1, 6 + 4}};
    for (const Case& c : cases) {
        Pool pool;
        ASSERT_TRUE(pool.Create(kAreaConstant, c.capacity, c.size));
        EXPECT_EQ(allocator.LastRequestSize(), c.bytes);
        EXPECT_EQ(allocator.LastRequestAlignment(), 16u);
        EXPECT_EQ(pool.CalcBufferSize(static_cast<uint16_t>(c.capacity), true), c.bytes);
        EXPECT_FALSE(pool.IsKeyed());
        pool.Release();
    }
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
}

TEST_F(ListPoolTest, AllocatesInSlotOrderUntilFullAndReusesFreedSlotsOldestFirst) {
    Pool pool;
    ASSERT_TRUE(pool.Create(kAreaConstant, 2, 24));
    void* a = pool.Alloc();
    void* b = pool.Alloc();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SlotOf(pool, a), 0);
    EXPECT_EQ(SlotOf(pool, b), 1);
    EXPECT_EQ(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.GetCount(), 2);

    // A freed slot comes back with its previous occupant's bytes: no clearing.
    std::memset(a, 0xAB, 24);
    EXPECT_TRUE(pool.Free(a));
    void* again = pool.Alloc();
    EXPECT_EQ(again, a);
    // Byte 23 is the last one of the 24-byte element, so the old content survives up to its end.
    EXPECT_EQ(static_cast<uint8_t*>(again)[23], 0xAB);

    // Slots freed earlier are reused first.
    EXPECT_TRUE(pool.Free(b));
    // The free order b, a must come back as b, a; a stack-like free list would return a first.
    EXPECT_TRUE(pool.Free(a));
    EXPECT_EQ(pool.Alloc(), b);
    EXPECT_EQ(pool.Alloc(), a);
    EXPECT_EQ(pool.GetPeakCount(), 2);
    pool.Release();
}

TEST_F(ListPoolTest, UsedChainListsLiveSlotsOldestFirst) {
    Pool pool;
    ASSERT_TRUE(pool.Create(kAreaConstant, 4, 8));
    void* p[4];
    for (void*& q : p) q = pool.Alloc();
    // The used chain shrinks to 0, 2, 3. The next Alloc finds only slot 1 free and appends it at
    // the tail, giving 0, 2, 3, 1.
    pool.Free(p[1]);
    void* r = pool.Alloc();  // slot 1 again, now the newest
    EXPECT_EQ(r, p[1]);
    std::vector<uint16_t> order;
    for (ListNode* n = pool.GetHeadNode(); n; n = pool.GetNextNode(n)) order.push_back(pool.GetSlot(n));
    EXPECT_EQ(order, (std::vector<uint16_t>{0, 2, 3, 1}));
    pool.Release();
}

TEST_F(ListPoolTest, DoubleFreeAndForeignAddressesAreIgnored) {
    Pool pool;
    ASSERT_TRUE(pool.Create(kAreaConstant, 3, 16));
    uint8_t* a = static_cast<uint8_t*>(pool.Alloc());
    uint8_t* b = static_cast<uint8_t*>(pool.Alloc());
    uint8_t outside[16];
    EXPECT_TRUE(pool.Free(a));
    EXPECT_FALSE(pool.Free(a));  // already free: the chains stay intact
    // Inside a live slot but not at its start, so it names no element.
    EXPECT_FALSE(pool.Free(b + 1));
    EXPECT_FALSE(pool.Free(outside));
    EXPECT_FALSE(pool.Free(nullptr));
    EXPECT_FALSE(pool.Free(pool.GetBuffer() + 2 * 16));  // never allocated
    EXPECT_EQ(pool.GetCount(), 1);
    EXPECT_EQ(pool.GetFreeCount(), 2);
    EXPECT_TRUE(pool.IsAllocated(b));
    EXPECT_FALSE(pool.IsAllocated(a));
    // Contains asks only whether the address belongs to the pool; a is free by now and still
    // counts.
    EXPECT_TRUE(pool.Contains(a));
    EXPECT_FALSE(pool.Contains(outside));

    // The free chain still hands out each free slot exactly once.
    void* x = pool.Alloc();
    void* y = pool.Alloc();
    EXPECT_NE(x, nullptr);
    EXPECT_NE(y, nullptr);
    EXPECT_NE(x, y);
    EXPECT_NE(x, b);
    EXPECT_NE(y, b);
    EXPECT_EQ(pool.Alloc(), nullptr);
    pool.Release();
}

TEST_F(ListPoolTest, UncreatedFailedAndReleasedPools) {
    Pool never;
    EXPECT_EQ(never.Alloc(), nullptr);
    EXPECT_FALSE(never.Free(&never));

    allocator.SetFailing(true);
    Pool failed;
    EXPECT_FALSE(failed.Create(kAreaConstant, 4, 32));
    // A failed Create leaves an empty pool, which is why Alloc can simply return null.
    EXPECT_EQ(failed.GetCapacity(), 0);
    EXPECT_EQ(failed.Alloc(), nullptr);
    allocator.SetFailing(false);

    Pool noArea;  // area 9 has no allocator installed
    EXPECT_FALSE(noArea.Create(kAreaShader, 4, 32));

    Pool zeroSize;
    EXPECT_FALSE(zeroSize.Create(kAreaConstant, 4, 0));

    // The owner may set the element size before the pool exists.
    Pool sized;
    sized.SetElementSize(40);
    // Create without a size uses the 40 bytes set before: 2 * 6 + 2 * 40 = 92 bytes.
    ASSERT_TRUE(sized.Create(kAreaConstant | kAreaNotOwned, 2));  // bit 7 of the id is ignored
    EXPECT_EQ(allocator.LastRequestSize(), 2u * 6 + 80);
    EXPECT_FALSE(sized.Create(kAreaConstant, 8));  // a live pool is not re-created
    EXPECT_EQ(sized.GetCapacity(), 2);
    sized.Release();
    EXPECT_EQ(sized.GetCapacity(), 0);
    EXPECT_EQ(sized.Alloc(), nullptr);
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
}

TEST_F(ListPoolTest, ResizeNeverRecreatesAPool) {
    Pool pool;
    ASSERT_TRUE(pool.Create(kAreaConstant, 2, 8));
    pool.Alloc();
    const uint32_t calls = allocator.AllocCalls();
    uint16_t capacity = 16;
    // The argument is both input and output. A request of 16 is accepted and left as it is while
    // the pool keeps its 2 slots; a request of 0 becomes 1 because one element is live.
    EXPECT_TRUE(pool.Resize(capacity));
    EXPECT_EQ(capacity, 16);
    EXPECT_EQ(pool.GetCapacity(), 2);
    capacity = 0;
    EXPECT_TRUE(pool.Resize(capacity));
    EXPECT_EQ(capacity, 1);  // raised to the count
    EXPECT_EQ(allocator.AllocCalls(), calls);
    pool.Release();
}

TEST_F(ListPoolTest, CreateFromAPolicyAndZeroAllocationsAfterCreate) {
    CListDataMemory<0> memory(&allocator);
    Pool pool;
    // The policy object brings its allocator along, so no area id is passed here.
    ASSERT_TRUE(pool.Create(memory, 64, 48));
    EXPECT_EQ(pool.GetMemoryPolicy().GetAllocator(), &allocator);
    // Cleared after Create, so that the pool's own block is not counted below.
    allocator.ResetCounters();
    std::vector<void*> live;
    for (int round = 0; round < 100; ++round) {
        while (void* p = pool.Alloc()) live.push_back(p);
        // The start moves through 0, 1, 2 and every second element goes, so the rounds leave
        // differently mixed chains. Round 1 frees entries 1, 3, 5 and so on.
        for (size_t i = round % 3; i < live.size(); i += 2) pool.Free(live[i]);
        // The vector still holds freed pointers, so it is rebuilt from the used chain before the
        // next round fills the pool up again.
        live.clear();
        for (ListNode* n = pool.GetHeadNode(); n; n = pool.GetNextNode(n)) live.push_back(pool.GetElement(n));
        EXPECT_EQ(pool.GetCount() + pool.GetFreeCount(), 64);
    }
    EXPECT_EQ(allocator.AllocCalls(), 0u);
    EXPECT_EQ(allocator.FreeCalls(), 0u);
    pool.Release();
    EXPECT_EQ(allocator.FreeCalls(), 1u);
}

TEST_F(ListPoolTest, CapacityIsClampedToTheSlotRange) {
    std::vector<std::string> warnings;
    // Static so that the lambda can reach it without a capture, which keeps it convertible to a
    // plain function pointer.
    static std::vector<std::string>* sink;
    sink = &warnings;
    ListWarningFn previous = SetListWarningHook([](const char* m) { sink->push_back(m); });
    Pool big;
    ASSERT_TRUE(big.Create(kAreaConstant, 70000, 1));
    EXPECT_EQ(big.GetCapacity(), 65535);
    big.Release();
    Pool negative;
    // As a signed number this is -1. Create succeeds with capacity 0 and warns, just as the cut
    // from 70000 to 65535 does, hence two warnings.
    EXPECT_TRUE(negative.Create(kAreaConstant, static_cast<uint32_t>(-1), 8));
    EXPECT_EQ(negative.GetCapacity(), 0);
    EXPECT_EQ(negative.Alloc(), nullptr);
    EXPECT_EQ(warnings.size(), 2u);
    // The hook writes through sink into a local vector, so it must be gone before that vector is.
    SetListWarningHook(previous);
}

}  // namespace
}  // namespace varo
