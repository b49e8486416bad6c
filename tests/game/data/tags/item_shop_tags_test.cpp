// Tag tables of the item, shop and result files: each is catalogued once with its binding order, and
// every tag of a file made for a table, binary or text, reaches that table's own reader.
#include "game/data/tags/item_shop_tags.h"

#include <gtest/gtest.h>

#include "tests/support/tag_table_check.h"

namespace vesk {
namespace {

const varo::test::ExpectedTagTable kItemShopTables[] = {
    {"vesk::GDSItemConfig", &GetItemConfigTagTable, 35,
     R"("ITEM_EQUIPMENT_INFO" (list), "ITEM_UNIQUE_INFO" (list), "ITEM_CONSUME_INFO" (list), "ITEM_IMPORTANT_INFO" (list), "ITEM_BATTLE_INFO" (list), "ITEM_INDEX_INFO" (list), "ITEM_EX_PRM_INFO" (list), "ITEM_UNIQUE_EX_INFO" (list), "ITEM_ACC_ADD_PRM_INFO_LIST_BEG", "ITEM_ACC_ADD_PRM_INFO", "EQUIP_RANK_UP_INFO" (list), "EQUIP_RANK_DOWN_INFO" (list), "EQUIP_RATE_INFO" (list))"},
    {"vesk::GDSItemTableConfig", &GetItemTableConfigTagTable, 7,
     R"("ITBL_ITEMS" (list), "ITBL_BASE" (list), "ITBL_BASE_REF_ITEMS")"},
    {"vesk::GDSItemNoteConfig", &GetItemNoteConfigTagTable, 5,
     R"("ITEM_NOTE_LIST_BEG", "ITEM_NOTE", "ITEM_NOTE_RANGE" (list))"},
    {"vesk::GDSRareDropRateConfig", &GetRareDropRateConfigTagTable, 3, R"("RARE_DROP_RATE_INFO" (list))"},
    {"vesk::GDSResultData", &GetResultDataTagTable, 6,
     R"("RESULT_ITEM_LIST_BEG", "RESULT_ITEM", "RESULT_DATA" (list), "RESULT_DATA_REF_ITEM")"},
    {"vesk::GDSShopConfig", &GetShopConfigTagTable, 9,
     R"("SHOP_DISC_INFO" (list), "SHOP_ITEM" (list), "SHOP_ITEM_REF_DISC_INFO", "SHOP_CFG", "SHOP_CFG_REF_ITEM")"},
};

TEST(ItemShopTagTablesTest, CataloguedOnceInBindingOrder) {
    EXPECT_EQ(varo::test::TotalTagCount(kItemShopTables), 65u);
    for (const auto& table : kItemShopTables) EXPECT_TRUE(varo::test::CheckCatalogued(table));
}

TEST(ItemShopTagTablesTest, EveryTagReachesItsOwnTable) {
    for (const auto& table : kItemShopTables) {
        if (varo::test::HasWrittenReaders(table.name)) continue;
        EXPECT_TRUE(varo::test::CheckEveryTagReachesItsTable(table));
    }
}

}  // namespace
}  // namespace vesk
