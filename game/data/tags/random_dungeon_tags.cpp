// Tag tables of the random dungeon configuration files: one table per table class, its rows written in
// binding order with hashes computed by the compiler and sorted by the compiler too, so each table is
// complete, counted and sorted before main. Every reader belongs to its own table: a tag that stands in
// several tables reaches the reader of the table the file is loaded with.
#include "game/data/tags/random_dungeon_tags.h"

#include <array>
#include <iterator>

#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "game/data/dungeon/random_dungeon_entrance_config.h"
#include "game/data/dungeon/random_dungeon_env_config.h"
#include "game/data/dungeon/random_dungeon_map_layout_config.h"
#include "game/data/dungeon/random_dungeon_orb_mission_config.h"
#include "game/data/dungeon/random_dungeon_placement_num_config.h"
#include "game/data/dungeon/random_map_config.h"

namespace vesk {
namespace {

using varo::operator""_h;

// vesk::GDSRandomDungeonEntrancePlacementConfig

constinit std::array kRandomDungeonEntrancePlacementConfigRows =
    varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
        {"RD_ENTRANCE_INFO_LIST_BEG"_h, &ReadRandomDungeonEntrancePlacementConfig_RD_ENTRANCE_INFO_LIST_BEG},
        {"RD_ENTRANCE_INFO"_h, &ReadRandomDungeonEntrancePlacementConfig_RD_ENTRANCE_INFO},
        {"RD_ENTRANCE_INFO_LIST_END"_h, &ReadRandomDungeonEntrancePlacementConfig_RD_ENTRANCE_INFO_LIST_END},
        {"RD_ENTRANCE_PROHIBIT_DATA_LIST_BEG"_h,
         &ReadRandomDungeonEntrancePlacementConfig_RD_ENTRANCE_PROHIBIT_DATA_LIST_BEG},
        {"RD_ENTRANCE_PROHIBIT_DATA"_h, &ReadRandomDungeonEntrancePlacementConfig_RD_ENTRANCE_PROHIBIT_DATA},
        {0, nullptr},
    }));
// Six rows stand behind this table: five tags and the terminator. The call runs in the compiler
// and sees the rows array as an object that is not const, so it can use the address and the length
// but not the contents. Sorting therefore belongs to the initializer of the rows and cannot be
// moved into this line. The array also has to be defined above, and must not become a temporary,
// because the table keeps referring to it.
constinit varo::TagDispatchTable kRandomDungeonEntrancePlacementConfigTable =
    varo::MakeSortedTagTable(kRandomDungeonEntrancePlacementConfigRows);
// Plain text of the tags, for the catalogue; dispatch itself needs only the hashes in the rows.
// Renaming a tag means changing the literal in its row and the one here. The compiler ties neither
// to the other, and the reader's name, which ends in the tag by convention, is a third place.
const char* const kRandomDungeonEntrancePlacementConfigTagNames[] = {
    "RD_ENTRANCE_INFO_LIST_BEG",          "RD_ENTRANCE_INFO",          "RD_ENTRANCE_INFO_LIST_END",
    "RD_ENTRANCE_PROHIBIT_DATA_LIST_BEG", "RD_ENTRANCE_PROHIBIT_DATA",
};
// Guards against changing one list only: a sixth tag added to the rows but not here would give 7
// against 5 + 1 = 6. Neither side reads an element, since std::size needs just the length of each
// array, so the check works at compile time although the rows are not const.
static_assert(std::size(kRandomDungeonEntrancePlacementConfigRows) ==
              std::size(kRandomDungeonEntrancePlacementConfigTagNames) + 1);
// Brings together the class name, the table, the tag texts and their number, here 5. It is a named
// object with static storage and not a temporary, so it stays valid after the registrar's
// constructor has returned, whatever that constructor keeps of it.
varo::TagCatalogueEntry kRandomDungeonEntrancePlacementConfigEntry{
    "vesk::GDSRandomDungeonEntrancePlacementConfig", &kRandomDungeonEntrancePlacementConfigTable,
    kRandomDungeonEntrancePlacementConfigTagNames, std::size(kRandomDungeonEntrancePlacementConfigTagNames)};
// Takes part in start-up only: no code here refers to it again. Removing it as an unused variable
// would leave the getter working but take the table out of the catalogue. It follows the entry
// because the entry has to be initialized first.
varo::TagCatalogueRegistrar kRandomDungeonEntrancePlacementConfigRegistrar{
    kRandomDungeonEntrancePlacementConfigEntry};

// vesk::GDSRandomDungeonEnvConfig

