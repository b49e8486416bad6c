// Tag tables of the key assignment, option, menu and tutorial files: one table per table class, its rows
// written in binding order with hashes computed by the compiler and sorted by the compiler too, so each table
// is complete, counted and sorted before main. Every reader belongs to its own table: a tag that stands in
// several tables reaches the reader of the table the file is loaded with.
#include "game/data/tags/input_option_menu_tags.h"

#include <array>
#include <iterator>

#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "game/data/menus/input_key_assign_config.h"
#include "game/data/limit_config.h"
#include "game/data/maps/map_config.h"
#include "game/data/menus/menu_kb_gaiji_config.h"
#include "game/data/menus/menu_tables.h"
#include "game/data/items/trophy_config.h"
#include "game/data/events/tutorial_setting_config.h"

namespace vesk {
namespace {

using varo::operator""_h;

// vesk::GDSInputKeyAssign

constinit std::array kInputKeyAssignRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"INPUT_KEY_ASSIGN_INFO_LIST_BEG"_h, &ReadInputKeyAssign_INPUT_KEY_ASSIGN_INFO_LIST_BEG},
    {"INPUT_KEY_ASSIGN_INFO"_h, &ReadInputKeyAssign_INPUT_KEY_ASSIGN_INFO},
    {"INPUT_KEY_ASSIGN_INFO_LIST_END"_h, &ReadInputKeyAssign_INPUT_KEY_ASSIGN_INFO_LIST_END},
    {"INPUT_KEY_ASSIGN_CMD_LIST_BEG"_h, &ReadInputKeyAssign_INPUT_KEY_ASSIGN_CMD_LIST_BEG},
    {"INPUT_CMD_BGN"_h, &ReadInputKeyAssign_INPUT_CMD_BGN},
    {"INPUT_CMD_END"_h, &ReadInputKeyAssign_INPUT_CMD_END},
    {"INPUT_KEY_ASSIGN_CMD_LIST_END"_h, &ReadInputKeyAssign_INPUT_KEY_ASSIGN_CMD_LIST_END},
    {"INPUT_PAD_INFO"_h, &ReadInputKeyAssign_INPUT_PAD_INFO},
    {"INPUT_KEYBOARD_INFO"_h, &ReadInputKeyAssign_INPUT_KEYBOARD_INFO},
    {"INPUT_MOUSE_INFO"_h, &ReadInputKeyAssign_INPUT_MOUSE_INFO},
    {"INPUT_ARIAS_NAME"_h, &ReadInputKeyAssign_INPUT_ARIAS_NAME},
    {0, nullptr},
}));
// The rows above are constinit but not const, so the language does not let this constant
// initializer read their contents; it can use no more than the array's address and the length
// carried in its type. The order therefore has to be right when the rows are defined, which is why
// SortTagRows wraps the list there and not here. Dropping that call would still compile, and the
// "sorted" in the name of the maker would no longer hold.
constinit varo::TagDispatchTable kInputKeyAssignTable = varo::MakeSortedTagTable(kInputKeyAssignRows);
// A row holds a hash, from which the spelling cannot be read back, so the text of each tag is kept
// a second time here for the catalogue. The names stay in written order while the rows are
// reordered by hash, so index i here and index i in kInputKeyAssignRows generally mean different
// tags; never pair the two arrays by position.
const char* const kInputKeyAssignTagNames[] = {
    "INPUT_KEY_ASSIGN_INFO_LIST_BEG",
    "INPUT_KEY_ASSIGN_INFO",
    "INPUT_KEY_ASSIGN_INFO_LIST_END",
    "INPUT_KEY_ASSIGN_CMD_LIST_BEG",
    "INPUT_CMD_BGN",
    "INPUT_CMD_END",
    "INPUT_KEY_ASSIGN_CMD_LIST_END",
    "INPUT_PAD_INFO",
    "INPUT_KEYBOARD_INFO",
    "INPUT_MOUSE_INFO",
    "INPUT_ARIAS_NAME",
};
// The extra one is the {0, nullptr} row, which has no name: 11 names here against 12 rows. Adding
// a reader without its name gives 13 against 12 and stops the build. Only the counts are compared,
// so a tag that is respelled has to be changed in the row and in the name list alike.
static_assert(std::size(kInputKeyAssignRows) == std::size(kInputKeyAssignTagNames) + 1);
// The entry is given the address of the table, so the catalogue and GetInputKeyAssignTagTable lead
// to the same object. The name array decays to a pointer when it is passed, which loses its
// length; that is why the count goes along as a separate argument. It counts names, 11, and not
// rows, 12.
varo::TagCatalogueEntry kInputKeyAssignEntry{"vesk::GDSInputKeyAssign", &kInputKeyAssignTable,
                                             kInputKeyAssignTagNames, std::size(kInputKeyAssignTagNames)};
// This object exists for the effect of its constructor. It has to stand below its entry, because
// objects in one file that need dynamic initialization are constructed in the order of their
// definitions. It is not constinit, so unlike the table it may be set up at run time during
// start-up, and its order relative to registrars in other files is not fixed. Code that runs in
// another file's static initializer should not count on this class being listed yet.
varo::TagCatalogueRegistrar kInputKeyAssignRegistrar{kInputKeyAssignEntry};

// vesk::GDSLeafBookConfig

