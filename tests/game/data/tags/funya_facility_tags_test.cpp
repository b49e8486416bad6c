// Tag tables of the Funya creature and facility development files: each is catalogued once with its
// binding order, and every tag of a file made for a table, binary or text, reaches that table's own
// reader.
#include "game/data/tags/funya_facility_tags.h"

#include <gtest/gtest.h>

#include "tests/support/tag_table_check.h"

namespace vesk {
namespace {

// Keeps the expected contents of eight tag tables, which both tests below walk row by row, first
// against the catalogue and then by sending made files through the tables. A row gives the
// catalogue name, the getter, the tag count and the tags in binding order. A name marked (list)
// stands for three tags, the name itself and its _LIST_BEG and _LIST_END forms. The cook row has
// six lists and two _REF_INFO tags, so its count is 6 * 3 + 2 = 20.
const varo::test::ExpectedTagTable kFunyaFacilityTables[] = {
    {"vesk::GDSFunyaBurst", &GetFunyaBurstTagTable, 6,
     R"("FUNYA_BURST_CONFIG_INFO" (list), "FUNYA_BURST_POWER_TABLE_INFO" (list))"},
    {"vesk::GDSFunyaConfig", &GetFunyaConfigTagTable, 6,
     R"("FUNYA_TRAIT_CONFIG_INFO" (list), "FUNYA_PASSIVE_SKILL_CONFIG_INFO" (list))"},
    {"vesk::GDSFunyaDevelopConfig", &GetFunyaDevelopConfigTagTable, 16,
     R"("FUNYA_DEVELOP_INFO" (list), "FUNYA_DEVELOP_MATERIALS_INFO" (list), "FUNYA_DEVELOP_MATERIALS_DATA" (list), "FUNYA_DEVELOP_MATERIALS_DATA_REF_INFO", "FUNYA_DEVELOP_EXP_INFO" (list), "FUNYA_DEVELOP_RARITY_EXP_INFO" (list))"},
    {"vesk::GDSFunyaTunnelConfig", &GetFunyaTunnelConfigTagTable, 7,
     R"("FUNYA_TUNNEL_ITEMS" (list), "FUNYA_TUNNEL_BASE" (list), "FUNYA_TUNNEL_BASE_REF_ITEMS")"},
    {"vesk::GDSCookDevConfig", &GetCookDevConfigTagTable, 20,
     R"("COOK_LIST_INFO" (list), "COOK_LEVEL_CONDITIONS_INFO" (list), "COOK_MATERIALS_INFO" (list), "COOK_MATERIALS_DATA" (list), "COOK_MATERIALS_DATA_REF_INFO", "COOK_RECIPE_INFO" (list), "COOK_RECIPE_DATA" (list), "COOK_RECIPE_DATA_REF_INFO")"},
    {"vesk::GDSDisenchantConfig", &GetDisenchantConfigTagTable, 4,
     R"("DISENCHANT_COST_BASE_LIST_BEG", "DISENCHANT_COST_BASE", "DISENCHANT_COST_RATE_LIST_BEG", "DISENCHANT_COST_RATE")"},
    {"vesk::GDSEquipDevelopmentConfig", &GetEquipDevelopmentConfigTagTable, 15,
     R"("MAKE_EQUIP_MAT_DATA" (list), "MAKE_EQUIP_MAT_INFO" (list), "MAKE_EQUIP_MAT_INFO_REF_DATA", "MAKE_EQUIP_CFG" (list), "EQUIP_GRADEUP_INFO" (list), "EQUIP_GRADEUP_COST_INFO_LIST_BEG", "EQUIP_GRADEUP_COST_INFO")"},
    {"vesk::GDSDodivDevelopmentConfig", &GetDodivDevelopmentConfigTagTable, 7,
     R"("DODIV_DEV_CFG" (list), "DODIV_DEV_CFG_REF_INFO", "DODIV_DEV_INFO" (list))"},
};

TEST(FunyaFacilityTagTablesTest, CataloguedOnceInBindingOrder) {
    // The total is the sum of the row counts, 6 + 6 + 16 + 7 + 20 + 4 + 15 + 7 = 81, so a tag
    // added to a row changes this number as well as the row's own count.
    EXPECT_EQ(varo::test::TotalTagCount(kFunyaFacilityTables), 81u);
    for (const auto& table : kFunyaFacilityTables) EXPECT_TRUE(varo::test::CheckCatalogued(table));
}

TEST(FunyaFacilityTagTablesTest, EveryTagReachesItsOwnTable) {
    for (const auto& table : kFunyaFacilityTables) {
        // Written readers fill records instead of reporting the tag that reached them, so this
        // check has nothing to compare for such a table. The catalogue test above still covers it.
        if (varo::test::HasWrittenReaders(table.name)) continue;
        EXPECT_TRUE(varo::test::CheckEveryTagReachesItsTable(table));
    }
}

}  // namespace
}  // namespace vesk
