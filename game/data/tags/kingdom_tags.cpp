// Tag tables of the kingdom configuration files: one table per table class, its rows written in binding order
// with hashes computed by the compiler and sorted by the compiler too, so each table is complete, counted and
// sorted before main. Every reader belongs to its own table: a tag that stands in several tables reaches the
// reader of the table the file is loaded with.
#include "game/data/tags/kingdom_tags.h"

#include <array>
#include <iterator>

#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "game/data/kingdom/kingdom_chara_action_config.h"
#include "game/data/kingdom/kingdom_map_config.h"
#include "game/data/kingdom/kingdom_mode_config.h"
#include "game/data/kingdom/kingdom_npc_config.h"
#include "game/data/kingdom/kingdom_chara_param.h"
#include "game/data/kingdom/magic_development_config.h"

namespace vesk {
namespace {

using varo::operator""_h;

// vesk::GDSKingdomCharaActionConfig

constinit std::array kKingdomCharaActionConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"CHARA_ACTION_INFO_LIST_BEG"_h, &ReadKingdomCharaActionConfig_CHARA_ACTION_INFO_LIST_BEG},
    {"CHARA_ACTION_INFO"_h, &ReadKingdomCharaActionConfig_CHARA_ACTION_INFO},
    {"CHARA_ACTION_INFO_LIST_END"_h, &ReadKingdomCharaActionConfig_CHARA_ACTION_INFO_LIST_END},
    {"CHARA_POS_INFO_LIST_BEG"_h, &ReadKingdomCharaActionConfig_CHARA_POS_INFO_LIST_BEG},
    {"CHARA_POS_INFO"_h, &ReadKingdomCharaActionConfig_CHARA_POS_INFO},
    {"CHARA_POS_INFO_LIST_END"_h, &ReadKingdomCharaActionConfig_CHARA_POS_INFO_LIST_END},
    {"CHARA_MOVE_INFO_LIST_BEG"_h, &ReadKingdomCharaActionConfig_CHARA_MOVE_INFO_LIST_BEG},
    {"CHARA_MOVE_INFO"_h, &ReadKingdomCharaActionConfig_CHARA_MOVE_INFO},
    {"CHARA_MOVE_INFO_LIST_END"_h, &ReadKingdomCharaActionConfig_CHARA_MOVE_INFO_LIST_END},
    {0, nullptr},
}));
// The rows are handed over as a whole array, so their number comes from its type and is not
// written down. Their contents cannot be read while this object is built, because the array is
// constinit but not const. The table can thus rely on sorted rows only because SortTagRows made
// the array; a plain list in its place would compile just as well.
constinit varo::TagDispatchTable kKingdomCharaActionConfigTable =
    varo::MakeSortedTagTable(kKingdomCharaActionConfigRows);
// Plain text of the tags for the catalogue, in the order they were written above. SortTagRows has
// reordered the rows by then, so the two arrays must not be walked side by side: the first name
// here need not belong to the first row.
const char* const kKingdomCharaActionConfigTagNames[] = {
    "CHARA_ACTION_INFO_LIST_BEG", "CHARA_ACTION_INFO", "CHARA_ACTION_INFO_LIST_END",
    "CHARA_POS_INFO_LIST_BEG",    "CHARA_POS_INFO",    "CHARA_POS_INFO_LIST_END",
    "CHARA_MOVE_INFO_LIST_BEG",   "CHARA_MOVE_INFO",   "CHARA_MOVE_INFO_LIST_END",
};
// Three groups of three tags make nine names, and the closing {0, nullptr} row makes ten rows: 10
// == 9 + 1. std::size may be used on the rows in a static_assert although they are not constexpr,
// because the size of a std::array is part of its type and no element is read.
static_assert(std::size(kKingdomCharaActionConfigRows) == std::size(kKingdomCharaActionConfigTagNames) + 1);
// The class name is a plain string that no compiler check ties to the table beside it. When this
// block is copied for a new table class, a string or table pointer left over from the old one
// still compiles, so all four values have to be gone through by hand.
varo::TagCatalogueEntry kKingdomCharaActionConfigEntry{
    "vesk::GDSKingdomCharaActionConfig", &kKingdomCharaActionConfigTable, kKingdomCharaActionConfigTagNames,
    std::size(kKingdomCharaActionConfigTagNames)};
// This is a variable and not a call because a call cannot stand alone at namespace scope; defining
// the object is what gets its constructor run. It takes the entry defined just above, and that
// order matters: objects in one file are initialized from top to bottom.
varo::TagCatalogueRegistrar kKingdomCharaActionConfigRegistrar{kKingdomCharaActionConfigEntry};

// vesk::GDSKingdomCharaParam: readers in game/data/kingdom/kingdom_chara_param.cpp