constinit std::array kLeafBookConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"LEAFBOOK_NEWS_CFG_LIST_BEG"_h, &ReadLeafBookConfig_LEAFBOOK_NEWS_CFG_LIST_BEG},
    {"LEAFBOOK_NEWS_CFG"_h, &ReadLeafBookConfig_LEAFBOOK_NEWS_CFG},
    {"LEAFBOOK_NEWS_CFG_LIST_END"_h, &ReadLeafBookConfig_LEAFBOOK_NEWS_CFG_LIST_END},
    {"LEAFBOOK_COMMENT_DATA_LIST_BEG"_h, &ReadLeafBookConfig_LEAFBOOK_COMMENT_DATA_LIST_BEG},
    {"LEAFBOOK_COMMENT_DATA"_h, &ReadLeafBookConfig_LEAFBOOK_COMMENT_DATA},
    {"LEAFBOOK_COMMENT_DATA_LIST_END"_h, &ReadLeafBookConfig_LEAFBOOK_COMMENT_DATA_LIST_END},
    {"LEAFBOOK_COMMENT_CFG_LIST_BEG"_h, &ReadLeafBookConfig_LEAFBOOK_COMMENT_CFG_LIST_BEG},
    {"LEAFBOOK_COMMENT_CFG"_h, &ReadLeafBookConfig_LEAFBOOK_COMMENT_CFG},
    {"LEAFBOOK_COMMENT_CFG_LIST_END"_h, &ReadLeafBookConfig_LEAFBOOK_COMMENT_CFG_LIST_END},
    {"LEAFBOOK_COMMENT_CFG_REF_DATA"_h, &ReadLeafBookConfig_LEAFBOOK_COMMENT_CFG_REF_DATA},
    {0, nullptr},
}));
// constinit makes the build fail if this initializer ever stops being a constant expression, for
// example after a change to MakeSortedTagTable. Without the keyword the same change would quietly
// move the work to program start, and an initializer in another file could then see the table
// before it was filled.
constinit varo::TagDispatchTable kLeafBookConfigTable = varo::MakeSortedTagTable(kLeafBookConfigRows);
// Read from left to right and then down, these names follow the row list: three news tags, three
// comment data tags, three comment cfg tags and the reference tag last. Keeping that order makes
// it easy to check the two lists against each other, which matters because the assertion below
// does not look at spelling.
const char* const kLeafBookConfigTagNames[] = {
    "LEAFBOOK_NEWS_CFG_LIST_BEG",     "LEAFBOOK_NEWS_CFG",     "LEAFBOOK_NEWS_CFG_LIST_END",
    "LEAFBOOK_COMMENT_DATA_LIST_BEG", "LEAFBOOK_COMMENT_DATA", "LEAFBOOK_COMMENT_DATA_LIST_END",
    "LEAFBOOK_COMMENT_CFG_LIST_BEG",  "LEAFBOOK_COMMENT_CFG",  "LEAFBOOK_COMMENT_CFG_LIST_END",
    "LEAFBOOK_COMMENT_CFG_REF_DATA",
};
// Ten names and the closing {0, nullptr} row make 11 rows. Deleting that closing row would leave
// 10 against an expected 11, so the assertion also guards against losing it.
static_assert(std::size(kLeafBookConfigRows) == std::size(kLeafBookConfigTagNames) + 1);
// The string is the class name with its namespace and GDS prefix, while the constants and the
// getter in this file leave the prefix out. Searching for one form does not find the other, so
// rename them together.
varo::TagCatalogueEntry kLeafBookConfigEntry{"vesk::GDSLeafBookConfig", &kLeafBookConfigTable,
                                             kLeafBookConfigTagNames, std::size(kLeafBookConfigTagNames)};
// Nothing in this file refers to the registrar by name again. It is nevertheless needed: without
// it the table would still serve callers of its getter, but this file would no longer hand it to
// the catalogue.
varo::TagCatalogueRegistrar kLeafBookConfigRegistrar{kLeafBookConfigEntry};

// vesk::GDSMapJumpLoadingPictConfig

constinit std::array kMapJumpLoadingPictConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"MJ_LOADING_PICT_DATA_LIST_BEG"_h, &ReadMapJumpLoadingPictConfig_MJ_LOADING_PICT_DATA_LIST_BEG},
    {"MJ_LOADING_PICT_DATA"_h, &ReadMapJumpLoadingPictConfig_MJ_LOADING_PICT_DATA},
    {0, nullptr},
}));
// The table has just two tags with readers, the list begin and the data line. There is no LIST_END
// row as in most of its neighbours, so a reader for the data line cannot rely on this table to
// report the end of a list.
constinit varo::TagDispatchTable kMapJumpLoadingPictConfigTable =
    varo::MakeSortedTagTable(kMapJumpLoadingPictConfigRows);
const char* const kMapJumpLoadingPictConfigTagNames[] = {
    "MJ_LOADING_PICT_DATA_LIST_BEG",
    "MJ_LOADING_PICT_DATA",
};
// Two names plus the closing row give 3. A table of this size shows the rule plainly: the row
// count is always one more than the number of tags.
static_assert(std::size(kMapJumpLoadingPictConfigRows) == std::size(kMapJumpLoadingPictConfigTagNames) + 1);
// The count is taken from the array with std::size, so adding a tag changes it without an edit
// here. Giving the entry the size of the row array by mistake would pass 3 for an array of 2
// names, and a walk over that count would read past its end.
varo::TagCatalogueEntry kMapJumpLoadingPictConfigEntry{
    "vesk::GDSMapJumpLoadingPictConfig", &kMapJumpLoadingPictConfigTable, kMapJumpLoadingPictConfigTagNames,
    std::size(kMapJumpLoadingPictConfigTagNames)};
varo::TagCatalogueRegistrar kMapJumpLoadingPictConfigRegistrar{kMapJumpLoadingPictConfigEntry};

// vesk::GDSMenuAppearAreaConfig

constinit std::array kMenuAppearAreaConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"MENU_APPEAR_AREA_CND_LIST_BEG"_h, &ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_CND_LIST_BEG},
    {"MENU_APPEAR_AREA_CND"_h, &ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_CND},
    {"MENU_APPEAR_AREA_CND_LIST_END"_h, &ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_CND_LIST_END},
    {"MENU_APPEAR_AREA_DATA_LIST_BEG"_h, &ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_DATA_LIST_BEG},
    {"MENU_APPEAR_AREA_DATA"_h, &ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_DATA},
    {"MENU_APPEAR_AREA_DATA_LIST_END"_h, &ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_DATA_LIST_END},
    {"MENU_APPEAR_AREA_DATA_REF_CND"_h, &ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_DATA_REF_CND},
    {"MENU_APPEAR_AREA_CFG_LIST_BEG"_h, &ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_CFG_LIST_BEG},
    {"MENU_APPEAR_AREA_CFG"_h, &ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_CFG},
    {"MENU_APPEAR_AREA_CFG_LIST_END"_h, &ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_CFG_LIST_END},
    {"MENU_APPEAR_AREA_CFG_REF_DATA"_h, &ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_CFG_REF_DATA},
    {0, nullptr},
}));
// Tables are built per class even where tag names look alike, because the reader functions differ
// by class. The functions named in the rows come from the included headers, and their addresses
// are constants, which is what allows rows with function pointers to be made during compilation.
constinit varo::TagDispatchTable kMenuAppearAreaConfigTable =
    varo::MakeSortedTagTable(kMenuAppearAreaConfigRows);
