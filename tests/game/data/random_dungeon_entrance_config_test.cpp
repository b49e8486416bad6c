// The entrance placement file read back (staged): kind bytes with their defaults, optional values,
// the list end's sort (also of an empty list), prohibitions kept in file order, refused files.
#include "game/data/dungeon/random_dungeon_entrance_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
// Builds entrance files in memory with the writer, passes them through the table's load callback
// and checks the records and lookups that come out. The allocator scope and the load callback are
// given the same area number, so the blocks a load takes are counted by the test allocator. One
// table goes through a full, an empty and a truncated file in turn, and Release follows each
// successful load so that the next one starts from an empty table.
constexpr uint8_t kRandomDungeonEntranceArea = 8;

TEST(EntrancePlacementFileTest, EntrancesAndProhibitionsReadBack) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kRandomDungeonEntranceArea}};
    GDSRandomDungeonEntrancePlacementConfig table;
    const std::string never = test::ConditionTextPushing(0);
    cfgw::Writer w;
    // Three records are announced but only two entries follow. The third keeps id 0, so the sorted
    // order is 0, 10, 30.
    w.Entry("RD_ENTRANCE_INFO_LIST_BEG").Int(3);
    // Value 11 of 0 and value 12 of 3: kinds 5, 5, 3.
    w.Entry("RD_ENTRANCE_INFO").Int(30).Int(2).Int(3).Int(4).Int(5).Int(6).Int(7).Str(never).Int(9).Int(10)
        .Int(0x100).Int(3).Int(13).Int(14);
    // With values 9 to 14 absent, the second and third kinds both fall back to value 5, which is 4
    // here, and value9 reads 0.
    w.Entry("RD_ENTRANCE_INFO").Int(10).Int(0).Int(0).Int(0).Int(4).Int(0).Int(0).Str("");  // eight values
    w.Entry("RD_ENTRANCE_INFO_LIST_END");
    // No list end follows these entries, so 9 stays ahead of 8 and FindProhibit has to find 8 in
    // an unsorted list.
    w.Entry("RD_ENTRANCE_PROHIBIT_DATA_LIST_BEG").Int(2);
    w.Entry("RD_ENTRANCE_PROHIBIT_DATA").Int(9).Str(never);
    w.Entry("RD_ENTRANCE_PROHIBIT_DATA").Int(8).Str("");
    std::vector<uint8_t> image = w.Build();
    ASSERT_TRUE(GDSRandomDungeonEntrancePlacementConfig::GetLoadCallback()(
        kRandomDungeonEntranceArea, &table, image.data(), static_cast<uint32_t>(image.size())));
    ASSERT_EQ(table.m_entrances.GetCount(), 3u);
    EXPECT_TRUE(table.m_entrances.IsSorted());
    EXPECT_EQ(table.m_entrances.Data()[0].id, 0u);  // the record never read sorts first
    const RandomDungeonEntrance* e30 = table.FindEntrance(30);
    ASSERT_NE(e30, nullptr);
    EXPECT_EQ(e30->kinds[0], 5);
    EXPECT_EQ(e30->kinds[1], 5);  // low byte of 0x100 is 0: value 5
    EXPECT_EQ(e30->kinds[2], 3);
    EXPECT_EQ(e30->value9, 9);
    EXPECT_EQ(e30->value10, 10);
    EXPECT_EQ(e30->value13, 13);
    EXPECT_EQ(e30->hash14, 14u);
    EXPECT_EQ(e30->hash7, 7u);
    EXPECT_FALSE(EvaluateCondition(e30->condition));
    const RandomDungeonEntrance* e10 = table.FindEntrance(10);
    ASSERT_NE(e10, nullptr);
    EXPECT_EQ(e10->kinds[1], 4);
    EXPECT_EQ(e10->kinds[2], 4);
    EXPECT_EQ(e10->value9, 0);
    EXPECT_EQ(e10->condition, nullptr);
    EXPECT_EQ(table.m_prohibits.Data()[0].id, 9u);  // file order
    EXPECT_FALSE(table.m_prohibits.IsSorted());
    EXPECT_EQ(table.FindProhibit(8), &table.m_prohibits.Data()[1]);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);

    cfgw::Writer empty;
    empty.Entry("RD_ENTRANCE_INFO_LIST_BEG").Int(0);  // refused
    empty.Entry("RD_ENTRANCE_INFO_LIST_END");  // the empty list is marked sorted
    image = empty.Build();
    // A refused list start does not fail the whole file: the callback still returns true.
    ASSERT_TRUE(GDSRandomDungeonEntrancePlacementConfig::GetLoadCallback()(
        kRandomDungeonEntranceArea, &table, image.data(), static_cast<uint32_t>(image.size())));
    EXPECT_TRUE(table.m_entrances.IsSorted());
    EXPECT_EQ(table.m_entrances.GetCount(), 0u);
    table.Release();
    cfgw::Knobs knobs;
    knobs.truncateAt = 40;
    image = w.Build(knobs);
    // Both outcomes are accepted for the cut file. Release runs only after a success, so a refused
    // load must have returned its blocks itself.
    if (GDSRandomDungeonEntrancePlacementConfig::GetLoadCallback()(
            kRandomDungeonEntranceArea, &table, image.data(), static_cast<uint32_t>(image.size()))) {
        table.Release();
    }
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace vesk