constinit std::array kKingdomCharaParamRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"CRAFT_PARAM_INFO_LIST_BEG"_h, &ReadKingdomCharaParam_CRAFT_PARAM_INFO_LIST_BEG},
    {"CRAFT_PARAM_INFO"_h, &ReadKingdomCharaParam_CRAFT_PARAM_INFO},
    {"CRAFT_PARAM_INFO_LIST_END"_h, &ReadKingdomCharaParam_CRAFT_PARAM_INFO_LIST_END},
    {"KINGDOM_NPC_ATTR_LIST_BEG"_h, &ReadKingdomCharaParam_KINGDOM_NPC_ATTR_LIST_BEG},
    {"KINGDOM_NPC_ATTR"_h, &ReadKingdomCharaParam_KINGDOM_NPC_ATTR},
    {0, nullptr},
}));
// constinit asks for a value fixed at compile time but leaves the object writable. constexpr would
// make it const as well, and GetKingdomCharaParamTagTable could then no longer return it as a
// non-const reference.
constinit varo::TagDispatchTable kKingdomCharaParamTable = varo::MakeSortedTagTable(kKingdomCharaParamRows);
// The two groups differ: CRAFT_PARAM_INFO has LIST_BEG and LIST_END tags, while KINGDOM_NPC_ATTR
// has only LIST_BEG. This gives 3 + 2 = 5 names, and a KINGDOM_NPC_ATTR_LIST_END tag would have no
// row to match in this table.
const char* const kKingdomCharaParamTagNames[] = {
    "CRAFT_PARAM_INFO_LIST_BEG", "CRAFT_PARAM_INFO", "CRAFT_PARAM_INFO_LIST_END",
    "KINGDOM_NPC_ATTR_LIST_BEG", "KINGDOM_NPC_ATTR",
};
// Five names, six rows. The extra one is the closing row, so when a row is taken out its name has
// to go too: 5 rows against 5 + 1 would stop the build.
static_assert(std::size(kKingdomCharaParamRows) == std::size(kKingdomCharaParamTagNames) + 1);
// Gets the address of the table, the same object that the accessor returns, so the catalogue and
// the loader cannot end up with different copies. The names go in together with their length,
// since there is no closing null name in the array to stop at.
varo::TagCatalogueEntry kKingdomCharaParamEntry{"vesk::GDSKingdomCharaParam", &kKingdomCharaParamTable,
                                                kKingdomCharaParamTagNames,
                                                std::size(kKingdomCharaParamTagNames)};
// Entry and registrar are both at namespace scope and so last for the whole run. At exit they are
// destroyed in reverse order, this one before the entry it was given.
varo::TagCatalogueRegistrar kKingdomCharaParamRegistrar{kKingdomCharaParamEntry};

// vesk::GDSKingdomMapConfig

constinit std::array kKingdomMapConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"KINGDOM_BDG_DRAWER_DATA_LIST_BEG"_h, &ReadKingdomMapConfig_KINGDOM_BDG_DRAWER_DATA_LIST_BEG},
    {"KINGDOM_BDG_DRAWER_DATA"_h, &ReadKingdomMapConfig_KINGDOM_BDG_DRAWER_DATA},
    {"KINGDOM_BDG_DRAWER_DATA_LIST_END"_h, &ReadKingdomMapConfig_KINGDOM_BDG_DRAWER_DATA_LIST_END},
    {"KINGDOM_BDG_DRAWER_CFG_LIST_BEG"_h, &ReadKingdomMapConfig_KINGDOM_BDG_DRAWER_CFG_LIST_BEG},
    {"KINGDOM_BDG_DRAWER_CFG"_h, &ReadKingdomMapConfig_KINGDOM_BDG_DRAWER_CFG},
    {"KINGDOM_BDG_DRAWER_CFG_LIST_END"_h, &ReadKingdomMapConfig_KINGDOM_BDG_DRAWER_CFG_LIST_END},
    {"KINGDOM_BDG_DRAWER_CFG_REF_DATA"_h, &ReadKingdomMapConfig_KINGDOM_BDG_DRAWER_CFG_REF_DATA},
    {"KINGDOM_BDG_COL_CFG_LIST_BEG"_h, &ReadKingdomMapConfig_KINGDOM_BDG_COL_CFG_LIST_BEG},
    {"KINGDOM_BDG_COL_CFG"_h, &ReadKingdomMapConfig_KINGDOM_BDG_COL_CFG},
    {"KINGDOM_BDG_COL_CFG_LIST_END"_h, &ReadKingdomMapConfig_KINGDOM_BDG_COL_CFG_LIST_END},
    {0, nullptr},
}));
// The place of a row in the list above has no effect on the finished table as long as the hashes
// differ, because the sort sets the order. KINGDOM_BDG_DRAWER_CFG and
// KINGDOM_BDG_DRAWER_CFG_LIST_BEG stand together in the source, but their hashes may put them far
// apart.
constinit varo::TagDispatchTable kKingdomMapConfigTable = varo::MakeSortedTagTable(kKingdomMapConfigRows);
// Three tags each for DRAWER_DATA, DRAWER_CFG and COL_CFG, plus KINGDOM_BDG_DRAWER_CFG_REF_DATA,
// make ten names. The columns are only layout: the array is read from left to right, line by line.
const char* const kKingdomMapConfigTagNames[] = {
    "KINGDOM_BDG_DRAWER_DATA_LIST_BEG", "KINGDOM_BDG_DRAWER_DATA",      "KINGDOM_BDG_DRAWER_DATA_LIST_END",
    "KINGDOM_BDG_DRAWER_CFG_LIST_BEG",  "KINGDOM_BDG_DRAWER_CFG",       "KINGDOM_BDG_DRAWER_CFG_LIST_END",
    "KINGDOM_BDG_DRAWER_CFG_REF_DATA",  "KINGDOM_BDG_COL_CFG_LIST_BEG", "KINGDOM_BDG_COL_CFG",
    "KINGDOM_BDG_COL_CFG_LIST_END",
};
// Eleven rows against ten names. A new tag takes three steps: a reader declared in an included
// header, a row before the closing {0, nullptr}, and a name in the list above. Leaving out the
// reader fails at its row, and leaving out either the row or the name fails here.
static_assert(std::size(kKingdomMapConfigRows) == std::size(kKingdomMapConfigTagNames) + 1);
// std::size follows the name array, so this entry needs no edit when a tag is added or removed; a
// number written by hand could fall behind without any error.
varo::TagCatalogueEntry kKingdomMapConfigEntry{"vesk::GDSKingdomMapConfig", &kKingdomMapConfigTable,
                                               kKingdomMapConfigTagNames,
                                               std::size(kKingdomMapConfigTagNames)};
// Registering only lists the table. A loader does not need the catalogue to get at it, as
// GetKingdomMapConfigTagTable returns the table directly.
varo::TagCatalogueRegistrar kKingdomMapConfigRegistrar{kKingdomMapConfigEntry};