// The list goes through conditions, data and cfg. Each REF tag here comes after the LIST_END of
// the group it belongs to, so DATA_REF_CND follows the data group and CFG_REF_DATA follows the cfg
// group. This placing is for readers of the source; the sorted rows keep no trace of it.
const char* const kMenuAppearAreaConfigTagNames[] = {
    "MENU_APPEAR_AREA_CND_LIST_BEG",  "MENU_APPEAR_AREA_CND",          "MENU_APPEAR_AREA_CND_LIST_END",
    "MENU_APPEAR_AREA_DATA_LIST_BEG", "MENU_APPEAR_AREA_DATA",         "MENU_APPEAR_AREA_DATA_LIST_END",
    "MENU_APPEAR_AREA_DATA_REF_CND",  "MENU_APPEAR_AREA_CFG_LIST_BEG", "MENU_APPEAR_AREA_CFG",
    "MENU_APPEAR_AREA_CFG_LIST_END",  "MENU_APPEAR_AREA_CFG_REF_DATA",
};
// Three groups of three tags and two REF tags make 11 names, against 12 rows.
static_assert(std::size(kMenuAppearAreaConfigRows) == std::size(kMenuAppearAreaConfigTagNames) + 1);
// The entry takes pointers to the table and to the name array, and both have static storage
// duration. They must stay at namespace scope: were either moved into a function as an ordinary
// local, the entry would be left pointing at an object that no longer exists.
varo::TagCatalogueEntry kMenuAppearAreaConfigEntry{"vesk::GDSMenuAppearAreaConfig",
                                                   &kMenuAppearAreaConfigTable, kMenuAppearAreaConfigTagNames,
                                                   std::size(kMenuAppearAreaConfigTagNames)};
varo::TagCatalogueRegistrar kMenuAppearAreaConfigRegistrar{kMenuAppearAreaConfigEntry};

// vesk::GDSMenuBindConfig

constinit std::array kMenuBindConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"BIND_DATA_LIST_BEG"_h, &ReadMenuBindConfig_BIND_DATA_LIST_BEG},
    {"BIND_DATA"_h, &ReadMenuBindConfig_BIND_DATA},
    {"BIND_DATA_LIST_END"_h, &ReadMenuBindConfig_BIND_DATA_LIST_END},
    {0, nullptr},
}));
// The object is not const, and its getter hands out a plain reference. Its starting value is fixed
// at compile time, but that alone does not stop code holding the reference from changing it at run
// time.
constinit varo::TagDispatchTable kMenuBindConfigTable = varo::MakeSortedTagTable(kMenuBindConfigRows);
const char* const kMenuBindConfigTagNames[] = {
    "BIND_DATA_LIST_BEG",
    "BIND_DATA",
    "BIND_DATA_LIST_END",
};
// Three names and the closing row: 4 rows against 3 + 1. Note that swapping a name for another of
// the same table also passes, since the sizes stay equal.
static_assert(std::size(kMenuBindConfigRows) == std::size(kMenuBindConfigTagNames) + 1);
varo::TagCatalogueEntry kMenuBindConfigEntry{"vesk::GDSMenuBindConfig", &kMenuBindConfigTable,
                                             kMenuBindConfigTagNames, std::size(kMenuBindConfigTagNames)};
// All the registrars of this file live in an unnamed namespace, so their names cannot clash with
// registrars in other files even if another file picks the same identifier.
varo::TagCatalogueRegistrar kMenuBindConfigRegistrar{kMenuBindConfigEntry};

// vesk::GDSMenuCreateConfig

constinit std::array kMenuCreateConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"MENU_CREATE_INFO_LIST_BEG"_h, &ReadMenuCreateConfig_MENU_CREATE_INFO_LIST_BEG},
    {"MENU_CREATE_INFO"_h, &ReadMenuCreateConfig_MENU_CREATE_INFO},
    {"MENU_CREATE_INFO_LIST_END"_h, &ReadMenuCreateConfig_MENU_CREATE_INFO_LIST_END},
    {"MENU_RES_PATH_INFO_LIST_BEG"_h, &ReadMenuCreateConfig_MENU_RES_PATH_INFO_LIST_BEG},
    {"MENU_RES_PATH_INFO"_h, &ReadMenuCreateConfig_MENU_RES_PATH_INFO},
    {"MENU_RES_PATH_INFO_LIST_END"_h, &ReadMenuCreateConfig_MENU_RES_PATH_INFO_LIST_END},
    {0, nullptr},
}));
// Two independent lists share this table, the create info and the resource path info. Each has its
// own begin, item and end readers, so one loading pass with this table can serve files that hold
// either list.
constinit varo::TagDispatchTable kMenuCreateConfigTable = varo::MakeSortedTagTable(kMenuCreateConfigRows);
const char* const kMenuCreateConfigTagNames[] = {
    "MENU_CREATE_INFO_LIST_BEG",   "MENU_CREATE_INFO",   "MENU_CREATE_INFO_LIST_END",
    "MENU_RES_PATH_INFO_LIST_BEG", "MENU_RES_PATH_INFO", "MENU_RES_PATH_INFO_LIST_END",
};
// Six names, three for each of the two lists, plus the closing row give 7.
static_assert(std::size(kMenuCreateConfigRows) == std::size(kMenuCreateConfigTagNames) + 1);
varo::TagCatalogueEntry kMenuCreateConfigEntry{"vesk::GDSMenuCreateConfig", &kMenuCreateConfigTable,
                                               kMenuCreateConfigTagNames,
                                               std::size(kMenuCreateConfigTagNames)};
// The constructor receives the entry object itself and not a temporary, so the entry is kept as a
// named variable with the lifetime of the program. Folding the two definitions into one expression
// would end the entry's life at the end of that statement.
varo::TagCatalogueRegistrar kMenuCreateConfigRegistrar{kMenuCreateConfigEntry};

// vesk::GDSMenuIconManagerConfig

