// The object count file read back in place: each kind's step and index lists, 16-bit counts,
// index entries filled by their "_REF_INFO" entry (an index without one is overwritten), index
// lists sorted at their list end with equal keys kept, step lists left as read.
#include "game/data/dungeon/random_dungeon_placement_num_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/memory/managed_heap.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
constexpr uint8_t kRandomDungeonPlacementNumArea = 12;

TEST(PlacementNumFileTest, KindsReadBackIntoTheirLists) {
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kRandomDungeonPlacementNumArea}};
    GDSRandomDungeonPlacementNumConfig table;
    cfgw::Writer w;
    w.Entry("RD_OBJ_NUM_ROOM_INFO_LIST_BEG").Int(65539);  // 16 bits: 3
    w.Entry("RD_OBJ_NUM_ROOM_INFO").Int(0).Int(1).Int(2);
    w.Entry("RD_OBJ_NUM_ROOM_INFO").Int(10).Int(3).Int(0x104);
    w.Entry("RD_OBJ_NUM_ROOM_INFO").Int(5).Int(5).Int(6);  // out of order: kept as read
    w.Entry("RD_OBJ_NUM_ROOM_INFO_LIST_END");
    w.Entry("RD_OBJ_NUM_ROOM_DATA_LIST_BEG").Int(3);
    w.Entry("RD_OBJ_NUM_ROOM_DATA").Int(5);
    w.Entry("RD_OBJ_NUM_ROOM_DATA_REF_INFO").Int(0).Int(3);
    w.Entry("RD_OBJ_NUM_ROOM_DATA").Int(9);
    w.Entry("RD_OBJ_NUM_ROOM_DATA").Int(3);  // overwrites 9
    w.Entry("RD_OBJ_NUM_ROOM_DATA_REF_INFO").Int(1).Int(1);
    w.Entry("RD_OBJ_NUM_ROOM_DATA").Int(5);
    w.Entry("RD_OBJ_NUM_ROOM_DATA_REF_INFO").Int(2).Int(1);
    w.Entry("RD_OBJ_NUM_ROOM_DATA_REF_INFO").Int(2).Int(1);  // past the count
    w.Entry("RD_OBJ_NUM_ROOM_DATA_LIST_END");
    w.Entry("RD_OBJ_NUM_TBOX_DATA_LIST_BEG").Int(0);  // refused
    w.Entry("RD_OBJ_NUM_TBOX_DATA").Int(1);
    w.Entry("RD_OBJ_NUM_LOCK_TBOX_INFO_LIST_BEG").Int(1);
    w.Entry("RD_OBJ_NUM_LOCK_TBOX_INFO").Int(0).Int(7).Int(8);
    w.Entry("RD_OBJ_NUM_LOCK_TBOX_DATA_LIST_BEG").Int(1);
    w.Entry("RD_OBJ_NUM_LOCK_TBOX_DATA").Int(4);
    w.Entry("RD_OBJ_NUM_LOCK_TBOX_DATA_REF_INFO").Int(0).Int(1);
    w.Entry("RD_OBJ_NUM_LOCK_TBOX_DATA_LIST_END");
    std::vector<uint8_t> image = w.Build();
    ASSERT_TRUE(GDSRandomDungeonPlacementNumConfig::GetLoadCallback()(
        kRandomDungeonPlacementNumArea, &table, image.data(), static_cast<uint32_t>(image.size())));
    const TRecordList<ObjectNumGroup>& rooms = table.m_groups[7];
    ASSERT_EQ(rooms.GetCount(), 3u);
    EXPECT_EQ(rooms.Data()[0].id, 3u);  // keys 5, 3, 5 sorted to 3, 5, 5
    EXPECT_EQ(rooms.Data()[1].id, 5u);
    EXPECT_EQ(rooms.Data()[2].id, 5u);
    ASSERT_EQ(table.m_rows[7].GetCount(), 3u);
    EXPECT_EQ(table.m_rows[7].Data()[1].values[1], 4);
    EXPECT_EQ(table.m_rows[7].Data()[2].threshold, 5);  // not sorted
    // Dungeon 3: step 1 alone, clamped below its floor.
    EXPECT_EQ(table.FindObjectNumRow(3, 7, 0), &table.m_rows[7].Data()[1]);
    EXPECT_EQ(table.FindObjectNumGroup(9, 7), nullptr);
    EXPECT_EQ(table.m_groups[2].GetCount(), 0u);
    const ObjectNumRow* lock = table.FindObjectNumRow(4, 8, 30);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->values[0], 7);
    EXPECT_EQ(table.FindObjectNumRow(4, 9, 30), nullptr);
    table.Release();
    EXPECT_EQ(table.FindObjectNumRow(4, 8, 30), nullptr);
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
}

}  // namespace
}  // namespace vesk