constinit std::array kRandomDungeonEnvConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"RD_VALUE_INFO"_h, &ReadRandomDungeonEnvConfig_RD_VALUE_INFO},
    {"RD_TBOX_DANGER_INFO"_h, &ReadRandomDungeonEnvConfig_RD_TBOX_DANGER_INFO},
    {"RD_FLOOR_TOPICS_INFO"_h, &ReadRandomDungeonEnvConfig_RD_FLOOR_TOPICS_INFO},
    {"RD_HAPPEN_FLR_BASE_DATA_LIST_BEG"_h, &ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_BASE_DATA_LIST_BEG},
    {"RD_HAPPEN_FLR_BASE_DATA"_h, &ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_BASE_DATA},
    {"RD_HAPPEN_FLR_BASE_DATA_LIST_END"_h, &ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_BASE_DATA_LIST_END},
    {"RD_HAPPEN_FLR_POW_ENEMY_DATA_LIST_BEG"_h,
     &ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_POW_ENEMY_DATA_LIST_BEG},
    {"RD_HAPPEN_FLR_POW_ENEMY_DATA"_h, &ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_POW_ENEMY_DATA},
    {"RD_HAPPEN_FLR_POW_ENEMY_DATA_LIST_END"_h,
     &ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_POW_ENEMY_DATA_LIST_END},
    {"RD_HAPPEN_FLR_EXTRA_ENEMY_DATA_LIST_BEG"_h,
     &ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_EXTRA_ENEMY_DATA_LIST_BEG},
    {"RD_HAPPEN_FLR_EXTRA_ENEMY_DATA"_h, &ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_EXTRA_ENEMY_DATA},
    {"RD_HAPPEN_FLR_EXTRA_ENEMY_DATA_LIST_END"_h,
     &ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_EXTRA_ENEMY_DATA_LIST_END},
    {"RD_REST_FLOOR_FLOOR_LIST_BEG"_h, &ReadRandomDungeonEnvConfig_RD_REST_FLOOR_FLOOR_LIST_BEG},
    {"RD_REST_FLOOR_FLOOR"_h, &ReadRandomDungeonEnvConfig_RD_REST_FLOOR_FLOOR},
    {"RD_REST_FLOOR_FLOOR_LIST_END"_h, &ReadRandomDungeonEnvConfig_RD_REST_FLOOR_FLOOR_LIST_END},
    {"RD_HAPPEN_FLR_BASE_INFO_LIST_BEG"_h, &ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_BASE_INFO_LIST_BEG},
    {"RD_HAPPEN_FLR_BASE_INFO"_h, &ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_BASE_INFO},
    {"RD_HAPPEN_FLR_BASE_INFO_LIST_END"_h, &ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_BASE_INFO_LIST_END},
    {"RD_HAPPEN_FLR_BASE_INFO_REF_DATA"_h, &ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_BASE_INFO_REF_DATA},
    {"RD_HAPPEN_FLR_POW_ENEMY_INFO_LIST_BEG"_h,
     &ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_POW_ENEMY_INFO_LIST_BEG},
    {"RD_HAPPEN_FLR_POW_ENEMY_INFO"_h, &ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_POW_ENEMY_INFO},
    {"RD_HAPPEN_FLR_POW_ENEMY_INFO_LIST_END"_h,
     &ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_POW_ENEMY_INFO_LIST_END},
    {"RD_HAPPEN_FLR_POW_ENEMY_INFO_REF_TYPE"_h,
     &ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_POW_ENEMY_INFO_REF_TYPE},
    {"RD_HAPPEN_FLR_POW_ENEMY_TYPE_LIST_BEG"_h,
     &ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_POW_ENEMY_TYPE_LIST_BEG},
    {"RD_HAPPEN_FLR_POW_ENEMY_TYPE"_h, &ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_POW_ENEMY_TYPE},
    {"RD_HAPPEN_FLR_POW_ENEMY_TYPE_LIST_END"_h,
     &ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_POW_ENEMY_TYPE_LIST_END},
    {"RD_HAPPEN_FLR_POW_ENEMY_TYPE_REF_DATA"_h,
     &ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_POW_ENEMY_TYPE_REF_DATA},
    {"RD_HAPPEN_FLR_EXTRA_ENEMY_INFO_LIST_BEG"_h,
     &ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_EXTRA_ENEMY_INFO_LIST_BEG},
    {"RD_HAPPEN_FLR_EXTRA_ENEMY_INFO"_h, &ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_EXTRA_ENEMY_INFO},
    {"RD_HAPPEN_FLR_EXTRA_ENEMY_INFO_LIST_END"_h,
     &ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_EXTRA_ENEMY_INFO_LIST_END},
    {"RD_HAPPEN_FLR_EXTRA_ENEMY_INFO_REF_TYPE"_h,
     &ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_EXTRA_ENEMY_INFO_REF_TYPE},
    {"RD_HAPPEN_FLR_EXTRA_ENEMY_TYPE_LIST_BEG"_h,
     &ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_EXTRA_ENEMY_TYPE_LIST_BEG},
    {"RD_HAPPEN_FLR_EXTRA_ENEMY_TYPE"_h, &ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_EXTRA_ENEMY_TYPE},
    {"RD_HAPPEN_FLR_EXTRA_ENEMY_TYPE_LIST_END"_h,
     &ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_EXTRA_ENEMY_TYPE_LIST_END},
    {"RD_HAPPEN_FLR_EXTRA_ENEMY_TYPE_REF_DATA"_h,
     &ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_EXTRA_ENEMY_TYPE_REF_DATA},
    {"RD_REST_FLOOR_INFO_LIST_BEG"_h, &ReadRandomDungeonEnvConfig_RD_REST_FLOOR_INFO_LIST_BEG},
    {"RD_REST_FLOOR_INFO"_h, &ReadRandomDungeonEnvConfig_RD_REST_FLOOR_INFO},
    {"RD_REST_FLOOR_INFO_LIST_END"_h, &ReadRandomDungeonEnvConfig_RD_REST_FLOOR_INFO_LIST_END},
    {"RD_REST_FLOOR_INFO_REF_FLOOR"_h, &ReadRandomDungeonEnvConfig_RD_REST_FLOOR_INFO_REF_FLOOR},
    {"RD_CURE_ST_MOMO_INFO_LIST_BEG"_h, &ReadRandomDungeonEnvConfig_RD_CURE_ST_MOMO_INFO_LIST_BEG},
    {"RD_CURE_ST_MOMO_INFO"_h, &ReadRandomDungeonEnvConfig_RD_CURE_ST_MOMO_INFO},
    {"RD_CURE_ST_MOMO_INFO_LIST_END"_h, &ReadRandomDungeonEnvConfig_RD_CURE_ST_MOMO_INFO_LIST_END},
    {"RD_DANGER_LV_ENV_INFO_LIST_BEG"_h, &ReadRandomDungeonEnvConfig_RD_DANGER_LV_ENV_INFO_LIST_BEG},
    {"RD_DANGER_LV_ENV_INFO"_h, &ReadRandomDungeonEnvConfig_RD_DANGER_LV_ENV_INFO},
    {"RD_DANGER_LV_ENV_INFO_LIST_END"_h, &ReadRandomDungeonEnvConfig_RD_DANGER_LV_ENV_INFO_LIST_END},
    {"RD_NPC_ORB_REQ_NUM_INFO_LIST_BEG"_h, &ReadRandomDungeonEnvConfig_RD_NPC_ORB_REQ_NUM_INFO_LIST_BEG},
    {"RD_NPC_ORB_REQ_NUM_INFO"_h, &ReadRandomDungeonEnvConfig_RD_NPC_ORB_REQ_NUM_INFO},
    {"RD_NPC_ORB_REQ_NUM_INFO_LIST_END"_h, &ReadRandomDungeonEnvConfig_RD_NPC_ORB_REQ_NUM_INFO_LIST_END},
    {"RD_TOTAL_ORB_TBOX_INFO_LIST_BEG"_h, &ReadRandomDungeonEnvConfig_RD_TOTAL_ORB_TBOX_INFO_LIST_BEG},
    {"RD_TOTAL_ORB_TBOX_INFO"_h, &ReadRandomDungeonEnvConfig_RD_TOTAL_ORB_TBOX_INFO},
    {"RD_TOTAL_ORB_TBOX_INFO_REF_ITEM"_h, &ReadRandomDungeonEnvConfig_RD_TOTAL_ORB_TBOX_INFO_REF_ITEM},
    {"RD_TOTAL_ORB_TBOX_ITEM_LIST_BEG"_h, &ReadRandomDungeonEnvConfig_RD_TOTAL_ORB_TBOX_ITEM_LIST_BEG},
    {"RD_TOTAL_ORB_TBOX_ITEM"_h, &ReadRandomDungeonEnvConfig_RD_TOTAL_ORB_TBOX_ITEM},
    {"RD_MAP_TYPE_RND_RATE_INFO_LIST_BEG"_h, &ReadRandomDungeonEnvConfig_RD_MAP_TYPE_RND_RATE_INFO_LIST_BEG},
    {"RD_MAP_TYPE_RND_RATE_INFO"_h, &ReadRandomDungeonEnvConfig_RD_MAP_TYPE_RND_RATE_INFO},
    {"RD_MAP_TYPE_RND_RATE_INFO_REF_RATE"_h, &ReadRandomDungeonEnvConfig_RD_MAP_TYPE_RND_RATE_INFO_REF_RATE},
    {"RD_MAP_TYPE_RND_RATE_RATE_LIST_BEG"_h, &ReadRandomDungeonEnvConfig_RD_MAP_TYPE_RND_RATE_RATE_LIST_BEG},
    {"RD_MAP_TYPE_RND_RATE_RATE"_h, &ReadRandomDungeonEnvConfig_RD_MAP_TYPE_RND_RATE_RATE},
    {"RD_BOSS_FLOOR_FLOOR_LIST_BEG"_h, &ReadRandomDungeonEnvConfig_RD_BOSS_FLOOR_FLOOR_LIST_BEG},
    {"RD_BOSS_FLOOR_FLOOR"_h, &ReadRandomDungeonEnvConfig_RD_BOSS_FLOOR_FLOOR},
    {"RD_BOSS_FLOOR_FLOOR_LIST_END"_h, &ReadRandomDungeonEnvConfig_RD_BOSS_FLOOR_FLOOR_LIST_END},
    {"RD_BOSS_FLOOR_INFO_LIST_BEG"_h, &ReadRandomDungeonEnvConfig_RD_BOSS_FLOOR_INFO_LIST_BEG},
    {"RD_BOSS_FLOOR_INFO"_h, &ReadRandomDungeonEnvConfig_RD_BOSS_FLOOR_INFO},
    {"RD_BOSS_FLOOR_INFO_LIST_END"_h, &ReadRandomDungeonEnvConfig_RD_BOSS_FLOOR_INFO_LIST_END},
    {"RD_BOSS_FLOOR_INFO_REF_FLOOR"_h, &ReadRandomDungeonEnvConfig_RD_BOSS_FLOOR_INFO_REF_FLOOR},
    {"RD_TUTORIAL_FLOOR_FLOOR_LIST_BEG"_h, &ReadRandomDungeonEnvConfig_RD_TUTORIAL_FLOOR_FLOOR_LIST_BEG},
    {"RD_TUTORIAL_FLOOR_FLOOR"_h, &ReadRandomDungeonEnvConfig_RD_TUTORIAL_FLOOR_FLOOR},
    {"RD_TUTORIAL_FLOOR_FLOOR_LIST_END"_h, &ReadRandomDungeonEnvConfig_RD_TUTORIAL_FLOOR_FLOOR_LIST_END},
    {"RD_TUTORIAL_FLOOR_INFO_LIST_BEG"_h, &ReadRandomDungeonEnvConfig_RD_TUTORIAL_FLOOR_INFO_LIST_BEG},
    {"RD_TUTORIAL_FLOOR_INFO"_h, &ReadRandomDungeonEnvConfig_RD_TUTORIAL_FLOOR_INFO},
    {"RD_TUTORIAL_FLOOR_INFO_LIST_END"_h, &ReadRandomDungeonEnvConfig_RD_TUTORIAL_FLOOR_INFO_LIST_END},
    {"RD_TUTORIAL_FLOOR_INFO_REF_FLOOR"_h, &ReadRandomDungeonEnvConfig_RD_TUTORIAL_FLOOR_INFO_REF_FLOOR},
    {"RD_VUDORARI_FLOOR_FLOOR_LIST_BEG"_h, &ReadRandomDungeonEnvConfig_RD_VUDORARI_FLOOR_FLOOR_LIST_BEG},
    {"RD_VUDORARI_FLOOR_FLOOR"_h, &ReadRandomDungeonEnvConfig_RD_VUDORARI_FLOOR_FLOOR},
    {"RD_VUDORARI_FLOOR_FLOOR_LIST_END"_h, &ReadRandomDungeonEnvConfig_RD_VUDORARI_FLOOR_FLOOR_LIST_END},
    {"RD_VUDORARI_FLOOR_INFO_LIST_BEG"_h, &ReadRandomDungeonEnvConfig_RD_VUDORARI_FLOOR_INFO_LIST_BEG},
    {"RD_VUDORARI_FLOOR_INFO"_h, &ReadRandomDungeonEnvConfig_RD_VUDORARI_FLOOR_INFO},
    {"RD_VUDORARI_FLOOR_INFO_LIST_END"_h, &ReadRandomDungeonEnvConfig_RD_VUDORARI_FLOOR_INFO_LIST_END},
    {"RD_VUDORARI_FLOOR_INFO_REF_FLOOR"_h, &ReadRandomDungeonEnvConfig_RD_VUDORARI_FLOOR_INFO_REF_FLOOR},
    {0, nullptr},
}));
// 79 tags, by far the largest table in this file. Hashing and sorting happen in the compiler, so
// the size adds no work at start-up, and a new row may go next to its relatives instead of at a
// place given by its hash. Each row binds a tag to a reader by pointer alone: two readers swapped
// between rows would still compile, since all of them fit the same row type. Compare the end of
// the reader's name with the tag when editing.
constinit varo::TagDispatchTable kRandomDungeonEnvConfigTable =
    varo::MakeSortedTagTable(kRandomDungeonEnvConfigRows);