constinit std::array kMenuIconManagerConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"MENU_ICON_PATH"_h, &ReadMenuIconManagerConfig_MENU_ICON_PATH},
    {"MENU_ICON_IDPREFIX_LIST_BEG"_h, &ReadMenuIconManagerConfig_MENU_ICON_IDPREFIX_LIST_BEG},
    {"MENU_ICON_IDPREFIX"_h, &ReadMenuIconManagerConfig_MENU_ICON_IDPREFIX},
    {"MENU_ICON_IDPREFIX_LIST_END"_h, &ReadMenuIconManagerConfig_MENU_ICON_IDPREFIX_LIST_END},
    {"MENU_ICON_FILENAME_LIST_BEG"_h, &ReadMenuIconManagerConfig_MENU_ICON_FILENAME_LIST_BEG},
    {"MENU_ICON_FILENAME"_h, &ReadMenuIconManagerConfig_MENU_ICON_FILENAME},
    {"MENU_ICON_FILENAME_LIST_END"_h, &ReadMenuIconManagerConfig_MENU_ICON_FILENAME_LIST_END},
    {"MENU_ICON_TYPE_LIST_BEG"_h, &ReadMenuIconManagerConfig_MENU_ICON_TYPE_LIST_BEG},
    {"MENU_ICON_TYPE"_h, &ReadMenuIconManagerConfig_MENU_ICON_TYPE},
    {"MENU_ICON_TYPE_LIST_END"_h, &ReadMenuIconManagerConfig_MENU_ICON_TYPE_LIST_END},
    {"MENU_ICON_TYPE_REF_IDPREFIX"_h, &ReadMenuIconManagerConfig_MENU_ICON_TYPE_REF_IDPREFIX},
    {"MENU_ICON_TYPE_REF_FILENAME"_h, &ReadMenuIconManagerConfig_MENU_ICON_TYPE_REF_FILENAME},
    {"MENU_ICON_CFG_LIST_BEG"_h, &ReadMenuIconManagerConfig_MENU_ICON_CFG_LIST_BEG},
    {"MENU_ICON_CFG"_h, &ReadMenuIconManagerConfig_MENU_ICON_CFG},
    {"MENU_ICON_CFG_LIST_END"_h, &ReadMenuIconManagerConfig_MENU_ICON_CFG_LIST_END},
    {"MENU_ICON_CFG_REF_TYPE"_h, &ReadMenuIconManagerConfig_MENU_ICON_CFG_REF_TYPE},
    {0, nullptr},
}));
// MENU_ICON_TYPE, MENU_ICON_TYPE_LIST_BEG and MENU_ICON_TYPE_REF_IDPREFIX begin with the same
// letters but are separate keys, since each row is hashed from the complete literal. A shorter tag
// therefore does not stand in for a longer one, and each form needs its own row.
constinit varo::TagDispatchTable kMenuIconManagerConfigTable =
    varo::MakeSortedTagTable(kMenuIconManagerConfigRows);
// MENU_ICON_PATH stands alone, without list tags around it. The four groups after it have begin,
// item and end tags, and the REF tags follow the group that does the referring: the type group
// refers to id prefixes and file names, and the cfg group refers to types.
const char* const kMenuIconManagerConfigTagNames[] = {
    "MENU_ICON_PATH",
    "MENU_ICON_IDPREFIX_LIST_BEG",
    "MENU_ICON_IDPREFIX",
    "MENU_ICON_IDPREFIX_LIST_END",
    "MENU_ICON_FILENAME_LIST_BEG",
    "MENU_ICON_FILENAME",
    "MENU_ICON_FILENAME_LIST_END",
    "MENU_ICON_TYPE_LIST_BEG",
    "MENU_ICON_TYPE",
    "MENU_ICON_TYPE_LIST_END",
    "MENU_ICON_TYPE_REF_IDPREFIX",
    "MENU_ICON_TYPE_REF_FILENAME",
    "MENU_ICON_CFG_LIST_BEG",
    "MENU_ICON_CFG",
    "MENU_ICON_CFG_LIST_END",
    "MENU_ICON_CFG_REF_TYPE",
};
// One path tag, four groups of three and three REF tags make 1 + 12 + 3 = 16 names, so 17 rows are
// expected.
static_assert(std::size(kMenuIconManagerConfigRows) == std::size(kMenuIconManagerConfigTagNames) + 1);
varo::TagCatalogueEntry kMenuIconManagerConfigEntry{
    "vesk::GDSMenuIconManagerConfig", &kMenuIconManagerConfigTable, kMenuIconManagerConfigTagNames,
    std::size(kMenuIconManagerConfigTagNames)};
// Registration runs once for each class and separately from the others, so removing one class
// means removing its rows, table, names, assertion, entry, registrar and getter together. The
// blocks do not depend on one another, and their order in the file affects no more than the order
// of construction.
varo::TagCatalogueRegistrar kMenuIconManagerConfigRegistrar{kMenuIconManagerConfigEntry};

// vesk::GDSMenuKbGaijiConfig

constinit std::array kMenuKbGaijiConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"KB_LAYOUT_CFG_LIST_BEG"_h, &ReadMenuKbGaijiConfig_KB_LAYOUT_CFG_LIST_BEG},
    {"KB_LAYOUT_CFG"_h, &ReadMenuKbGaijiConfig_KB_LAYOUT_CFG},
    {"KB_LAYOUT_CFG_LIST_END"_h, &ReadMenuKbGaijiConfig_KB_LAYOUT_CFG_LIST_END},
    {"KB_GAIJI_CFG_LIST_BEG"_h, &ReadMenuKbGaijiConfig_KB_GAIJI_CFG_LIST_BEG},
    {"KB_GAIJI_CFG"_h, &ReadMenuKbGaijiConfig_KB_GAIJI_CFG},
    {"KB_GAIJI_CFG_LIST_END"_h, &ReadMenuKbGaijiConfig_KB_GAIJI_CFG_LIST_END},
    {0, nullptr},
}));
// The row type is spelled out in to_array so that each braced pair converts to a TagDispatchRow; a
// reader with a different signature then fails to compile at its row. The array length is deduced
// from the list, so no size has to be kept up to date by hand.
constinit varo::TagDispatchTable kMenuKbGaijiConfigTable = varo::MakeSortedTagTable(kMenuKbGaijiConfigRows);
const char* const kMenuKbGaijiConfigTagNames[] = {
    "KB_LAYOUT_CFG_LIST_BEG", "KB_LAYOUT_CFG", "KB_LAYOUT_CFG_LIST_END",
    "KB_GAIJI_CFG_LIST_BEG",  "KB_GAIJI_CFG",  "KB_GAIJI_CFG_LIST_END",
};
// Two groups of three names and the closing row: 6 + 1 = 7.
static_assert(std::size(kMenuKbGaijiConfigRows) == std::size(kMenuKbGaijiConfigTagNames) + 1);
varo::TagCatalogueEntry kMenuKbGaijiConfigEntry{"vesk::GDSMenuKbGaijiConfig", &kMenuKbGaijiConfigTable,
                                                kMenuKbGaijiConfigTagNames,
                                                std::size(kMenuKbGaijiConfigTagNames)};
varo::TagCatalogueRegistrar kMenuKbGaijiConfigRegistrar{kMenuKbGaijiConfigEntry};

// vesk::GDSMenuMapConfig

