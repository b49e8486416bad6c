// The funya tunnel file read back staged: items, tunnels written by two entries (the run entry
// moves on, a tunnel entry without one is overwritten), narrowed runs, the refusing close, runs
// walked within the item list, refused openings, and cut files that leave nothing behind.
#include "game/data/chara/funya_tunnel_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/managed_heap.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;
using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
constexpr uint8_t kFunyaTunnelArea = 14;

class FunyaTunnelFileTest : public ::testing::Test {
protected:
    bool Load(const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        image = w.Build(knobs);
        return GDSFunyaTunnelConfig::GetLoadCallback()(kFunyaTunnelArea, &table, image.data(),
                                                       static_cast<uint32_t>(image.size()));
    }
    void TearDown() override {
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u);
    }
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kFunyaTunnelArea}};
    std::vector<uint8_t> image;
    GDSFunyaTunnelConfig table;
};

cfgw::Writer TunnelFile(bool surplusLink = false) {
    cfgw::Writer w;
    w.Entry("FUNYA_TUNNEL_ITEMS_LIST_BEG").Int(0);  // refused
    w.Entry("FUNYA_TUNNEL_ITEMS_LIST_BEG").Int(3);
    w.Entry("FUNYA_TUNNEL_ITEMS").Int(500).Int(0x102);
    w.Entry("FUNYA_TUNNEL_ITEMS").Int(-7).Int(1);
    w.Entry("FUNYA_TUNNEL_ITEMS").Int(600).Int(2);
    w.Entry("FUNYA_TUNNEL_ITEMS").Int(700).Int(3);  // past the count: refused
    w.Entry("FUNYA_TUNNEL_ITEMS_LIST_END");
    w.Entry("FUNYA_TUNNEL_BASE_LIST_BEG").Int(3);
    w.Entry("FUNYA_TUNNEL_BASE").Str("north").Str("n2");
    w.Entry("FUNYA_TUNNEL_BASE").Str("west").Str("w2");  // overwrites "north"
    w.Entry("FUNYA_TUNNEL_BASE_REF_ITEMS").Int(1).Int(2);
    w.Entry("FUNYA_TUNNEL_BASE").Str("east").Int(0);
    w.Entry("FUNYA_TUNNEL_BASE_REF_ITEMS").Int(70000).Int(260);  // 4464 and 4
    w.Entry("FUNYA_TUNNEL_BASE").Str("south").Int(0);
    w.Entry("FUNYA_TUNNEL_BASE_REF_ITEMS").Int(2).Int(5);  // runs past the items
    if (surplusLink) w.Entry("FUNYA_TUNNEL_BASE_REF_ITEMS").Int(0).Int(1);  // past the list: refused
    w.Entry("FUNYA_TUNNEL_BASE_LIST_END");
    return w;
}

TEST_F(FunyaTunnelFileTest, TunnelsAndItemsReadBack) {
    ASSERT_TRUE(Load(TunnelFile()));
    ASSERT_EQ(table.m_items.GetCount(), 3u);
    EXPECT_EQ(table.m_items.Data()[0].value2, 2);
    EXPECT_EQ(table.m_items.Data()[1].itemId, -7);
    EXPECT_TRUE(table.m_tunnels.IsSorted());
    EXPECT_EQ(table.FindTunnel("north"_h), nullptr);
    EXPECT_EQ(table.FindTunnel(0), nullptr);

    const FunyaTunnelBase* west = table.FindTunnel("west"_h);
    ASSERT_NE(west, nullptr);
    EXPECT_EQ(west->hash2, "w2"_h);
    EXPECT_EQ(west->firstItem, 1);
    EXPECT_EQ(west->itemCount, 2);
    EXPECT_EQ(table.GetTunnelItem(west, 0)->itemId, -7);
    EXPECT_EQ(table.GetTunnelItem(west, 1)->itemId, 600);
    EXPECT_EQ(table.GetTunnelItem(west, 2), nullptr);  // past the run

    const FunyaTunnelBase* east = table.FindTunnel("east"_h);
    ASSERT_NE(east, nullptr);
    EXPECT_EQ(east->firstItem, 4464);
    EXPECT_EQ(east->itemCount, 4);
    EXPECT_EQ(table.GetTunnelItem(east, 0), nullptr);  // outside the item list
    const FunyaTunnelBase* south = table.FindTunnel("south"_h);
    EXPECT_EQ(table.GetTunnelItem(south, 0)->itemId, 600);
    EXPECT_EQ(table.GetTunnelItem(south, 1), nullptr);
    table.Release();
    EXPECT_EQ(table.FindTunnel("west"_h), nullptr);
    EXPECT_EQ(table.GetTunnelItem(west, 0), nullptr);
}

// A refused link still moves the index on, so the close finds no record before it: nothing is
// sorted and lookups scan.
TEST_F(FunyaTunnelFileTest, SurplusLinkLeavesTheListUnsortedButFound) {
    ASSERT_TRUE(Load(TunnelFile(true)));
    EXPECT_FALSE(table.m_tunnels.IsSorted());
    EXPECT_EQ(table.FindTunnel("south"_h), &table.m_tunnels.Data()[2]);
}

TEST_F(FunyaTunnelFileTest, CloseWithoutTunnelsLeavesTheListUnsorted) {
    cfgw::Writer w;
    w.Entry("FUNYA_TUNNEL_BASE_LIST_BEG").Int(2);
    w.Entry("FUNYA_TUNNEL_BASE_LIST_END");
    ASSERT_TRUE(Load(w));
    EXPECT_EQ(table.m_tunnels.GetCount(), 2u);
    EXPECT_FALSE(table.m_tunnels.IsSorted());
}

TEST_F(FunyaTunnelFileTest, RefusedFilesLeaveNothingBehind) {
    const cfgw::Writer w = TunnelFile();
    const size_t full = w.Build().size();
    for (size_t cut : {full - 3, full / 2, size_t{20}}) {
        cfgw::Knobs knobs;
        knobs.truncateAt = cut;
        if (Load(w, knobs)) table.Release();
        EXPECT_FALSE(table.IsLoaded());
        EXPECT_EQ(alloc.GetBlockCount(), 0u) << cut;
    }
    ASSERT_TRUE(Load(w));
    EXPECT_FALSE(Load(w));  // loaded already: kept as it is
    EXPECT_NE(table.FindTunnel("west"_h), nullptr);
}

}  // namespace
}  // namespace vesk
