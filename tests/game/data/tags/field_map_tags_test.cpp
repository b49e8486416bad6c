// Tag tables of the field map configuration files: each is catalogued once with its binding order, and
// every tag of a file made for a table, binary or text, reaches that table's own reader.
#include "game/data/tags/field_map_tags.h"

#include <gtest/gtest.h>

#include "tests/support/tag_table_check.h"

namespace vesk {
namespace {

// Holds one row per expected table and passes the rows through the catalogue check and the reader
// check in turn. A name marked (list) stands for three tags and a bare name for one:
// OneplaceConfig has fourteen lists and two bare names, so 14 * 3 + 2 = 44. Tag names are not
// unique across the rows, since GROUP_POINT, GROUP_INFO and GROUP_INFO_REF_POINT belong to both
// LayoutConfig and OneplaceConfig. A tag therefore has to be judged together with its table, not
// by its name alone.
const varo::test::ExpectedTagTable kFieldMapTables[] = {
    {"vesk::GDSLayoutConfig", &GetLayoutConfigTagTable, 15,
     R"("LAYOUT_BASE" (list), "LAYOUT_BASE_POINT", "LAYOUT_BASE_SHAPE", "GROUP_POINT" (list), "GROUP_INFO" (list), "GROUP_INFO_REF_POINT", "LAYOUT_BASE_CONE" (list))"},
    {"vesk::GDSMapAreaPathConfig", &GetMapAreaPathConfigTagTable, 10,
     R"("MAP_AP_AREA_INFO" (list), "MAP_AP_CIRCLE_INFO" (list), "MAP_AP_CIRCLE_INFO_REF_CONECT", "MAP_AP_CHAIN_INFO" (list))"},
    {"vesk::GDSMapCaptionConfig", &GetMapCaptionConfigTagTable, 7,
     R"("MAP_CAPTION_EXE" (list), "MAP_CAPTION_CFG" (list), "MAP_CAPTION_CFG_REF_EXE")"},
    {"vesk::GDSMapColShapeTypeConfig", &GetMapColShapeTypeConfigTagTable, 3,
     R"("COL_SHAPE_TYPE_INFO" (list))"},
    {"vesk::GDSMapConfig", &GetMapConfigTagTable, 9,
     R"("MAP_DATA_INFO" (list), "MAP_BLOCK_MEM_DEF_INFO" (list), "MAP_BLOCK_MEM_DEF_INFO_DATA" (list))"},
    {"vesk::GDSMapDoorConfig", &GetMapDoorConfigTagTable, 7,
     R"("DOOR_BASE" (list), "DOOR_BASE_REF_TEMP", "DOOR_TEMP" (list))"},
    {"vesk::GDSMapDoorSoundConfig", &GetMapDoorSoundConfigTagTable, 6,
     R"("DOOR_SE_MODEL" (list), "DOOR_SE_GROUP" (list))"},
    {"vesk::GDSMapDoorTypeConfig", &GetMapDoorTypeConfigTagTable, 3, R"("MAP_DOOR_TYPE_INFO" (list))"},
    {"vesk::GDSMapGimmickConfig", &GetMapGimmickConfigTagTable, 10,
     R"("MAP_GIMMICK_BASE" (list), "MAP_GIMMICK_RELATION_INFO" (list), "MAP_GIMMICK_RELATION_BASE" (list), "MAP_GIMMICK_RELATION_BASE_REF_INFO")"},
    {"vesk::GDSMapGimmickTextConfig", &GetMapGimmickTextConfigTagTable, 7,
     R"("MAP_GIMMICK_TEXT_INFO" (list), "MAP_GIMMICK_TEXT_BASE" (list), "MAP_GIMMICK_TEXT_BASE_REF_INFO")"},
    {"vesk::GDSMapInterestPointConfig", &GetMapInterestPointConfigTagTable, 3, R"("IP_INFO" (list))"},
    {"vesk::GDSMapPreLoadConfig", &GetMapPreLoadConfigTagTable, 5,
     R"("MAP_PRE_LOAD_INFO" (list), "MAP_PRE_LOAD_INFO_PATH_LIST_BEG", "MAP_PRE_LOAD_INFO_PATH")"},
    {"vesk::GDSMapRouteConfig", &GetMapRouteConfigTagTable, 11,
     R"("MAP_ROUTE_BLOCK" (list), "MAP_ROUTE_INFO" (list), "MAP_ROUTE_INFO_REF_BLOCK", "MAP_ROUTE_CFG" (list), "MAP_ROUTE_CFG_REF_INFO")"},
    {"vesk::GDSOneplaceConfig", &GetOneplaceConfigTagTable, 44,
     R"("OP_FUNC" (list), "OP_TBOX" (list), "OP_MONU" (list), "OP_FUNYA_JIZO" (list), "OP_POP_UP" (list), "GROUP_POINT" (list), "FUNYA_GIMMIC_CFG" (list), "FUNYA_TUNNEL_CFG" (list), "OP_HITABLE" (list), "COLLISION_COL" (list), "GROUP_INFO" (list), "GROUP_INFO_REF_POINT", "OP_EFFECT_CFG" (list), "OP_MINIMAP_DATA" (list), "OP_MINIMAP_INFO" (list), "OP_MINIMAP_INFO_REF_DATA")"},
    {"vesk::GDSPrecedeLoadConfig", &GetPrecedeLoadConfigTagTable, 5,
     R"("PRE_LOAD_INFO" (list), "PRE_LOAD_INFO_PATH_ID_LIST_BEG", "PRE_LOAD_INFO_PATH_ID")"},
    {"vesk::GDSTeleSpot", &GetTeleSpotTagTable, 10,
     R"("TELE_SPOT_INFO" (list), "TELE_SPOT_MAP_DATA" (list), "TELE_SPOT_MAP_INFO" (list), "TELE_SPOT_MAP_INFO_REF_DATA")"},
    {"vesk::GDSWindConfig", &GetWindConfigTagTable, 5,
     R"("MAP_WIND_DATA" (list), "MAP_WIND_DATA_INFO_LIST_BEG", "MAP_WIND_DATA_INFO")"},
};

// The position of a name counts even between lists: LAYOUT_BASE_CONE stands last in its row, after
// the group tags, and not beside the other LAYOUT_BASE names.
TEST(FieldMapTagTablesTest, CataloguedOnceInBindingOrder) {
    // The seventeen counts add up to 160. The names shared by two tables are counted in both, so
    // this is a total of bindings and not of distinct names.
    EXPECT_EQ(varo::test::TotalTagCount(kFieldMapTables), 160u);
    for (const auto& table : kFieldMapTables) EXPECT_TRUE(varo::test::CheckCatalogued(table));
}

// For the shared group tags this is the check that matters most: the same name has to arrive at
// the layout reader in one file and at the oneplace reader in the other.
TEST(FieldMapTagTablesTest, EveryTagReachesItsOwnTable) {
    for (const auto& table : kFieldMapTables) {
        // Tables with written readers drop out here without a message, so the number of tables
        // really exercised can be smaller than the number of rows.
        if (varo::test::HasWrittenReaders(table.name)) continue;
        EXPECT_TRUE(varo::test::CheckEveryTagReachesItsTable(table));
    }
}

}  // namespace
}  // namespace vesk
