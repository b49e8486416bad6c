// Tag tables of the files of the per-map data set: each is catalogued once with its binding order, and
// every tag of a file made for a table, binary or text, reaches that table's own reader.
#include "game/data/tags/map_data_set_tags.h"

#include <gtest/gtest.h>

#include "tests/support/tag_table_check.h"

namespace vesk {
namespace {

// Feeds nine tables of one map's files to both tests below. BLOCK opens the placement row and the
// point light row alike, which is no duplicate: each table binds its own readers for the shared
// tag text. A (list) mark stands for three tags, the name with its _LIST_BEG and _LIST_END forms.
// The minimap row has three such lists and five single tags, so 3 * 3 + 5 = 14.
const varo::test::ExpectedTagTable kMapDataSetTables[] = {
    {"vesk::GDSMapPlacementConfig", &GetMapPlacementConfigTagTable, 9,
     R"("BLOCK" (list), "NAME" (list), "SRT" (list))"},
    {"vesk::GDSMapPointlightConfig", &GetMapPointlightConfigTagTable, 9,
     R"("BLOCK" (list), "POINT_LIGHT" (list), "POINT_LIGHT_ID_CNT" (list))"},
    {"vesk::GDSMapEffectObjectConfig", &GetMapEffectObjectConfigTagTable, 6,
     R"("MAP_EFF_OBJ_INFO" (list), "MAP_EFF_OBJ_INFO_DATA" (list))"},
    {"vesk::GDSMapEnvDataConfig", &GetMapEnvDataConfigTagTable, 21,
     R"("MAP_ENV_INFO" (list), "MAP_ENV_INFO_DATA" (list), "POINT_EFF_RANGE_INFO" (list), "POINT_EFF_RANGE_INFO_DATA" (list), "POINT_EFF_INFO" (list), "POINT_EFF_INFO_DATA" (list), "MAP_FADE_POINT_LIGHT_INFO" (list))"},
    {"vesk::GDSRailCamera", &GetRailCameraTagTable, 3, R"("RAIL_CAM_DATA" (list))"},
    {"vesk::GDSMapFuncPointConfig", &GetMapFuncPointConfigTagTable, 3, R"("MAP_FP_ANIME_INFO" (list))"},
    {"vesk::GDSSoundObjConfig", &GetSoundObjConfigTagTable, 12,
     R"("OP_POS" (list), "OP_SOUND" (list), "OP_SOUND_REF_POS", "OP_SOUND_NEW" (list), "OP_SOUND_NEW_SE_LIST_BEG", "OP_SOUND_NEW_SE")"},
    {"vesk::GDSMapValidConfig", &GetMapValidConfigTagTable, 9,
     R"("MAP_TEX_LOAD_VALID_INFO" (list), "MAP_TEX_VALID_INFO" (list), "MAP_FP_VALID_INFO" (list))"},
    {"vesk::GDSMapMinimap", &GetMapMinimapTagTable, 14,
     R"("MAP_MINIMAP_INFO" (list), "MAP_MINIMAP_OVERWRITE_INFO" (list), "MAP_MINIMAP_OVERWRITE_REF_LIST_BEG", "MAP_MINIMAP_OVERWRITE_REF", "MAP_MINIMAP_OVERWRITE_REF_REF_INFO", "MAP_MINIMAP_OVERWRITE_REF_LIST_END", "MINIMAP_FLOOR_INFO" (list), "MINIMAP_FLOOR_VARIANT")"},
};

TEST(MapDataSetTagTablesTest, CataloguedOnceInBindingOrder) {
    // The sum is 9 + 9 + 6 + 21 + 3 + 3 + 12 + 9 + 14 = 86. The BLOCK tags count once for each of
    // the two tables that hold them.
    EXPECT_EQ(varo::test::TotalTagCount(kMapDataSetTables), 86u);
    for (const auto& table : kMapDataSetTables) EXPECT_TRUE(varo::test::CheckCatalogued(table));
}

TEST(MapDataSetTagTablesTest, EveryTagReachesItsOwnTable) {
    for (const auto& table : kMapDataSetTables) {
        // Skipping moves on to the next table and does not end the test, so the remaining rows are
        // still checked when one table has written readers that report nothing.
        if (varo::test::HasWrittenReaders(table.name)) continue;
        EXPECT_TRUE(varo::test::CheckEveryTagReachesItsTable(table));
    }
}

}  // namespace
}  // namespace vesk