// The list is not made of regular groups of three. RD_VALUE_INFO, RD_TBOX_DANGER_INFO and
// RD_FLOOR_TOPICS_INFO stand alone, without LIST_BEG or LIST_END tags, and several groups have a
// fourth tag with _REF_ in it, such as RD_HAPPEN_FLR_BASE_INFO_REF_DATA. The doubled word in
// RD_REST_FLOOR_FLOOR and its BOSS, TUTORIAL and VUDORARI counterparts is part of the tag:
// RD_REST_FLOOR_INFO and RD_REST_FLOOR_FLOOR are two different items with separate readers.
const char* const kRandomDungeonEnvConfigTagNames[] = {
    "RD_VALUE_INFO",
    "RD_TBOX_DANGER_INFO",
    "RD_FLOOR_TOPICS_INFO",
    "RD_HAPPEN_FLR_BASE_DATA_LIST_BEG",
    "RD_HAPPEN_FLR_BASE_DATA",
    "RD_HAPPEN_FLR_BASE_DATA_LIST_END",
    "RD_HAPPEN_FLR_POW_ENEMY_DATA_LIST_BEG",
    "RD_HAPPEN_FLR_POW_ENEMY_DATA",
    "RD_HAPPEN_FLR_POW_ENEMY_DATA_LIST_END",
    "RD_HAPPEN_FLR_EXTRA_ENEMY_DATA_LIST_BEG",
    "RD_HAPPEN_FLR_EXTRA_ENEMY_DATA",
    "RD_HAPPEN_FLR_EXTRA_ENEMY_DATA_LIST_END",
    "RD_REST_FLOOR_FLOOR_LIST_BEG",
    "RD_REST_FLOOR_FLOOR",
    "RD_REST_FLOOR_FLOOR_LIST_END",
    "RD_HAPPEN_FLR_BASE_INFO_LIST_BEG",
    "RD_HAPPEN_FLR_BASE_INFO",
    "RD_HAPPEN_FLR_BASE_INFO_LIST_END",
    "RD_HAPPEN_FLR_BASE_INFO_REF_DATA",
    "RD_HAPPEN_FLR_POW_ENEMY_INFO_LIST_BEG",
    "RD_HAPPEN_FLR_POW_ENEMY_INFO",
    "RD_HAPPEN_FLR_POW_ENEMY_INFO_LIST_END",
    "RD_HAPPEN_FLR_POW_ENEMY_INFO_REF_TYPE",
    "RD_HAPPEN_FLR_POW_ENEMY_TYPE_LIST_BEG",
    "RD_HAPPEN_FLR_POW_ENEMY_TYPE",
    "RD_HAPPEN_FLR_POW_ENEMY_TYPE_LIST_END",
    "RD_HAPPEN_FLR_POW_ENEMY_TYPE_REF_DATA",
    "RD_HAPPEN_FLR_EXTRA_ENEMY_INFO_LIST_BEG",
    "RD_HAPPEN_FLR_EXTRA_ENEMY_INFO",
    "RD_HAPPEN_FLR_EXTRA_ENEMY_INFO_LIST_END",
    "RD_HAPPEN_FLR_EXTRA_ENEMY_INFO_REF_TYPE",
    "RD_HAPPEN_FLR_EXTRA_ENEMY_TYPE_LIST_BEG",
    "RD_HAPPEN_FLR_EXTRA_ENEMY_TYPE",
    "RD_HAPPEN_FLR_EXTRA_ENEMY_TYPE_LIST_END",
    "RD_HAPPEN_FLR_EXTRA_ENEMY_TYPE_REF_DATA",
    "RD_REST_FLOOR_INFO_LIST_BEG",
    "RD_REST_FLOOR_INFO",
    "RD_REST_FLOOR_INFO_LIST_END",
    "RD_REST_FLOOR_INFO_REF_FLOOR",
    "RD_CURE_ST_MOMO_INFO_LIST_BEG",
    "RD_CURE_ST_MOMO_INFO",
    "RD_CURE_ST_MOMO_INFO_LIST_END",
    "RD_DANGER_LV_ENV_INFO_LIST_BEG",
    "RD_DANGER_LV_ENV_INFO",
    "RD_DANGER_LV_ENV_INFO_LIST_END",
    "RD_NPC_ORB_REQ_NUM_INFO_LIST_BEG",
    "RD_NPC_ORB_REQ_NUM_INFO",
    "RD_NPC_ORB_REQ_NUM_INFO_LIST_END",
    "RD_TOTAL_ORB_TBOX_INFO_LIST_BEG",
    "RD_TOTAL_ORB_TBOX_INFO",
    "RD_TOTAL_ORB_TBOX_INFO_REF_ITEM",
    "RD_TOTAL_ORB_TBOX_ITEM_LIST_BEG",
    "RD_TOTAL_ORB_TBOX_ITEM",
    "RD_MAP_TYPE_RND_RATE_INFO_LIST_BEG",
    "RD_MAP_TYPE_RND_RATE_INFO",
    "RD_MAP_TYPE_RND_RATE_INFO_REF_RATE",
    "RD_MAP_TYPE_RND_RATE_RATE_LIST_BEG",
    "RD_MAP_TYPE_RND_RATE_RATE",
    "RD_BOSS_FLOOR_FLOOR_LIST_BEG",
    "RD_BOSS_FLOOR_FLOOR",
    "RD_BOSS_FLOOR_FLOOR_LIST_END",
    "RD_BOSS_FLOOR_INFO_LIST_BEG",
    "RD_BOSS_FLOOR_INFO",
    "RD_BOSS_FLOOR_INFO_LIST_END",
    "RD_BOSS_FLOOR_INFO_REF_FLOOR",
    "RD_TUTORIAL_FLOOR_FLOOR_LIST_BEG",
    "RD_TUTORIAL_FLOOR_FLOOR",
    "RD_TUTORIAL_FLOOR_FLOOR_LIST_END",
    "RD_TUTORIAL_FLOOR_INFO_LIST_BEG",
    "RD_TUTORIAL_FLOOR_INFO",
    "RD_TUTORIAL_FLOOR_INFO_LIST_END",
    "RD_TUTORIAL_FLOOR_INFO_REF_FLOOR",
    "RD_VUDORARI_FLOOR_FLOOR_LIST_BEG",
    "RD_VUDORARI_FLOOR_FLOOR",
    "RD_VUDORARI_FLOOR_FLOOR_LIST_END",
    "RD_VUDORARI_FLOOR_INFO_LIST_BEG",
    "RD_VUDORARI_FLOOR_INFO",
    "RD_VUDORARI_FLOOR_INFO_LIST_END",
    "RD_VUDORARI_FLOOR_INFO_REF_FLOOR",
};
// 80 rows against 79 names. In lists this long a missing line is hard to see: with one name
// dropped the right side is 78 + 1 = 79 and the build stops. A name replaced by a second copy of
// its neighbour keeps the count, so that case has to be found by reading.
static_assert(std::size(kRandomDungeonEnvConfigRows) == std::size(kRandomDungeonEnvConfigTagNames) + 1);
// The count is computed from the array, so a tag added above reaches the catalogue without a
// number being edited here. The terminator is not part of it: the catalogue is told 79 names,
// although there are 80 rows.
varo::TagCatalogueEntry kRandomDungeonEnvConfigEntry{
    "vesk::GDSRandomDungeonEnvConfig", &kRandomDungeonEnvConfigTable, kRandomDungeonEnvConfigTagNames,
    std::size(kRandomDungeonEnvConfigTagNames)};
