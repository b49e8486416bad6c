// The battle command expansion file end to end: summons with spot and hook parameters of every
// type, summon table runs, input conditions whose parameters stop at a string, reaction levels
// sorted by their first byte, avoid areas with the optional last flag; entries the readers refuse
// or cut to their record, and files cut short, without harm.
#include "game/data/battle/battle_cmd_expansion.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/managed_heap.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
// The load callback and the allocator scope both get this number; they must agree, or the leak
// check would watch the wrong heap.
constexpr uint8_t kBattleCmdExpansionArea = 12;

// Each test gets its own heap, image and table. Load turns writer entries into file bytes and
// hands them to the table's load callback; TearDown proves that Release gave every block back.
class BattleCmdExpansionFile : public ::testing::Test {
protected:
    // The bytes go into a member rather than a local, so they stay in place while the test reads
    // the table. The test on cut files ignores the result and checks only what is left behind.
    bool Load(const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        image = w.Build(knobs);
        return GDSBattleCmdExpansion::GetLoadCallback()(kBattleCmdExpansionArea, &table, image.data(),
                                                        static_cast<uint32_t>(image.size()));
    }
    // Release has to come before the count, since a loaded table still holds its blocks. It also
    // runs after a test that released the table itself, so a second Release must do no harm.
    void TearDown() override {
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u);
    }
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kBattleCmdExpansionArea}};
    std::vector<uint8_t> image;
    GDSBattleCmdExpansion table;
};

// The expected numbers in EveryListReadsBack follow these entries one by one, so a value changed
// here has to change there too.
cfgw::Writer BattleCmdExpansionWriter() {
    cfgw::Writer w;
    w.Entry("SUMMON_INFO_DATA_SPOT").Int(1).Int(1);  // no summon yet: refused
    w.Entry("SUMMON_INFO_DATA_LIST_BEG").Int(2);
    // Key 9 comes before key 3 so that finding 3 in row 0 proves the sort. After the seven
    // integers, the values 1, 0 and 3 read as true, false and true: 3 counts as set.
    w.Entry("SUMMON_INFO_DATA").Int(9).Int(2).Int(3).Int(4).Int(5).Int(6).Int(7).Int(1).Int(0).Int(3).Str("Name");
    // 260 is kept as a byte: 260 - 256 = 4. The flag comes next, and the parameters start at the
    // third value, here a float (type 2) and a name (type 1).
    w.Entry("SUMMON_INFO_DATA_SPOT").Int(260).Int(1).Float(2.5f).Str("front");
    w.Entry("SUMMON_INFO_DATA_UNIQUE").Str("guest_spawn").Int(1).Float(2).Str("").Int(4).Int(5);  // one too many
    w.Entry("SUMMON_INFO_DATA").Int(3).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0);
    w.Entry("SUMMON_INFO_DATA_SPOT").Int(1).Int(0);  // no spot parameters
    w.Entry("SUMMON_INFO_DATA").Int(4).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0);  // past the count
    w.Entry("SUMMON_INFO_DATA_LIST_END");
    w.Entry("SUMMON_TABLE_DATA_LIST_BEG").Int(2);
    w.Entry("SUMMON_TABLE_DATA").Str("a").Str("b");
    w.Entry("SUMMON_TABLE_DATA").Int(7).Str("c");
    w.Entry("SUMMON_TABLE_INFO_LIST_BEG").Int(1);
    w.Entry("SUMMON_TABLE_INFO").Int(11);
    // Start 1 and count 3 ask for rows 1 to 3, but the list has only rows 0 and 1, so just the
    // first step of the run can be read.
    w.Entry("SUMMON_TABLE_INFO_REF_DATA").Int(1).Int(3);  // runs past the entry list
    w.Entry("SUMMON_TABLE_INFO_LIST_END");
    w.Entry("BTL_CMD_INPUT_COND_COND_LIST_BEG").Int(2);
    w.Entry("BTL_CMD_INPUT_COND_COND").Int(1).Int(2).Int(7).Str("x").Int(9);
    w.Entry("BTL_CMD_INPUT_COND_COND").Int(3).Int(4).Float(3.9f).Int(5).Int(6).Int(7);
    w.Entry("BTL_CMD_INPUT_COND_DATA_LIST_BEG").Int(1);
    w.Entry("BTL_CMD_INPUT_COND_DATA").Int(21);
    w.Entry("BTL_CMD_INPUT_COND_DATA_REF_COND").Int(0).Int(65536 + 2);
    w.Entry("BTL_CMD_INPUT_COND_DATA_LIST_END");
    w.Entry("BTL_CMD_REACT_LV_INFO_LIST_BEG").Int(3);
    // The keys are out of order, and the first and last values derive from the key, so a row that
    // lands in the wrong place is noticed: key 3 carries 31 and 36.
    for (int32_t key : {3, 1, 2}) {
        w.Entry("BTL_CMD_REACT_LV_INFO").Int(key).Int(key * 10 + 1).Int(2).Int(3).Int(4).Int(5).Int(key * 10 + 6);
    }
    w.Entry("BTL_CMD_REACT_LV_INFO_LIST_END");
    w.Entry("BTL_CMD_AVOID_AREA_INFO_LIST_BEG").Int(2);
    auto& area = w.Entry("BTL_CMD_AVOID_AREA_INFO").Str("AreaB").Int(2).Float(3).Int(4).Float(5).Float(6).Float(7);
    area.Float(8).Float(9).Float(10).Int(1).Int(0).Int(1).Float(14);  // 14 values: no flag 15
    auto& last = w.Entry("BTL_CMD_AVOID_AREA_INFO").Str("AreaA").Int(0).Float(0).Int(0).Float(0).Float(0).Float(0);
    last.Float(0).Float(0).Float(0).Int(0).Int(0).Int(0).Float(0).Int(1);
    w.Entry("BTL_CMD_AVOID_AREA_INFO_LIST_END");
    return w;
}

