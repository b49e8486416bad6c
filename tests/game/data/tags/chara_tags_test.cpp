// Tag tables of the character configuration files: each is catalogued once with its binding order, and
// every tag of a file made for a table, binary or text, reaches that table's own reader.
#include "game/data/tags/chara_tags.h"

#include <gtest/gtest.h>

#include "tests/support/tag_table_check.h"

namespace vesk {
namespace {

// Lists the expected tag tables as data and runs two loops over them, one for the catalogue and
// one for the readers. A row holds the table's class name, the function that returns the table,
// its number of tags and the tag names in binding order. An entry marked (list) counts as three
// tags, the opening, the record and the closing one, while a name without the mark counts as one.
// CharaBase, for example, has five lists and one single name, so 5 * 3 + 1 = 16. The shared
// helpers do the checking, so a new table needs only a row here and a new total.
const varo::test::ExpectedTagTable kCharacterTables[] = {
    {"vesk::GDSCharaAction", &GetCharaActionTagTable, 6,
     R"("CHARA_ACTION_BASE_PATH" (list), "CHARA_ACTION_INFO" (list))"},
    {"vesk::GDSCharaBase", &GetCharaBaseTagTable, 16,
     R"("CHARA_BASE_INFO" (list), "AIR_POSTURE_PARAM" (list), "AIR_POSTURE_INFO" (list), "AIR_POSTURE_INFO_REF_PARAM", "RACE_TYPE_TEXTID_INFO" (list), "FUNYA_FACIAL_INFO" (list))"},
    {"vesk::GDSCharaEqualizer", &GetCharaEqualizerTagTable, 10,
     R"("EQ_INFO" (list), "EQ_GROUP_INFO" (list), "EQ_GROUP_INFO_REF_DATA", "EQ_GROUP_DATA" (list))"},
    {"vesk::GDSCharaFacial", &GetCharaFacialTagTable, 3, R"("CHARA_FACE_INFO" (list))"},
    {"vesk::GDSCharaFpMode", &GetCharaFpModeTagTable, 6,
     R"("CHARA_FP_MODE_DATA_LIST_BEG", "CHARA_FP_MODE_DATA", "CHARA_FP_MODE_INFO" (list), "CHARA_FP_MODE_INFO_REF_DATA")"},
    {"vesk::GDSCharaModel", &GetCharaModelTagTable, 12,
     R"("CHARA_MODEL_BASE_PATH" (list), "CHARA_MODEL_INFO" (list), "FUNYA_CHARA_MODEL_INFO" (list), "CHARA_MODEL_ATTACH_INFO" (list))"},
    {"vesk::GDSCharaModelChange", &GetCharaModelChangeTagTable, 7,
     R"("CHARA_MDL_CHANGE_DATA" (list), "CHARA_MDL_CHANGE_INFO" (list), "CHARA_MDL_CHANGE_INFO_REF_DATA")"},
    {"vesk::GDSCharaMotion", &GetCharaMotionTagTable, 6,
     R"("CHARA_MOTION_BASE_PATH" (list), "CHARA_MOTION_INFO" (list))"},
    {"vesk::GDSCharaParam", &GetCharaParamTagTable, 46,
     R"("CHARA_PARAM_INFO" (list), "BATTLE_PARAM_CHARA_INFO" (list), "BATTLE_PARAM_MONSTER_INFO" (list), "BATTLE_PARAM_FUNYA_INFO" (list), "ENEMY_PARAM_INFO" (list), "ENEMY_PARAM_INFO_REF_AI_FILE_NAME", "ENEMY_PARAM_INFO_REF_AI_PRESET", "CHARA_EXT_PARAM_INFO" (list), "CHARA_EXT_PARAM_INFO_REF_AI_FILE_NAME", "CHARA_EXT_PARAM_INFO_REF_AI_PRESET", "FUNYA_PARAM_INFO" (list), "SOLDIER_FUNYA_INFO" (list), "ENEMY_PARAM_AI_FILE_NAME" (list), "CHARA_EXT_PARAM_AI_FILE_NAME" (list), "ENEMY_PARAM_AI_PRESET" (list), "CHARA_EXT_PARAM_AI_PRESET" (list), "RESIST_BREAK_LEVEL_INFO" (list), "ENEMY_DROP_INFO" (list))"},
    {"vesk::GDSCharaParts", &GetCharaPartsTagTable, 12,
     R"("CHARA_PARTS_BASE_PATH" (list), "CHARA_PARTS_INFO" (list), "CHARA_PARTS_NG_CFG" (list), "CHARA_PARTS_NG_CFG_NG_LIST" (list))"},
    {"vesk::GDSCharaScale", &GetCharaScaleTagTable, 3, R"("CHARA_SCALE_INFO" (list))"},
    {"vesk::GDSCharaSeTrigger", &GetCharaSeTriggerTagTable, 5,
     R"("CHARA_SE_TRIGGER_DATA_LIST_BEG", "CHARA_SE_TRIGGER_DATA", "CHARA_SE_TRIGGER_DATA_REF_INFO", "CHARA_SE_TRIGGER_INFO_LIST_BEG", "CHARA_SE_TRIGGER_INFO")"},
    {"vesk::GDSCharaSkillLearn", &GetCharaSkillLearnTagTable, 17,
     R"("SKL_LRN_CFG" (list), "SKL_LRN_INFO" (list), "SKL_LRN_INFO_REF_CFG", "FIELD_MGC_CFG" (list), "GKI_LRN_CFG" (list), "GKI_LRN_INFO" (list), "GKI_LRN_INFO_REF_CFG")"},
    {"vesk::GDSCtrlCharaConfig", &GetCtrlCharaConfigTagTable, 7,
     R"("CTRL_CHR_DATA" (list), "CTRL_CHR_INFO" (list), "CTRL_CHR_INFO_REF_DATA")"},
};

// Order matters in the name strings: moving a tag within its table means moving it in the row too,
// even when the count stays the same.
TEST(CharacterTagTablesTest, CataloguedOnceInBindingOrder) {
    // The sum of the count column, 6 + 16 + 10 and so on down to 7. It changes with any row that
    // is added, removed or resized, so a row lost by accident fails here even though the loops
    // would simply run shorter.
    EXPECT_EQ(varo::test::TotalTagCount(kCharacterTables), 156u);
    // EXPECT and not ASSERT, so one bad table does not hide the results of those after it.
    for (const auto& table : kCharacterTables) EXPECT_TRUE(varo::test::CheckCatalogued(table));
}

TEST(CharacterTagTablesTest, EveryTagReachesItsOwnTable) {
    for (const auto& table : kCharacterTables) {
        // Passed over with continue and not with a GoogleTest skip, so such a table leaves no
        // trace in the results; of the two tests here only the catalogue check covers it.
        if (varo::test::HasWrittenReaders(table.name)) continue;
        EXPECT_TRUE(varo::test::CheckEveryTagReachesItsTable(table));
    }
}

}  // namespace
}  // namespace vesk