// vesk::GDSKingdomModeConfig

constinit std::array kKingdomModeConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"KINGDOM_BUILDING_INFO_CFG_LIST_BEG"_h, &ReadKingdomModeConfig_KINGDOM_BUILDING_INFO_CFG_LIST_BEG},
    {"KINGDOM_BUILDING_INFO_CFG"_h, &ReadKingdomModeConfig_KINGDOM_BUILDING_INFO_CFG},
    {"KINGDOM_BUILDING_INFO_CFG_LIST_END"_h, &ReadKingdomModeConfig_KINGDOM_BUILDING_INFO_CFG_LIST_END},
    {"KINGDOM_BUILDING_INFO_RANKUP_LIST_BEG"_h, &ReadKingdomModeConfig_KINGDOM_BUILDING_INFO_RANKUP_LIST_BEG},
    {"KINGDOM_BUILDING_INFO_RANKUP"_h, &ReadKingdomModeConfig_KINGDOM_BUILDING_INFO_RANKUP},
    {"KINGDOM_BUILDING_INFO_RANKUP_LIST_END"_h, &ReadKingdomModeConfig_KINGDOM_BUILDING_INFO_RANKUP_LIST_END},
    {"KINGDOM_AVILITY_INFO_CFG_LIST_BEG"_h, &ReadKingdomModeConfig_KINGDOM_AVILITY_INFO_CFG_LIST_BEG},
    {"KINGDOM_AVILITY_INFO_CFG"_h, &ReadKingdomModeConfig_KINGDOM_AVILITY_INFO_CFG},
    {"KINGDOM_AVILITY_INFO_CFG_LIST_END"_h, &ReadKingdomModeConfig_KINGDOM_AVILITY_INFO_CFG_LIST_END},
    {"KINGDOM_AVILITY_INFO_DESC_LIST_BEG"_h, &ReadKingdomModeConfig_KINGDOM_AVILITY_INFO_DESC_LIST_BEG},
    {"KINGDOM_AVILITY_INFO_DESC"_h, &ReadKingdomModeConfig_KINGDOM_AVILITY_INFO_DESC},
    {"KINGDOM_AVILITY_INFO_DESC_LIST_END"_h, &ReadKingdomModeConfig_KINGDOM_AVILITY_INFO_DESC_LIST_END},
    {"KINGDOM_BUILDING_AVILITY_CFG_LIST_BEG"_h, &ReadKingdomModeConfig_KINGDOM_BUILDING_AVILITY_CFG_LIST_BEG},
    {"KINGDOM_BUILDING_AVILITY_CFG"_h, &ReadKingdomModeConfig_KINGDOM_BUILDING_AVILITY_CFG},
    {"KINGDOM_BUILDING_AVILITY_CFG_LIST_END"_h, &ReadKingdomModeConfig_KINGDOM_BUILDING_AVILITY_CFG_LIST_END},
    {"KINGDOM_BUILDING_AVILITY_HAVE_LIST_BEG"_h,
     &ReadKingdomModeConfig_KINGDOM_BUILDING_AVILITY_HAVE_LIST_BEG},
    {"KINGDOM_BUILDING_AVILITY_HAVE"_h, &ReadKingdomModeConfig_KINGDOM_BUILDING_AVILITY_HAVE},
    {"KINGDOM_BUILDING_AVILITY_HAVE_LIST_END"_h,
     &ReadKingdomModeConfig_KINGDOM_BUILDING_AVILITY_HAVE_LIST_END},
    {"KINGDOM_BUILDING_ITEM_CFG_LIST_BEG"_h, &ReadKingdomModeConfig_KINGDOM_BUILDING_ITEM_CFG_LIST_BEG},
    {"KINGDOM_BUILDING_ITEM_CFG"_h, &ReadKingdomModeConfig_KINGDOM_BUILDING_ITEM_CFG},
    {"KINGDOM_BUILDING_ITEM_CFG_LIST_END"_h, &ReadKingdomModeConfig_KINGDOM_BUILDING_ITEM_CFG_LIST_END},
    {"KINGDOM_BUILDING_ITEM_HAVE_LIST_BEG"_h, &ReadKingdomModeConfig_KINGDOM_BUILDING_ITEM_HAVE_LIST_BEG},
    {"KINGDOM_BUILDING_ITEM_HAVE"_h, &ReadKingdomModeConfig_KINGDOM_BUILDING_ITEM_HAVE},
    {"KINGDOM_BUILDING_ITEM_HAVE_LIST_END"_h, &ReadKingdomModeConfig_KINGDOM_BUILDING_ITEM_HAVE_LIST_END},
    {"KINGDOM_PEOPLE_SKILL_CFG_LIST_BEG"_h, &ReadKingdomModeConfig_KINGDOM_PEOPLE_SKILL_CFG_LIST_BEG},
    {"KINGDOM_PEOPLE_SKILL_CFG"_h, &ReadKingdomModeConfig_KINGDOM_PEOPLE_SKILL_CFG},
    {"KINGDOM_PEOPLE_SKILL_CFG_LIST_END"_h, &ReadKingdomModeConfig_KINGDOM_PEOPLE_SKILL_CFG_LIST_END},
    {"KINGDOM_PEOPLE_SKILL_TYPE_LIST_BEG"_h, &ReadKingdomModeConfig_KINGDOM_PEOPLE_SKILL_TYPE_LIST_BEG},
    {"KINGDOM_PEOPLE_SKILL_TYPE"_h, &ReadKingdomModeConfig_KINGDOM_PEOPLE_SKILL_TYPE},
    {"KINGDOM_PEOPLE_SKILL_TYPE_LIST_END"_h, &ReadKingdomModeConfig_KINGDOM_PEOPLE_SKILL_TYPE_LIST_END},
    {"KINGDOM_PEOPLE_SKILL_FUNC_LIST_BEG"_h, &ReadKingdomModeConfig_KINGDOM_PEOPLE_SKILL_FUNC_LIST_BEG},
    {"KINGDOM_PEOPLE_SKILL_FUNC"_h, &ReadKingdomModeConfig_KINGDOM_PEOPLE_SKILL_FUNC},
    {"KINGDOM_PEOPLE_SKILL_FUNC_LIST_END"_h, &ReadKingdomModeConfig_KINGDOM_PEOPLE_SKILL_FUNC_LIST_END},
    {"KINGDOM_PEOPLE_SKILL_BUILDING_LIST_BEG"_h,
     &ReadKingdomModeConfig_KINGDOM_PEOPLE_SKILL_BUILDING_LIST_BEG},
    {"KINGDOM_PEOPLE_SKILL_BUILDING"_h, &ReadKingdomModeConfig_KINGDOM_PEOPLE_SKILL_BUILDING},
    {"KINGDOM_PEOPLE_SKILL_BUILDING_LIST_END"_h,
     &ReadKingdomModeConfig_KINGDOM_PEOPLE_SKILL_BUILDING_LIST_END},
    {"KINGDOM_CAMERA_INFO_CFG_LIST_BEG"_h, &ReadKingdomModeConfig_KINGDOM_CAMERA_INFO_CFG_LIST_BEG},
    {"KINGDOM_CAMERA_INFO_CFG"_h, &ReadKingdomModeConfig_KINGDOM_CAMERA_INFO_CFG},
    {"KINGDOM_CAMERA_INFO_CFG_LIST_END"_h, &ReadKingdomModeConfig_KINGDOM_CAMERA_INFO_CFG_LIST_END},
    {"KINGDOM_ICON_POS_PRESET_POS_LIST_BEG"_h, &ReadKingdomModeConfig_KINGDOM_ICON_POS_PRESET_POS_LIST_BEG},
    {"KINGDOM_ICON_POS_PRESET_POS"_h, &ReadKingdomModeConfig_KINGDOM_ICON_POS_PRESET_POS},
    {"KINGDOM_ICON_POS_PRESET_POS_LIST_END"_h, &ReadKingdomModeConfig_KINGDOM_ICON_POS_PRESET_POS_LIST_END},
    {"KINGDOM_ICON_POS_PRESET_CFG_LIST_BEG"_h, &ReadKingdomModeConfig_KINGDOM_ICON_POS_PRESET_CFG_LIST_BEG},
    {"KINGDOM_ICON_POS_PRESET_CFG"_h, &ReadKingdomModeConfig_KINGDOM_ICON_POS_PRESET_CFG},
    {"KINGDOM_ICON_POS_PRESET_CFG_LIST_END"_h, &ReadKingdomModeConfig_KINGDOM_ICON_POS_PRESET_CFG_LIST_END},
    {"KINGDOM_BUILDING_JUMP_POS_CFG_LIST_BEG"_h,
     &ReadKingdomModeConfig_KINGDOM_BUILDING_JUMP_POS_CFG_LIST_BEG},
    {"KINGDOM_BUILDING_JUMP_POS_CFG"_h, &ReadKingdomModeConfig_KINGDOM_BUILDING_JUMP_POS_CFG},
    {"KINGDOM_BUILDING_JUMP_POS_CFG_LIST_END"_h,
     &ReadKingdomModeConfig_KINGDOM_BUILDING_JUMP_POS_CFG_LIST_END},
    {"KINGDOM_BUILDING_SAFE_POS_CFG_LIST_BEG"_h,
     &ReadKingdomModeConfig_KINGDOM_BUILDING_SAFE_POS_CFG_LIST_BEG},
    {"KINGDOM_BUILDING_SAFE_POS_CFG"_h, &ReadKingdomModeConfig_KINGDOM_BUILDING_SAFE_POS_CFG},
    {"KINGDOM_BUILDING_SAFE_POS_CFG_LIST_END"_h,
     &ReadKingdomModeConfig_KINGDOM_BUILDING_SAFE_POS_CFG_LIST_END},
    {"KINGDOM_AVILITY_RECIPE_CFG_LIST_BEG"_h, &ReadKingdomModeConfig_KINGDOM_AVILITY_RECIPE_CFG_LIST_BEG},
    {"KINGDOM_AVILITY_RECIPE_CFG"_h, &ReadKingdomModeConfig_KINGDOM_AVILITY_RECIPE_CFG},
    {"KINGDOM_AVILITY_RECIPE_CFG_LIST_END"_h, &ReadKingdomModeConfig_KINGDOM_AVILITY_RECIPE_CFG_LIST_END},
    {"KINGDOM_AVILITY_RECIPE_DATA_LIST_BEG"_h, &ReadKingdomModeConfig_KINGDOM_AVILITY_RECIPE_DATA_LIST_BEG},
    {"KINGDOM_AVILITY_RECIPE_DATA"_h, &ReadKingdomModeConfig_KINGDOM_AVILITY_RECIPE_DATA},
    {"KINGDOM_AVILITY_RECIPE_DATA_LIST_END"_h, &ReadKingdomModeConfig_KINGDOM_AVILITY_RECIPE_DATA_LIST_END},
    {"KINGDOM_TEXT_PRESET_CFG_LIST_BEG"_h, &ReadKingdomModeConfig_KINGDOM_TEXT_PRESET_CFG_LIST_BEG},
    {"KINGDOM_TEXT_PRESET_CFG"_h, &ReadKingdomModeConfig_KINGDOM_TEXT_PRESET_CFG},
    {"KINGDOM_TEXT_PRESET_CFG_LIST_END"_h, &ReadKingdomModeConfig_KINGDOM_TEXT_PRESET_CFG_LIST_END},
    {"KINGDOM_SEL_EFFECT_CFG_LIST_BEG"_h, &ReadKingdomModeConfig_KINGDOM_SEL_EFFECT_CFG_LIST_BEG},
    {"KINGDOM_SEL_EFFECT_CFG"_h, &ReadKingdomModeConfig_KINGDOM_SEL_EFFECT_CFG},
    {"KINGDOM_SEL_EFFECT_CFG_LIST_END"_h, &ReadKingdomModeConfig_KINGDOM_SEL_EFFECT_CFG_LIST_END},
    {"KINGDOM_KG_BOX_CFG_LIST_BEG"_h, &ReadKingdomModeConfig_KINGDOM_KG_BOX_CFG_LIST_BEG},
    {"KINGDOM_KG_BOX_CFG"_h, &ReadKingdomModeConfig_KINGDOM_KG_BOX_CFG},
    {"KINGDOM_KG_BOX_CFG_LIST_END"_h, &ReadKingdomModeConfig_KINGDOM_KG_BOX_CFG_LIST_END},
    {"KINGDOM_KG_BOX_DESC_LIST_BEG"_h, &ReadKingdomModeConfig_KINGDOM_KG_BOX_DESC_LIST_BEG},
    {"KINGDOM_KG_BOX_DESC"_h, &ReadKingdomModeConfig_KINGDOM_KG_BOX_DESC},
    {"KINGDOM_KG_BOX_DESC_LIST_END"_h, &ReadKingdomModeConfig_KINGDOM_KG_BOX_DESC_LIST_END},
    {"KINGDOM_GET_GOLD_CFG_LIST_BEG"_h, &ReadKingdomModeConfig_KINGDOM_GET_GOLD_CFG_LIST_BEG},
    {"KINGDOM_GET_GOLD_CFG"_h, &ReadKingdomModeConfig_KINGDOM_GET_GOLD_CFG},
    {"KINGDOM_GET_GOLD_CFG_LIST_END"_h, &ReadKingdomModeConfig_KINGDOM_GET_GOLD_CFG_LIST_END},
    {"KINGDOM_CHARA_RANKUP_CFG_LIST_BEG"_h, &ReadKingdomModeConfig_KINGDOM_CHARA_RANKUP_CFG_LIST_BEG},
    {"KINGDOM_CHARA_RANKUP_CFG"_h, &ReadKingdomModeConfig_KINGDOM_CHARA_RANKUP_CFG},
    {"KINGDOM_CHARA_RANKUP_CFG_LIST_END"_h, &ReadKingdomModeConfig_KINGDOM_CHARA_RANKUP_CFG_LIST_END},
    {"KINGDOM_DIRECTION_CHARA_POS_CFG_LIST_BEG"_h,
     &ReadKingdomModeConfig_KINGDOM_DIRECTION_CHARA_POS_CFG_LIST_BEG},
    {"KINGDOM_DIRECTION_CHARA_POS_CFG"_h, &ReadKingdomModeConfig_KINGDOM_DIRECTION_CHARA_POS_CFG},
    {"KINGDOM_DIRECTION_CHARA_POS_CFG_LIST_END"_h,
     &ReadKingdomModeConfig_KINGDOM_DIRECTION_CHARA_POS_CFG_LIST_END},
    {"KINGDOM_NPC_EVENT_FLAG_CFG_LIST_BEG"_h, &ReadKingdomModeConfig_KINGDOM_NPC_EVENT_FLAG_CFG_LIST_BEG},
    {"KINGDOM_NPC_EVENT_FLAG_CFG"_h, &ReadKingdomModeConfig_KINGDOM_NPC_EVENT_FLAG_CFG},
    {"KINGDOM_NPC_EVENT_FLAG_CFG_LIST_END"_h, &ReadKingdomModeConfig_KINGDOM_NPC_EVENT_FLAG_CFG_LIST_END},
    {"KINGDOM_BUILDING_INFO_CFG_REF_RANKUP"_h, &ReadKingdomModeConfig_KINGDOM_BUILDING_INFO_CFG_REF_RANKUP},
    {"KINGDOM_AVILITY_INFO_CFG_REF_DESC"_h, &ReadKingdomModeConfig_KINGDOM_AVILITY_INFO_CFG_REF_DESC},
    {"KINGDOM_BUILDING_AVILITY_CFG_REF_HAVE"_h, &ReadKingdomModeConfig_KINGDOM_BUILDING_AVILITY_CFG_REF_HAVE},
    {"KINGDOM_BUILDING_ITEM_CFG_REF_HAVE"_h, &ReadKingdomModeConfig_KINGDOM_BUILDING_ITEM_CFG_REF_HAVE},
    {"KINGDOM_PEOPLE_SKILL_CFG_REF_FUNC"_h, &ReadKingdomModeConfig_KINGDOM_PEOPLE_SKILL_CFG_REF_FUNC},
    {"KINGDOM_PEOPLE_SKILL_CFG_REF_TYPE"_h, &ReadKingdomModeConfig_KINGDOM_PEOPLE_SKILL_CFG_REF_TYPE},
    {"KINGDOM_PEOPLE_SKILL_CFG_REF_BUILDING"_h, &ReadKingdomModeConfig_KINGDOM_PEOPLE_SKILL_CFG_REF_BUILDING},
    {"KINGDOM_ICON_POS_PRESET_CFG_REF_POS"_h, &ReadKingdomModeConfig_KINGDOM_ICON_POS_PRESET_CFG_REF_POS},
    {"KINGDOM_AVILITY_RECIPE_CFG_REF_DATA"_h, &ReadKingdomModeConfig_KINGDOM_AVILITY_RECIPE_CFG_REF_DATA},
    {"KINGDOM_KG_BOX_CFG_REF_DESC"_h, &ReadKingdomModeConfig_KINGDOM_KG_BOX_CFG_REF_DESC},
    {0, nullptr},
}));
// The largest table of the file: 27 groups of LIST_BEG, item and LIST_END tags, 81 in all, then
// ten _REF_ tags and the closing row, 92 rows together. The sort has already been done by the
// compiler, so this length adds no sorting work at startup.
constinit varo::TagDispatchTable kKingdomModeConfigTable = varo::MakeSortedTagTable(kKingdomModeConfigRows);
// Each tag has to be spelled letter for letter as in its row, AVILITY included. The hash is made
// from the literal, so another spelling is another tag: changing it in a row alone would stop that
// row from matching files that use the present text, and changing it here alone would make the
// catalogue show a tag that the table does not hold.
const char* const kKingdomModeConfigTagNames[] = {
    "KINGDOM_BUILDING_INFO_CFG_LIST_BEG",
    "KINGDOM_BUILDING_INFO_CFG",
    "KINGDOM_BUILDING_INFO_CFG_LIST_END",
    "KINGDOM_BUILDING_INFO_RANKUP_LIST_BEG",
    "KINGDOM_BUILDING_INFO_RANKUP",
    "KINGDOM_BUILDING_INFO_RANKUP_LIST_END",
    "KINGDOM_AVILITY_INFO_CFG_LIST_BEG",
    "KINGDOM_AVILITY_INFO_CFG",
    "KINGDOM_AVILITY_INFO_CFG_LIST_END",
    "KINGDOM_AVILITY_INFO_DESC_LIST_BEG",
    "KINGDOM_AVILITY_INFO_DESC",
    "KINGDOM_AVILITY_INFO_DESC_LIST_END",
    "KINGDOM_BUILDING_AVILITY_CFG_LIST_BEG",
    "KINGDOM_BUILDING_AVILITY_CFG",
    "KINGDOM_BUILDING_AVILITY_CFG_LIST_END",
    "KINGDOM_BUILDING_AVILITY_HAVE_LIST_BEG",
    "KINGDOM_BUILDING_AVILITY_HAVE",
    "KINGDOM_BUILDING_AVILITY_HAVE_LIST_END",
    "KINGDOM_BUILDING_ITEM_CFG_LIST_BEG",
    "KINGDOM_BUILDING_ITEM_CFG",
    "KINGDOM_BUILDING_ITEM_CFG_LIST_END",
    "KINGDOM_BUILDING_ITEM_HAVE_LIST_BEG",
    "KINGDOM_BUILDING_ITEM_HAVE",
    "KINGDOM_BUILDING_ITEM_HAVE_LIST_END",
    "KINGDOM_PEOPLE_SKILL_CFG_LIST_BEG",
    "KINGDOM_PEOPLE_SKILL_CFG",
    "KINGDOM_PEOPLE_SKILL_CFG_LIST_END",
    "KINGDOM_PEOPLE_SKILL_TYPE_LIST_BEG",
    "KINGDOM_PEOPLE_SKILL_TYPE",
    "KINGDOM_PEOPLE_SKILL_TYPE_LIST_END",
    "KINGDOM_PEOPLE_SKILL_FUNC_LIST_BEG",
    "KINGDOM_PEOPLE_SKILL_FUNC",
    "KINGDOM_PEOPLE_SKILL_FUNC_LIST_END",
    "KINGDOM_PEOPLE_SKILL_BUILDING_LIST_BEG",
    "KINGDOM_PEOPLE_SKILL_BUILDING",
    "KINGDOM_PEOPLE_SKILL_BUILDING_LIST_END",
    "KINGDOM_CAMERA_INFO_CFG_LIST_BEG",
    "KINGDOM_CAMERA_INFO_CFG",
    "KINGDOM_CAMERA_INFO_CFG_LIST_END",
    "KINGDOM_ICON_POS_PRESET_POS_LIST_BEG",
    "KINGDOM_ICON_POS_PRESET_POS",
    "KINGDOM_ICON_POS_PRESET_POS_LIST_END",
    "KINGDOM_ICON_POS_PRESET_CFG_LIST_BEG",
    "KINGDOM_ICON_POS_PRESET_CFG",
    "KINGDOM_ICON_POS_PRESET_CFG_LIST_END",
    "KINGDOM_BUILDING_JUMP_POS_CFG_LIST_BEG",
    "KINGDOM_BUILDING_JUMP_POS_CFG",
    "KINGDOM_BUILDING_JUMP_POS_CFG_LIST_END",
    "KINGDOM_BUILDING_SAFE_POS_CFG_LIST_BEG",
    "KINGDOM_BUILDING_SAFE_POS_CFG",
    "KINGDOM_BUILDING_SAFE_POS_CFG_LIST_END",
    "KINGDOM_AVILITY_RECIPE_CFG_LIST_BEG",
    "KINGDOM_AVILITY_RECIPE_CFG",
    "KINGDOM_AVILITY_RECIPE_CFG_LIST_END",
    "KINGDOM_AVILITY_RECIPE_DATA_LIST_BEG",
    "KINGDOM_AVILITY_RECIPE_DATA",
    "KINGDOM_AVILITY_RECIPE_DATA_LIST_END",
    "KINGDOM_TEXT_PRESET_CFG_LIST_BEG",
    "KINGDOM_TEXT_PRESET_CFG",
    "KINGDOM_TEXT_PRESET_CFG_LIST_END",
    "KINGDOM_SEL_EFFECT_CFG_LIST_BEG",
    "KINGDOM_SEL_EFFECT_CFG",
    "KINGDOM_SEL_EFFECT_CFG_LIST_END",
    "KINGDOM_KG_BOX_CFG_LIST_BEG",
    "KINGDOM_KG_BOX_CFG",
    "KINGDOM_KG_BOX_CFG_LIST_END",
    "KINGDOM_KG_BOX_DESC_LIST_BEG",
    "KINGDOM_KG_BOX_DESC",
    "KINGDOM_KG_BOX_DESC_LIST_END",
    "KINGDOM_GET_GOLD_CFG_LIST_BEG",
    "KINGDOM_GET_GOLD_CFG",
    "KINGDOM_GET_GOLD_CFG_LIST_END",
    "KINGDOM_CHARA_RANKUP_CFG_LIST_BEG",
    "KINGDOM_CHARA_RANKUP_CFG",
    "KINGDOM_CHARA_RANKUP_CFG_LIST_END",
    "KINGDOM_DIRECTION_CHARA_POS_CFG_LIST_BEG",
    "KINGDOM_DIRECTION_CHARA_POS_CFG",
    "KINGDOM_DIRECTION_CHARA_POS_CFG_LIST_END",
    "KINGDOM_NPC_EVENT_FLAG_CFG_LIST_BEG",
    "KINGDOM_NPC_EVENT_FLAG_CFG",
    "KINGDOM_NPC_EVENT_FLAG_CFG_LIST_END",
    "KINGDOM_BUILDING_INFO_CFG_REF_RANKUP",
    "KINGDOM_AVILITY_INFO_CFG_REF_DESC",
    "KINGDOM_BUILDING_AVILITY_CFG_REF_HAVE",
    "KINGDOM_BUILDING_ITEM_CFG_REF_HAVE",
    "KINGDOM_PEOPLE_SKILL_CFG_REF_FUNC",
    "KINGDOM_PEOPLE_SKILL_CFG_REF_TYPE",
    "KINGDOM_PEOPLE_SKILL_CFG_REF_BUILDING",
    "KINGDOM_ICON_POS_PRESET_CFG_REF_POS",
    "KINGDOM_AVILITY_RECIPE_CFG_REF_DATA",
    "KINGDOM_KG_BOX_CFG_REF_DESC",
};
// 92 == 91 + 1. In a list this long the check finds a single forgotten line, but not two slips
// that cancel out: one name missing and another entered twice still gives 91. After a larger edit
// the two lists should be compared line by line, which is easy because both are written in the
// same order.
static_assert(std::size(kKingdomModeConfigRows) == std::size(kKingdomModeConfigTagNames) + 1);
// The entry is given names and a table but nothing that links a single name to its reader. To find
// the reader of a tag from here, its name has to be hashed again and looked up among the sorted
// rows.
varo::TagCatalogueEntry kKingdomModeConfigEntry{"vesk::GDSKingdomModeConfig", &kKingdomModeConfigTable,
                                                kKingdomModeConfigTagNames,
                                                std::size(kKingdomModeConfigTagNames)};
