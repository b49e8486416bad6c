// The battle AI mode file end to end through the in-place loading frame: modes with their
// default factor and runs (links after the next mode write into it), the type lists, condition
// records receiving item lists in order of the openings, surplus openings and items refused, the
// scanning lookups, and files cut short or refused without harm.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/managed_heap.h"
#include "game/data/battle/battle_config.h"
#include "tests/support/name_hash.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
constexpr uint8_t kBattleAiModesArea = 12;

class BattleAiModeFile : public ::testing::Test {
protected:
    bool Load(const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        image = w.Build(knobs);
        return GDSBattleAiExpansion::GetLoadCallback()(kBattleAiModesArea, &table, image.data(),
                                                       static_cast<uint32_t>(image.size()));
    }
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kBattleAiModesArea}};
    std::vector<uint8_t> image;
    GDSBattleAiExpansion table;
};

using test::H;

cfgw::Writer BattleAiModesFile() {
    cfgw::Writer w;
    w.Entry("AI_MODE_DATA_REF_CMD_TYPE").Int(0).Int(1);  // no mode yet: refused
    w.Entry("AI_MODE_DATA_LIST_BEG").Int(65536 + 3);  // low 16 bits: 3
    w.Entry("AI_MODE_DATA").Int(10).Int(1).Float(2.5f);
    w.Entry("AI_MODE_DATA_REF_CMD_TYPE").Int(0).Int(2);
    w.Entry("AI_MODE_DATA").Int(11).Int(1);  // no factor: 1.0
    w.Entry("AI_MODE_DATA").Int(12).Int(2).Float(0.5f);
    // Links after the next mode belong to that mode.
    w.Entry("AI_MODE_DATA_REF_CMD_TYPE").Int(1).Int(9);  // runs past the list: cut at its end
    w.Entry("AI_MODE_DATA_REF_AI_TYPE").Int(0).Int(2);
    w.Entry("AI_MODE_DATA").Int(13).Int(3).Float(9.0f);  // past the count
    w.Entry("AI_MODE_CMD_TYPE_LIST_BEG").Int(3);
    for (int32_t type : {4, 7, 5}) w.Entry("AI_MODE_CMD_TYPE").Int(type);
    w.Entry("AI_MODE_AI_TYPE_LIST_BEG").Int(2);
    for (int32_t type : {30, 31}) w.Entry("AI_MODE_AI_TYPE").Int(type);
    w.Entry("AI_COND_LIST_DATA_LIST_BEG").Int(3);
    for (const char* name : {"COND_A", "COND_B", "COND_C"}) w.Entry("AI_COND_LIST_DATA").Hash(name);
    w.Entry("AI_COND_LIST_DATA_INFO_LIST_BEG").Int(2);  // record 0
    w.Entry("AI_COND_LIST_DATA_INFO").Int(256 + 1).Hash("X");
    w.Entry("AI_COND_LIST_DATA_INFO").Int(2).Hash("Y");
    w.Entry("AI_COND_LIST_DATA_INFO").Int(3).Hash("Z");  // past the item count
    w.Entry("AI_COND_LIST_DATA_INFO_LIST_BEG").Int(0);  // record 1: no items
    w.Entry("AI_COND_LIST_DATA_INFO").Int(4).Hash("W");
    w.Entry("AI_COND_LIST_DATA_INFO_LIST_BEG").Int(1);  // record 2
    w.Entry("AI_COND_LIST_DATA_INFO").Int(5).Hash("V");
    w.Entry("AI_COND_LIST_DATA_INFO_LIST_BEG").Int(1);  // a fourth: no record, refused
    w.Entry("AI_COND_LIST_DATA_INFO").Int(6).Hash("U");  // refused with it
    return w;
}

