// The kingdom map file read back in place: collision and drawer lists found through their index
// blocks, names and integers alike through GetHash, runs kept to their low 16 bits and walked
// inside the drawer data list.
#include "game/data/kingdom/kingdom_map_config.h"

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
constexpr uint8_t kKingdomMapArea = 12;

TEST(KingdomMapFileTest, CollisionsAndDrawersReadBack) {
    InitSortIndexRecords();
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kKingdomMapArea}};
    GDSKingdomMapConfig table;
    cfgw::Writer w;
    w.Entry("KINGDOM_BDG_DRAWER_CFG_REF_DATA").Int(0).Int(1);  // no drawer yet: refused
    w.Entry("KINGDOM_BDG_DRAWER_DATA_LIST_BEG").Int(3);
    for (int i = 0; i < 3; ++i) w.Entry("KINGDOM_BDG_DRAWER_DATA").Int(10 + i).Str("mdl");
    w.Entry("KINGDOM_BDG_DRAWER_DATA_LIST_END");
    w.Entry("KINGDOM_BDG_DRAWER_CFG_LIST_BEG").Int(2).Int(1);
    w.Entry("__SORT_INDEX").Int(1);
    w.Entry("__SORT_INDEX").Int(0);
    w.Entry("KINGDOM_BDG_DRAWER_CFG").Int(9);
    w.Entry("KINGDOM_BDG_DRAWER_CFG_REF_DATA").Int(1).Int(5);  // the run passes the list end
    w.Entry("KINGDOM_BDG_DRAWER_CFG").Int(4);
    w.Entry("KINGDOM_BDG_DRAWER_CFG_REF_DATA").Int(70000).Int(0);  // 70000: low 16 bits 4464
    w.Entry("KINGDOM_BDG_DRAWER_CFG_LIST_END");
    w.Entry("KINGDOM_BDG_COL_CFG_LIST_BEG").Int(2);  // no value 2: no index block
    w.Entry("KINGDOM_BDG_COL_CFG").Int(1).Int(2);
    w.Entry("KINGDOM_BDG_COL_CFG_LIST_END");
    std::vector<uint8_t> image = w.Build();
    ASSERT_TRUE(GDSKingdomMapConfig::GetLoadCallback()(kKingdomMapArea, &table, image.data(),
                                                     static_cast<uint32_t>(image.size())));
    const KingdomBdgDrawerCfg* drawer = table.FindDrawer(9);
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer->count, 5);
    ASSERT_NE(table.GetDrawerData(drawer, 1), nullptr);
    EXPECT_EQ(table.GetDrawerData(drawer, 1)->hash1, 12u);
    EXPECT_EQ(table.GetDrawerData(drawer, 1)->hash2, "mdl"_h);
    EXPECT_EQ(table.GetDrawerData(drawer, 2), nullptr);  // past the data list
    EXPECT_EQ(table.FindDrawer(4)->first, 4464);
    EXPECT_EQ(table.FindCollision(1), nullptr);  // no index block
    EXPECT_EQ(table.m_collisions.Data()[0].buildingId, 2u);
    table.Release();

    cfgw::Writer named;
    named.Entry("KINGDOM_BDG_COL_CFG_LIST_BEG").Int(2).Int(1);
    named.Entry("__SORT_INDEX").Int(0);
    named.Entry("__SORT_INDEX").Int(1);
    named.Entry("KINGDOM_BDG_COL_CFG").Int(5).Int(1234);
    named.Entry("KINGDOM_BDG_COL_CFG").Int(6).Str("bdg_castle");
    named.Entry("KINGDOM_BDG_COL_CFG").Int(7).Int(0);  // past the count
    image = named.Build();
    ASSERT_TRUE(GDSKingdomMapConfig::GetLoadCallback()(kKingdomMapArea, &table, image.data(),
                                                     static_cast<uint32_t>(image.size())));
    EXPECT_EQ(table.FindCollision(5)->buildingId, 1234u);
    EXPECT_EQ(table.FindCollision(6)->buildingId, "bdg_castle"_h);
    EXPECT_EQ(table.FindCollision(7), nullptr);
    EXPECT_EQ(table.FindCollision(0), nullptr);
    table.Release();
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
    ResetSortIndexRecords();
}

}  // namespace
}  // namespace vesk
