// Catalogue, reader sharing and routing checks of
// the tag tables of battle commands, statuses and skills.
#include <gtest/gtest.h>

#include <iterator>

#include "game/data/tags/battle_cmd_tags.h"
#include "tests/engine/config/tag_table_check.h"
#include "tests/support/tag_table_check.h"

namespace {

using varo::tagtest::TagTableExpectation;

// Each table as its catalogue lists it, in binding order.
const TagTableExpectation kBattleCmdTagTables[] = {
    {"vesk::GDSBattleAddStatus",
     R"("BTL_ADD_STATUS_INFO" (list), "BTL_ADD_STATUS_INFO_PARAM" (list), "BTL_ADD_STATUS_TYPE_CONV_INFO" (list), "BTL_ADD_STATUS_DISPLAY_INFO" (list))",
     &vesk::GetBattleAddStatusTagTable, ""},
    {"vesk::GDSBattleCharaParts",
     R"("CHARA_PARTS_HIT_FUNC_LIST_BEG", "CHARA_PARTS_HIT_FUNC", "CHARA_PARTS_PART_LIST_BEG", "CHARA_PARTS_PART", "CHARA_PARTS_PART_REF_HIT_FUNC", "CHARA_PARTS_INFO_LIST_BEG", "CHARA_PARTS_INFO", "CHARA_PARTS_INFO_REF_PART")",
     &vesk::GetBattleCharaPartsTagTable, ""},
    {"vesk::GDSBattleCmd",
     R"("BTL_CMD_DATA" (list), "BTL_CMD_DATA_BASE", "BTL_CMD_DATA_STEFF_NUM", "BTL_CMD_DATA_STEFF", "BTL_CMD_DATA_HIT", "BTL_COMBO_DATA" (list), "BTL_COMBO_DATA_INFO" (list), "BTL_COMBO_DATA_INFO_CND_DATA", "BTL_CHARGE_INFO_LIST_BEG", "BTL_CHARGE_INFO", "BTL_CHARGE_DATA_LIST_BEG", "BTL_CHARGE_DATA", "BTL_CHARGE_DATA_REF_INFO", "BTL_FUNYA_EFF_DATA" (list), "BTL_CHANGE_CMD_COND_LIST_BEG", "BTL_CHANGE_CMD_COND", "BTL_CHANGE_CMD_COND2_LIST_BEG", "BTL_CHANGE_CMD_COND2", "BTL_CHANGE_CMD_COND2_REF_COND", "BTL_CHANGE_CMD_DATA" (list), "BTL_CHANGE_CMD_DATA_REF_COND2", "BTL_TRANCE_VAL_DATA" (list), "BTL_CMD_LEVEL_EFF_INFO_LIST_BEG", "BTL_CMD_LEVEL_EFF_INFO", "BTL_CMD_LEVEL_EFF_DATA" (list), "BTL_CMD_LEVEL_EFF_DATA_REF_INFO", "BTL_DERIVED_CMD_DATA" (list), "BTL_FUNYA_COMBO_DATA" (list), "BTL_CMD_LEVEL_DATA" (list), "BTL_CMD_LEVEL_DATA_VARIANT")",
     &vesk::GetBattleCmdTagTable, ""},
    {"vesk::GDSBattleCmdExpansion",
     R"("SUMMON_INFO_DATA" (list), "SUMMON_INFO_DATA_SPOT", "SUMMON_INFO_DATA_UNIQUE", "SUMMON_TABLE_DATA_LIST_BEG", "SUMMON_TABLE_DATA", "SUMMON_TABLE_INFO" (list), "SUMMON_TABLE_INFO_REF_DATA", "BTL_CMD_INPUT_COND_COND_LIST_BEG", "BTL_CMD_INPUT_COND_COND", "BTL_CMD_INPUT_COND_DATA" (list), "BTL_CMD_INPUT_COND_DATA_REF_COND", "BTL_CMD_REACT_LV_INFO" (list), "BTL_CMD_AVOID_AREA_INFO" (list))",
     &vesk::GetBattleCmdExpansionTagTable, ""},
    {"vesk::GDSBattleCmdObj",
     R"("CMD_OBJ_DEFINE_INFO" (list), "CMD_OBJ_STATUS_INFO_LIST_BEG", "CMD_OBJ_STATUS_INFO", "CMD_OBJ_STATUS_INFO_STATUS", "CMD_OBJ_SCRIPT_BASE_PATH", "CMD_OBJ_SCRIPT_DATA_LIST_BEG", "CMD_OBJ_SCRIPT_DATA", "CMD_OBJ_POS_INFO" (list), "CMD_OBJ_ROT_INFO" (list))",
     &vesk::GetBattleCmdObjTagTable, ""},
    {"vesk::GDSBattleHit", R"("BTL_HIT_DATA_LIST_BEG", "BTL_HIT_DATA")", &vesk::GetBattleHitTagTable, ""},
    {"vesk::GDSBattlePassiveAnotherName", R"("BTL_PASSIVE_ANOTHER_NAME_INFO" (list))",
     &vesk::GetBattlePassiveAnotherNameTagTable, ""},
    {"vesk::GDSBattlePassiveSkill",
     R"("BTL_PASSIVE_SKILL_INFO" (list), "BTL_PASSIVE_SKILL_INFO_DATA" (list), "BTL_PASSIVE_EFFECT_PARAM" (list), "BTL_PASSIVE_EQUIP_FRAME_DATA" (list), "BTL_PASSIVE_EQUIP_FRAME_INFO" (list), "BTL_PASSIVE_EQUIP_FRAME_INFO_REF_DATA", "BTL_PASSIVE_BLACK_LIST_DATA" (list), "BTL_PASSIVE_BLACK_LIST_INFO" (list), "BTL_PASSIVE_BLACK_LIST_INFO_REF_DATA", "BTL_PASSIVE_ACC_SKLLV_LIST_INFO_LIST_BEG", "BTL_PASSIVE_ACC_SKLLV_LIST_INFO")",
     &vesk::GetBattlePassiveSkillTagTable, ""},
    {"vesk::GDSBattleSkillList", R"("SKILL_LIST_CFG" (list))", &vesk::GetBattleSkillListTagTable, ""},
    {"vesk::GDSBattleSteff", R"("BTL_STATUS_EFFECT_INFO_LIST_BEG", "BTL_STATUS_EFFECT_INFO")",
     &vesk::GetBattleSteffTagTable, ""},
    {"vesk::GDSBattleTechnic",
     R"("BTL_TECHNIC_INFO_LIST_BEG", "BTL_TECHNIC_INFO", "BTL_RANDOM_EFF_INFO_LIST_BEG", "BTL_RANDOM_EFF_INFO", "BTL_RANDOM_EFF_DATA_LIST_BEG", "BTL_RANDOM_EFF_DATA", "BTL_RANDOM_EFF_DATA_REF_INFO")",
     &vesk::GetBattleTechnicTagTable, ""},
    {"vesk::GDSCharaBattleAction",
     R"("BTL_FUNYA_ACTION_INFO_LIST_BEG", "BTL_FUNYA_ACTION_INFO", "CHARA_BATTLE_ACTION_INFO" (list), "CHARA_BATTLE_ACTION_INFO_MOVE_FUNC")",
     &vesk::GetCharaBattleActionTagTable, ""},
    {"vesk::GDSCharaPartsParam",
     R"("BTL_PARTS_PARAM_FUNC_LIST_BEG", "BTL_PARTS_PARAM_FUNC", "BTL_PARTS_PARAM_FUNC_MIASMA_LIST_BEG", "BTL_PARTS_PARAM_FUNC_MIASMA", "BTL_PARTS_PARAM_FUNC_HEAL_LIST_BEG", "BTL_PARTS_PARAM_FUNC_HEAL", "BTL_PARTS_PARAM_DATA_LIST_BEG", "BTL_PARTS_PARAM_DATA", "BTL_PARTS_PARAM_DATA_REF_FUNC", "BTL_PARTS_PARAM_DATA_REF_FUNC_MIASMA", "BTL_PARTS_PARAM_DATA_REF_FUNC_HEAL", "BTL_PARTS_PARAM_INFO_LIST_BEG", "BTL_PARTS_PARAM_INFO", "BTL_PARTS_PARAM_INFO_REF_DATA", "BTL_MIASMA_PHASE_PARAM_FUNC_LIST_BEG", "BTL_MIASMA_PHASE_PARAM_FUNC", "BTL_MIASMA_PHASE_PARAM_NEXT_LIST_BEG", "BTL_MIASMA_PHASE_PARAM_NEXT", "BTL_MIASMA_PHASE_PARAM_NEXT_REF_FUNC", "BTL_MIASMA_PHASE_PARAM_DATA_LIST_BEG", "BTL_MIASMA_PHASE_PARAM_DATA", "BTL_MIASMA_PHASE_PARAM_DATA_REF_NEXT", "BTL_MIASMA_PHASE_PARAM_INFO_LIST_BEG", "BTL_MIASMA_PHASE_PARAM_INFO", "BTL_MIASMA_PHASE_PARAM_INFO_REF_DATA")",
     &vesk::GetCharaPartsParamTagTable, ""},
    {"vesk::GDSCmdEffConfig",
     R"("CMD_EFFECT_DEFINE_INFO" (list), "CMD_EFFECT_DEFINE_INFO_PHASE" (list), "CMD_EFFECT_DEFINE_INFO_PHASE_SCRIPT", "CMD_EFF_POS_DEF_INFO" (list), "CMD_EFF_POS_KIND_DEF" (list), "CMD_EFF_POS_KIND_DEF_INFO" (list), "CMD_EFF_SCL_KIND_DEF" (list), "CMD_EFF_SCL_KIND_DEF_INFO" (list), "CMD_EFF_CHARGE_DEF" (list), "CMD_EFF_CHARGE_DEF_INFO" (list), "CMD_EFF_BULLET_INFO" (list), "CMD_EFF_SCRIPT_DEF" (list), "CMD_EFF_BULLET_SCRIPT_DEF" (list), "ARMY_CMD_EFFECT_DEFINE_INFO" (list), "ARMY_CMD_EFFECT_DEFINE_INFO_PHASE" (list), "ARMY_STATUS_EFFECT_DEFINE_INFO" (list), "ARMY_STATUS_EFFECT_DEFINE_INFO_PHASE" (list))",
     &vesk::GetCmdEffConfigTagTable, ""},
};

// Hands the rows above to ExpectCatalogued one at a time. A row pairs a class name with the tag
// list expected for it and the function that returns its tag table. The lists are raw strings,
// R"(...)", so the quotes around the tags are part of the text. When a table gains, loses or
// renames a tag, its row has to follow.
TEST(BattleCmdTags, CatalogueListsEachTableOnceInBindingOrder) {
    for (const TagTableExpectation& e : kBattleCmdTagTables) varo::tagtest::ExpectCatalogued(e);
    // A row deleted by mistake would only make the loops do less and still pass; the fixed count
    // catches that. Adding a table means raising it along with the tag total below.
    EXPECT_EQ(std::size(kBattleCmdTagTables), 14u);
    // A tag marked "(list)" counts three times, for the entry itself, its _LIST_BEG and its
    // _LIST_END; a plain one counts once. The expansion table has 5 marked and 8 plain tags, 5 * 3
    // + 8 = 23, and the skill list table has 1 marked tag, so 3. Over the 14 rows this adds up to
    // 230. A _LIST_BEG that is spelled out counts as a plain tag, and those lists have no closing
    // tag in their row.
    EXPECT_EQ(varo::tagtest::TotalTags(std::begin(kBattleCmdTagTables), std::end(kBattleCmdTagTables)), 230u);
}

// The check gets one row at a time, so it is about the readers within a single table. What sharing
// is expected comes from the row, not from this loop, so a tag that starts to use another tag's
// reader is a matter for its row.
TEST(BattleCmdTags, RowsShareReadersOnlyWhereTheTableSaysSo) {
    for (const TagTableExpectation& e : kBattleCmdTagTables) varo::tagtest::ExpectReaderSharing(e);
}

// The routing check also goes table by table, so a failure points to the row whose tag went
// astray. Unlike the two tests above, it does not cover every row.
TEST(BattleCmdTags, EveryTagOfAFileReachesTheReaderOfItsOwnTable) {
    for (const TagTableExpectation& e : kBattleCmdTagTables) {
        // Tables with written readers leave the loop here and get no routing check from this test;
        // the catalogue and sharing tests still cover them. The choice hangs on the name string,
        // so a renamed class has to be renamed in its row as well. Battle commands, expansions,
        // objects and skill lists also have tests of their own, which load whole files and read
        // the records back.
        if (varo::test::HasWrittenReaders(e.name)) continue;
        varo::tagtest::ExpectEveryTagReachesItsTable(e);
    }
}

}  // namespace
