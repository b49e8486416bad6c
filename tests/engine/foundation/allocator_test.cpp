#include "engine/foundation/memory/allocator.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/memory/double_buffer_memory.h"
#include "engine/foundation/memory/managed_heap.h"
#include "tests/support/peek/engine/foundation/memory/double_buffer_memory_peek.h"

namespace varo {
namespace {

// Counts the calls that reach it; allocates from a managed heap.
class RecordingAllocator : public TAllocator<CManagedHeapMemoryBase, CNoLock, CMemNoDebug, 1> {
    using Base = TAllocator<CManagedHeapMemoryBase, CNoLock, CMemNoDebug, 1>;

public:
    void* Allocate(ALLOC_REQUEST& request) override {
        ++allocations;
        return failNext ? (failNext = false, nullptr) : Base::Allocate(request);
    }
    uint32_t Free(void* pointer) override {
        ++frees;
        return Base::Free(pointer);
    }
    void Update() override { ++updates; }
    void Reset() override {
        resetOrder = ++resetClock;
        Base::Reset();
    }
    int allocations = 0, frees = 0, updates = 0, resetOrder = 0;
    bool failNext = false;
    static inline int resetClock = 0;
};

class AreaTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        IAllocator* entries[kAreaCount] = {};
        entries[3] = &frame;
        entries[7] = &areas[0];
        entries[8] = &areas[1];
        entries[12] = &areas[0];  // alias of area 7
        entries[40] = &areas[2];
        entries[41] = &areas[3];
        alignas(16) static char frameBuffer[256];
        frame.GetMemory().Setup(frameBuffer, sizeof(frameBuffer));
        InstallAllocatorTable(entries);
        CurrentAreaId = kAreaTemporary;
    }
    void TearDown() override {
        ResetAllAllocators();
        CurrentAreaId = 0;
    }

    RecordingAllocator areas[4];
    TAllocator<CDoubleBufferMemoryBase, CNoLock, CMemNoDebug, 0> frame;
};

TEST_F(AreaTableTest, IdBitSevenIsIgnoredForAllocationAndStopsRelease) {
    void* p = AllocateFromAllocator(32, 0x88);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(areas[1].allocations, 1);
    EXPECT_EQ(areas[1].GetBlockCount(), 1u);
    FreeToAllocator(p, 0x88);  // not owned: never given back
    EXPECT_EQ(areas[1].frees, 0);
    EXPECT_EQ(areas[1].GetBlockCount(), 1u);
    FreeToAllocator(p, 0x08);
    EXPECT_EQ(areas[1].GetBlockCount(), 0u);
    FreeToAllocator(nullptr, 0x08);  // passed on; the heap ignores it
    EXPECT_EQ(areas[1].frees, 2);
}

// Empty entries and ids past the table give null and do nothing, before and after set-up.
TEST_F(AreaTableTest, EmptyOrOutOfRangeIdsAreHarmless) {
    for (uint8_t id : {0, 1, 46, 47, 100, 127, 0x80 | 47, 0xFF}) {
        SCOPED_TRACE(int(id));
        EXPECT_EQ(GetAllocator(id), nullptr);
        EXPECT_EQ(AllocateFromAllocator(16, id), nullptr);
        int local = 0;
        FreeToAllocator(&local, id);
        ALLOC_REQUEST request{16, 0, 0};
        EXPECT_EQ(BeginGroupOnArea(id, request), nullptr);
        EXPECT_FALSE(BeginGroupOnBlock(id, &local));
        EXPECT_EQ(EndGroupOnArea(id), 0u);
    }
    ResetAllAllocators();
    EXPECT_EQ(GetAllocator(8), nullptr);
    EXPECT_EQ(AllocateFromAllocator(16, 8), nullptr);
}

TEST_F(AreaTableTest, AllocFromHeapAreaUsesTheCurrentArea) {
    HEAP_AREA_BLOCK block;
    EXPECT_EQ(AllocFromHeapArea(&block, 64, true), &block);
    ASSERT_NE(block.pointer, nullptr);
    EXPECT_EQ(block.id, 8);
    const unsigned char zeros[64] = {};
    EXPECT_EQ(std::memcmp(block.pointer, zeros, 64), 0);
    FreeToAllocator(block.pointer, block.id);

    areas[1].failNext = true;
    HEAP_AREA_BLOCK failed{reinterpret_cast<void*>(1), 0};
    AllocFromHeapArea(&failed, 64, true);
    EXPECT_EQ(failed.pointer, nullptr);
    EXPECT_EQ(failed.id, 8);
}

