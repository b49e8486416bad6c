// The drop tables and the content item table read back in place: drop lists sorted by id with
// their entry runs (a run starting at the entry count has no entries but keeps its count), the
// entries' flags and conditions, content items with and without an item, refused openings and
// bad files, and the table's memory given back at release.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/items/item_config.h"
#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;
// The same number goes to the load callback and to the allocator scope, so the blocks the tables
// take from this area come from the counting allocator below.
constexpr uint8_t kItemTableArea = 8;

// Members are destroyed in reverse order, so the tables go before the scope and the scope before
// the allocator; keep this order when adding members.
class ItemTableFileTest : public ::testing::Test {
protected:
    // Each table type has its own static callback, hence the template. The callback wants a
    // mutable pointer, hence the cast. Callers may pass a temporary image that is gone after the
    // statement, so whatever a test reads later has to live in the table's own memory.
    template <class Table>
    bool Load(Table& table, const std::vector<uint8_t>& image) {
        return Table::GetLoadCallback()(kItemTableArea, &table, const_cast<uint8_t*>(image.data()),
                                        static_cast<uint32_t>(image.size()));
    }
    // The tables are still alive here, so both must be released before the block count can be
    // zero. A test may have released its table already, or left it after a failed load; Release
    // has to cope with both.
    void TearDown() override {
        drops.Release();
        dlc.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kItemTableArea}};
    GDSItemTableConfig drops;
    GDSDLCItemConfig dlc;
};

// Shared by the test that reads the whole file and the one that cuts it in half.
cfgw::Writer DropFile() {
    cfgw::Writer w;
    w.Entry("ITBL_BASE_REF_ITEMS").Int(0).Int(1);  // no drop list yet: refused
    w.Entry("ITBL_ITEMS_LIST_BEG").Int(3);
    // The rate keeps its low 8 bits: 0x150 reads back as 0x50. No fifth value is given, so the
    // flag stays 0.
    w.Entry("ITBL_ITEMS").Hash("potion").Int(2).Int(0x150).Str(test::ConditionTextPushing(1));
    w.Entry("ITBL_ITEMS").Hash("lose").Int(0).Int(30).Str("").Int(1);
    // A flag of -1 reads back as 0, while the 1 of the entry above reads back as 1.
    w.Entry("ITBL_ITEMS").Hash("ether").Int(1).Int(20).Str("not base64 !").Int(-1);
    w.Entry("ITBL_ITEMS").Hash("extra").Int(1).Int(1).Str("");  // beyond the count: refused
    w.Entry("ITBL_ITEMS_LIST_END");
    w.Entry("ITBL_BASE_LIST_BEG").Int(3);
    w.Entry("ITBL_BASE").Hash("forest");
    // The run starts at entry 1 and has two entries: "lose" and "ether".
    w.Entry("ITBL_BASE_REF_ITEMS").Int(1).Int(2);
    w.Entry("ITBL_BASE").Hash("cave");
    w.Entry("ITBL_BASE_REF_ITEMS").Int(0).Int(0x10001);  // 16 bits each
    w.Entry("ITBL_BASE").Hash("empty");
    w.Entry("ITBL_BASE_REF_ITEMS").Int(3).Int(4);  // at the entry count: no entries
    w.Entry("ITBL_BASE_LIST_END");
    return w;
}

TEST_F(ItemTableFileTest, DropListsPointAtTheirEntries) {
    ASSERT_TRUE(Load(drops, DropFile().Build()));
    ASSERT_EQ(drops.m_rows.GetCount(), 3u);
    EXPECT_TRUE(drops.m_tables.IsSorted());
    // The entries must stay in file order, because the runs name them by position; sorting them
    // would leave "forest" pointing at other entries.
    EXPECT_FALSE(drops.m_rows.IsSorted());
    const ItemTableRow* potion = drops.m_rows.At(0);
    EXPECT_EQ(static_cast<uint32_t>(potion->itemId), "potion"_h.value);
    EXPECT_EQ(potion->count, 2);
    EXPECT_EQ(potion->rate, 0x50);
    EXPECT_EQ(potion->flag, 0);  // four values
    ASSERT_NE(potion->condition, nullptr);
    EXPECT_TRUE(EvaluateCondition(potion->condition));
    EXPECT_EQ(drops.m_rows.At(1)->condition, nullptr);  // empty text: no condition
    EXPECT_EQ(drops.m_rows.At(1)->flag, 1);
    EXPECT_EQ(drops.m_rows.At(2)->flag, 0);
    ASSERT_NE(drops.m_rows.At(2)->condition, nullptr);  // undecodable: never holds
    EXPECT_FALSE(EvaluateCondition(drops.m_rows.At(2)->condition));

    const ItemTableRecord* forest = drops.FindItemTable("forest"_h.value);
    ASSERT_NE(forest, nullptr);
    EXPECT_EQ(forest->first, 1);
    EXPECT_EQ(forest->count, 2);
    EXPECT_EQ(forest->items, drops.m_rows.At(1));
    // The index counts from the start of the run: 1 + 1 gives entry 2. Index 2 equals the run's
    // count and gives null.
    EXPECT_EQ(drops.GetRow(*forest, 1), drops.m_rows.At(2));
    EXPECT_EQ(drops.GetRow(*forest, 2), nullptr);
    const ItemTableRecord* cave = drops.FindItemTable("cave"_h.value);
    EXPECT_EQ(cave->count, 1);
    const ItemTableRecord* empty = drops.FindItemTable("empty"_h.value);
    EXPECT_EQ(empty->items, nullptr);
    // The count alone does not say that entries exist: here it is 4 with a null pointer. Going
    // through GetRow covers this case.
    EXPECT_EQ(empty->count, 4);
    EXPECT_EQ(drops.GetRow(*empty, 0), nullptr);
    EXPECT_EQ(drops.FindItemTable("none"_h.value), nullptr);
    EXPECT_EQ(drops.FindItemTable(0), nullptr);
    drops.Release();
    EXPECT_EQ(drops.FindItemTable("forest"_h.value), nullptr);
}

