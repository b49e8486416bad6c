// Catalogue, reader sharing and routing checks of
// the tag tables of battle AI, triggers and encounters.
#include <gtest/gtest.h>

#include <iterator>
#include <string_view>

#include "game/data/tags/battle_ai_tags.h"
#include "tests/engine/config/tag_table_check.h"
#include "tests/support/tag_table_check.h"

namespace {

using varo::tagtest::TagTableExpectation;

// Each table as its catalogue lists it, in binding order.
const TagTableExpectation kBattleAiTagTables[] = {
    {"vesk::GDSAiTypeConfig", R"("AI_HOBY" (list), "AI_AI_INFO" (list), "AI_AI_INFO_REF_HOBY")",
     &vesk::GetAiTypeConfigTagTable, ""},
    {"vesk::GDSBattleAI",
     R"("BTL_AI_CMD_SET_DATA_CMDID_NUM", "BTL_AI_COND_DATA_LIST_BEG", "BTL_AI_COND_DATA", "BTL_AI_CMD_INFO_LIST_BEG", "BTL_AI_CMD_INFO", "BTL_AI_CMD_INFO_DATA_LIST_BEG", "BTL_AI_CMD_INFO_DATA", "BTL_AI_CMD_INFO_DATA_SET_NUM", "BTL_AI_CMD_INFO_DATA_RATE" (list), "BTL_AI_CMD_SET_DATA_LIST_BEG", "BTL_AI_CMD_SET_DATA", "BTL_AI_CMD_SET_DATA_CMDID", "BTL_AI_MOVE_INFO_LIST_BEG", "BTL_AI_MOVE_INFO", "BTL_AI_MOVE_INFO_DATA_LIST_BEG", "BTL_AI_MOVE_INFO_DATA", "BTL_AI_MOVE_INFO_DATA_SET_NUM", "BTL_AI_MOVE_INFO_DATA_RATE" (list), "BTL_AI_MOVE_DEF_DATA_LIST_BEG", "BTL_AI_MOVE_DEF_DATA", "BTL_PHASE_DATA_LIST_BEG", "BTL_PHASE_DATA", "BTL_PHASE_DATA_SET" (list), "BTL_AI_CMD_BALANCE_TYPE_PARAM_LIST_BEG", "BTL_AI_CMD_BALANCE_TYPE_PARAM", "BTL_POINT_MOVE_DATA_LIST_BEG", "BTL_POINT_MOVE_DATA", "BTL_POINT_MOVE_DATA_SET" (list))",
     &vesk::GetBattleAITagTable, ""},
    {"vesk::GDSBattleAiExpansion",
     R"("AI_MODE_DATA_LIST_BEG", "AI_MODE_DATA", "AI_MODE_DATA_REF_CMD_TYPE", "AI_MODE_DATA_REF_AI_TYPE", "AI_MODE_CMD_TYPE_LIST_BEG", "AI_MODE_CMD_TYPE", "AI_MODE_AI_TYPE_LIST_BEG", "AI_MODE_AI_TYPE", "AI_COND_LIST_DATA_LIST_BEG", "AI_COND_LIST_DATA", "AI_COND_LIST_DATA_INFO_LIST_BEG", "AI_COND_LIST_DATA_INFO")",
     &vesk::GetBattleAiExpansionTagTable, ""},
    {"vesk::GDSBattleTrigger",
     R"("TRIGGER_CHECK" (list), "TRIGGER_CALL" (list), "TRIGGER_DATA" (list), "TRIGGER_DATA_REF_CHECK", "TRIGGER_DATA_REF_CALL")",
     &vesk::GetBattleTriggerTagTable, ""},
    {"vesk::GDSBehaviorTriggerConfig",
     R"("BEHAVIOR_AI_INFO" (list), "BEHAVIOR_AI_INFO_TARGET" (list), "BEHAVIOR_AI_INFO_TARGET_EXE_TYPE" (list), "BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_EVENT" (list))",
     &vesk::GetBehaviorTriggerConfigTagTable, ""},
    {"vesk::GDSEncountConfig",
     R"("ENCOUNT_CONFIG", "ENCOUNT_CONFIG_INFO" (list), "ENCOUNT_CONFIG_INFO_PARAM1", "ENCOUNT_CONFIG_INFO_PARAM2", "ENCOUNT_CONFIG_INFO_PARAM3", "ENCOUNT_CONFIG_INFO_PARAM4")",
     &vesk::GetEncountConfigTagTable,
     "ENCOUNT_CONFIG_INFO_PARAM2=ENCOUNT_CONFIG_INFO_PARAM1 "
     "ENCOUNT_CONFIG_INFO_PARAM3=ENCOUNT_CONFIG_INFO_PARAM1 "
     "ENCOUNT_CONFIG_INFO_PARAM4=ENCOUNT_CONFIG_INFO_PARAM1"},
    {"vesk::GDSEncountEnemyConfig",
     R"("ENCOUNT_ENEMY_INFO" (list), "DETECT_TYPE_INFO" (list), "SPEED_TYPE_INFO" (list), "CHASE_TYPE_INFO" (list))",
     &vesk::GetEncountEnemyConfigTagTable, ""},
    {"vesk::GDSEncountPlacementConfig",
     R"("ENCOUNT_PLACEMENT_INFO" (list), "ENCOUNT_PLACEMENT_CFG" (list), "ENCOUNT_PLACEMENT_CFG_REF_INFO")",
     &vesk::GetEncountPlacementConfigTagTable, ""},
    {"vesk::GDSEnemyPlacementConfig",
     R"("ENEMY_PLACEMENT_BASE_CONFIG" (list), "ENEMY_PLACEMENT_CONFIG" (list), "ENEMY_PLACEMENT_CONFIG_PARAM" (list))",
     &vesk::GetEnemyPlacementConfigTagTable, ""},
    {"vesk::GDSGurdianBattleConfig", R"("GURDIAN_BTL_INFO" (list))", &vesk::GetGurdianBattleConfigTagTable,
     ""},
};

// Ties each row to its catalogue entry, then pins the totals, so that a table or tag added or
// dropped on one side only is noticed. New tags need the row text and the sum changed together.
TEST(BattleAiTags, CatalogueListsEachTableOnceInBindingOrder) {
    for (const TagTableExpectation& e : kBattleAiTagTables) varo::tagtest::ExpectCatalogued(e);
    EXPECT_EQ(std::size(kBattleAiTagTables), 10u);
    // A name marked (list) counts as three tags: the entry itself and its _LIST_BEG and _LIST_END,
    // as with BTL_PHASE_DATA_SET. The rows hold 69 names, 24 of them lists, so 69 + 2 * 24 = 117.
    EXPECT_EQ(varo::tagtest::TotalTags(std::begin(kBattleAiTagTables), std::end(kBattleAiTagTables)), 117u);
}

// The last field of a row lists the tags that use another tag's reader, written as tag=owner. Only
// the encounter config has any: its PARAM2, PARAM3 and PARAM4 go to the reader of PARAM1. An empty
// field states that no two tags of the table share one, so sharing introduced by mistake fails as
// well.
TEST(BattleAiTags, RowsShareReadersOnlyWhereTheTableSaysSo) {
    for (const TagTableExpectation& e : kBattleAiTagTables) varo::tagtest::ExpectReaderSharing(e);
}

// Checks routing table by table, so a tag that ends up at the reader of a different table is
// reported against the row it belongs to.
TEST(BattleAiTags, EveryTagOfAFileReachesTheReaderOfItsOwnTable) {
    for (const TagTableExpectation& e : kBattleAiTagTables) {
        // Tables are left out by name, before any of their tags is tried. The name in the row
        // therefore has to be spelled exactly as the lookup knows it, namespace included, or the
        // wrong choice is made for that table.
        if (varo::test::HasWrittenReaders(e.name)) continue;
        varo::tagtest::ExpectEveryTagReachesItsTable(e);
    }
}

}  // namespace
