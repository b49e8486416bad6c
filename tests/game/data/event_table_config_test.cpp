// The tunnel table: lookups by id that refuse 0.
#include "game/data/event_table_config.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(EventTablesTest, TunnelLookupsRefuseIdZero) {
    PendingRecord records[2] = {{0}, {7}};
    TRecordList<PendingRecord> tunnels;
    TRecordList<PendingRecord> items;
    tunnels.Init(records, 2);
    GDSFunyaTunnelConfig tunnel;
    tunnel.AdoptLoadedLists(tunnels, items);
    tunnel.MarkLoaded(nullptr, 0);
    EXPECT_EQ(tunnel.FindTunnel(7), &records[1]);
    EXPECT_EQ(tunnel.FindTunnel(0), nullptr);
    tunnel.ClearLists();
}

}  // namespace
}  // namespace vesk