// When this runs, the entry just above is initialized and the table has been complete since before
// any constructor ran, so nothing half-built can be listed.
varo::TagCatalogueRegistrar kRandomDungeonEnvConfigRegistrar{kRandomDungeonEnvConfigEntry};

// vesk::GDSRDMapLayoutConfig

constinit std::array kRDMapLayoutConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"RD_MAP_LAYOUT_INFO_LIST_BEG"_h, &ReadRDMapLayoutConfig_RD_MAP_LAYOUT_INFO_LIST_BEG},
    {"RD_MAP_LAYOUT_INFO"_h, &ReadRDMapLayoutConfig_RD_MAP_LAYOUT_INFO},
    {"RD_MAP_LAYOUT_INFO_LIST_END"_h, &ReadRDMapLayoutConfig_RD_MAP_LAYOUT_INFO_LIST_END},
    {"RD_MAP_LAYOUT_INFO_LAYOUT_LIST_BEG"_h, &ReadRDMapLayoutConfig_RD_MAP_LAYOUT_INFO_LAYOUT_LIST_BEG},
    {"RD_MAP_LAYOUT_INFO_LAYOUT"_h, &ReadRDMapLayoutConfig_RD_MAP_LAYOUT_INFO_LAYOUT},
    {"RD_MAP_LAYOUT_INFO_LAYOUT_LIST_END"_h, &ReadRDMapLayoutConfig_RD_MAP_LAYOUT_INFO_LAYOUT_LIST_END},
    {"RD_MAP_LAYOUT_SP_INFO_LIST_BEG"_h, &ReadRDMapLayoutConfig_RD_MAP_LAYOUT_SP_INFO_LIST_BEG},
    {"RD_MAP_LAYOUT_SP_INFO"_h, &ReadRDMapLayoutConfig_RD_MAP_LAYOUT_SP_INFO},
    {"RD_MAP_LAYOUT_SP_INFO_LIST_END"_h, &ReadRDMapLayoutConfig_RD_MAP_LAYOUT_SP_INFO_LIST_END},
    {"RD_MAP_LAYOUT_SP_INFO_LAYOUT_LIST_BEG"_h, &ReadRDMapLayoutConfig_RD_MAP_LAYOUT_SP_INFO_LAYOUT_LIST_BEG},
    {"RD_MAP_LAYOUT_SP_INFO_LAYOUT"_h, &ReadRDMapLayoutConfig_RD_MAP_LAYOUT_SP_INFO_LAYOUT},
    {"RD_MAP_LAYOUT_SP_INFO_LAYOUT_LIST_END"_h, &ReadRDMapLayoutConfig_RD_MAP_LAYOUT_SP_INFO_LAYOUT_LIST_END},
    {0, nullptr},
}));
// The second half of the rows mirrors the first with SP_ put in: RD_MAP_LAYOUT_INFO_LAYOUT and
// RD_MAP_LAYOUT_SP_INFO_LAYOUT are separate keys with separate readers. When a row of one half is
// copied to the other, both the literal and the reader have to get the SP_, or the tag would be
// sent to the reader of the other half.
constinit varo::TagDispatchTable kRDMapLayoutConfigTable = varo::MakeSortedTagTable(kRDMapLayoutConfigRows);
// Two names share a line here, so one group of LIST_BEG, item and LIST_END runs over into the next
// line. Read along the lines, not down the columns, when comparing with the rows.
const char* const kRDMapLayoutConfigTagNames[] = {
    "RD_MAP_LAYOUT_INFO_LIST_BEG",    "RD_MAP_LAYOUT_INFO",
    "RD_MAP_LAYOUT_INFO_LIST_END",    "RD_MAP_LAYOUT_INFO_LAYOUT_LIST_BEG",
    "RD_MAP_LAYOUT_INFO_LAYOUT",      "RD_MAP_LAYOUT_INFO_LAYOUT_LIST_END",
    "RD_MAP_LAYOUT_SP_INFO_LIST_BEG", "RD_MAP_LAYOUT_SP_INFO",
    "RD_MAP_LAYOUT_SP_INFO_LIST_END", "RD_MAP_LAYOUT_SP_INFO_LAYOUT_LIST_BEG",
    "RD_MAP_LAYOUT_SP_INFO_LAYOUT",   "RD_MAP_LAYOUT_SP_INFO_LAYOUT_LIST_END",
};
// Four groups of three tags make 12 names, and the terminator makes 13 rows. A new group raises
// both sides by three, to 16 == 15 + 1.
static_assert(std::size(kRDMapLayoutConfigRows) == std::size(kRDMapLayoutConfigTagNames) + 1);
// The class name is written GDSRDMapLayoutConfig, with RD where the other dungeon classes of this
// file write RandomDungeon. The key has to follow the class, so a search of the catalogue for
// RandomDungeon does not find this table.
varo::TagCatalogueEntry kRDMapLayoutConfigEntry{"vesk::GDSRDMapLayoutConfig", &kRDMapLayoutConfigTable,
                                                kRDMapLayoutConfigTagNames,
                                                std::size(kRDMapLayoutConfigTagNames)};