TEST_F(AreaTableTest, ZeroedAllocationFillsAndRefusesFailuresAndSizesPast32Bits) {
    auto* p = static_cast<unsigned char*>(AllocateFromAllocator(48, 7));
    ASSERT_NE(p, nullptr);
    std::memset(p, 0xAB, 48);  // dirty the block the next allocation may reuse
    FreeToAllocator(p, 7);
    auto* zeroed = static_cast<unsigned char*>(AllocateZeroedFromAllocator(48, 7, {16, 0}));
    ASSERT_NE(zeroed, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(zeroed) % 16, 0u);
    const unsigned char zeros[48] = {};
    EXPECT_EQ(std::memcmp(zeroed, zeros, 48), 0);
    FreeToAllocator(zeroed, 7);

    const int before = areas[0].allocations;
    EXPECT_EQ(AllocateZeroedFromAllocator(uint64_t{1} << 32, 7), nullptr);
    EXPECT_EQ(areas[0].allocations, before);  // never asked
    areas[0].failNext = true;
    EXPECT_EQ(AllocateZeroedFromAllocator(16, 7), nullptr);
    EXPECT_EQ(AllocateZeroedFromAllocator(16, 1), nullptr);  // no area
}

TEST_F(AreaTableTest, AliasReportsTheHighestIdAndDefaultAlignmentApplies) {
    EXPECT_EQ(GetAllocator(7), GetAllocator(12));
    EXPECT_EQ(GetAllocator(7)->GetId(), 12u);
    EXPECT_EQ(GetAllocator(8)->GetId(), 8u);
    void* a = AllocateFromAllocator(8, 7);
    void* b = AllocateFromAllocator(8, 7, {64, 0});
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 64, 0u);
    FreeToAllocator(a, 7);
    FreeToAllocator(b, 12);
    EXPECT_EQ(areas[0].GetBlockCount(), 0u);
}

TEST_F(AreaTableTest, UpdateReachesIdsUpTo40AndResetRunsDownwards) {
    ALLOC_REQUEST request{16, 0, 0};
    frame.Allocate(request);
    UpdateAllocators();
    UpdateAllocators();
    EXPECT_EQ(areas[0].updates, 4);  // ids 7 and 12 share it
    EXPECT_EQ(areas[2].updates, 2);  // id 40
    EXPECT_EQ(areas[3].updates, 0);  // id 41: never
    EXPECT_EQ(varo::DoubleBufferMemoryBasePeek::GetFrameStart(frame.GetMemory()), 16u);
    RecordingAllocator::resetClock = 0;
    ResetAllAllocators();
    EXPECT_EQ(areas[3].resetOrder, 1);  // 41
    EXPECT_EQ(areas[2].resetOrder, 2);  // 40
    EXPECT_EQ(areas[1].resetOrder, 4);  // 8, after 12 (the alias of 7)
    EXPECT_EQ(areas[0].resetOrder, 5);  // 7
    EXPECT_EQ(AllocatorTable.count, 0u);
}

TEST_F(AreaTableTest, GroupsByIdAndScopedGroupEndsOnlyWhatItBegan) {
    ALLOC_REQUEST request{};
    void* head = BeginGroupOnArea(8, request);
    ASSERT_NE(head, nullptr);
    void* member = AllocateFromAllocator(100, 8);
    EXPECT_EQ(EndGroupOnArea(8), 1u);
    {
        ScopedBlockGroup group(8, head);
        EXPECT_TRUE(group.IsOpen());
        AllocateFromAllocator(10, 8);
        ScopedBlockGroup second(8, head);  // refused: a group is open
        EXPECT_FALSE(second.IsOpen());
        EXPECT_EQ(second.End(), 0u);
        EXPECT_TRUE(areas[1].IsGroupLocked());
    }
    EXPECT_FALSE(areas[1].IsGroupLocked());
    {
        ScopedBlockGroup onFrame(3, head);  // double buffer: no groups
        EXPECT_FALSE(onFrame.IsOpen());
    }
    EXPECT_EQ(areas[1].Free(member), 0u);
    EXPECT_EQ(areas[1].Free(head), 49u + 148 + 58);
    EXPECT_EQ(areas[1].GetBlockCount(), 0u);
}

TEST(RelatedAreas, TableAndHook) {
    EXPECT_EQ(RelatedAreasOf(16)[0], 0);  // no hook: area 0 for all three
    RelatedAreasHookFn previous = InstallRelatedAreasHook(&GetRelatedAreas);
    const uint8_t* row = RelatedAreasOf(30);
    EXPECT_EQ(row[0], 27);
    EXPECT_EQ(row[1], 28);
    EXPECT_EQ(row[2], 30);
    EXPECT_EQ(GetRelatedAreas(41)[2], 0);
    EXPECT_EQ(InstallRelatedAreasHook(previous), &GetRelatedAreas);
}

}  // namespace
}  // namespace varo
