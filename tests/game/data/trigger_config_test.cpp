// Trigger rows: kind, id and argument matched with 0 as "any", conditions tested in file order;
// rows read from trigger files, one table per slot.
#include "game/data/events/trigger_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

// Decoded conditions that push s32 1 or s32 0.
const uint8_t kHolds[] = {0, 8, 0, 0, 6, 2, 50, 0, 0, 0, 1};
const uint8_t kFails[] = {0, 8, 0, 0, 6, 2, 50, 0, 0, 0, 0};
const ConditionBuffer* TriggerHolds() {
    return reinterpret_cast<const ConditionBuffer*>(kHolds);
}
const ConditionBuffer* TriggerFails() {
    return reinterpret_cast<const ConditionBuffer*>(kFails);
}

TEST(GDSTriggerConfig, FirstMatchingRowWhoseConditionHolds) {
    TriggerRow rows[] = {
        {1, 0, 0, 0, 5, 0, TriggerFails()},    // 0: matches id 5, but its condition fails
        {1, 0, 0, 0, 5, 7, nullptr},    // 1: id 5 and argument 7 only
        {2, 0, 0, 0, 0, 0, nullptr},    // 2: another kind
        {1, 0, 0, 0, 0, 0, TriggerHolds()},    // 3: any id, any argument
    };
    GDSTriggerConfig table;
    TRecordList<TriggerRow> parsed;
    parsed.Init(rows, 4);
    table.AdoptLoadedLists(parsed, nullptr);
    const uint32_t five = 5;
    const uint32_t six = 6;
    const uint32_t seven = 7;
    EXPECT_EQ(table.FindTriggerRow(1, five, seven), nullptr);  // not loaded
    table.MarkLoaded(&ReleaseListOwningTable, 0);

    EXPECT_EQ(table.FindTriggerRow(1, five, seven), &rows[1]);  // row 0's condition fails
    EXPECT_EQ(table.FindTriggerRow(1, five, six), &rows[3]);
    EXPECT_EQ(table.FindTriggerRow(1, six, seven), &rows[3]);
    EXPECT_EQ(table.FindTriggerRow(2, six, six), &rows[2]);
    EXPECT_EQ(table.FindTriggerRow(3, five, seven), nullptr);
    rows[3].condition = TriggerFails();
    EXPECT_EQ(table.FindTriggerRow(1, six, seven), nullptr);
    table.Release();
    EXPECT_EQ(table.FindTriggerRow(2, six, six), nullptr);
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

constexpr uint8_t kTriggerArea = 12;

class TriggerFileTest : public ::testing::Test {
protected:
    bool Load(GDSTriggerConfig& table, const cfgw::Writer& w) {
        images.push_back(w.Build());
        return GDSTriggerConfig::GetLoadCallback()(kTriggerArea, &table, images.back().data(),
                                                   static_cast<uint32_t>(images.back().size()));
    }
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kTriggerArea}};
    std::vector<std::vector<uint8_t>> images;
};

// Every value of a row, rows past the count refused, file order kept, and the conditions: absent
// holds, present holds as decoded, and a text that does not decode never holds.
TEST_F(TriggerFileTest, RowsReadBackInFileOrder) {
    cfgw::Writer w;
    w.Entry("DATA_ITEM").Int(1).Int(1).Int(1).Str("").Int(1).Int(1).Int(1);  // before the count
    w.Entry("DATA_COUNT").Int(4);
    w.Entry("DATA_ITEM").Int(300).Int(5).Int(7).Str(test::ConditionTextPushing(0)).Int(70000).Int(9).Int(12);
    w.Entry("DATA_ITEM").Int(44).Int(5).Int(0).Str("").Int(0).Int(0).Int(13);
    w.Entry("DATA_ITEM").Int(44).Int(0).Int(0).Str("not a condition!").Int(0).Int(0).Int(14);
    w.Entry("DATA_ITEM").Int(44).Int(0).Int(0).Str(test::ConditionTextPushing(1)).Int(0).Int(0).Int(15);
    w.Entry("DATA_ITEM").Int(44).Int(0).Int(0).Str("").Int(0).Int(0).Int(16);  // past the count
    GDSTriggerConfig table;
    ASSERT_TRUE(Load(table, w));
    ASSERT_EQ(table.m_rows.GetCount(), 4u);
    const TriggerRow& first = table.m_rows.m_pRecords[0];
    EXPECT_EQ(first.kind, 44);  // 300 keeps its low 8 bits
    EXPECT_EQ(first.id, 5u);
    EXPECT_EQ(first.argument, 7u);
    EXPECT_EQ(first.immediateScript, 4464);
    EXPECT_EQ(first.queueByte, 9);
    EXPECT_EQ(first.mainScript, 12);
    EXPECT_EQ(table.m_rows.m_pRecords[1].condition, nullptr);
    // Event (44, 5, 7): row 0's condition fails, row 1 matches.
    EXPECT_EQ(table.FindTriggerRow(44, 5, 7)->mainScript, 13);
    // Event (44, 6, 1): row 2's undecodable condition never holds, so row 3 answers.
    EXPECT_EQ(table.FindTriggerRow(44, 6, 1)->mainScript, 15);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST_F(TriggerFileTest, SlotsOfOneClassLoadIndependently) {
    GDSTriggerConfig common;
    GDSTriggerConfig map;
    cfgw::Writer a;
    a.Entry("DATA_COUNT").Int(1);
    a.Entry("DATA_ITEM").Int(1).Int(0).Int(0).Str("").Int(0).Int(0).Int(1);
    cfgw::Writer b;
    b.Entry("DATA_COUNT").Int(0);  // no rows: nothing is taken
    b.Entry("DATA_ITEM").Int(1).Int(0).Int(0).Str("").Int(0).Int(0).Int(2);
    ASSERT_TRUE(Load(common, a));
    ASSERT_TRUE(Load(map, b));
    EXPECT_EQ(common.FindTriggerRow(1, 0, 0)->mainScript, 1);
    EXPECT_EQ(map.FindTriggerRow(1, 0, 0), nullptr);
    EXPECT_TRUE(map.IsLoaded());
    common.Release();
    map.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace vesk