varo::TagCatalogueRegistrar kRDMapLayoutConfigRegistrar{kRDMapLayoutConfigEntry};

// vesk::GDSRandomDungeonOrbMission

constinit std::array kRandomDungeonOrbMissionRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"RD_ORB_MISSION_INFO_LIST_BEG"_h, &ReadRandomDungeonOrbMission_RD_ORB_MISSION_INFO_LIST_BEG},
    {"RD_ORB_MISSION_INFO"_h, &ReadRandomDungeonOrbMission_RD_ORB_MISSION_INFO},
    {"RD_ORB_MISSION_INFO_LIST_END"_h, &ReadRandomDungeonOrbMission_RD_ORB_MISSION_INFO_LIST_END},
    {"RD_ORB_MISSION_RATE_INFO_LIST_BEG"_h, &ReadRandomDungeonOrbMission_RD_ORB_MISSION_RATE_INFO_LIST_BEG},
    {"RD_ORB_MISSION_RATE_INFO"_h, &ReadRandomDungeonOrbMission_RD_ORB_MISSION_RATE_INFO},
    {"RD_ORB_MISSION_RATE_INFO_LIST_END"_h, &ReadRandomDungeonOrbMission_RD_ORB_MISSION_RATE_INFO_LIST_END},
    {0, nullptr},
}));
// Tags with ORB in them also stand in the Env table, such as RD_NPC_ORB_REQ_NUM_INFO and
// RD_TOTAL_ORB_TBOX_INFO. Only the RD_ORB_MISSION_ tags are bound here, so a new tag goes to the
// table of the class that reads it, not to the one whose name looks closest.
constinit varo::TagDispatchTable kRandomDungeonOrbMissionTable =
    varo::MakeSortedTagTable(kRandomDungeonOrbMissionRows);
// The second line repeats the first with RATE_ put in before INFO. Both sets are needed in full,
// because the catalogue gets whole tags and not a prefix with endings.
const char* const kRandomDungeonOrbMissionTagNames[] = {
    "RD_ORB_MISSION_INFO_LIST_BEG",      "RD_ORB_MISSION_INFO",      "RD_ORB_MISSION_INFO_LIST_END",
    "RD_ORB_MISSION_RATE_INFO_LIST_BEG", "RD_ORB_MISSION_RATE_INFO", "RD_ORB_MISSION_RATE_INFO_LIST_END",
};
// Two groups of three and the terminator: 7 == 6 + 1. kRandomMapConfigRows has the same length, so
// a mix-up of the identifiers of these two blocks would get past the assert.
static_assert(std::size(kRandomDungeonOrbMissionRows) == std::size(kRandomDungeonOrbMissionTagNames) + 1);
// The key has no Config ending, although the header the readers are declared in is named
// random_dungeon_orb_mission_config.h. The getter leaves the ending out too.
varo::TagCatalogueEntry kRandomDungeonOrbMissionEntry{
    "vesk::GDSRandomDungeonOrbMission", &kRandomDungeonOrbMissionTable, kRandomDungeonOrbMissionTagNames,
    std::size(kRandomDungeonOrbMissionTagNames)};
varo::TagCatalogueRegistrar kRandomDungeonOrbMissionRegistrar{kRandomDungeonOrbMissionEntry};

// vesk::GDSRandomDungeonPlacementNumConfig