TEST_F(BattleCmdExpansionFile, EveryListReadsBack) {
    const uint32_t reports = varo::GetBadDataReportCount();
    ASSERT_TRUE(Load(BattleCmdExpansionWriter()));
    ASSERT_TRUE(table.IsLoaded());
    // The count is exact, so the other oddities in the file must stay unreported: the refused spot
    // entry, the summon past the count and the fourth condition parameter.
    EXPECT_EQ(varo::GetBadDataReportCount() - reports, 1u);  // the hook entry's surplus
    EXPECT_TRUE(table.m_summonInfos.IsSorted());
    EXPECT_EQ(table.m_summonInfos.Data()[0].values[0], 3);

    const SummonInfoRecord* summon = table.FindSummonInfo(9);
    ASSERT_NE(summon, nullptr);
    EXPECT_EQ(summon->values[6], 7);
    EXPECT_TRUE(summon->flag8);
    EXPECT_FALSE(summon->flag9);
    EXPECT_TRUE(summon->flag10);
    EXPECT_EQ(summon->nameHash, varo::HashName("Name"));
    EXPECT_EQ(summon->spotByte, 4);  // 260
    EXPECT_TRUE(summon->spotFlag);
    ASSERT_EQ(summon->spotParamCount, 2);
    EXPECT_EQ(summon->spotParams[0].f, 2.5f);
    EXPECT_EQ(summon->spotParams[0].type, 2u);
    EXPECT_EQ(static_cast<uint32_t>(summon->spotParams[1].i), varo::HashName("front"));
    EXPECT_EQ(summon->spotParams[1].type, 1u);
    EXPECT_EQ(summon->spotParams[1].present, 1u);
    EXPECT_EQ(summon->spotParams[2].present, 0u);
    EXPECT_NE(summon->hook, nullptr);
    ASSERT_EQ(summon->hookParamCount, 4);
    EXPECT_EQ(summon->hookParams[0].i, 1);
    EXPECT_EQ(summon->hookParams[1].f, 2.0f);
    EXPECT_EQ(summon->hookParams[2].i, 0);  // an empty name hashes to 0
    EXPECT_EQ(summon->hookParams[2].type, 1u);
    EXPECT_EQ(summon->hookParams[3].i, 4);
    const SummonInfoRecord* plain = table.FindSummonInfo(3);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->spotParamCount, 0);
    EXPECT_EQ(plain->hook, nullptr);
    EXPECT_EQ(table.FindSummonInfo(4), nullptr);

    const SummonTableRecord* summonTable = table.FindSummonTable(11);
    ASSERT_NE(summonTable, nullptr);
    // Step 0 of the run is list row 1, written as 7 and "c": an integer is taken as the hash
    // itself, a string is hashed.
    EXPECT_EQ(table.GetSummonTableEntry(*summonTable, 0)->hash1, 7u);
    EXPECT_EQ(table.GetSummonTableEntry(*summonTable, 0)->hash2, varo::HashName("c"));
    EXPECT_EQ(table.GetSummonTableEntry(*summonTable, 1), nullptr);  // past the entry list
    EXPECT_EQ(table.GetSummonTableEntry(*summonTable, 3), nullptr);  // past the run

    const InputCondRecord* set = table.FindInputCond(21);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->condCount, 2);  // 65538 keeps its low 16 bits
    const InputCondCondRecord* first = table.GetInputCondCond(*set, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->value2, 2);
    EXPECT_EQ(first->params[0].i, 7);
    EXPECT_EQ(first->params[0].present, 1u);
    EXPECT_EQ(first->params[1].present, 0u);  // the string ends the parameters; 9 is not read
    const InputCondCondRecord* second = table.GetInputCondCond(*set, 1);
    EXPECT_EQ(second->params[0].i, 3);  // 3.9 truncated
    EXPECT_EQ(second->params[2].i, 6);  // at most three
    EXPECT_EQ(table.GetInputCondCond(*set, 2), nullptr);

    // Levels 3, 1, 2 end in the order 1, 2, 3.
    ASSERT_EQ(table.m_reactLevels.GetCount(), 3u);
    for (uint8_t i = 0; i < 3; ++i) EXPECT_EQ(table.m_reactLevels.Data()[i].key, i + 1);
    EXPECT_EQ(table.FindReactLevel(3)->levels[5], 36);
    // The key plays no part here: position 1 is the row with key 2, and the second argument counts
    // from 1, giving 2 * 10 + 1 = 21.
    EXPECT_EQ(table.GetReactLevel(1, 1), 21);  // the row at position 1

    const AvoidAreaRecord* area = table.FindAvoidArea(varo::HashName("AreaB"));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->values8to10[2], 10.0f);
    EXPECT_TRUE(area->flag11);
    EXPECT_FALSE(area->flag12);
    EXPECT_EQ(area->value14, 14.0f);
    EXPECT_FALSE(area->flag15);
    EXPECT_TRUE(table.FindAvoidArea(varo::HashName("AreaA"))->flag15);
}