// By the time this constructor runs, the rows and the table are complete, even those of other
// files: constant initialization is finished before any dynamic initialization begins. Code that
// runs at this point may therefore already use a constinit table.
varo::TagCatalogueRegistrar kKingdomModeConfigRegistrar{kKingdomModeConfigEntry};

// vesk::GDSKingdomNpcConfig

constinit std::array kKingdomNpcConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"KINGDOM_NPC_AREA_LIST_BEG"_h, &ReadKingdomNpcConfig_KINGDOM_NPC_AREA_LIST_BEG},
    {"KINGDOM_NPC_AREA"_h, &ReadKingdomNpcConfig_KINGDOM_NPC_AREA},
    {"KINGDOM_FACILITY_INFO_LIST_BEG"_h, &ReadKingdomNpcConfig_KINGDOM_FACILITY_INFO_LIST_BEG},
    {"KINGDOM_FACILITY_INFO"_h, &ReadKingdomNpcConfig_KINGDOM_FACILITY_INFO},
    {"KINGDOM_FACILITY_INFO_LIST_END"_h, &ReadKingdomNpcConfig_KINGDOM_FACILITY_INFO_LIST_END},
    {"KINGDOM_FACILITY_INFO_DATA_LIST_BEG"_h, &ReadKingdomNpcConfig_KINGDOM_FACILITY_INFO_DATA_LIST_BEG},
    {"KINGDOM_FACILITY_INFO_DATA"_h, &ReadKingdomNpcConfig_KINGDOM_FACILITY_INFO_DATA},
    {"KINGDOM_NPC_ACT_INFO_LIST_BEG"_h, &ReadKingdomNpcConfig_KINGDOM_NPC_ACT_INFO_LIST_BEG},
    {"KINGDOM_NPC_ACT_INFO"_h, &ReadKingdomNpcConfig_KINGDOM_NPC_ACT_INFO},
    {"KINGDOM_NPC_ACT_INFO_LIST_END"_h, &ReadKingdomNpcConfig_KINGDOM_NPC_ACT_INFO_LIST_END},
    {"KINGDOM_NPC_ACT_INFO_FILE_LIST_BEG"_h, &ReadKingdomNpcConfig_KINGDOM_NPC_ACT_INFO_FILE_LIST_BEG},
    {"KINGDOM_NPC_ACT_INFO_FILE"_h, &ReadKingdomNpcConfig_KINGDOM_NPC_ACT_INFO_FILE},
    {0, nullptr},
}));
// The _DATA and _FILE tags share their beginnings with KINGDOM_FACILITY_INFO and
// KINGDOM_NPC_ACT_INFO but have rows and readers of their own. Matching goes by the hash of the
// full tag, so a longer tag never falls back to the reader of the shorter one.
constinit varo::TagDispatchTable kKingdomNpcConfigTable = varo::MakeSortedTagTable(kKingdomNpcConfigRows);
// Three groups have no LIST_END tag: KINGDOM_NPC_AREA, KINGDOM_FACILITY_INFO_DATA and
// KINGDOM_NPC_ACT_INFO_FILE. The count is therefore 2 + 3 + 2 + 3 + 2 = 12 and not the 15 that
// five full groups would give.
const char* const kKingdomNpcConfigTagNames[] = {
    "KINGDOM_NPC_AREA_LIST_BEG",
    "KINGDOM_NPC_AREA",
    "KINGDOM_FACILITY_INFO_LIST_BEG",
    "KINGDOM_FACILITY_INFO",
    "KINGDOM_FACILITY_INFO_LIST_END",
    "KINGDOM_FACILITY_INFO_DATA_LIST_BEG",
    "KINGDOM_FACILITY_INFO_DATA",
    "KINGDOM_NPC_ACT_INFO_LIST_BEG",
    "KINGDOM_NPC_ACT_INFO",
    "KINGDOM_NPC_ACT_INFO_LIST_END",
    "KINGDOM_NPC_ACT_INFO_FILE_LIST_BEG",
    "KINGDOM_NPC_ACT_INFO_FILE",
};
// Thirteen rows, one of them the closing row, against twelve names.
static_assert(std::size(kKingdomNpcConfigRows) == std::size(kKingdomNpcConfigTagNames) + 1);
// The string carries the namespace, as in the other entries of this file, so a search of the
// catalogue by class name has to use the full form, "vesk::GDSKingdomNpcConfig".
varo::TagCatalogueEntry kKingdomNpcConfigEntry{"vesk::GDSKingdomNpcConfig", &kKingdomNpcConfigTable,
                                               kKingdomNpcConfigTagNames,
                                               std::size(kKingdomNpcConfigTagNames)};