constinit std::array kRandomDungeonPlacementNumConfigRows = varo::SortTagRows(std::to_array<
                                                                              varo::TagDispatchRow>({
    {"RD_OBJ_NUM_ENEMY_INFO_LIST_BEG"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_ENEMY_INFO_LIST_BEG},
    {"RD_OBJ_NUM_ENEMY_INFO"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_ENEMY_INFO},
    {"RD_OBJ_NUM_ENEMY_INFO_LIST_END"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_ENEMY_INFO_LIST_END},
    {"RD_OBJ_NUM_GIMMICK_ENEMY_INFO_LIST_BEG"_h,
     &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_GIMMICK_ENEMY_INFO_LIST_BEG},
    {"RD_OBJ_NUM_GIMMICK_ENEMY_INFO"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_GIMMICK_ENEMY_INFO},
    {"RD_OBJ_NUM_GIMMICK_ENEMY_INFO_LIST_END"_h,
     &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_GIMMICK_ENEMY_INFO_LIST_END},
    {"RD_OBJ_NUM_TBOX_INFO_LIST_BEG"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_TBOX_INFO_LIST_BEG},
    {"RD_OBJ_NUM_TBOX_INFO"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_TBOX_INFO},
    {"RD_OBJ_NUM_TBOX_INFO_LIST_END"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_TBOX_INFO_LIST_END},
    {"RD_OBJ_NUM_NPC_INFO_LIST_BEG"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_NPC_INFO_LIST_BEG},
    {"RD_OBJ_NUM_NPC_INFO"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_NPC_INFO},
    {"RD_OBJ_NUM_NPC_INFO_LIST_END"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_NPC_INFO_LIST_END},
    {"RD_OBJ_NUM_HEAL_STATUE_INFO_LIST_BEG"_h,
     &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_HEAL_STATUE_INFO_LIST_BEG},
    {"RD_OBJ_NUM_HEAL_STATUE_INFO"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_HEAL_STATUE_INFO},
    {"RD_OBJ_NUM_HEAL_STATUE_INFO_LIST_END"_h,
     &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_HEAL_STATUE_INFO_LIST_END},
    {"RD_OBJ_NUM_HAVE_POINT_INFO_LIST_BEG"_h,
     &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_HAVE_POINT_INFO_LIST_BEG},
    {"RD_OBJ_NUM_HAVE_POINT_INFO"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_HAVE_POINT_INFO},
    {"RD_OBJ_NUM_HAVE_POINT_INFO_LIST_END"_h,
     &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_HAVE_POINT_INFO_LIST_END},
    {"RD_OBJ_NUM_BREAK_OBJ_INFO_LIST_BEG"_h,
     &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_BREAK_OBJ_INFO_LIST_BEG},
    {"RD_OBJ_NUM_BREAK_OBJ_INFO"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_BREAK_OBJ_INFO},
    {"RD_OBJ_NUM_BREAK_OBJ_INFO_LIST_END"_h,
     &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_BREAK_OBJ_INFO_LIST_END},
    {"RD_OBJ_NUM_ROOM_INFO_LIST_BEG"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_ROOM_INFO_LIST_BEG},
    {"RD_OBJ_NUM_ROOM_INFO"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_ROOM_INFO},
    {"RD_OBJ_NUM_ROOM_INFO_LIST_END"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_ROOM_INFO_LIST_END},
    {"RD_OBJ_NUM_LOCK_TBOX_INFO_LIST_BEG"_h,
     &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_LOCK_TBOX_INFO_LIST_BEG},
    {"RD_OBJ_NUM_LOCK_TBOX_INFO"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_LOCK_TBOX_INFO},
    {"RD_OBJ_NUM_LOCK_TBOX_INFO_LIST_END"_h,
     &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_LOCK_TBOX_INFO_LIST_END},
    {"RD_OBJ_NUM_ENEMY_DATA_LIST_BEG"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_ENEMY_DATA_LIST_BEG},
    {"RD_OBJ_NUM_ENEMY_DATA"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_ENEMY_DATA},
    {"RD_OBJ_NUM_ENEMY_DATA_LIST_END"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_ENEMY_DATA_LIST_END},
    {"RD_OBJ_NUM_ENEMY_DATA_REF_INFO"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_ENEMY_DATA_REF_INFO},
    {"RD_OBJ_NUM_GIMMICK_ENEMY_DATA_LIST_BEG"_h,
     &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_GIMMICK_ENEMY_DATA_LIST_BEG},
    {"RD_OBJ_NUM_GIMMICK_ENEMY_DATA"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_GIMMICK_ENEMY_DATA},
    {"RD_OBJ_NUM_GIMMICK_ENEMY_DATA_LIST_END"_h,
     &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_GIMMICK_ENEMY_DATA_LIST_END},
    {"RD_OBJ_NUM_GIMMICK_ENEMY_DATA_REF_INFO"_h,
     &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_GIMMICK_ENEMY_DATA_REF_INFO},
    {"RD_OBJ_NUM_TBOX_DATA_LIST_BEG"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_TBOX_DATA_LIST_BEG},
    {"RD_OBJ_NUM_TBOX_DATA"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_TBOX_DATA},
    {"RD_OBJ_NUM_TBOX_DATA_LIST_END"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_TBOX_DATA_LIST_END},
    {"RD_OBJ_NUM_TBOX_DATA_REF_INFO"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_TBOX_DATA_REF_INFO},
    {"RD_OBJ_NUM_NPC_DATA_LIST_BEG"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_NPC_DATA_LIST_BEG},
    {"RD_OBJ_NUM_NPC_DATA"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_NPC_DATA},
    {"RD_OBJ_NUM_NPC_DATA_LIST_END"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_NPC_DATA_LIST_END},
    {"RD_OBJ_NUM_NPC_DATA_REF_INFO"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_NPC_DATA_REF_INFO},
    {"RD_OBJ_NUM_HEAL_STATUE_DATA_LIST_BEG"_h,
     &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_HEAL_STATUE_DATA_LIST_BEG},
    {"RD_OBJ_NUM_HEAL_STATUE_DATA"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_HEAL_STATUE_DATA},
    {"RD_OBJ_NUM_HEAL_STATUE_DATA_LIST_END"_h,
     &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_HEAL_STATUE_DATA_LIST_END},
    {"RD_OBJ_NUM_HEAL_STATUE_DATA_REF_INFO"_h,
     &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_HEAL_STATUE_DATA_REF_INFO},
    {"RD_OBJ_NUM_HAVE_POINT_DATA_LIST_BEG"_h,
     &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_HAVE_POINT_DATA_LIST_BEG},
    {"RD_OBJ_NUM_HAVE_POINT_DATA"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_HAVE_POINT_DATA},
    {"RD_OBJ_NUM_HAVE_POINT_DATA_LIST_END"_h,
     &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_HAVE_POINT_DATA_LIST_END},
    {"RD_OBJ_NUM_HAVE_POINT_DATA_REF_INFO"_h,
     &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_HAVE_POINT_DATA_REF_INFO},
    {"RD_OBJ_NUM_BREAK_OBJ_DATA_LIST_BEG"_h,
     &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_BREAK_OBJ_DATA_LIST_BEG},
    {"RD_OBJ_NUM_BREAK_OBJ_DATA"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_BREAK_OBJ_DATA},
    {"RD_OBJ_NUM_BREAK_OBJ_DATA_LIST_END"_h,
     &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_BREAK_OBJ_DATA_LIST_END},
    {"RD_OBJ_NUM_BREAK_OBJ_DATA_REF_INFO"_h,
     &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_BREAK_OBJ_DATA_REF_INFO},
    {"RD_OBJ_NUM_ROOM_DATA_LIST_BEG"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_ROOM_DATA_LIST_BEG},
    {"RD_OBJ_NUM_ROOM_DATA"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_ROOM_DATA},
    {"RD_OBJ_NUM_ROOM_DATA_LIST_END"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_ROOM_DATA_LIST_END},
    {"RD_OBJ_NUM_ROOM_DATA_REF_INFO"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_ROOM_DATA_REF_INFO},
    {"RD_OBJ_NUM_LOCK_TBOX_DATA_LIST_BEG"_h,
     &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_LOCK_TBOX_DATA_LIST_BEG},
    {"RD_OBJ_NUM_LOCK_TBOX_DATA"_h, &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_LOCK_TBOX_DATA},
    {"RD_OBJ_NUM_LOCK_TBOX_DATA_LIST_END"_h,
     &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_LOCK_TBOX_DATA_LIST_END},
    {"RD_OBJ_NUM_LOCK_TBOX_DATA_REF_INFO"_h,
     &ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_LOCK_TBOX_DATA_REF_INFO},
    {0, nullptr},
}));
// The rows follow one pattern for nine kinds: ENEMY, GIMMICK_ENEMY, TBOX, NPC, HEAL_STATUE,
// HAVE_POINT, BREAK_OBJ, ROOM and LOCK_TBOX. Each kind has three INFO tags (LIST_BEG, item,
// LIST_END) and four DATA tags, the fourth being DATA_REF_INFO. A new kind thus needs seven
// readers and seven rows. The grouping is lost in the sorted array, so it serves the reader of the
// source and not the lookup.
constinit varo::TagDispatchTable kRandomDungeonPlacementNumConfigTable =
    varo::MakeSortedTagTable(kRandomDungeonPlacementNumConfigRows);
