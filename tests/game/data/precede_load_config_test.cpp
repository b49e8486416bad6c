// The precede load file read back in place: names hashed (the empty name to 0), 16-bit counts,
// path id blocks that refuse ids past their count or without an entry, the sort at the list end,
// and the whole group given back at release.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/managed_heap.h"
#include "game/data/game_data_tables.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;
using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
constexpr uint8_t kPrecedeLoadArea = 12;

class PrecedeLoadFileTest : public ::testing::Test {
protected:
    bool Load(const cfgw::Writer& w) {
        image = w.Build();
        return GDSPrecedeLoadConfig::GetLoadCallback()(kPrecedeLoadArea, &table, image.data(),
                                                       static_cast<uint32_t>(image.size()));
    }
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kPrecedeLoadArea}};
    std::vector<uint8_t> image;
    GDSPrecedeLoadConfig table;
};

TEST_F(PrecedeLoadFileTest, EntriesWithTheirPathIds) {
    cfgw::Writer w;
    w.Entry("PRE_LOAD_INFO_PATH_ID_LIST_BEG").Int(2);  // no entry yet: refused
    w.Entry("PRE_LOAD_INFO_LIST_BEG").Int(0);  // no block: refused
    w.Entry("PRE_LOAD_INFO_LIST_BEG").Int(0x10003);  // 16 bits: 3
    w.Entry("PRE_LOAD_INFO").Str("AREA_B").Str("GameDataBattle");
    w.Entry("PRE_LOAD_INFO_PATH_ID_LIST_BEG").Int(2);
    w.Entry("PRE_LOAD_INFO_PATH_ID").Str("QuestTriggerConfig");
    w.Entry("PRE_LOAD_INFO_PATH_ID").Int(77);
    w.Entry("PRE_LOAD_INFO_PATH_ID").Int(78);  // past the block: refused
    w.Entry("PRE_LOAD_INFO").Str("AREA_A").Int(5);
    w.Entry("PRE_LOAD_INFO_PATH_ID").Int(1);  // this entry has no block: refused
    w.Entry("PRE_LOAD_INFO").Str("").Int(0);
    w.Entry("PRE_LOAD_INFO").Str("AREA_C").Int(0);  // past the count
    w.Entry("PRE_LOAD_INFO_LIST_END");
    w.Entry("PRE_LOAD_INFO_PATH_ID").Int(2);  // after the sort: no entry remembered
    ASSERT_TRUE(Load(w));
    ASSERT_TRUE(table.IsLoaded());
    ASSERT_EQ(table.m_records.GetCount(), 3u);
    EXPECT_TRUE(table.m_records.IsSorted());
    EXPECT_EQ(table.m_records.m_pRecords[0].nameHash, 0u);  // the empty name: never found
    const PrecedeLoadRecord* b = table.FindPrecedeLoadRecord("AREA_B"_h);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->groupHash, "GameDataBattle"_h);
    ASSERT_EQ(b->pathIdCount, 2u);
    EXPECT_EQ(b->pathIds[0], "QuestTriggerConfig"_h);
    EXPECT_EQ(b->pathIds[1], 77u);
    const PrecedeLoadRecord* a = table.FindPrecedeLoadRecord("AREA_A"_h);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->groupHash, 5u);
    EXPECT_EQ(a->pathIds, nullptr);
    EXPECT_EQ(table.FindPrecedeLoadRecord("AREA_C"_h), nullptr);
    EXPECT_EQ(table.FindPrecedeLoadRecord(0), nullptr);
    EXPECT_NE(table.m_pStringTable, nullptr);
    table.Release();
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.m_records.GetCount(), 0u);
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
}

}  // namespace
}  // namespace vesk