// A count of zero or below must open no list, so the entries after it find no row to fill. The
// lone area entry has only its name and merely has to load without damage.
TEST_F(BattleCmdExpansionFile, CountsOfNoneAndCutFilesDoNoHarm) {
    cfgw::Writer w;
    w.Entry("SUMMON_INFO_DATA_LIST_BEG").Int(0);
    w.Entry("SUMMON_INFO_DATA").Int(1).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0);
    w.Entry("SUMMON_INFO_DATA_LIST_END");
    w.Entry("BTL_CMD_REACT_LV_INFO_LIST_BEG").Int(-5);
    w.Entry("BTL_CMD_REACT_LV_INFO").Int(1);
    w.Entry("BTL_CMD_AVOID_AREA_INFO_LIST_BEG").Int(1);
    w.Entry("BTL_CMD_AVOID_AREA_INFO").Str("A");
    Load(w);
    EXPECT_EQ(table.FindSummonInfo(1), nullptr);
    EXPECT_EQ(table.FindReactLevel(1), nullptr);
    EXPECT_EQ(table.m_reactLevels.Data(), nullptr);
    table.Release();

    // Measured on an uncut build, so the cut points near the end and in the middle follow any
    // change in the file.
    const size_t full = BattleCmdExpansionWriter().Build().size();
    for (size_t cut : {full - 5, full / 2, size_t{30}}) {
        cfgw::Knobs knobs;
        knobs.truncateAt = cut;
        Load(BattleCmdExpansionWriter(), knobs);
        EXPECT_LE(table.m_summonInfos.GetCount(), 2u);
        table.Release();
        // Counted after every cut, not just in TearDown, so that a leak names the cut that caused
        // it.
        EXPECT_EQ(alloc.GetBlockCount(), 0u) << cut;
    }
}

}  // namespace
}  // namespace vesk
