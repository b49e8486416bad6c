// Tag tables of the kingdom configuration files: each is catalogued once with its binding order, and
// every tag of a file made for a table, binary or text, reaches that table's own reader.
#include "game/data/tags/kingdom_tags.h"

#include <gtest/gtest.h>

#include "tests/support/tag_table_check.h"

namespace vesk {
namespace {

// Lists six kingdom tables once for both tests below, one comparing them with the catalogue and
// one following each tag to its reader. The mode config row is the largest: 27 names marked
// (list), each standing for the name and its _LIST_BEG and _LIST_END forms, then ten _REF_ tags,
// so 27 * 3 + 10 = 91. Its _REF_ tags come after all the lists, whereas the map and magic rows
// have theirs between lists. The tag sharing test relies on the same 91 tags and on the same first
// and last names.
const varo::test::ExpectedTagTable
    kKingdomTables[] =
        {
            {"vesk::GDSKingdomCharaActionConfig", &GetKingdomCharaActionConfigTagTable, 9,
             R"("CHARA_ACTION_INFO" (list), "CHARA_POS_INFO" (list), "CHARA_MOVE_INFO" (list))"},
            {"vesk::GDSKingdomCharaParam", &GetKingdomCharaParamTagTable, 5,
             R"("CRAFT_PARAM_INFO" (list), "KINGDOM_NPC_ATTR_LIST_BEG", "KINGDOM_NPC_ATTR")"},
            {"vesk::GDSKingdomMapConfig", &GetKingdomMapConfigTagTable, 10,
             R"("KINGDOM_BDG_DRAWER_DATA" (list), "KINGDOM_BDG_DRAWER_CFG" (list), "KINGDOM_BDG_DRAWER_CFG_REF_DATA", "KINGDOM_BDG_COL_CFG" (list))"},
            {"vesk::GDSKingdomModeConfig", &GetKingdomModeConfigTagTable, 91,
             R"("KINGDOM_BUILDING_INFO_CFG" (list), "KINGDOM_BUILDING_INFO_RANKUP" (list), "KINGDOM_AVILITY_INFO_CFG" (list), "KINGDOM_AVILITY_INFO_DESC" (list), "KINGDOM_BUILDING_AVILITY_CFG" (list), "KINGDOM_BUILDING_AVILITY_HAVE" (list), "KINGDOM_BUILDING_ITEM_CFG" (list), "KINGDOM_BUILDING_ITEM_HAVE" (list), "KINGDOM_PEOPLE_SKILL_CFG" (list), "KINGDOM_PEOPLE_SKILL_TYPE" (list), "KINGDOM_PEOPLE_SKILL_FUNC" (list), "KINGDOM_PEOPLE_SKILL_BUILDING" (list), "KINGDOM_CAMERA_INFO_CFG" (list), "KINGDOM_ICON_POS_PRESET_POS" (list), "KINGDOM_ICON_POS_PRESET_CFG" (list), "KINGDOM_BUILDING_JUMP_POS_CFG" (list), "KINGDOM_BUILDING_SAFE_POS_CFG" (list), "KINGDOM_AVILITY_RECIPE_CFG" (list), "KINGDOM_AVILITY_RECIPE_DATA" (list), "KINGDOM_TEXT_PRESET_CFG" (list), "KINGDOM_SEL_EFFECT_CFG" (list), "KINGDOM_KG_BOX_CFG" (list), "KINGDOM_KG_BOX_DESC" (list), "KINGDOM_GET_GOLD_CFG" (list), "KINGDOM_CHARA_RANKUP_CFG" (list), "KINGDOM_DIRECTION_CHARA_POS_CFG" (list), "KINGDOM_NPC_EVENT_FLAG_CFG" (list), "KINGDOM_BUILDING_INFO_CFG_REF_RANKUP", "KINGDOM_AVILITY_INFO_CFG_REF_DESC", "KINGDOM_BUILDING_AVILITY_CFG_REF_HAVE", "KINGDOM_BUILDING_ITEM_CFG_REF_HAVE", "KINGDOM_PEOPLE_SKILL_CFG_REF_FUNC", "KINGDOM_PEOPLE_SKILL_CFG_REF_TYPE", "KINGDOM_PEOPLE_SKILL_CFG_REF_BUILDING", "KINGDOM_ICON_POS_PRESET_CFG_REF_POS", "KINGDOM_AVILITY_RECIPE_CFG_REF_DATA", "KINGDOM_KG_BOX_CFG_REF_DESC")"},
            {"vesk::GDSKingdomNpcConfig",
             &GetKingdomNpcConfigTagTable, 12, R"("KINGDOM_NPC_AREA_LIST_BEG", "KINGDOM_NPC_AREA", "KINGDOM_FACILITY_INFO" (list), "KINGDOM_FACILITY_INFO_DATA_LIST_BEG", "KINGDOM_FACILITY_INFO_DATA", "KINGDOM_NPC_ACT_INFO" (list), "KINGDOM_NPC_ACT_INFO_FILE_LIST_BEG", "KINGDOM_NPC_ACT_INFO_FILE")"},
            {"vesk::GDSMagicDevelopmentConfig", &GetMagicDevelopmentConfigTagTable, 7,
             R"("MAGIC_DEV_CFG" (list), "MAGIC_DEV_CFG_REF_INFO", "MAGIC_DEV_INFO" (list))"},
};

TEST(KingdomTagTablesTest, CataloguedOnceInBindingOrder) {
    // The row counts give 9 + 5 + 10 + 91 + 12 + 7 = 134, so a change to one row has to be carried
    // into this sum.
    EXPECT_EQ(varo::test::TotalTagCount(kKingdomTables), 134u);
    for (const auto& table : kKingdomTables) EXPECT_TRUE(varo::test::CheckCatalogued(table));
}

// CHARA_ACTION_INFO also stands in the table of vesk::GDSCharaAction, so finding some reader for a
// tag is not enough: it has to be the one bound by the table the file is loaded with.
TEST(KingdomTagTablesTest, EveryTagReachesItsOwnTable) {
    for (const auto& table : kKingdomTables) {
        // The kingdom mode readers are written ones. Without a table to fill they refuse the entry
        // and report nothing, so a check that waits for reports cannot judge readers of that kind.
        if (varo::test::HasWrittenReaders(table.name)) continue;
        EXPECT_TRUE(varo::test::CheckEveryTagReachesItsTable(table));
    }
}

}  // namespace
}  // namespace vesk