TEST_F(BattleAiModeFile, ModesRunsAndConditionItemsReadBack) {
    const uint32_t reports = varo::GetBadDataReportCount();
    ASSERT_TRUE(Load(BattleAiModesFile()));
    EXPECT_EQ(varo::GetBadDataReportCount() - reports, 1u);  // the fourth item list
    ASSERT_TRUE(table.IsLoaded());
    ASSERT_EQ(table.m_modes.GetCount(), 3u);
    const AiModeRecord* modes = table.m_modes.Data();
    EXPECT_EQ(modes[0].value1, 10);
    EXPECT_EQ(modes[0].factor, 2.5f);
    EXPECT_EQ(modes[0].cmdTypeCount, 2);
    EXPECT_EQ(modes[1].factor, 1.0f);
    EXPECT_EQ(modes[1].cmdTypeCount, 0);
    EXPECT_EQ(modes[2].firstCmdType, 1);
    EXPECT_EQ(modes[2].cmdTypeCount, 9);
    EXPECT_EQ(modes[2].aiTypeCount, 2);
    EXPECT_FALSE(table.m_modes.IsSorted());

    // The first mode in list order whose run holds the type.
    EXPECT_EQ(table.FindAiModeForCmdType(1, 7), &modes[0]);
    EXPECT_EQ(table.FindAiModeForCmdType(1, 5), nullptr);  // outside mode 0's run {0, 2}
    EXPECT_EQ(table.FindAiModeForCmdType(2, 5), &modes[2]);  // its run is cut at the list end
    EXPECT_EQ(table.FindAiModeForCmdType(3, 4), nullptr);
    EXPECT_EQ(table.FindAiModeForAiType(2, 31), &modes[2]);
    EXPECT_EQ(table.FindAiModeForAiType(1, 30), nullptr);
    // By id (the first value), scanned in file order: the list is never sorted.
    EXPECT_EQ(table.FindAiModeRecord(11), &modes[1]);
    EXPECT_EQ(table.FindAiModeRecord(13), nullptr);  // its entry came past the count
    EXPECT_EQ(table.FindAiModeRecord(0), nullptr);

    const AiCondListRecord* a = table.FindAiCondList(H("COND_A"));
    const AiCondListRecord* b = table.FindAiCondList(H("COND_B"));
    const AiCondListRecord* c = table.FindAiCondList(H("COND_C"));
    ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
    ASSERT_EQ(a->itemCount, 2u);
    ASSERT_NE(a->items, nullptr);
    EXPECT_EQ(a->items[0].value, 1);  // 257 keeps its low 8 bits
    EXPECT_EQ(a->items[0].nameHash, H("X"));
    EXPECT_EQ(a->items[1].nameHash, H("Y"));
    EXPECT_EQ(b->itemCount, 0u);
    EXPECT_EQ(b->items, nullptr);
    ASSERT_EQ(c->itemCount, 1u);
    EXPECT_EQ(c->items[0].nameHash, H("V"));
    EXPECT_EQ(table.FindAiCondList(H("COND_D")), nullptr);
    EXPECT_EQ(table.FindAiCondList(0), nullptr);

    table.Release();
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.FindAiModeForCmdType(1, 7), nullptr);
    EXPECT_EQ(table.FindAiModeRecord(10), nullptr);
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
}

TEST_F(BattleAiModeFile, HugeItemCountsAndCutFilesDoNoHarm) {
    cfgw::Writer w;
    w.Entry("AI_COND_LIST_DATA_LIST_BEG").Int(1);
    w.Entry("AI_COND_LIST_DATA").Hash("COND_A");
    w.Entry("AI_COND_LIST_DATA_INFO_LIST_BEG").Int(60000);  // far more items than follow: all taken
    w.Entry("AI_COND_LIST_DATA_INFO").Int(1).Hash("X");
    ASSERT_TRUE(Load(w));
    const AiCondListRecord* a = table.FindAiCondList(H("COND_A"));
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a->items, nullptr);
    EXPECT_EQ(a->itemCount, 60000u);
    table.Release();
    EXPECT_EQ(alloc.GetBlockCount(), 0u);

    const size_t full = BattleAiModesFile().Build().size();
    for (size_t cut : {full - 10, full / 2, size_t{20}}) {
        cfgw::Knobs knobs;
        knobs.truncateAt = cut;
        Load(BattleAiModesFile(), knobs);
        EXPECT_LE(table.m_modes.GetCount(), 3u);
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u) << cut;
    }
    EXPECT_FALSE(GDSBattleAiExpansion::GetLoadCallback()(kBattleAiModesArea, &table, nullptr, 16));
    EXPECT_FALSE(table.IsLoaded());
}

}  // namespace
}  // namespace vesk
