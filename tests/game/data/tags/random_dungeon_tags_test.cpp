// Tag tables of the random dungeon configuration files: each is catalogued once with its binding
// order, and every tag of a file made for a table, binary or text, reaches that table's own reader.
#include "game/data/tags/random_dungeon_tags.h"

#include <gtest/gtest.h>

#include "tests/support/tag_table_check.h"

namespace vesk {
namespace {

// Sets out six random dungeon tables, which the first test below compares with the catalogue and
// the second loads with files made from their tags. Each row stores the getter's address, so
// building this array calls no getter. A name marked (list) counts as three tags, the name and its
// _LIST_BEG and _LIST_END forms. A list without an end tag is written out instead, as with
// RD_TOTAL_ORB_TBOX_INFO_LIST_BEG. The environment row has 19 marked lists and 22 single tags, so
// 19 * 3 + 22 = 79.
const varo::test::ExpectedTagTable kRandomDungeonTables[] = {
    {"vesk::GDSRandomDungeonEntrancePlacementConfig", &GetRandomDungeonEntrancePlacementConfigTagTable, 5,
     R"("RD_ENTRANCE_INFO" (list), "RD_ENTRANCE_PROHIBIT_DATA_LIST_BEG", "RD_ENTRANCE_PROHIBIT_DATA")"},
    {"vesk::GDSRandomDungeonEnvConfig", &GetRandomDungeonEnvConfigTagTable, 79,
     R"("RD_VALUE_INFO", "RD_TBOX_DANGER_INFO", "RD_FLOOR_TOPICS_INFO", "RD_HAPPEN_FLR_BASE_DATA" (list), "RD_HAPPEN_FLR_POW_ENEMY_DATA" (list), "RD_HAPPEN_FLR_EXTRA_ENEMY_DATA" (list), "RD_REST_FLOOR_FLOOR" (list), "RD_HAPPEN_FLR_BASE_INFO" (list), "RD_HAPPEN_FLR_BASE_INFO_REF_DATA", "RD_HAPPEN_FLR_POW_ENEMY_INFO" (list), "RD_HAPPEN_FLR_POW_ENEMY_INFO_REF_TYPE", "RD_HAPPEN_FLR_POW_ENEMY_TYPE" (list), "RD_HAPPEN_FLR_POW_ENEMY_TYPE_REF_DATA", "RD_HAPPEN_FLR_EXTRA_ENEMY_INFO" (list), "RD_HAPPEN_FLR_EXTRA_ENEMY_INFO_REF_TYPE", "RD_HAPPEN_FLR_EXTRA_ENEMY_TYPE" (list), "RD_HAPPEN_FLR_EXTRA_ENEMY_TYPE_REF_DATA", "RD_REST_FLOOR_INFO" (list), "RD_REST_FLOOR_INFO_REF_FLOOR", "RD_CURE_ST_MOMO_INFO" (list), "RD_DANGER_LV_ENV_INFO" (list), "RD_NPC_ORB_REQ_NUM_INFO" (list), "RD_TOTAL_ORB_TBOX_INFO_LIST_BEG", "RD_TOTAL_ORB_TBOX_INFO", "RD_TOTAL_ORB_TBOX_INFO_REF_ITEM", "RD_TOTAL_ORB_TBOX_ITEM_LIST_BEG", "RD_TOTAL_ORB_TBOX_ITEM", "RD_MAP_TYPE_RND_RATE_INFO_LIST_BEG", "RD_MAP_TYPE_RND_RATE_INFO", "RD_MAP_TYPE_RND_RATE_INFO_REF_RATE", "RD_MAP_TYPE_RND_RATE_RATE_LIST_BEG", "RD_MAP_TYPE_RND_RATE_RATE", "RD_BOSS_FLOOR_FLOOR" (list), "RD_BOSS_FLOOR_INFO" (list), "RD_BOSS_FLOOR_INFO_REF_FLOOR", "RD_TUTORIAL_FLOOR_FLOOR" (list), "RD_TUTORIAL_FLOOR_INFO" (list), "RD_TUTORIAL_FLOOR_INFO_REF_FLOOR", "RD_VUDORARI_FLOOR_FLOOR" (list), "RD_VUDORARI_FLOOR_INFO" (list), "RD_VUDORARI_FLOOR_INFO_REF_FLOOR")"},
    {"vesk::GDSRDMapLayoutConfig", &GetRDMapLayoutConfigTagTable, 12,
     R"("RD_MAP_LAYOUT_INFO" (list), "RD_MAP_LAYOUT_INFO_LAYOUT" (list), "RD_MAP_LAYOUT_SP_INFO" (list), "RD_MAP_LAYOUT_SP_INFO_LAYOUT" (list))"},
    {"vesk::GDSRandomDungeonOrbMission", &GetRandomDungeonOrbMissionTagTable, 6,
     R"("RD_ORB_MISSION_INFO" (list), "RD_ORB_MISSION_RATE_INFO" (list))"},
    {"vesk::GDSRandomDungeonPlacementNumConfig", &GetRandomDungeonPlacementNumConfigTagTable, 63,
     R"("RD_OBJ_NUM_ENEMY_INFO" (list), "RD_OBJ_NUM_GIMMICK_ENEMY_INFO" (list), "RD_OBJ_NUM_TBOX_INFO" (list), "RD_OBJ_NUM_NPC_INFO" (list), "RD_OBJ_NUM_HEAL_STATUE_INFO" (list), "RD_OBJ_NUM_HAVE_POINT_INFO" (list), "RD_OBJ_NUM_BREAK_OBJ_INFO" (list), "RD_OBJ_NUM_ROOM_INFO" (list), "RD_OBJ_NUM_LOCK_TBOX_INFO" (list), "RD_OBJ_NUM_ENEMY_DATA" (list), "RD_OBJ_NUM_ENEMY_DATA_REF_INFO", "RD_OBJ_NUM_GIMMICK_ENEMY_DATA" (list), "RD_OBJ_NUM_GIMMICK_ENEMY_DATA_REF_INFO", "RD_OBJ_NUM_TBOX_DATA" (list), "RD_OBJ_NUM_TBOX_DATA_REF_INFO", "RD_OBJ_NUM_NPC_DATA" (list), "RD_OBJ_NUM_NPC_DATA_REF_INFO", "RD_OBJ_NUM_HEAL_STATUE_DATA" (list), "RD_OBJ_NUM_HEAL_STATUE_DATA_REF_INFO", "RD_OBJ_NUM_HAVE_POINT_DATA" (list), "RD_OBJ_NUM_HAVE_POINT_DATA_REF_INFO", "RD_OBJ_NUM_BREAK_OBJ_DATA" (list), "RD_OBJ_NUM_BREAK_OBJ_DATA_REF_INFO", "RD_OBJ_NUM_ROOM_DATA" (list), "RD_OBJ_NUM_ROOM_DATA_REF_INFO", "RD_OBJ_NUM_LOCK_TBOX_DATA" (list), "RD_OBJ_NUM_LOCK_TBOX_DATA_REF_INFO")"},
    {"vesk::GDSRandomMapConfig", &GetRandomMapConfigTagTable, 6,
     R"("RANDOM_MAP_DATA_INFO" (list), "RANDOM_MAP_DATA_INFO_PARTS" (list))"},
};

TEST(RandomDungeonTagTablesTest, CataloguedOnceInBindingOrder) {
    // The counts add up to 5 + 79 + 12 + 6 + 63 + 6 = 171. The 63 of the placement number row
    // comes from nine _INFO lists, nine _DATA lists and one _REF_INFO tag for each _DATA list: 18
    // * 3 + 9.
    EXPECT_EQ(varo::test::TotalTagCount(kRandomDungeonTables), 171u);
    // Position matters here as well as presence. In the placement number row all nine _INFO lists
    // come before the first _DATA list, and each _REF_INFO tag follows its own _DATA list, so
    // moving a name within a row changes what is expected even though the count stays the same.
    for (const auto& table : kRandomDungeonTables) EXPECT_TRUE(varo::test::CheckCatalogued(table));
}

TEST(RandomDungeonTagTablesTest, EveryTagReachesItsOwnTable) {
    for (const auto& table : kRandomDungeonTables) {
        // Written readers store what they read in records and report no tag, so their tables leave
        // the loop here. A skipped table adds no expectation to this test, and its row is then
        // used by the catalogue test alone.
        if (varo::test::HasWrittenReaders(table.name)) continue;
        EXPECT_TRUE(varo::test::CheckEveryTagReachesItsTable(table));
    }
}

}  // namespace
}  // namespace vesk
