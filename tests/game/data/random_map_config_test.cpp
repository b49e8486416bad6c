// The random map file read back (staged): part keys over "<part>_<map>" cut to 31 characters,
// open part counts by flag bit 3, the index block's first column ordered by map id while the
// records stay in file order, and release of every part block.
#include "game/data/dungeon/random_map_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/managed_heap.h"
#include "game/data/sort_index_stack.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;
using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
constexpr uint8_t kRandomMapArea = 12;

TEST(RandomMapFileTest, MapsPartsAndTheIndexColumn) {
    InitSortIndexRecords();
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kRandomMapArea}};
    GDSRandomMapConfig table;
    cfgw::Writer w;
    w.Entry("RANDOM_MAP_DATA_INFO_LIST_BEG").Int(3).Int(1);
    w.Entry("RANDOM_MAP_DATA_INFO").Int(7).Str("Cave");
    w.Entry("RANDOM_MAP_DATA_INFO_PARTS_LIST_BEG").Int(4);
    w.Entry("RANDOM_MAP_DATA_INFO_PARTS").Str("Gate").Int(0x101).Int(0);
    w.Entry("RANDOM_MAP_DATA_INFO_PARTS").Str("Hall").Int(2).Int(8);
    w.Entry("RANDOM_MAP_DATA_INFO_PARTS").Str("Well").Int(3).Int(9);
    w.Entry("RANDOM_MAP_DATA_INFO_PARTS").Str("Pit").Int(4).Int(16);
    w.Entry("RANDOM_MAP_DATA_INFO_PARTS").Str("Extra").Int(5).Int(0);  // past the block
    w.Entry("RANDOM_MAP_DATA_INFO_PARTS_LIST_END");
    w.Entry("RANDOM_MAP_DATA_INFO").Int(3).Str("AVeryLongRandomMapNameIndeed");
    w.Entry("RANDOM_MAP_DATA_INFO_PARTS_LIST_BEG").Int(1);
    w.Entry("RANDOM_MAP_DATA_INFO_PARTS").Str("PartName").Int(0).Int(0);
    w.Entry("RANDOM_MAP_DATA_INFO").Int(7).Str("Cave2");
    w.Entry("RANDOM_MAP_DATA_INFO_LIST_END");
    std::vector<uint8_t> image = w.Build();
    ASSERT_TRUE(GDSRandomMapConfig::GetLoadCallback()(kRandomMapArea, &table, image.data(),
                                                     static_cast<uint32_t>(image.size())));
    ASSERT_EQ(table.m_maps.GetCount(), 3u);
    EXPECT_FALSE(table.m_maps.IsSorted());
    ASSERT_NE(table.m_maps.GetIndex(), nullptr);
    // Ids 7, 3, 7: column 0 reads 1, 2, 0 (equal ids end in reverse file order).
    EXPECT_EQ(table.m_maps.GetIndex()[0], 1);
    EXPECT_EQ(table.m_maps.GetIndex()[1], 2);
    EXPECT_EQ(table.m_maps.GetIndex()[2], 0);
    EXPECT_EQ(table.m_maps.Data()[0].id, 7u);  // the records stay in file order

    const RandomMapRecord& cave = table.m_maps.Data()[0];
    EXPECT_STREQ(cave.name, "Cave");
    EXPECT_EQ(cave.partCount, 4);
    EXPECT_EQ(cave.filled, 4u);
    EXPECT_EQ(cave.openPartCount, 2);  // flags 0 and 16 count, 8 and 9 do not
    EXPECT_EQ(cave.parts[0].key, "Gate_Cave"_h);
    EXPECT_EQ(cave.parts[0].value2, 1);
    EXPECT_EQ(GDSRandomMapConfig::FindPart(&cave, "Pit_Cave"_h), &cave.parts[3]);
    EXPECT_EQ(GDSRandomMapConfig::FindPart(&cave, "Extra_Cave"_h), nullptr);
    // "PartName_AVeryLongRandomMapNameIndeed" cut to its first 31 characters.
    EXPECT_EQ(table.m_maps.Data()[1].parts[0].key, "PartName_AVeryLongRandomMapName"_h);
    EXPECT_EQ(table.FindRandomMap(3), &table.m_maps.Data()[1]);
    EXPECT_EQ(table.FindRandomMap(4), nullptr);
    table.Release();
    EXPECT_EQ(table.FindRandomMap(3), nullptr);
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
    ResetSortIndexRecords();
}

}  // namespace
}  // namespace vesk