// All INFO groups come first and then all DATA groups, with the kinds in the same order in both
// halves. To check one kind, look in both halves: NPC has three names in the first and four in the
// second. TBOX and LOCK_TBOX, like ENEMY and GIMMICK_ENEMY, differ only by a word in the middle of
// the tag and are easily mistaken for each other.
const char* const kRandomDungeonPlacementNumConfigTagNames[] = {
    "RD_OBJ_NUM_ENEMY_INFO_LIST_BEG",
    "RD_OBJ_NUM_ENEMY_INFO",
    "RD_OBJ_NUM_ENEMY_INFO_LIST_END",
    "RD_OBJ_NUM_GIMMICK_ENEMY_INFO_LIST_BEG",
    "RD_OBJ_NUM_GIMMICK_ENEMY_INFO",
    "RD_OBJ_NUM_GIMMICK_ENEMY_INFO_LIST_END",
    "RD_OBJ_NUM_TBOX_INFO_LIST_BEG",
    "RD_OBJ_NUM_TBOX_INFO",
    "RD_OBJ_NUM_TBOX_INFO_LIST_END",
    "RD_OBJ_NUM_NPC_INFO_LIST_BEG",
    "RD_OBJ_NUM_NPC_INFO",
    "RD_OBJ_NUM_NPC_INFO_LIST_END",
    "RD_OBJ_NUM_HEAL_STATUE_INFO_LIST_BEG",
    "RD_OBJ_NUM_HEAL_STATUE_INFO",
    "RD_OBJ_NUM_HEAL_STATUE_INFO_LIST_END",
    "RD_OBJ_NUM_HAVE_POINT_INFO_LIST_BEG",
    "RD_OBJ_NUM_HAVE_POINT_INFO",
    "RD_OBJ_NUM_HAVE_POINT_INFO_LIST_END",
    "RD_OBJ_NUM_BREAK_OBJ_INFO_LIST_BEG",
    "RD_OBJ_NUM_BREAK_OBJ_INFO",
    "RD_OBJ_NUM_BREAK_OBJ_INFO_LIST_END",
    "RD_OBJ_NUM_ROOM_INFO_LIST_BEG",
    "RD_OBJ_NUM_ROOM_INFO",
    "RD_OBJ_NUM_ROOM_INFO_LIST_END",
    "RD_OBJ_NUM_LOCK_TBOX_INFO_LIST_BEG",
    "RD_OBJ_NUM_LOCK_TBOX_INFO",
    "RD_OBJ_NUM_LOCK_TBOX_INFO_LIST_END",
    "RD_OBJ_NUM_ENEMY_DATA_LIST_BEG",
    "RD_OBJ_NUM_ENEMY_DATA",
    "RD_OBJ_NUM_ENEMY_DATA_LIST_END",
    "RD_OBJ_NUM_ENEMY_DATA_REF_INFO",
    "RD_OBJ_NUM_GIMMICK_ENEMY_DATA_LIST_BEG",
    "RD_OBJ_NUM_GIMMICK_ENEMY_DATA",
    "RD_OBJ_NUM_GIMMICK_ENEMY_DATA_LIST_END",
    "RD_OBJ_NUM_GIMMICK_ENEMY_DATA_REF_INFO",
    "RD_OBJ_NUM_TBOX_DATA_LIST_BEG",
    "RD_OBJ_NUM_TBOX_DATA",
    "RD_OBJ_NUM_TBOX_DATA_LIST_END",
    "RD_OBJ_NUM_TBOX_DATA_REF_INFO",
    "RD_OBJ_NUM_NPC_DATA_LIST_BEG",
    "RD_OBJ_NUM_NPC_DATA",
    "RD_OBJ_NUM_NPC_DATA_LIST_END",
    "RD_OBJ_NUM_NPC_DATA_REF_INFO",
    "RD_OBJ_NUM_HEAL_STATUE_DATA_LIST_BEG",
    "RD_OBJ_NUM_HEAL_STATUE_DATA",
    "RD_OBJ_NUM_HEAL_STATUE_DATA_LIST_END",
    "RD_OBJ_NUM_HEAL_STATUE_DATA_REF_INFO",
    "RD_OBJ_NUM_HAVE_POINT_DATA_LIST_BEG",
    "RD_OBJ_NUM_HAVE_POINT_DATA",
    "RD_OBJ_NUM_HAVE_POINT_DATA_LIST_END",
    "RD_OBJ_NUM_HAVE_POINT_DATA_REF_INFO",
    "RD_OBJ_NUM_BREAK_OBJ_DATA_LIST_BEG",
    "RD_OBJ_NUM_BREAK_OBJ_DATA",
    "RD_OBJ_NUM_BREAK_OBJ_DATA_LIST_END",
    "RD_OBJ_NUM_BREAK_OBJ_DATA_REF_INFO",
    "RD_OBJ_NUM_ROOM_DATA_LIST_BEG",
    "RD_OBJ_NUM_ROOM_DATA",
    "RD_OBJ_NUM_ROOM_DATA_LIST_END",
    "RD_OBJ_NUM_ROOM_DATA_REF_INFO",
    "RD_OBJ_NUM_LOCK_TBOX_DATA_LIST_BEG",
    "RD_OBJ_NUM_LOCK_TBOX_DATA",
    "RD_OBJ_NUM_LOCK_TBOX_DATA_LIST_END",
    "RD_OBJ_NUM_LOCK_TBOX_DATA_REF_INFO",
};
// Nine kinds with 3 + 4 tags each are 63 names, and the terminator makes 64 rows. Adding a tenth
// kind in full gives 71 == 70 + 1; if its DATA_REF_INFO name were forgotten, it would be 71
// against 69 + 1 = 70 and the build would stop.
static_assert(std::size(kRandomDungeonPlacementNumConfigRows) ==
              std::size(kRandomDungeonPlacementNumConfigTagNames) + 1);
