// Tag tables of the key assignment, option, menu and tutorial files: each is catalogued once with its
// binding order, and every tag of a file made for a table, binary or text, reaches that table's own
// reader.
#include "game/data/tags/input_option_menu_tags.h"

#include <gtest/gtest.h>

#include "tests/support/tag_table_check.h"

namespace vesk {
namespace {

// Describes fifteen tables for the two tests below, which take the name, getter, count and tag
// order from each row. A name marked (list) counts as three tags, with its _LIST_BEG and _LIST_END
// forms. Lists that hold other tags as well are written out one by one: in the map menu row
// MAP_LIST_INFO_REF_REF_CFG stands before MAP_LIST_INFO_REF_LIST_END, an order the short form does
// not show. That row has six marked lists and ten single tags, so 6 * 3 + 10 = 28.
const varo::test::ExpectedTagTable kInputOptionMenuTables[] = {
    {"vesk::GDSInputKeyAssign", &GetInputKeyAssignTagTable, 11,
     R"("INPUT_KEY_ASSIGN_INFO" (list), "INPUT_KEY_ASSIGN_CMD_LIST_BEG", "INPUT_CMD_BGN", "INPUT_CMD_END", "INPUT_KEY_ASSIGN_CMD_LIST_END", "INPUT_PAD_INFO", "INPUT_KEYBOARD_INFO", "INPUT_MOUSE_INFO", "INPUT_ARIAS_NAME")"},
    {"vesk::GDSLeafBookConfig", &GetLeafBookConfigTagTable, 10,
     R"("LEAFBOOK_NEWS_CFG" (list), "LEAFBOOK_COMMENT_DATA" (list), "LEAFBOOK_COMMENT_CFG" (list), "LEAFBOOK_COMMENT_CFG_REF_DATA")"},
    {"vesk::GDSMapJumpLoadingPictConfig", &GetMapJumpLoadingPictConfigTagTable, 2,
     R"("MJ_LOADING_PICT_DATA_LIST_BEG", "MJ_LOADING_PICT_DATA")"},
    {"vesk::GDSMenuAppearAreaConfig", &GetMenuAppearAreaConfigTagTable, 11,
     R"("MENU_APPEAR_AREA_CND" (list), "MENU_APPEAR_AREA_DATA" (list), "MENU_APPEAR_AREA_DATA_REF_CND", "MENU_APPEAR_AREA_CFG" (list), "MENU_APPEAR_AREA_CFG_REF_DATA")"},
    {"vesk::GDSMenuBindConfig", &GetMenuBindConfigTagTable, 3, R"("BIND_DATA" (list))"},
    {"vesk::GDSMenuCreateConfig", &GetMenuCreateConfigTagTable, 6,
     R"("MENU_CREATE_INFO" (list), "MENU_RES_PATH_INFO" (list))"},
    {"vesk::GDSMenuIconManagerConfig", &GetMenuIconManagerConfigTagTable, 16,
     R"("MENU_ICON_PATH", "MENU_ICON_IDPREFIX" (list), "MENU_ICON_FILENAME" (list), "MENU_ICON_TYPE" (list), "MENU_ICON_TYPE_REF_IDPREFIX", "MENU_ICON_TYPE_REF_FILENAME", "MENU_ICON_CFG" (list), "MENU_ICON_CFG_REF_TYPE")"},
    {"vesk::GDSMenuKbGaijiConfig", &GetMenuKbGaijiConfigTagTable, 6,
     R"("KB_LAYOUT_CFG" (list), "KB_GAIJI_CFG" (list))"},
    {"vesk::GDSMenuMapConfig", &GetMenuMapConfigTagTable, 28,
     R"("MAP_LIST_INFO_CFG" (list), "MAP_LIST_INFO_REF_LIST_BEG", "MAP_LIST_INFO_REF", "MAP_LIST_INFO_REF_REF_CFG", "MAP_LIST_INFO_REF_LIST_END", "MAP_MENU_FLOOR_INFO_CFG" (list), "MAP_MENU_FLOOR_INFO_REF_LIST_BEG", "MAP_MENU_FLOOR_INFO_REF", "MAP_MENU_FLOOR_INFO_REF_REF_CFG", "MAP_MENU_FLOOR_INFO_REF_LIST_END", "MAP_TELESPOT_MOVE_PRIO" (list), "MAP_TELESPOT_MOVE_DIR" (list), "MAP_TELESPOT_MOVE_DIR_REF_PRIO", "MAP_TELESPOT_MOVE_INFO" (list), "MAP_TELESPOT_MOVE_INFO_REF_DIR", "MAP_LIST_CURSOR_MATCH_CFG" (list))"},
    {"vesk::GDSMinimapTypeConfig", &GetMinimapTypeConfigTagTable, 3, R"("MENU_MINIMAP_ICON" (list))"},
    {"vesk::GDSOptionConfig", &GetOptionConfigTagTable, 11,
     R"("OPTION_DATA" (list), "OPTION_MENU", "OPTION_MENU_DATA" (list), "OPTION_KEY_MAPPING", "OPTION_KEY_MAPPING_DATA" (list))"},
    {"vesk::GDSPictorialBookConfig", &GetPictorialBookConfigTagTable, 6,
     R"("FUNYA_PICTORIAL_BOOK_INFO" (list), "HUMAN_PICTORIAL_BOOK_INFO" (list))"},
    {"vesk::GDSPlayDataMemoryConfig", &GetPlayDataMemoryConfigTagTable, 3,
     R"("PLAY_DATA_MEMORY_INFO" (list))"},
    {"vesk::GDSTrophyConfig", &GetTrophyConfigTagTable, 2,
     R"("TROPHY_GAME_CONFIG_INFO_LIST_BEG", "TROPHY_GAME_CONFIG_INFO")"},
    {"vesk::GDSTutorialSettingConfig", &GetTutorialSettingConfigTagTable, 17,
     R"("TUTORIAL_BASE_CFG" (list), "TUTORIAL_REALTIME_CFG" (list), "TUTORIAL_WINDOW_TEXTURE" (list), "TUTORIAL_WINDOW_TEXTURE_KB" (list), "TUTORIAL_WINDOW_CFG" (list), "TUTORIAL_WINDOW_CFG_REF_TEXTURE", "TUTORIAL_WINDOW_CFG_REF_TEXTURE_KB")"},
};

TEST(InputOptionMenuTagTablesTest, CataloguedOnceInBindingOrder) {
    // The fifteen counts add up to 135. A new marked list raises both its row's count and this
    // total by three, a single tag such as a _REF_ tag by one.
    EXPECT_EQ(varo::test::TotalTagCount(kInputOptionMenuTables), 135u);
    // The order compared is that of the catalogue, not of the dispatch rows: a table's rows are
    // sorted by hash on its first use, while the catalogue keeps the tags as they were bound.
    for (const auto& table : kInputOptionMenuTables) EXPECT_TRUE(varo::test::CheckCatalogued(table));
}

TEST(InputOptionMenuTagTablesTest, EveryTagReachesItsOwnTable) {
    for (const auto& table : kInputOptionMenuTables) {
        // The lookup goes by the catalogue name, so the name in a row has to be spelled exactly as
        // catalogued, with its namespace. Tables found here have readers that fill records rather
        // than report, and only the catalogue test checks them in this file.
        if (varo::test::HasWrittenReaders(table.name)) continue;
        EXPECT_TRUE(varo::test::CheckEveryTagReachesItsTable(table));
    }
}

}  // namespace
}  // namespace vesk
