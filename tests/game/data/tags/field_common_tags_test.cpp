// Tag tables of the field and common settings files: each is catalogued once with its binding order,
// and every tag of a file made for a table, binary or text, reaches that table's own reader.
#include "game/data/tags/field_common_tags.h"

#include <gtest/gtest.h>

#include "tests/support/tag_table_check.h"

namespace vesk {
namespace {

// Drives the same two checks from one array of expected tables, where a (list) mark stands for
// three tags and a bare name for one. CommonLimitConfig shows the sum: twelve lists make 36, and
// six bare names bring it to 42. The flag table's row has a fifth field that pairs four of its
// list names with FLAG_INFO. All the names in those pairs also stand in the row's own list, so a
// renamed tag has to be changed in both strings.
const varo::test::ExpectedTagTable kFieldCommonTables[] = {
    {"vesk::GDSColMeshFlagConfig", &GetColMeshFlagConfigTagTable, 6,
     R"("COL_MESH_FLAG_BASE" (list), "COL_MESH_FLAG_BASE_REF_LAYOUT", "COL_MESH_FLAG_LAYOUT_LIST_BEG", "COL_MESH_FLAG_LAYOUT")"},
    {"vesk::GDSCommonLimitConfig", &GetCommonLimitConfigTagTable, 42,
     R"("MENU_DISCLOSURE_DATA" (list), "MENU_DISCLOSURE_CFG" (list), "MENU_DISCLOSURE_CFG_REF_DATA", "CHARA_CTRL_DATA" (list), "CHARA_CTRL_INFO" (list), "CHARA_CTRL_INFO_REF_DATA", "ACT_CTRL_DATA" (list), "ACT_CTRL_INFO" (list), "ACT_CTRL_INFO_REF_DATA", "MAP_CHANGE_INFO" (list), "DLC_MAP_INFO" (list), "DLC_QUEST_INFO" (list), "DLC_KINGDOM_INFO" (list), "DLC_FLG_INFO" (list), "DLC_WORLD_MAP_AREA_LIST_BEG", "DLC_WORLD_MAP_AREA", "DLC_WORLD_MAP_INFO" (list), "DLC_WORLD_MAP_INFO_REF_AREA")"},
    {"vesk::GDSDLCItemConfig", &GetDLCItemConfigTagTable, 3, R"("DLC_SETTING_INFO" (list))"},
    {"vesk::GDSEnvSoundRange", &GetEnvSoundRangeTagTable, 3, R"("OP_ENV_SOUND" (list))"},
    {"vesk::GDSFlagConfig", &GetFlagConfigTagTable, 30,
     R"("FLAG_INFO" (list), "FLAG_INFO_PARAM" (list), "FLAG_TBOX_INFO" (list), "FLAG_TBOX_INFO_PARAM" (list), "FLAG_MAP_GIMMICK_INFO" (list), "FLAG_MAP_GIMMICK_INFO_PARAM" (list), "FLAG_SKILL_LEARN_INFO" (list), "FLAG_SKILL_LEARN_INFO_PARAM" (list), "FLAG_MAP_DOOR_INFO" (list), "FLAG_MAP_DOOR_INFO_PARAM" (list))",
     "FLAG_TBOX_INFO=FLAG_INFO FLAG_MAP_GIMMICK_INFO=FLAG_INFO FLAG_SKILL_LEARN_INFO=FLAG_INFO "
     "FLAG_MAP_DOOR_INFO=FLAG_INFO"},
    {"vesk::GDSFootingConfig", &GetFootingConfigTagTable, 14,
     R"("FOOTING_LAYOUT_DATA" (list), "FOOTING_EFFECT_DATA" (list), "FOOTING_COMMAND_DATA" (list), "FOOTING_CFG_DATA" (list), "FOOTING_CFG_DATA_INFO_LIST_BEG", "FOOTING_CFG_DATA_INFO")"},
    {"vesk::GDSGuideInfo", &GetGuideInfoTagTable, 3, R"("GUIDE_INFO" (list))"},
    {"vesk::GDSHitableObject", &GetHitableObjectTagTable, 7,
     R"("HITABLE_OBJ_HIT_NUM" (list), "HITABLE_OBJ_INFO" (list), "HITABLE_OBJ_INFO_REF_HIT_NUM")"},
};

TEST(FieldCommonTagTablesTest, CataloguedOnceInBindingOrder) {
    // The eight counts add up to 108, of which the limit and flag tables give 72. A row that is
    // removed together with its table must lower this number as well.
    EXPECT_EQ(varo::test::TotalTagCount(kFieldCommonTables), 108u);
    for (const auto& table : kFieldCommonTables) EXPECT_TRUE(varo::test::CheckCatalogued(table));
}

// A table for which HasWrittenReaders is true is passed over silently, so giving a table written
// readers also takes it out of this check.
TEST(FieldCommonTagTablesTest, EveryTagReachesItsOwnTable) {
    for (const auto& table : kFieldCommonTables) {
        if (varo::test::HasWrittenReaders(table.name)) continue;
        EXPECT_TRUE(varo::test::CheckEveryTagReachesItsTable(table));
    }
}

}  // namespace
}  // namespace vesk