// The table is passed by address, so the catalogue and GetRandomDungeonPlacementNumConfigTagTable
// lead to the same object. A change made through one of them shows through the other.
varo::TagCatalogueEntry kRandomDungeonPlacementNumConfigEntry{
    "vesk::GDSRandomDungeonPlacementNumConfig", &kRandomDungeonPlacementNumConfigTable,
    kRandomDungeonPlacementNumConfigTagNames, std::size(kRandomDungeonPlacementNumConfigTagNames)};
// The constructor gets the entry and not the table, because the table has no knowledge of its
// class name or of the tag texts; those exist only in the entry.
varo::TagCatalogueRegistrar kRandomDungeonPlacementNumConfigRegistrar{kRandomDungeonPlacementNumConfigEntry};

// vesk::GDSRandomMapConfig

constinit std::array kRandomMapConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"RANDOM_MAP_DATA_INFO_LIST_BEG"_h, &ReadRandomMapConfig_RANDOM_MAP_DATA_INFO_LIST_BEG},
    {"RANDOM_MAP_DATA_INFO"_h, &ReadRandomMapConfig_RANDOM_MAP_DATA_INFO},
    {"RANDOM_MAP_DATA_INFO_LIST_END"_h, &ReadRandomMapConfig_RANDOM_MAP_DATA_INFO_LIST_END},
    {"RANDOM_MAP_DATA_INFO_PARTS_LIST_BEG"_h, &ReadRandomMapConfig_RANDOM_MAP_DATA_INFO_PARTS_LIST_BEG},
    {"RANDOM_MAP_DATA_INFO_PARTS"_h, &ReadRandomMapConfig_RANDOM_MAP_DATA_INFO_PARTS},
    {"RANDOM_MAP_DATA_INFO_PARTS_LIST_END"_h, &ReadRandomMapConfig_RANDOM_MAP_DATA_INFO_PARTS_LIST_END},
    {0, nullptr},
}));
// The tags here begin with RANDOM_MAP_ where the other tables of this file use RD_. No tag text of
// this file stands in two of its tables, unlike the BLOCK tags of the map data set. A file walked
// with the wrong table from this group would therefore match none of its own tags, barring a clash
// of hashes.
constinit varo::TagDispatchTable kRandomMapConfigTable = varo::MakeSortedTagTable(kRandomMapConfigRows);
// Includes both the RANDOM_MAP_DATA_INFO group and the RANDOM_MAP_DATA_INFO_PARTS group. The
// shorter name is the beginning of the longer ones, yet it has to be listed itself, since it is a
// tag with its own reader.
const char* const kRandomMapConfigTagNames[] = {
    "RANDOM_MAP_DATA_INFO_LIST_BEG", "RANDOM_MAP_DATA_INFO",
    "RANDOM_MAP_DATA_INFO_LIST_END", "RANDOM_MAP_DATA_INFO_PARTS_LIST_BEG",
    "RANDOM_MAP_DATA_INFO_PARTS",    "RANDOM_MAP_DATA_INFO_PARTS_LIST_END",
};
// Six names and the terminator give 7 == 6 + 1. The terminator is the one row with a null reader;
// it is counted among the rows and left out of the names, which is the whole reason for the + 1.
static_assert(std::size(kRandomMapConfigRows) == std::size(kRandomMapConfigTagNames) + 1);
varo::TagCatalogueEntry kRandomMapConfigEntry{"vesk::GDSRandomMapConfig", &kRandomMapConfigTable,
                                              kRandomMapConfigTagNames, std::size(kRandomMapConfigTagNames)};
// Last of the six registrars of this file, which are constructed in the order they are written.
// They may run before or after those of the map data set, depending on how the program is linked.
varo::TagCatalogueRegistrar kRandomMapConfigRegistrar{kRandomMapConfigEntry};

}  // namespace

// The way for a loader in another source file to get this table, whose own name is hidden by the
// unnamed namespace. Callers share one object and do not own it: it has static storage and must
// not be freed.
varo::TagDispatchTable& GetRandomDungeonEntrancePlacementConfigTagTable() {
    // Returns the same object on each call, with no check for a first use. Constant initialization
    // has filled it before any code runs, so there is no order of calls to keep between this and
    // the registrar above.
    return kRandomDungeonEntrancePlacementConfigTable;
}

// Does not go through the catalogue, so it needs neither the class name nor the registrar. Loading
// by getter and finding the table by its key are two independent ways to the same object.
varo::TagDispatchTable& GetRandomDungeonEnvConfigTagTable() {
    return kRandomDungeonEnvConfigTable;
}

// Keeps the short RD of the class name, so it does not sort or search together with the
// RandomDungeon getters around it.
varo::TagDispatchTable& GetRDMapLayoutConfigTagTable() {
    return kRDMapLayoutConfigTable;
}

varo::TagDispatchTable& GetRandomDungeonOrbMissionTagTable() {
    return kRandomDungeonOrbMissionTable;
}

// The result can be changed by the caller, as the table and its rows are constinit and not const.
// constinit settles only how they start out, not that they stay that way.
varo::TagDispatchTable& GetRandomDungeonPlacementNumConfigTagTable() {
    return kRandomDungeonPlacementNumConfigTable;
}

// A new table class needs the same set of parts as the ones above: sorted rows, table, names,
// assert, entry and registrar, in this order, and then a getter here with its declaration in the
// header. Without the getter the loader has no direct access to the table; without the registrar
// the catalogue does not list it.
varo::TagDispatchTable& GetRandomMapConfigTagTable() {
    return kRandomMapConfigTable;
}

}  // namespace vesk