varo::TagCatalogueRegistrar kKingdomNpcConfigRegistrar{kKingdomNpcConfigEntry};

// vesk::GDSMagicDevelopmentConfig

constinit std::array kMagicDevelopmentConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"MAGIC_DEV_CFG_LIST_BEG"_h, &ReadMagicDevelopmentConfig_MAGIC_DEV_CFG_LIST_BEG},
    {"MAGIC_DEV_CFG"_h, &ReadMagicDevelopmentConfig_MAGIC_DEV_CFG},
    {"MAGIC_DEV_CFG_LIST_END"_h, &ReadMagicDevelopmentConfig_MAGIC_DEV_CFG_LIST_END},
    {"MAGIC_DEV_CFG_REF_INFO"_h, &ReadMagicDevelopmentConfig_MAGIC_DEV_CFG_REF_INFO},
    {"MAGIC_DEV_INFO_LIST_BEG"_h, &ReadMagicDevelopmentConfig_MAGIC_DEV_INFO_LIST_BEG},
    {"MAGIC_DEV_INFO"_h, &ReadMagicDevelopmentConfig_MAGIC_DEV_INFO},
    {"MAGIC_DEV_INFO_LIST_END"_h, &ReadMagicDevelopmentConfig_MAGIC_DEV_INFO_LIST_END},
    {0, nullptr},
}));
// The rows must be defined above this line, since the table is built from the array by name. They
// must also keep static storage: an array local to a function would be gone while the table was
// still in use.
constinit varo::TagDispatchTable kMagicDevelopmentConfigTable =
    varo::MakeSortedTagTable(kMagicDevelopmentConfigRows);
