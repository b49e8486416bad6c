// Tag tables of the field enemy and party placement files: each is catalogued once with its binding
// order, and every tag of a file made for a table, binary or text, reaches that table's own reader.
#include "game/data/tags/field_enemy_tags.h"

#include <gtest/gtest.h>

#include "tests/support/tag_table_check.h"

namespace vesk {
namespace {

const varo::test::ExpectedTagTable kFieldEnemyTables[] = {
    {"vesk::GDSSymbolEncountEnemyConfig", &GetSymbolEncountEnemyConfigTagTable, 12,
     R"("SYMBOL_ENCOUNT_ENEMY_INFO" (list), "DETECT_TYPE_INFO" (list), "SPEED_TYPE_INFO" (list), "CHASE_TYPE_INFO" (list))"},
    {"vesk::GDSSpecialMonsterConfig", &GetSpecialMonsterConfigTagTable, 6,
     R"("SP_MONSTER_INFO" (list), "SP_MONSTER_REWARD_INFO" (list))"},
    {"vesk::GDSPartyPlacementConfig", &GetPartyPlacementConfigTagTable, 7,
     R"("PARTY_PLACEMENT_CFG_DATA" (list), "PARTY_PLACEMENT_CFG_INFO" (list), "PARTY_PLACEMENT_CFG_INFO_REF_DATA")"},
};

TEST(FieldEnemyTagTablesTest, CataloguedOnceInBindingOrder) {
    EXPECT_EQ(varo::test::TotalTagCount(kFieldEnemyTables), 25u);
    for (const auto& table : kFieldEnemyTables) EXPECT_TRUE(varo::test::CheckCatalogued(table));
}

TEST(FieldEnemyTagTablesTest, EveryTagReachesItsOwnTable) {
    for (const auto& table : kFieldEnemyTables) {
        if (varo::test::HasWrittenReaders(table.name)) continue;
        EXPECT_TRUE(varo::test::CheckEveryTagReachesItsTable(table));
    }
}

}  // namespace
}  // namespace vesk