constinit std::array kMenuMapConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"MAP_LIST_INFO_CFG_LIST_BEG"_h, &ReadMenuMapConfig_MAP_LIST_INFO_CFG_LIST_BEG},
    {"MAP_LIST_INFO_CFG"_h, &ReadMenuMapConfig_MAP_LIST_INFO_CFG},
    {"MAP_LIST_INFO_CFG_LIST_END"_h, &ReadMenuMapConfig_MAP_LIST_INFO_CFG_LIST_END},
    {"MAP_LIST_INFO_REF_LIST_BEG"_h, &ReadMenuMapConfig_MAP_LIST_INFO_REF_LIST_BEG},
    {"MAP_LIST_INFO_REF"_h, &ReadMenuMapConfig_MAP_LIST_INFO_REF},
    {"MAP_LIST_INFO_REF_REF_CFG"_h, &ReadMenuMapConfig_MAP_LIST_INFO_REF_REF_CFG},
    {"MAP_LIST_INFO_REF_LIST_END"_h, &ReadMenuMapConfig_MAP_LIST_INFO_REF_LIST_END},
    {"MAP_MENU_FLOOR_INFO_CFG_LIST_BEG"_h, &ReadMenuMapConfig_MAP_MENU_FLOOR_INFO_CFG_LIST_BEG},
    {"MAP_MENU_FLOOR_INFO_CFG"_h, &ReadMenuMapConfig_MAP_MENU_FLOOR_INFO_CFG},
    {"MAP_MENU_FLOOR_INFO_CFG_LIST_END"_h, &ReadMenuMapConfig_MAP_MENU_FLOOR_INFO_CFG_LIST_END},
    {"MAP_MENU_FLOOR_INFO_REF_LIST_BEG"_h, &ReadMenuMapConfig_MAP_MENU_FLOOR_INFO_REF_LIST_BEG},
    {"MAP_MENU_FLOOR_INFO_REF"_h, &ReadMenuMapConfig_MAP_MENU_FLOOR_INFO_REF},
    {"MAP_MENU_FLOOR_INFO_REF_REF_CFG"_h, &ReadMenuMapConfig_MAP_MENU_FLOOR_INFO_REF_REF_CFG},
    {"MAP_MENU_FLOOR_INFO_REF_LIST_END"_h, &ReadMenuMapConfig_MAP_MENU_FLOOR_INFO_REF_LIST_END},
    {"MAP_TELESPOT_MOVE_PRIO_LIST_BEG"_h, &ReadMenuMapConfig_MAP_TELESPOT_MOVE_PRIO_LIST_BEG},
    {"MAP_TELESPOT_MOVE_PRIO"_h, &ReadMenuMapConfig_MAP_TELESPOT_MOVE_PRIO},
    {"MAP_TELESPOT_MOVE_PRIO_LIST_END"_h, &ReadMenuMapConfig_MAP_TELESPOT_MOVE_PRIO_LIST_END},
    {"MAP_TELESPOT_MOVE_DIR_LIST_BEG"_h, &ReadMenuMapConfig_MAP_TELESPOT_MOVE_DIR_LIST_BEG},
    {"MAP_TELESPOT_MOVE_DIR"_h, &ReadMenuMapConfig_MAP_TELESPOT_MOVE_DIR},
    {"MAP_TELESPOT_MOVE_DIR_LIST_END"_h, &ReadMenuMapConfig_MAP_TELESPOT_MOVE_DIR_LIST_END},
    {"MAP_TELESPOT_MOVE_DIR_REF_PRIO"_h, &ReadMenuMapConfig_MAP_TELESPOT_MOVE_DIR_REF_PRIO},
    {"MAP_TELESPOT_MOVE_INFO_LIST_BEG"_h, &ReadMenuMapConfig_MAP_TELESPOT_MOVE_INFO_LIST_BEG},
    {"MAP_TELESPOT_MOVE_INFO"_h, &ReadMenuMapConfig_MAP_TELESPOT_MOVE_INFO},
    {"MAP_TELESPOT_MOVE_INFO_LIST_END"_h, &ReadMenuMapConfig_MAP_TELESPOT_MOVE_INFO_LIST_END},
    {"MAP_TELESPOT_MOVE_INFO_REF_DIR"_h, &ReadMenuMapConfig_MAP_TELESPOT_MOVE_INFO_REF_DIR},
    {"MAP_LIST_CURSOR_MATCH_CFG_LIST_BEG"_h, &ReadMenuMapConfig_MAP_LIST_CURSOR_MATCH_CFG_LIST_BEG},
    {"MAP_LIST_CURSOR_MATCH_CFG"_h, &ReadMenuMapConfig_MAP_LIST_CURSOR_MATCH_CFG},
    {"MAP_LIST_CURSOR_MATCH_CFG_LIST_END"_h, &ReadMenuMapConfig_MAP_LIST_CURSOR_MATCH_CFG_LIST_END},
    {0, nullptr},
}));
// This is the largest table of the file, with 28 tags. Rows may be added at any place in the list,
// because the compiler sorts them afterwards; keeping them beside their group only helps people
// who compare them with the name list.
constinit varo::TagDispatchTable kMenuMapConfigTable = varo::MakeSortedTagTable(kMenuMapConfigRows);
// REF appears here in two roles. In MAP_LIST_INFO_REF it is part of the name of a list with its
// own begin and end tags, whereas the closing REF_CFG of MAP_LIST_INFO_REF_REF_CFG marks a line
// that refers to the cfg list. The doubled REF is therefore intended spelling, and shortening it
// would change the hash and leave the line without its reader.
const char* const kMenuMapConfigTagNames[] = {
    "MAP_LIST_INFO_CFG_LIST_BEG",
    "MAP_LIST_INFO_CFG",
    "MAP_LIST_INFO_CFG_LIST_END",
    "MAP_LIST_INFO_REF_LIST_BEG",
    "MAP_LIST_INFO_REF",
    "MAP_LIST_INFO_REF_REF_CFG",
    "MAP_LIST_INFO_REF_LIST_END",
    "MAP_MENU_FLOOR_INFO_CFG_LIST_BEG",
    "MAP_MENU_FLOOR_INFO_CFG",
    "MAP_MENU_FLOOR_INFO_CFG_LIST_END",
    "MAP_MENU_FLOOR_INFO_REF_LIST_BEG",
    "MAP_MENU_FLOOR_INFO_REF",
    "MAP_MENU_FLOOR_INFO_REF_REF_CFG",
    "MAP_MENU_FLOOR_INFO_REF_LIST_END",
    "MAP_TELESPOT_MOVE_PRIO_LIST_BEG",
    "MAP_TELESPOT_MOVE_PRIO",
    "MAP_TELESPOT_MOVE_PRIO_LIST_END",
    "MAP_TELESPOT_MOVE_DIR_LIST_BEG",
    "MAP_TELESPOT_MOVE_DIR",
    "MAP_TELESPOT_MOVE_DIR_LIST_END",
    "MAP_TELESPOT_MOVE_DIR_REF_PRIO",
    "MAP_TELESPOT_MOVE_INFO_LIST_BEG",
    "MAP_TELESPOT_MOVE_INFO",
    "MAP_TELESPOT_MOVE_INFO_LIST_END",
    "MAP_TELESPOT_MOVE_INFO_REF_DIR",
    "MAP_LIST_CURSOR_MATCH_CFG_LIST_BEG",
    "MAP_LIST_CURSOR_MATCH_CFG",
    "MAP_LIST_CURSOR_MATCH_CFG_LIST_END",
};
// By group the names are 3 + 4 for the list info, 3 + 4 for the floor info, 3 + 4 + 4 for the
// telespot moves and 3 for the cursor match, 28 in all, so there have to be 29 rows.
static_assert(std::size(kMenuMapConfigRows) == std::size(kMenuMapConfigTagNames) + 1);
varo::TagCatalogueEntry kMenuMapConfigEntry{"vesk::GDSMenuMapConfig", &kMenuMapConfigTable,
                                            kMenuMapConfigTagNames, std::size(kMenuMapConfigTagNames)};