TEST_F(ItemTableFileTest, ContentItemsKeepRecordsWithoutItems) {
    cfgw::Writer w;
    w.Entry("DLC_SETTING_INFO_LIST_BEG").Int(2);
    w.Entry("DLC_SETTING_INFO").Hash("dlc_b").Hash("F_GOT_B").Hash("sword").Str(test::ConditionTextPushing(0));
    // Three values: the item is 0 and the condition text is absent, which leaves a null condition.
    // The record is still kept and found.
    w.Entry("DLC_SETTING_INFO").Hash("dlc_a").Hash("F_GOT_A").Int(0);
    w.Entry("DLC_SETTING_INFO_LIST_END");
    ASSERT_TRUE(Load(dlc, w.Build()));
    EXPECT_TRUE(dlc.m_settings.IsSorted());
    const DlcSettingRecord* a = dlc.FindDlcSetting("dlc_a"_h.value);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->itemId, 0u);
    EXPECT_EQ(a->flagHash, "F_GOT_A"_h.value);
    EXPECT_EQ(a->condition, nullptr);
    const DlcSettingRecord* b = dlc.FindDlcSetting("dlc_b"_h.value);
    EXPECT_EQ(b->itemId, "sword"_h.value);
    ASSERT_NE(b->condition, nullptr);
    // A condition that pushes 0 is stored and evaluates to false, unlike the null of the other
    // record.
    EXPECT_FALSE(EvaluateCondition(b->condition));
}

TEST_F(ItemTableFileTest, RefusedOpeningsAndBadFiles) {
    cfgw::Writer w;
    w.Entry("ITBL_ITEMS_LIST_BEG").Int(0);
    w.Entry("ITBL_ITEMS").Hash("potion").Int(1).Int(1).Str("");
    w.Entry("ITBL_BASE_LIST_BEG").Int(1);
    w.Entry("ITBL_BASE").Hash("forest");
    // Position 0 equals the entry count of 0, so the run gets no pointer, by the same rule as
    // "empty" in DropFile.
    w.Entry("ITBL_BASE_REF_ITEMS").Int(0).Int(1);  // no entries at all
    w.Entry("ITBL_BASE").Hash("second");  // beyond the count
    ASSERT_TRUE(Load(drops, w.Build()));
    EXPECT_EQ(drops.m_rows.GetCount(), 0u);
    EXPECT_EQ(drops.FindItemTable("forest"_h.value)->items, nullptr);
    drops.Release();

    cfgw::Writer d;
    // A negative count opens no list, so the record after it has nowhere to go, yet the load as a
    // whole succeeds.
    d.Entry("DLC_SETTING_INFO_LIST_BEG").Int(-2);
    d.Entry("DLC_SETTING_INFO").Hash("dlc").Hash("F").Hash("I");
    ASSERT_TRUE(Load(dlc, d.Build()));
    EXPECT_EQ(dlc.FindDlcSetting("dlc"_h.value), nullptr);
    dlc.Release();

    std::vector<uint8_t> image = DropFile().Build();
    image.resize(image.size() / 2);
    // The result is left unchecked; what counts is that the table does not report itself as
    // loaded, and that TearDown finds no block left over from the broken load.
    Load(drops, image);
    EXPECT_FALSE(drops.IsLoaded());
}

}  // namespace
}  // namespace vesk
