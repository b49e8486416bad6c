// Catalogue, reader sharing and routing checks of
// the army-battle tag tables.
#include <gtest/gtest.h>

#include <iterator>

#include "game/data/tags/army_battle_tags.h"
#include "tests/engine/config/tag_table_check.h"
#include "tests/support/tag_table_check.h"

namespace {

using varo::tagtest::TagTableExpectation;

// Each table as its catalogue lists it, in binding order.
const TagTableExpectation kArmyBattleTagTables[] = {
    {"vesk::GDSArmyBattleAddStatus",
     R"("ARMY_BTL_ADD_STATUS_INFO" (list), "ARMY_BTL_ADD_STATUS_INFO_PARAM" (list))",
     &vesk::GetArmyBattleAddStatusTagTable, ""},
    {"vesk::GDSArmyBattleAiData",
     R"("ARMY_BATTLE_AI_INFO" (list), "ARMY_BATTLE_AI_INFO_DATA" (list), "ARMY_BATTLE_BOSS_AI_SET_INFO" (list), "ARMY_BATTLE_BOSS_AI_SET_INFO_DATA" (list), "ARMY_BATTLE_BOSS_AI_INFO" (list), "ARMY_BATTLE_BOSS_AI_INFO_PRISET" (list), "ARMY_BATTLE_BOSS_AI_INFO_PRISET_DATA" (list), "ARMY_BATTLE_AI_COND_INFO" (list))",
     &vesk::GetArmyBattleAiDataTagTable, ""},
    {"vesk::GDSArmyBattleCharaParam",
     R"("BATTLE_PARAM_ARMY_INFO" (list), "BATTLE_PARAM_ARMY_ENEMY_INFO" (list), "ARMY_BATTLE_PARAM_INFO" (list), "ARMY_BATTLE_PARAM_ENEMY_INFO" (list), "ARMY_BATTLE_PARAM_RANK_INFO" (list))",
     &vesk::GetArmyBattleCharaParamTagTable, ""},
    {"vesk::GDSArmyBattleCmdData",
     R"("ARMY_BATTLE_CMD_INFO" (list), "ARMY_BATTLE_CMD_INFO_ADD_EFF" (list), "ARMY_BATTLE_LINK_CMD_INFO" (list), "ARMY_BATTLE_LINK_CMD_INFO_DATA" (list), "ARMY_BATTLE_UNIT_TYPE_CMD_DATA" (list), "ARMY_BATTLE_REACTION_DATA" (list))",
     &vesk::GetArmyBattleCmdDataTagTable, ""},
    {"vesk::GDSArmyBattleCommonInfo",
     R"("ARMY_BTL_GIMMIC_INFO" (list), "ARMY_BTL_ITEM_INFO" (list), "ARMY_BTL_ITEM_TABLE_INFO" (list), "ARMY_BTL_ITEM_TABLE_INFO_DATA" (list), "ARMY_BTL_BATTLE_RANGE_INFO" (list), "ARMY_BTL_REWARD_INFO" (list), "ARMY_BTL_REWARD_NUMBER_INFO" (list), "ARMY_BTL_REWARD_ITEM_TABLE_INFO" (list), "ARMY_BTL_REWARD_ITEM_TABLE_INFO_DATA" (list), "ARMY_BTL_CHARA_VOICE_INFO" (list), "ARMY_BTL_RANDOM_SOUND_INFO" (list), "ARMY_BTL_RANDOM_SOUND_INFO_DATA" (list))",
     &vesk::GetArmyBattleCommonInfoTagTable, ""},
    {"vesk::GDSArmyBattleMenuCmdData", R"("ARMY_BATTLE_MENU_CMD_INFO" (list))",
     &vesk::GetArmyBattleMenuCmdDataTagTable, ""},
    {"vesk::GDSArmyBattleMissionInfo", R"("ARMY_BTL_MISSION_INFO" (list), "ARMY_BTL_MISSION_COMMON_INFO")",
     &vesk::GetArmyBattleMissionInfoTagTable, ""},
    {"vesk::GDSArmyBattleMissionEnemyInfo",
     R"("ARMY_BTL_MISSION_GENERATE_INFO" (list), "ARMY_BTL_MISSION_GENERATE_INFO_GROUP_LIST_BEG", "ARMY_BTL_MISSION_GENERATE_INFO_GROUP", "ARMY_BTL_MISSION_GROUP_INFO" (list), "ARMY_BTL_MISSION_GROUP_INFO_DATA_LIST_BEG", "ARMY_BTL_MISSION_GROUP_INFO_DATA", "ARMY_BTL_MISSION_GROUPING_INFO" (list), "ARMY_BTL_MISSION_GROUPING_INFO_DATA" (list), "ARMY_BTL_MISSION_WAR_POTENTIAL_INFO" (list), "ARMY_BTL_MISSION_ROUTE_INFO" (list))",
     &vesk::GetArmyBattleMissionEnemyInfoTagTable, ""},
    {"vesk::GDSArmyBattlePassiveSkillInfo", R"("ARMY_BTL_PASSIVE_SKILL_INFO" (list))",
     &vesk::GetArmyBattlePassiveSkillInfoTagTable, ""},
    {"vesk::GDSArmyBattlePlacementInfo",
     R"("ARMY_BTL_PLACEMENT_GIMMIC_INFO" (list), "ARMY_BTL_PLACEMENT_ITEM_INFO" (list))",
     &vesk::GetArmyBattlePlacementInfoTagTable, ""},
    {"vesk::GDSArmyMissionFlag",
     R"("ARMY_MISSION_FLAG_MISSION" (list), "ARMY_MISSION_FLAG_INFO" (list), "ARMY_MISSION_FLAG_INFO_REF_MISSION", "ARMY_MISSION_FLAG_COMMON_INFO")",
     &vesk::GetArmyMissionFlagTagTable, ""},
};

// The loop can only check rows that are in the array, so a row deleted here would shrink the test
// without failing it. The two totals after the loop close that gap: one counts tables, the other
// counts tags.
TEST(ArmyBattleTags, CatalogueListsEachTableOnceInBindingOrder) {
    for (const TagTableExpectation& e : kArmyBattleTagTables) varo::tagtest::ExpectCatalogued(e);
    // Adding or removing a table means changing this number and the tag total below together. The
    // row count alone would not notice a tag lost inside one of the long strings.
    EXPECT_EQ(std::size(kArmyBattleTagTables), 11u);
    // A name marked (list) counts as three tags: the name itself, its _LIST_BEG form and its
    // _LIST_END form. The rows hold 46 such names and 7 plain ones, so the total is 46 * 3 + 7 =
    // 145. The mission enemy row shows why the mark matters: its group names appear as a _LIST_BEG
    // and an entry with no _LIST_END, so they are written out singly and count once each.
    EXPECT_EQ(varo::tagtest::TotalTags(std::begin(kArmyBattleTagTables), std::end(kArmyBattleTagTables)),
              145u);
}

// This uses the same rows as the catalogue test, so a change to a row's last field alters what is
// expected here without touching the test body.
TEST(ArmyBattleTags, RowsShareReadersOnlyWhereTheTableSaysSo) {
    for (const TagTableExpectation& e : kArmyBattleTagTables) varo::tagtest::ExpectReaderSharing(e);
}

// Routing is checked through the table's own name, so the name in a row must match the one
// HasWrittenReaders knows; a misspelt name would change which branch the loop takes.
TEST(ArmyBattleTags, EveryTagOfAFileReachesTheReaderOfItsOwnTable) {
    for (const TagTableExpectation& e : kArmyBattleTagTables) {
        // Tables with written readers leave only this check; the catalogue and sharing tests above
        // still run over them.
        if (varo::test::HasWrittenReaders(e.name)) continue;
        varo::tagtest::ExpectEveryTagReachesItsTable(e);
    }
}

}  // namespace