// An exception leaving a constructor at this stage ends the program, as no handler can surround a
// namespace-scope object. Anything added to the registration path should keep that in mind.
varo::TagCatalogueRegistrar kMenuMapConfigRegistrar{kMenuMapConfigEntry};

// vesk::GDSMinimapTypeConfig

constinit std::array kMinimapTypeConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"MENU_MINIMAP_ICON_LIST_BEG"_h, &ReadMinimapTypeConfig_MENU_MINIMAP_ICON_LIST_BEG},
    {"MENU_MINIMAP_ICON"_h, &ReadMinimapTypeConfig_MENU_MINIMAP_ICON},
    {"MENU_MINIMAP_ICON_LIST_END"_h, &ReadMinimapTypeConfig_MENU_MINIMAP_ICON_LIST_END},
    {0, nullptr},
}));
// The tags begin with MENU_MINIMAP_ICON while the class is called MinimapTypeConfig. The hash is
// made from the tag as it stands in the row, so the class name has no influence on which lines are
// matched.
constinit varo::TagDispatchTable kMinimapTypeConfigTable = varo::MakeSortedTagTable(kMinimapTypeConfigRows);
const char* const kMinimapTypeConfigTagNames[] = {
    "MENU_MINIMAP_ICON_LIST_BEG",
    "MENU_MINIMAP_ICON",
    "MENU_MINIMAP_ICON_LIST_END",
};
// Three names and the closing row give 4.
static_assert(std::size(kMinimapTypeConfigRows) == std::size(kMinimapTypeConfigTagNames) + 1);
varo::TagCatalogueEntry kMinimapTypeConfigEntry{"vesk::GDSMinimapTypeConfig", &kMinimapTypeConfigTable,
                                                kMinimapTypeConfigTagNames,
                                                std::size(kMinimapTypeConfigTagNames)};
varo::TagCatalogueRegistrar kMinimapTypeConfigRegistrar{kMinimapTypeConfigEntry};

// vesk::GDSOptionConfig

constinit std::array kOptionConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"OPTION_DATA_LIST_BEG"_h, &ReadOptionConfig_OPTION_DATA_LIST_BEG},
    {"OPTION_DATA"_h, &ReadOptionConfig_OPTION_DATA},
    {"OPTION_DATA_LIST_END"_h, &ReadOptionConfig_OPTION_DATA_LIST_END},
    {"OPTION_MENU"_h, &ReadOptionConfig_OPTION_MENU},
    {"OPTION_MENU_DATA_LIST_BEG"_h, &ReadOptionConfig_OPTION_MENU_DATA_LIST_BEG},
    {"OPTION_MENU_DATA"_h, &ReadOptionConfig_OPTION_MENU_DATA},
    {"OPTION_MENU_DATA_LIST_END"_h, &ReadOptionConfig_OPTION_MENU_DATA_LIST_END},
    {"OPTION_KEY_MAPPING"_h, &ReadOptionConfig_OPTION_KEY_MAPPING},
    {"OPTION_KEY_MAPPING_DATA_LIST_BEG"_h, &ReadOptionConfig_OPTION_KEY_MAPPING_DATA_LIST_BEG},
    {"OPTION_KEY_MAPPING_DATA"_h, &ReadOptionConfig_OPTION_KEY_MAPPING_DATA},
    {"OPTION_KEY_MAPPING_DATA_LIST_END"_h, &ReadOptionConfig_OPTION_KEY_MAPPING_DATA_LIST_END},
    {0, nullptr},
}));
// OPTION_MENU and OPTION_KEY_MAPPING are lines of their own next to the lists whose tags extend
// them, OPTION_MENU_DATA and OPTION_KEY_MAPPING_DATA. All are looked up through this one table, so
// none of the readers may assume that it sees every line beginning with its letters.
constinit varo::TagDispatchTable kOptionConfigTable = varo::MakeSortedTagTable(kOptionConfigRows);
const char* const kOptionConfigTagNames[] = {
    "OPTION_DATA_LIST_BEG",
    "OPTION_DATA",
    "OPTION_DATA_LIST_END",
    "OPTION_MENU",
    "OPTION_MENU_DATA_LIST_BEG",
    "OPTION_MENU_DATA",
    "OPTION_MENU_DATA_LIST_END",
    "OPTION_KEY_MAPPING",
    "OPTION_KEY_MAPPING_DATA_LIST_BEG",
    "OPTION_KEY_MAPPING_DATA",
    "OPTION_KEY_MAPPING_DATA_LIST_END",
};
// Three data tags, four menu tags and four key mapping tags make 11 names, hence 12 rows.
static_assert(std::size(kOptionConfigRows) == std::size(kOptionConfigTagNames) + 1);
varo::TagCatalogueEntry kOptionConfigEntry{"vesk::GDSOptionConfig", &kOptionConfigTable,
                                           kOptionConfigTagNames, std::size(kOptionConfigTagNames)};
varo::TagCatalogueRegistrar kOptionConfigRegistrar{kOptionConfigEntry};

// vesk::GDSPictorialBookConfig