// MAGIC_DEV_CFG_REF_INFO stands right after its own group here, while the mode table keeps its
// _REF_ tags at the end. Both are fine, because position matters neither to the sorted rows nor to
// the count; what helps the reader is that rows and names use the same order.
const char* const kMagicDevelopmentConfigTagNames[] = {
    "MAGIC_DEV_CFG_LIST_BEG",  "MAGIC_DEV_CFG",  "MAGIC_DEV_CFG_LIST_END",  "MAGIC_DEV_CFG_REF_INFO",
    "MAGIC_DEV_INFO_LIST_BEG", "MAGIC_DEV_INFO", "MAGIC_DEV_INFO_LIST_END",
};
// 8 == 7 + 1: two groups of three, one _REF_ tag and the closing row.
static_assert(std::size(kMagicDevelopmentConfigRows) == std::size(kMagicDevelopmentConfigTagNames) + 1);
varo::TagCatalogueEntry kMagicDevelopmentConfigEntry{
    "vesk::GDSMagicDevelopmentConfig", &kMagicDevelopmentConfigTable, kMagicDevelopmentConfigTagNames,
    std::size(kMagicDevelopmentConfigTagNames)};
// The last of six registrars in this file, which are constructed from top to bottom, beginning
// with the chara action table. Against registrars in other files there is no such order, so the
// catalogue must not be taken as sorted or grouped by file.
varo::TagCatalogueRegistrar kMagicDevelopmentConfigRegistrar{kMagicDevelopmentConfigEntry};

}  // namespace

