// Item queries: the index decides kind and position (kind mismatches and positions outside a
// list answer null), unique items stand for their base equipment on request and show its texts
// after the install, and the rare drop rows step by threshold.
#include "game/data/items/item_config.h"

#include <gtest/gtest.h>

#include "engine/file/res_text.h"

namespace vesk {
namespace {

// A record of kind K with the head's id and kind set.
template <class R>
R MakeItem(uint32_t id, uint8_t kind) {
    // Value-initialised, so fields a test does not set are 0 or null, which the "left as loaded"
    // checks depend on.
    R record{};
    record.header.itemId = id;
    record.header.kind = kind;
    return record;
}

class ItemConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        consume[0] = MakeItem<ItemConsumeRecord>(100, kItemConsume);
        important[0] = MakeItem<ItemImportantRecord>(200, kItemImportant);
        equipment[0] = MakeItem<ItemEquipmentRecord>(300, kItemEquipment);
        // The base's fields are filled before the lists are adopted, because unique[0] gets its
        // copy at the install; values set later would not reach it.
        equipment[0].header.nameText = &nameA;
        equipment[0].header.descText = descA;
        equipment[0].header.nameTextId = 1;
        equipment[0].header.category = 7;
        equipment[0].header.headWord1 = 5;
        equipment[0].header.headWord2 = 700;
        equipment[0].header.selector = 3;
        equipment[0].header.price = 1000;  // not copied
        equipment[1] = MakeItem<ItemEquipmentRecord>(301, kItemEquipment);
        // unique[2] keeps baseItemId 0 and so has no base at all.
        for (uint32_t i = 0; i < 3; ++i) unique[i] = MakeItem<ItemUniqueRecord>(400 + i, kItemUnique);
        unique[0].baseItemId = 300;
        unique[1].baseItemId = 200;  // not equipment
        battle[0] = MakeItem<ItemBattleRecord>(500, kItemBattle);
        ItemConfigLists lists;
        lists.consume.Init(consume, 1);
        lists.important.Init(important, 1);
        lists.equipment.Init(equipment, 2);
        lists.unique.Init(unique, 3);
        lists.battle.Init(battle, 1);
        lists.index.Init(index, 10);
        // The ids already ascend, so sorting moves nothing and index[9] is still 601 when its
        // address is compared.
        lists.index.SortOnce();
        lists.exParam.Init(side, 1);
        table.AdoptLoadedLists(lists, nullptr);
        table.MarkLoaded(&ReleaseListOwningTable, 0);
    }
    varo::NounInfoRecord nameA{};
    // descText points to a string pointer, not to the characters, so a pointer variable with the
    // fixture's lifetime is needed.
    const char* descTextA = "Sharp";
    const char* const* descA = &descTextA;
    ItemConsumeRecord consume[1];
    ItemImportantRecord important[1];
    ItemEquipmentRecord equipment[2];
    ItemUniqueRecord unique[3];
    ItemBattleRecord battle[1];
    // 600 and 601 sit just outside the one-entry battle list: -1 below it and 1 equal to its
    // count.
    ItemIndexRecord index[10] = {{100, 0, kItemConsume}, {200, 0, kItemImportant}, {300, 0, kItemEquipment},
                                 {301, 1, kItemEquipment}, {400, 0, kItemUnique}, {401, 1, kItemUnique},
                                 {402, 2, kItemUnique}, {500, 0, kItemBattle}, {600, -1, kItemBattle},
                                 {601, 1, kItemBattle}};
    ItemExParamRecord side[1] = {{{100}}};
    GDSItemConfig table;
};

TEST_F(ItemConfigTest, KindQueriesFollowTheIndex) {
    EXPECT_EQ(table.FindItem(200), &important[0].header);
    EXPECT_EQ(table.FindImportantItem(200), &important[0]);
    // The flag lets a unique item through to its base; it does not make an important item pass as
    // equipment.
    EXPECT_EQ(table.FindEquipmentItem(200, true), nullptr);
    EXPECT_EQ(table.FindConsumeItem(200), nullptr);
    EXPECT_EQ(table.FindConsumeItem(100), &consume[0]);
    EXPECT_EQ(table.FindBattleItem(500), &battle[0]);
    EXPECT_EQ(table.FindKind40Item(400), &unique[0]);
    for (uint32_t id : {0u, 999u, 600u, 601u}) EXPECT_EQ(table.FindItem(id), nullptr) << id;  // -1 and count
    // The index answers for 601 although no record stands behind it; the position is judged when
    // the item itself is asked for.
    EXPECT_EQ(table.FindItemIndex(601), &index[9]);
    EXPECT_EQ(table.FindItemExParam(100), &side[0]);
    EXPECT_EQ(table.FindUniqueEx(100), nullptr);
    table.Release();
    EXPECT_EQ(table.FindItem(100), nullptr);
}

TEST_F(ItemConfigTest, UniqueItemsShowAndStandForTheirBaseEquipment) {
    EXPECT_EQ(table.FindEquipmentItem(400, true), &equipment[0]);
    EXPECT_EQ(table.FindEquipmentItem(400, false), nullptr);
    EXPECT_EQ(table.FindEquipmentItem(401, true), nullptr);  // its base is not equipment
    EXPECT_EQ(table.FindEquipmentItem(301, true), &equipment[1]);
    EXPECT_EQ(unique[0].header.nameText, &nameA);
    EXPECT_EQ(unique[0].header.descText, descA);
    EXPECT_EQ(unique[0].header.nameTextId, 1u);
    EXPECT_EQ(unique[0].header.category, 7);
    EXPECT_EQ(unique[0].header.headWord1, 5);
    EXPECT_EQ(unique[0].header.headWord2, 700);
    EXPECT_EQ(unique[0].header.selector, 3);
    EXPECT_EQ(unique[0].header.price, 0);
    // The kind stays that of a unique item, so the index and the record still agree after the
    // copy.
    EXPECT_EQ(unique[0].header.kind, kItemUnique);
    EXPECT_EQ(unique[1].header.nameText, nullptr);  // left as loaded
    EXPECT_EQ(unique[1].header.headWord1, 0);
    EXPECT_EQ(unique[2].header.nameText, nullptr);
}

TEST(RareDropRateTest, StrictSteppedRowsAndColumns) {
    // A row applies from its threshold up to just below the next one: 19 reads the row of 10, 20
    // the row of 20, and 9, below the first, gives 0. Columns count from 1, so column 18 is
    // rates[17] and columns 0 and 19 give 0.
    RareDropRateRow rows[2] = {{10, {1, 2, 3}}, {20, {4, 5, 6}}};
    rows[1].rates[17] = 99;
    GDSRareDropRateConfig table;
    table.m_rows.Init(rows, 2);
    // With these rows, column 1 at 15 would give 1; the 0 comes from the table not being marked
    // loaded.
    EXPECT_EQ(table.GetRareDropRate(1, 15), 0);  // not loaded
    table.MarkLoaded(&ReleaseMemoryTable, 0);
    struct Case {
        uint32_t column;
        int32_t value;
        uint8_t rate;
    } cases[] = {{1, 9, 0}, {1, 10, 1}, {3, 19, 3}, {2, 20, 5}, {18, 255, 99}, {0, 15, 0}, {19, 15, 0}};
    for (const Case& c : cases) EXPECT_EQ(table.GetRareDropRate(c.column, c.value), c.rate) << c.column << " " << c.value;
    table.Release();
}

}  // namespace
}  // namespace vesk