constinit std::array kPictorialBookConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"FUNYA_PICTORIAL_BOOK_INFO_LIST_BEG"_h, &ReadPictorialBookConfig_FUNYA_PICTORIAL_BOOK_INFO_LIST_BEG},
    {"FUNYA_PICTORIAL_BOOK_INFO"_h, &ReadPictorialBookConfig_FUNYA_PICTORIAL_BOOK_INFO},
    {"FUNYA_PICTORIAL_BOOK_INFO_LIST_END"_h, &ReadPictorialBookConfig_FUNYA_PICTORIAL_BOOK_INFO_LIST_END},
    {"HUMAN_PICTORIAL_BOOK_INFO_LIST_BEG"_h, &ReadPictorialBookConfig_HUMAN_PICTORIAL_BOOK_INFO_LIST_BEG},
    {"HUMAN_PICTORIAL_BOOK_INFO"_h, &ReadPictorialBookConfig_HUMAN_PICTORIAL_BOOK_INFO},
    {"HUMAN_PICTORIAL_BOOK_INFO_LIST_END"_h, &ReadPictorialBookConfig_HUMAN_PICTORIAL_BOOK_INFO_LIST_END},
    {0, nullptr},
}));
// The FUNYA and HUMAN lists have the same shape but separate readers, so the lines of the two
// lists can be told apart by tag alone, without remembering which list was opened last.
constinit varo::TagDispatchTable kPictorialBookConfigTable =
    varo::MakeSortedTagTable(kPictorialBookConfigRows);
const char* const kPictorialBookConfigTagNames[] = {
    "FUNYA_PICTORIAL_BOOK_INFO_LIST_BEG", "FUNYA_PICTORIAL_BOOK_INFO", "FUNYA_PICTORIAL_BOOK_INFO_LIST_END",
    "HUMAN_PICTORIAL_BOOK_INFO_LIST_BEG", "HUMAN_PICTORIAL_BOOK_INFO", "HUMAN_PICTORIAL_BOOK_INFO_LIST_END",
};
// Two lists of three names and the closing row make 7.
static_assert(std::size(kPictorialBookConfigRows) == std::size(kPictorialBookConfigTagNames) + 1);
varo::TagCatalogueEntry kPictorialBookConfigEntry{"vesk::GDSPictorialBookConfig", &kPictorialBookConfigTable,
                                                  kPictorialBookConfigTagNames,
                                                  std::size(kPictorialBookConfigTagNames)};
varo::TagCatalogueRegistrar kPictorialBookConfigRegistrar{kPictorialBookConfigEntry};

// vesk::GDSPlayDataMemoryConfig

constinit std::array kPlayDataMemoryConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"PLAY_DATA_MEMORY_INFO_LIST_BEG"_h, &ReadPlayDataMemoryConfig_PLAY_DATA_MEMORY_INFO_LIST_BEG},
    {"PLAY_DATA_MEMORY_INFO"_h, &ReadPlayDataMemoryConfig_PLAY_DATA_MEMORY_INFO},
    {"PLAY_DATA_MEMORY_INFO_LIST_END"_h, &ReadPlayDataMemoryConfig_PLAY_DATA_MEMORY_INFO_LIST_END},
    {0, nullptr},
}));
// Table and rows are separate objects, and the table must be defined after the rows, whose name
// its initializer uses. The same order, rows, table, names, assertion, entry and registrar, is
// kept for every class here.
constinit varo::TagDispatchTable kPlayDataMemoryConfigTable =
    varo::MakeSortedTagTable(kPlayDataMemoryConfigRows);
const char* const kPlayDataMemoryConfigTagNames[] = {
    "PLAY_DATA_MEMORY_INFO_LIST_BEG",
    "PLAY_DATA_MEMORY_INFO",
    "PLAY_DATA_MEMORY_INFO_LIST_END",
};
// Three names against 4 rows. As a static_assert this costs nothing at run time and needs no test
// to be run.
static_assert(std::size(kPlayDataMemoryConfigRows) == std::size(kPlayDataMemoryConfigTagNames) + 1);
varo::TagCatalogueEntry kPlayDataMemoryConfigEntry{"vesk::GDSPlayDataMemoryConfig",
                                                   &kPlayDataMemoryConfigTable, kPlayDataMemoryConfigTagNames,
                                                   std::size(kPlayDataMemoryConfigTagNames)};
varo::TagCatalogueRegistrar kPlayDataMemoryConfigRegistrar{kPlayDataMemoryConfigEntry};

// vesk::GDSTrophyConfig

constinit std::array kTrophyConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"TROPHY_GAME_CONFIG_INFO_LIST_BEG"_h, &ReadTrophyConfig_TROPHY_GAME_CONFIG_INFO_LIST_BEG},
    {"TROPHY_GAME_CONFIG_INFO"_h, &ReadTrophyConfig_TROPHY_GAME_CONFIG_INFO},
    {0, nullptr},
}));
// As with the loading picture table, there are rows for the list begin and the item line and none
// for a list end. Adding one takes a reader declared in the included header, a row and a name.
constinit varo::TagDispatchTable kTrophyConfigTable = varo::MakeSortedTagTable(kTrophyConfigRows);
const char* const kTrophyConfigTagNames[] = {
    "TROPHY_GAME_CONFIG_INFO_LIST_BEG",
    "TROPHY_GAME_CONFIG_INFO",
};
// Two names and the closing row give 3.
static_assert(std::size(kTrophyConfigRows) == std::size(kTrophyConfigTagNames) + 1);
varo::TagCatalogueEntry kTrophyConfigEntry{"vesk::GDSTrophyConfig", &kTrophyConfigTable,
                                           kTrophyConfigTagNames, std::size(kTrophyConfigTagNames)};
varo::TagCatalogueRegistrar kTrophyConfigRegistrar{kTrophyConfigEntry};

// vesk::GDSTutorialSettingConfig