// Returns a reference to the one static table, which stays valid for the whole run, so a caller
// may keep it and must not free it. The lack of const is deliberate in the type only: this
// function itself changes nothing, and calling it twice gives the same object.
varo::TagDispatchTable& GetKingdomCharaActionConfigTagTable() {
    return kKingdomCharaActionConfigTable;
}

varo::TagDispatchTable& GetKingdomCharaParamTagTable() {
    return kKingdomCharaParamTable;
}

// Can be called before main, from a static initializer of another file, because the table is
// filled in at compile time and does not wait for the code of this file to run.
varo::TagDispatchTable& GetKingdomMapConfigTagTable() {
    return kKingdomMapConfigTable;
}

// Reached by class and not by tag: the caller picks the table first, and its files are then
// matched against these rows alone. Returning a different table here would still compile, as the
// return type is the same for all of them.
varo::TagDispatchTable& GetKingdomModeConfigTagTable() {
    return kKingdomModeConfigTable;
}

// Callers share the table and there is no lock, so reading from several threads is fine only while
// no one writes through the reference.
varo::TagDispatchTable& GetKingdomNpcConfigTagTable() {
    return kKingdomNpcConfigTable;
}

// A new table class needs an accessor like this one, declared in the header too, because its table
// is private to this file.
varo::TagDispatchTable& GetMagicDevelopmentConfigTagTable() {
    return kMagicDevelopmentConfigTable;
}

}  // namespace vesk
