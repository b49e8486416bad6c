// Footing, collision-mesh flag and tunnel tables: lookups by key that take 0 and by id that
// refuse it.
#include "game/data/event_table_config.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(EventTablesTest, KeyLookupsTakeZeroAndIdLookupsRefuseIt) {
    PendingRecord records[2] = {{0}, {7}};
    TRecordList<PendingRecord> bases;
    TRecordList<PendingRecord> second;
    bases.Init(records, 2);
    GDSColMeshFlagConfig flags;
    flags.AdoptLoadedLists(bases, second, nullptr);
    EXPECT_EQ(flags.FindColMeshFlag(7), nullptr);  // not loaded
    flags.MarkLoaded(&ReleaseMemoryTable, 0);
    EXPECT_EQ(flags.FindColMeshFlag(0), &records[0]);
    EXPECT_EQ(flags.FindColMeshFlag(7), &records[1]);
    flags.Release();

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
