// The map layout and orb mission files read back (staged): layouts with their own piece blocks
// (a second piece list continues where the first stopped, pieces past the block refused), the
// special list, the first piece of a key, release of every block; missions and rate rows.
#include "game/data/dungeon/random_dungeon_map_layout_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/data/dungeon/random_dungeon_orb_mission_config.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
constexpr uint8_t kRandomDungeonMapLayoutArea = 8;

TEST(RDMapLayoutFileTest, LayoutsOwnTheirPieces) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kRandomDungeonMapLayoutArea}};
    GDSRDMapLayoutConfig table;
    cfgw::Writer w;
    w.Entry("RD_MAP_LAYOUT_INFO_LAYOUT_LIST_BEG").Int(1);  // no layout yet: refused
    w.Entry("RD_MAP_LAYOUT_INFO_LIST_BEG").Int(2);
    w.Entry("RD_MAP_LAYOUT_INFO").Int(7);
    w.Entry("RD_MAP_LAYOUT_INFO_LAYOUT_LIST_BEG").Int(2);
    w.Entry("RD_MAP_LAYOUT_INFO_LAYOUT").Str("room_a").Int(4).Int(1).Int(2).Int(3).Int(4);
    w.Entry("RD_MAP_LAYOUT_INFO_LAYOUT_LIST_BEG").Int(3);  // replaces the block; filling goes on at 1
    w.Entry("RD_MAP_LAYOUT_INFO_LAYOUT").Str("room_b").Int(5).Int(0).Int(0).Int(0).Int(0);
    w.Entry("RD_MAP_LAYOUT_INFO_LAYOUT").Str("room_c").Int(5).Int(0).Int(0).Int(0).Int(1);
    w.Entry("RD_MAP_LAYOUT_INFO_LAYOUT").Str("room_d").Int(6).Int(0).Int(0).Int(0).Int(0);  // past 3
    w.Entry("RD_MAP_LAYOUT_INFO_LAYOUT_LIST_END");
    w.Entry("RD_MAP_LAYOUT_INFO").Int(8);
    w.Entry("RD_MAP_LAYOUT_INFO_LIST_END");
    w.Entry("RD_MAP_LAYOUT_SP_INFO_LIST_BEG").Int(0);  // no records: its entries refused
    w.Entry("RD_MAP_LAYOUT_SP_INFO").Int(1);
    w.Entry("RD_MAP_LAYOUT_SP_INFO_LIST_BEG").Int(1);
    w.Entry("RD_MAP_LAYOUT_SP_INFO").Int(-2);
    w.Entry("RD_MAP_LAYOUT_SP_INFO_LAYOUT_LIST_BEG").Int(1);
    w.Entry("RD_MAP_LAYOUT_SP_INFO_LAYOUT").Str("boss").Int(9).Int(0).Int(0).Int(0).Int(0);
    std::vector<uint8_t> image = w.Build();
    ASSERT_TRUE(GDSRDMapLayoutConfig::GetLoadCallback()(kRandomDungeonMapLayoutArea, &table, image.data(),
                                                       static_cast<uint32_t>(image.size())));
    const RDMapLayoutRecord* layout = table.FindMapLayout(7);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->pieceCount, 3);
    EXPECT_EQ(layout->filled, 3u);
    EXPECT_EQ(GDSRDMapLayoutConfig::GetLayoutCount(layout), 3u);
    EXPECT_EQ(layout->pieces[0].name, nullptr);  // the new block's place 0 was never filled
    EXPECT_STREQ(layout->pieces[1].name, "room_b");
    EXPECT_EQ(table.FindMapLayoutEntry(7, 5), &layout->pieces[1]);
    EXPECT_EQ(table.FindMapLayoutEntry(7, 6), nullptr);
    EXPECT_EQ(table.FindMapLayoutEntry(8, 0), nullptr);  // no pieces
    const RDMapLayoutRecord* special = table.FindSpecialMapLayout(static_cast<uint32_t>(-2));
    ASSERT_NE(special, nullptr);
    EXPECT_STREQ(special->pieces[0].name, "boss");
    table.Release();
    EXPECT_EQ(table.FindMapLayout(7), nullptr);
    EXPECT_EQ(alloc.LiveBlocks(), 0u);

    // A truncated file is refused or loads what it holds; nothing is left behind either way.
    for (size_t cut : {size_t{60}, image.size() - 8}) {
        cfgw::Knobs knobs;
        knobs.truncateAt = cut;
        image = w.Build(knobs);
        if (GDSRDMapLayoutConfig::GetLoadCallback()(kRandomDungeonMapLayoutArea, &table, image.data(),
                                                    static_cast<uint32_t>(image.size())))
            table.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u) << cut;
    }
}

TEST(RandomDungeonOrbMissionFileTest, MissionsAndRatesReadBack) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kRandomDungeonMapLayoutArea}};
    GDSRandomDungeonOrbMission table;
    cfgw::Writer w;
    w.Entry("RD_ORB_MISSION_INFO_LIST_BEG").Int(1);
    w.Entry("RD_ORB_MISSION_INFO").Int(40).Int(41).Int(1).Int(2).Int(3).Int(4).Int(5).Int(6).Int(0x107);
    w.Entry("RD_ORB_MISSION_INFO_LIST_END");
    w.Entry("RD_ORB_MISSION_RATE_INFO_LIST_BEG").Int(2);
    w.Entry("RD_ORB_MISSION_RATE_INFO").Int(1).Int(2).Int(3);
    w.Entry("RD_ORB_MISSION_RATE_INFO").Int(4);
    w.Entry("RD_ORB_MISSION_RATE_INFO_LIST_END");
    std::vector<uint8_t> image = w.Build();
    ASSERT_TRUE(GDSRandomDungeonOrbMission::GetLoadCallback()(
        kRandomDungeonMapLayoutArea, &table, image.data(), static_cast<uint32_t>(image.size())));
    const RandomDungeonOrbMissionRecord* mission = table.FindMission(40);
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(mission->hash2, 41u);
    EXPECT_EQ(mission->values[6], 7);
    EXPECT_EQ(table.GetRate(1)->values[0], 4);
    EXPECT_EQ(table.GetRate(1)->values[1], 0);
    EXPECT_EQ(table.GetRate(2), nullptr);
    // Two record blocks and nothing else.
    EXPECT_EQ(alloc.LiveBlocks(), 2u);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace vesk