constinit std::array kTutorialSettingConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"TUTORIAL_BASE_CFG_LIST_BEG"_h, &ReadTutorialSettingConfig_TUTORIAL_BASE_CFG_LIST_BEG},
    {"TUTORIAL_BASE_CFG"_h, &ReadTutorialSettingConfig_TUTORIAL_BASE_CFG},
    {"TUTORIAL_BASE_CFG_LIST_END"_h, &ReadTutorialSettingConfig_TUTORIAL_BASE_CFG_LIST_END},
    {"TUTORIAL_REALTIME_CFG_LIST_BEG"_h, &ReadTutorialSettingConfig_TUTORIAL_REALTIME_CFG_LIST_BEG},
    {"TUTORIAL_REALTIME_CFG"_h, &ReadTutorialSettingConfig_TUTORIAL_REALTIME_CFG},
    {"TUTORIAL_REALTIME_CFG_LIST_END"_h, &ReadTutorialSettingConfig_TUTORIAL_REALTIME_CFG_LIST_END},
    {"TUTORIAL_WINDOW_TEXTURE_LIST_BEG"_h, &ReadTutorialSettingConfig_TUTORIAL_WINDOW_TEXTURE_LIST_BEG},
    {"TUTORIAL_WINDOW_TEXTURE"_h, &ReadTutorialSettingConfig_TUTORIAL_WINDOW_TEXTURE},
    {"TUTORIAL_WINDOW_TEXTURE_LIST_END"_h, &ReadTutorialSettingConfig_TUTORIAL_WINDOW_TEXTURE_LIST_END},
    {"TUTORIAL_WINDOW_TEXTURE_KB_LIST_BEG"_h, &ReadTutorialSettingConfig_TUTORIAL_WINDOW_TEXTURE_KB_LIST_BEG},
    {"TUTORIAL_WINDOW_TEXTURE_KB"_h, &ReadTutorialSettingConfig_TUTORIAL_WINDOW_TEXTURE_KB},
    {"TUTORIAL_WINDOW_TEXTURE_KB_LIST_END"_h, &ReadTutorialSettingConfig_TUTORIAL_WINDOW_TEXTURE_KB_LIST_END},
    {"TUTORIAL_WINDOW_CFG_LIST_BEG"_h, &ReadTutorialSettingConfig_TUTORIAL_WINDOW_CFG_LIST_BEG},
    {"TUTORIAL_WINDOW_CFG"_h, &ReadTutorialSettingConfig_TUTORIAL_WINDOW_CFG},
    {"TUTORIAL_WINDOW_CFG_LIST_END"_h, &ReadTutorialSettingConfig_TUTORIAL_WINDOW_CFG_LIST_END},
    {"TUTORIAL_WINDOW_CFG_REF_TEXTURE"_h, &ReadTutorialSettingConfig_TUTORIAL_WINDOW_CFG_REF_TEXTURE},
    {"TUTORIAL_WINDOW_CFG_REF_TEXTURE_KB"_h, &ReadTutorialSettingConfig_TUTORIAL_WINDOW_CFG_REF_TEXTURE_KB},
    {0, nullptr},
}));
// The KB tags differ from their plain partners just by the added KB, as in TUTORIAL_WINDOW_TEXTURE
// and TUTORIAL_WINDOW_TEXTURE_KB. Each pair has distinct reader functions, and copying a row
// without changing both the literal and the function would compile, so check both halves when
// adding such a pair.
constinit varo::TagDispatchTable kTutorialSettingConfigTable =
    varo::MakeSortedTagTable(kTutorialSettingConfigRows);
const char* const kTutorialSettingConfigTagNames[] = {
    "TUTORIAL_BASE_CFG_LIST_BEG",
    "TUTORIAL_BASE_CFG",
    "TUTORIAL_BASE_CFG_LIST_END",
    "TUTORIAL_REALTIME_CFG_LIST_BEG",
    "TUTORIAL_REALTIME_CFG",
    "TUTORIAL_REALTIME_CFG_LIST_END",
    "TUTORIAL_WINDOW_TEXTURE_LIST_BEG",
    "TUTORIAL_WINDOW_TEXTURE",
    "TUTORIAL_WINDOW_TEXTURE_LIST_END",
    "TUTORIAL_WINDOW_TEXTURE_KB_LIST_BEG",
    "TUTORIAL_WINDOW_TEXTURE_KB",
    "TUTORIAL_WINDOW_TEXTURE_KB_LIST_END",
    "TUTORIAL_WINDOW_CFG_LIST_BEG",
    "TUTORIAL_WINDOW_CFG",
    "TUTORIAL_WINDOW_CFG_LIST_END",
    "TUTORIAL_WINDOW_CFG_REF_TEXTURE",
    "TUTORIAL_WINDOW_CFG_REF_TEXTURE_KB",
};
// Five groups of three names and two REF tags make 17, and the closing row brings the rows to 18.
static_assert(std::size(kTutorialSettingConfigRows) == std::size(kTutorialSettingConfigTagNames) + 1);
varo::TagCatalogueEntry kTutorialSettingConfigEntry{
    "vesk::GDSTutorialSettingConfig", &kTutorialSettingConfigTable, kTutorialSettingConfigTagNames,
    std::size(kTutorialSettingConfigTagNames)};
varo::TagCatalogueRegistrar kTutorialSettingConfigRegistrar{kTutorialSettingConfigEntry};

}  // namespace

// The table has internal linkage, so other files cannot name it and reach it through this function
// or through the catalogue entry. As the table is constant-initialized, the call is already valid
// from a static initializer in another file, whatever order the files are started in.
varo::TagDispatchTable& GetInputKeyAssignTagTable() {
    return kInputKeyAssignTable;
}

// Each call returns the same object, and no work is done on the first one. A caller should bind
// the result to a reference; a plain auto variable would ask for a copy, and changes to that copy
// would not reach the shared table.
varo::TagDispatchTable& GetLeafBookConfigTagTable() {
    return kLeafBookConfigTable;
}

varo::TagDispatchTable& GetMapJumpLoadingPictConfigTagTable() {
    return kMapJumpLoadingPictConfigTable;
}

varo::TagDispatchTable& GetMenuAppearAreaConfigTagTable() {
    return kMenuAppearAreaConfigTable;
}

varo::TagDispatchTable& GetMenuBindConfigTagTable() {
    return kMenuBindConfigTable;
}

varo::TagDispatchTable& GetMenuCreateConfigTagTable() {
    return kMenuCreateConfigTable;
}

varo::TagDispatchTable& GetMenuIconManagerConfigTagTable() {
    return kMenuIconManagerConfigTable;
}

varo::TagDispatchTable& GetMenuKbGaijiConfigTagTable() {
    return kMenuKbGaijiConfigTable;
}

// The reference is never null and stays valid after the call, as the table has static storage
// duration.
varo::TagDispatchTable& GetMenuMapConfigTagTable() {
    return kMenuMapConfigTable;
}

varo::TagDispatchTable& GetMinimapTypeConfigTagTable() {
    return kMinimapTypeConfigTable;
}

varo::TagDispatchTable& GetOptionConfigTagTable() {
    return kOptionConfigTable;
}

varo::TagDispatchTable& GetPictorialBookConfigTagTable() {
    return kPictorialBookConfigTable;
}

varo::TagDispatchTable& GetPlayDataMemoryConfigTagTable() {
    return kPlayDataMemoryConfigTable;
}

varo::TagDispatchTable& GetTrophyConfigTagTable() {
    return kTrophyConfigTable;
}

// A new table class needs a getter like this one, defined outside the unnamed namespace so that
// other files can link to it; inside, it would be local to this file.
varo::TagDispatchTable& GetTutorialSettingConfigTagTable() {
    return kTutorialSettingConfigTable;
}

}  // namespace vesk
