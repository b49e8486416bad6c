// Tag tables of the field and common settings files: one table per table class, its rows written in binding
// order with hashes computed by the compiler and sorted by the compiler too, so each table is complete,
// counted and sorted before main. Every reader belongs to its own table: a tag that stands in several tables
// reaches the reader of the table the file is loaded with.
#include "game/data/tags/field_common_tags.h"

#include <array>
#include <iterator>

#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "game/data/sound/guide_guardian_sound_config.h"
#include "game/data/maps/hitable_object_config.h"
#include "game/data/maps/col_mesh_flag_config.h"
#include "game/data/flag_config.h"
#include "game/data/maps/footing_config.h"
#include "game/data/limit_config.h"
#include "game/data/items/item_config.h"

namespace vesk {
namespace {

using varo::operator""_h;

// vesk::GDSColMeshFlagConfig

constinit std::array kColMeshFlagConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"COL_MESH_FLAG_BASE_LIST_BEG"_h, &ReadColMeshFlagConfig_COL_MESH_FLAG_BASE_LIST_BEG},
    {"COL_MESH_FLAG_BASE"_h, &ReadColMeshFlagConfig_COL_MESH_FLAG_BASE},
    {"COL_MESH_FLAG_BASE_LIST_END"_h, &ReadColMeshFlagConfig_COL_MESH_FLAG_BASE_LIST_END},
    {"COL_MESH_FLAG_BASE_REF_LAYOUT"_h, &ReadColMeshFlagConfig_COL_MESH_FLAG_BASE_REF_LAYOUT},
    {"COL_MESH_FLAG_LAYOUT_LIST_BEG"_h, &ReadColMeshFlagConfig_COL_MESH_FLAG_LAYOUT_LIST_BEG},
    {"COL_MESH_FLAG_LAYOUT"_h, &ReadColMeshFlagConfig_COL_MESH_FLAG_LAYOUT},
    {0, nullptr},
}));
// constinit makes the build fail if this initialiser can't be worked out at compile time. The rows
// array is constinit but not const, so a constant initialiser may use its address and size but may
// not read its elements. The table therefore refers to the array instead of copying it, and this
// step can neither sort the rows nor check their order: that has to be done by SortTagRows above.
constinit varo::TagDispatchTable kColMeshFlagConfigTable = varo::MakeSortedTagTable(kColMeshFlagConfigRows);
// Each row is written as a hash and a reader, so the readable spelling of the tags is kept here
// for the catalogue. These names stay in binding order while SortTagRows reorders the rows by
// hash, so index i here doesn't in general belong to row i of the sorted array. Match the two
// through the hash, not through the index.
const char* const kColMeshFlagConfigTagNames[] = {
    "COL_MESH_FLAG_BASE_LIST_BEG",   "COL_MESH_FLAG_BASE",
    "COL_MESH_FLAG_BASE_LIST_END",   "COL_MESH_FLAG_BASE_REF_LAYOUT",
    "COL_MESH_FLAG_LAYOUT_LIST_BEG", "COL_MESH_FLAG_LAYOUT",
};
// The extra one is the closing {0, nullptr} row, which has no name: six tags give 7 rows and 6
// names, and 7 == 6 + 1. A tag added to one list but not to the other stops the build. Only the
// counts are compared, so the spelling in the two lists has to be kept the same by hand.
static_assert(std::size(kColMeshFlagConfigRows) == std::size(kColMeshFlagConfigTagNames) + 1);
// The count comes from the name list, so it is 6 here and leaves out the closing row. Taking it
// from the rows would give 7 and lead a walk over the names one past the last of them.
varo::TagCatalogueEntry kColMeshFlagConfigEntry{"vesk::GDSColMeshFlagConfig", &kColMeshFlagConfigTable,
                                                kColMeshFlagConfigTagNames,
                                                std::size(kColMeshFlagConfigTagNames)};
// Must stay below the entry: within one source file, objects are initialised in the order of their
// definitions, so the entry is built before the registrar receives it. The order between source
// files isn't fixed. Code that runs before main can therefore use the tables, which are
// constant-initialised, but can't count on finding every class in the catalogue yet.
varo::TagCatalogueRegistrar kColMeshFlagConfigRegistrar{kColMeshFlagConfigEntry};

// vesk::GDSCommonLimitConfig

constinit std::array kCommonLimitConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"MENU_DISCLOSURE_DATA_LIST_BEG"_h, &ReadCommonLimitConfig_MENU_DISCLOSURE_DATA_LIST_BEG},
    {"MENU_DISCLOSURE_DATA"_h, &ReadCommonLimitConfig_MENU_DISCLOSURE_DATA},
    {"MENU_DISCLOSURE_DATA_LIST_END"_h, &ReadCommonLimitConfig_MENU_DISCLOSURE_DATA_LIST_END},
    {"MENU_DISCLOSURE_CFG_LIST_BEG"_h, &ReadCommonLimitConfig_MENU_DISCLOSURE_CFG_LIST_BEG},
    {"MENU_DISCLOSURE_CFG"_h, &ReadCommonLimitConfig_MENU_DISCLOSURE_CFG},
    {"MENU_DISCLOSURE_CFG_LIST_END"_h, &ReadCommonLimitConfig_MENU_DISCLOSURE_CFG_LIST_END},
    {"MENU_DISCLOSURE_CFG_REF_DATA"_h, &ReadCommonLimitConfig_MENU_DISCLOSURE_CFG_REF_DATA},
    {"CHARA_CTRL_DATA_LIST_BEG"_h, &ReadCommonLimitConfig_CHARA_CTRL_DATA_LIST_BEG},
    {"CHARA_CTRL_DATA"_h, &ReadCommonLimitConfig_CHARA_CTRL_DATA},
    {"CHARA_CTRL_DATA_LIST_END"_h, &ReadCommonLimitConfig_CHARA_CTRL_DATA_LIST_END},
    {"CHARA_CTRL_INFO_LIST_BEG"_h, &ReadCommonLimitConfig_CHARA_CTRL_INFO_LIST_BEG},
    {"CHARA_CTRL_INFO"_h, &ReadCommonLimitConfig_CHARA_CTRL_INFO},
    {"CHARA_CTRL_INFO_LIST_END"_h, &ReadCommonLimitConfig_CHARA_CTRL_INFO_LIST_END},
    {"CHARA_CTRL_INFO_REF_DATA"_h, &ReadCommonLimitConfig_CHARA_CTRL_INFO_REF_DATA},
    {"ACT_CTRL_DATA_LIST_BEG"_h, &ReadCommonLimitConfig_ACT_CTRL_DATA_LIST_BEG},
    {"ACT_CTRL_DATA"_h, &ReadCommonLimitConfig_ACT_CTRL_DATA},
    {"ACT_CTRL_DATA_LIST_END"_h, &ReadCommonLimitConfig_ACT_CTRL_DATA_LIST_END},
    {"ACT_CTRL_INFO_LIST_BEG"_h, &ReadCommonLimitConfig_ACT_CTRL_INFO_LIST_BEG},
    {"ACT_CTRL_INFO"_h, &ReadCommonLimitConfig_ACT_CTRL_INFO},
    {"ACT_CTRL_INFO_LIST_END"_h, &ReadCommonLimitConfig_ACT_CTRL_INFO_LIST_END},
    {"ACT_CTRL_INFO_REF_DATA"_h, &ReadCommonLimitConfig_ACT_CTRL_INFO_REF_DATA},
    {"MAP_CHANGE_INFO_LIST_BEG"_h, &ReadCommonLimitConfig_MAP_CHANGE_INFO_LIST_BEG},
    {"MAP_CHANGE_INFO"_h, &ReadCommonLimitConfig_MAP_CHANGE_INFO},
    {"MAP_CHANGE_INFO_LIST_END"_h, &ReadCommonLimitConfig_MAP_CHANGE_INFO_LIST_END},
    {"DLC_MAP_INFO_LIST_BEG"_h, &ReadCommonLimitConfig_DLC_MAP_INFO_LIST_BEG},
    {"DLC_MAP_INFO"_h, &ReadCommonLimitConfig_DLC_MAP_INFO},
    {"DLC_MAP_INFO_LIST_END"_h, &ReadCommonLimitConfig_DLC_MAP_INFO_LIST_END},
    {"DLC_QUEST_INFO_LIST_BEG"_h, &ReadCommonLimitConfig_DLC_QUEST_INFO_LIST_BEG},
    {"DLC_QUEST_INFO"_h, &ReadCommonLimitConfig_DLC_QUEST_INFO},
    {"DLC_QUEST_INFO_LIST_END"_h, &ReadCommonLimitConfig_DLC_QUEST_INFO_LIST_END},
    {"DLC_KINGDOM_INFO_LIST_BEG"_h, &ReadCommonLimitConfig_DLC_KINGDOM_INFO_LIST_BEG},
    {"DLC_KINGDOM_INFO"_h, &ReadCommonLimitConfig_DLC_KINGDOM_INFO},
    {"DLC_KINGDOM_INFO_LIST_END"_h, &ReadCommonLimitConfig_DLC_KINGDOM_INFO_LIST_END},
    {"DLC_FLG_INFO_LIST_BEG"_h, &ReadCommonLimitConfig_DLC_FLG_INFO_LIST_BEG},
    {"DLC_FLG_INFO"_h, &ReadCommonLimitConfig_DLC_FLG_INFO},
    {"DLC_FLG_INFO_LIST_END"_h, &ReadCommonLimitConfig_DLC_FLG_INFO_LIST_END},
    {"DLC_WORLD_MAP_AREA_LIST_BEG"_h, &ReadCommonLimitConfig_DLC_WORLD_MAP_AREA_LIST_BEG},
    {"DLC_WORLD_MAP_AREA"_h, &ReadCommonLimitConfig_DLC_WORLD_MAP_AREA},
    {"DLC_WORLD_MAP_INFO_LIST_BEG"_h, &ReadCommonLimitConfig_DLC_WORLD_MAP_INFO_LIST_BEG},
    {"DLC_WORLD_MAP_INFO"_h, &ReadCommonLimitConfig_DLC_WORLD_MAP_INFO},
    {"DLC_WORLD_MAP_INFO_LIST_END"_h, &ReadCommonLimitConfig_DLC_WORLD_MAP_INFO_LIST_END},
    {"DLC_WORLD_MAP_INFO_REF_AREA"_h, &ReadCommonLimitConfig_DLC_WORLD_MAP_INFO_REF_AREA},
    {0, nullptr},
}));
// The keys are hashes of whole tag names, so MENU_DISCLOSURE_CFG and MENU_DISCLOSURE_CFG_REF_DATA
// are unrelated keys in spite of their common beginning. Within one table each tag needs a hash of
// its own, because two rows with equal hashes couldn't be told apart by key. The same tag may
// stand in another table with another reader.
constinit varo::TagDispatchTable kCommonLimitConfigTable = varo::MakeSortedTagTable(kCommonLimitConfigRows);
// Written in the same order as the rows above, so that the two long lists can be compared line by
// line. Put a new tag at the same place in both; the place has no effect on dispatch, since the
// rows are sorted afterwards.
const char* const kCommonLimitConfigTagNames[] = {
    "MENU_DISCLOSURE_DATA_LIST_BEG",
    "MENU_DISCLOSURE_DATA",
    "MENU_DISCLOSURE_DATA_LIST_END",
    "MENU_DISCLOSURE_CFG_LIST_BEG",
    "MENU_DISCLOSURE_CFG",
    "MENU_DISCLOSURE_CFG_LIST_END",
    "MENU_DISCLOSURE_CFG_REF_DATA",
    "CHARA_CTRL_DATA_LIST_BEG",
    "CHARA_CTRL_DATA",
    "CHARA_CTRL_DATA_LIST_END",
    "CHARA_CTRL_INFO_LIST_BEG",
    "CHARA_CTRL_INFO",
    "CHARA_CTRL_INFO_LIST_END",
    "CHARA_CTRL_INFO_REF_DATA",
    "ACT_CTRL_DATA_LIST_BEG",
    "ACT_CTRL_DATA",
    "ACT_CTRL_DATA_LIST_END",
    "ACT_CTRL_INFO_LIST_BEG",
    "ACT_CTRL_INFO",
    "ACT_CTRL_INFO_LIST_END",
    "ACT_CTRL_INFO_REF_DATA",
    "MAP_CHANGE_INFO_LIST_BEG",
    "MAP_CHANGE_INFO",
    "MAP_CHANGE_INFO_LIST_END",
    "DLC_MAP_INFO_LIST_BEG",
    "DLC_MAP_INFO",
    "DLC_MAP_INFO_LIST_END",
    "DLC_QUEST_INFO_LIST_BEG",
    "DLC_QUEST_INFO",
    "DLC_QUEST_INFO_LIST_END",
    "DLC_KINGDOM_INFO_LIST_BEG",
    "DLC_KINGDOM_INFO",
    "DLC_KINGDOM_INFO_LIST_END",
    "DLC_FLG_INFO_LIST_BEG",
    "DLC_FLG_INFO",
    "DLC_FLG_INFO_LIST_END",
    "DLC_WORLD_MAP_AREA_LIST_BEG",
    "DLC_WORLD_MAP_AREA",
    "DLC_WORLD_MAP_INFO_LIST_BEG",
    "DLC_WORLD_MAP_INFO",
    "DLC_WORLD_MAP_INFO_LIST_END",
    "DLC_WORLD_MAP_INFO_REF_AREA",
};
// Twelve groups of BEG, entry and END make 36 names, the DLC_WORLD_MAP_AREA pair adds 2 and the
// four REF tags add 4, which gives 42 names against 43 rows. std::size needs only the array's type
// and not its contents, which is why it can be used here although the rows aren't constexpr.
static_assert(std::size(kCommonLimitConfigRows) == std::size(kCommonLimitConfigTagNames) + 1);
// The string is the catalogue key and carries the namespace and the GDS prefix, which the
// identifiers in this file leave out. Nothing ties it to the class for the compiler, so renaming
// the class means changing this text by hand.
varo::TagCatalogueEntry kCommonLimitConfigEntry{"vesk::GDSCommonLimitConfig", &kCommonLimitConfigTable,
                                                kCommonLimitConfigTagNames,
                                                std::size(kCommonLimitConfigTagNames)};
// Nothing refers to this object by name; it exists for what its construction does. Removing it as
// an unused variable would still compile and GetCommonLimitConfigTagTable would still work, but
// the class would no longer be registered in the catalogue.
varo::TagCatalogueRegistrar kCommonLimitConfigRegistrar{kCommonLimitConfigEntry};

// vesk::GDSDLCItemConfig: readers in game/data/items/item_table_readers.cpp

constinit std::array kDLCItemConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"DLC_SETTING_INFO_LIST_BEG"_h, &ReadDLCItemConfig_DLC_SETTING_INFO_LIST_BEG},
    {"DLC_SETTING_INFO"_h, &ReadDLCItemConfig_DLC_SETTING_INFO},
    {"DLC_SETTING_INFO_LIST_END"_h, &ReadDLCItemConfig_DLC_SETTING_INFO_LIST_END},
    {0, nullptr},
}));
// The address of a function counts as a constant even when the function is defined in another
// source file, so this table can be constant-initialised without the reader bodies. A reader that
// is declared but defined nowhere shows up as a link error, not as a compile error here.
constinit varo::TagDispatchTable kDLCItemConfigTable = varo::MakeSortedTagTable(kDLCItemConfigRows);
const char* const kDLCItemConfigTagNames[] = {
    "DLC_SETTING_INFO_LIST_BEG",
    "DLC_SETTING_INFO",
    "DLC_SETTING_INFO_LIST_END",
};
// This also guards the closing row: with {0, nullptr} left out there would be 3 rows and 3 names,
// and 3 == 3 + 1 fails.
static_assert(std::size(kDLCItemConfigRows) == std::size(kDLCItemConfigTagNames) + 1);
varo::TagCatalogueEntry kDLCItemConfigEntry{"vesk::GDSDLCItemConfig", &kDLCItemConfigTable,
                                            kDLCItemConfigTagNames, std::size(kDLCItemConfigTagNames)};
varo::TagCatalogueRegistrar kDLCItemConfigRegistrar{kDLCItemConfigEntry};

// vesk::GDSEnvSoundRange

constinit std::array kEnvSoundRangeRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"OP_ENV_SOUND_LIST_BEG"_h, &ReadEnvSoundRange_OP_ENV_SOUND_LIST_BEG},
    {"OP_ENV_SOUND"_h, &ReadEnvSoundRange_OP_ENV_SOUND},
    {"OP_ENV_SOUND_LIST_END"_h, &ReadEnvSoundRange_OP_ENV_SOUND_LIST_END},
    {0, nullptr},
}));
// No length is written by hand. std::to_array counts the initialisers, and the array type is
// deduced from what SortTagRows returns, so three tags and the closing row give 4 elements. Adding
// a tag changes the size of everything derived from the rows without a number to edit.
constinit varo::TagDispatchTable kEnvSoundRangeTable = varo::MakeSortedTagTable(kEnvSoundRangeRows);
const char* const kEnvSoundRangeTagNames[] = {
    "OP_ENV_SOUND_LIST_BEG",
    "OP_ENV_SOUND",
    "OP_ENV_SOUND_LIST_END",
};
static_assert(std::size(kEnvSoundRangeRows) == std::size(kEnvSoundRangeTagNames) + 1);
// The key has no "Config" at its end, unlike several others in this file, so it can't be formed by
// a rule from the kind of file. Look the class up by its exact name.
varo::TagCatalogueEntry kEnvSoundRangeEntry{"vesk::GDSEnvSoundRange", &kEnvSoundRangeTable,
                                            kEnvSoundRangeTagNames, std::size(kEnvSoundRangeTagNames)};
varo::TagCatalogueRegistrar kEnvSoundRangeRegistrar{kEnvSoundRangeEntry};

// vesk::GDSFlagConfig
// The five "FLAG_*_INFO" tags choose the flag list the next "_PARAM" list fills: one reader.

constinit std::array kFlagConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"FLAG_INFO_LIST_BEG"_h, &ReadFlagConfig_FLAG_INFO_LIST_BEG},
    {"FLAG_INFO"_h, &ReadFlagConfig_FLAG_INFO},
    {"FLAG_INFO_LIST_END"_h, &ReadFlagConfig_FLAG_INFO_LIST_END},
    {"FLAG_INFO_PARAM_LIST_BEG"_h, &ReadFlagConfig_FLAG_INFO_PARAM_LIST_BEG},
    {"FLAG_INFO_PARAM"_h, &ReadFlagConfig_FLAG_INFO_PARAM},
    {"FLAG_INFO_PARAM_LIST_END"_h, &ReadFlagConfig_FLAG_INFO_PARAM_LIST_END},
    {"FLAG_TBOX_INFO_LIST_BEG"_h, &ReadFlagConfig_FLAG_TBOX_INFO_LIST_BEG},
    {"FLAG_TBOX_INFO"_h, &ReadFlagConfig_FLAG_INFO},
    {"FLAG_TBOX_INFO_LIST_END"_h, &ReadFlagConfig_FLAG_TBOX_INFO_LIST_END},
    {"FLAG_TBOX_INFO_PARAM_LIST_BEG"_h, &ReadFlagConfig_FLAG_TBOX_INFO_PARAM_LIST_BEG},
    {"FLAG_TBOX_INFO_PARAM"_h, &ReadFlagConfig_FLAG_TBOX_INFO_PARAM},
    {"FLAG_TBOX_INFO_PARAM_LIST_END"_h, &ReadFlagConfig_FLAG_TBOX_INFO_PARAM_LIST_END},
    {"FLAG_MAP_GIMMICK_INFO_LIST_BEG"_h, &ReadFlagConfig_FLAG_MAP_GIMMICK_INFO_LIST_BEG},
    {"FLAG_MAP_GIMMICK_INFO"_h, &ReadFlagConfig_FLAG_INFO},
    {"FLAG_MAP_GIMMICK_INFO_LIST_END"_h, &ReadFlagConfig_FLAG_MAP_GIMMICK_INFO_LIST_END},
    {"FLAG_MAP_GIMMICK_INFO_PARAM_LIST_BEG"_h, &ReadFlagConfig_FLAG_MAP_GIMMICK_INFO_PARAM_LIST_BEG},
    {"FLAG_MAP_GIMMICK_INFO_PARAM"_h, &ReadFlagConfig_FLAG_MAP_GIMMICK_INFO_PARAM},
    {"FLAG_MAP_GIMMICK_INFO_PARAM_LIST_END"_h, &ReadFlagConfig_FLAG_MAP_GIMMICK_INFO_PARAM_LIST_END},
    {"FLAG_SKILL_LEARN_INFO_LIST_BEG"_h, &ReadFlagConfig_FLAG_SKILL_LEARN_INFO_LIST_BEG},
    {"FLAG_SKILL_LEARN_INFO"_h, &ReadFlagConfig_FLAG_INFO},
    {"FLAG_SKILL_LEARN_INFO_LIST_END"_h, &ReadFlagConfig_FLAG_SKILL_LEARN_INFO_LIST_END},
    {"FLAG_SKILL_LEARN_INFO_PARAM_LIST_BEG"_h, &ReadFlagConfig_FLAG_SKILL_LEARN_INFO_PARAM_LIST_BEG},
    {"FLAG_SKILL_LEARN_INFO_PARAM"_h, &ReadFlagConfig_FLAG_SKILL_LEARN_INFO_PARAM},
    {"FLAG_SKILL_LEARN_INFO_PARAM_LIST_END"_h, &ReadFlagConfig_FLAG_SKILL_LEARN_INFO_PARAM_LIST_END},
    {"FLAG_MAP_DOOR_INFO_LIST_BEG"_h, &ReadFlagConfig_FLAG_MAP_DOOR_INFO_LIST_BEG},
    {"FLAG_MAP_DOOR_INFO"_h, &ReadFlagConfig_FLAG_INFO},
    {"FLAG_MAP_DOOR_INFO_LIST_END"_h, &ReadFlagConfig_FLAG_MAP_DOOR_INFO_LIST_END},
    {"FLAG_MAP_DOOR_INFO_PARAM_LIST_BEG"_h, &ReadFlagConfig_FLAG_MAP_DOOR_INFO_PARAM_LIST_BEG},
    {"FLAG_MAP_DOOR_INFO_PARAM"_h, &ReadFlagConfig_FLAG_MAP_DOOR_INFO_PARAM},
    {"FLAG_MAP_DOOR_INFO_PARAM_LIST_END"_h, &ReadFlagConfig_FLAG_MAP_DOOR_INFO_PARAM_LIST_END},
    {0, nullptr},
}));
// Thirty tags lead to 26 different readers, because the rows of FLAG_INFO, FLAG_TBOX_INFO,
// FLAG_MAP_GIMMICK_INFO, FLAG_SKILL_LEARN_INFO and FLAG_MAP_DOOR_INFO hold the same function
// pointer. That is allowed since a row is keyed by its tag's hash and not by its reader. The
// function pointer alone therefore doesn't tell which of the five tags was met.
constinit varo::TagDispatchTable kFlagConfigTable = varo::MakeSortedTagTable(kFlagConfigRows);
// Lists tags, not readers: the five tags with a common reader each keep a name of their own.
// Leaving out four of them because their reader is already covered would give 26 names and fail
// the count check.
const char* const kFlagConfigTagNames[] = {
    "FLAG_INFO_LIST_BEG",
    "FLAG_INFO",
    "FLAG_INFO_LIST_END",
    "FLAG_INFO_PARAM_LIST_BEG",
    "FLAG_INFO_PARAM",
    "FLAG_INFO_PARAM_LIST_END",
    "FLAG_TBOX_INFO_LIST_BEG",
    "FLAG_TBOX_INFO",
    "FLAG_TBOX_INFO_LIST_END",
    "FLAG_TBOX_INFO_PARAM_LIST_BEG",
    "FLAG_TBOX_INFO_PARAM",
    "FLAG_TBOX_INFO_PARAM_LIST_END",
    "FLAG_MAP_GIMMICK_INFO_LIST_BEG",
    "FLAG_MAP_GIMMICK_INFO",
    "FLAG_MAP_GIMMICK_INFO_LIST_END",
    "FLAG_MAP_GIMMICK_INFO_PARAM_LIST_BEG",
    "FLAG_MAP_GIMMICK_INFO_PARAM",
    "FLAG_MAP_GIMMICK_INFO_PARAM_LIST_END",
    "FLAG_SKILL_LEARN_INFO_LIST_BEG",
    "FLAG_SKILL_LEARN_INFO",
    "FLAG_SKILL_LEARN_INFO_LIST_END",
    "FLAG_SKILL_LEARN_INFO_PARAM_LIST_BEG",
    "FLAG_SKILL_LEARN_INFO_PARAM",
    "FLAG_SKILL_LEARN_INFO_PARAM_LIST_END",
    "FLAG_MAP_DOOR_INFO_LIST_BEG",
    "FLAG_MAP_DOOR_INFO",
    "FLAG_MAP_DOOR_INFO_LIST_END",
    "FLAG_MAP_DOOR_INFO_PARAM_LIST_BEG",
    "FLAG_MAP_DOOR_INFO_PARAM",
    "FLAG_MAP_DOOR_INFO_PARAM_LIST_END",
};
// Five flag kinds with six tags each make 30 names, and 31 == 30 + 1. A further kind of the same
// shape adds six rows and six names, so the check becomes 37 == 36 + 1.
static_assert(std::size(kFlagConfigRows) == std::size(kFlagConfigTagNames) + 1);
varo::TagCatalogueEntry kFlagConfigEntry{"vesk::GDSFlagConfig", &kFlagConfigTable, kFlagConfigTagNames,
                                         std::size(kFlagConfigTagNames)};
varo::TagCatalogueRegistrar kFlagConfigRegistrar{kFlagConfigEntry};

// vesk::GDSFootingConfig

constinit std::array kFootingConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"FOOTING_LAYOUT_DATA_LIST_BEG"_h, &ReadFootingConfig_FOOTING_LAYOUT_DATA_LIST_BEG},
    {"FOOTING_LAYOUT_DATA"_h, &ReadFootingConfig_FOOTING_LAYOUT_DATA},
    {"FOOTING_LAYOUT_DATA_LIST_END"_h, &ReadFootingConfig_FOOTING_LAYOUT_DATA_LIST_END},
    {"FOOTING_EFFECT_DATA_LIST_BEG"_h, &ReadFootingConfig_FOOTING_EFFECT_DATA_LIST_BEG},
    {"FOOTING_EFFECT_DATA"_h, &ReadFootingConfig_FOOTING_EFFECT_DATA},
    {"FOOTING_EFFECT_DATA_LIST_END"_h, &ReadFootingConfig_FOOTING_EFFECT_DATA_LIST_END},
    {"FOOTING_COMMAND_DATA_LIST_BEG"_h, &ReadFootingConfig_FOOTING_COMMAND_DATA_LIST_BEG},
    {"FOOTING_COMMAND_DATA"_h, &ReadFootingConfig_FOOTING_COMMAND_DATA},
    {"FOOTING_COMMAND_DATA_LIST_END"_h, &ReadFootingConfig_FOOTING_COMMAND_DATA_LIST_END},
    {"FOOTING_CFG_DATA_LIST_BEG"_h, &ReadFootingConfig_FOOTING_CFG_DATA_LIST_BEG},
    {"FOOTING_CFG_DATA"_h, &ReadFootingConfig_FOOTING_CFG_DATA},
    {"FOOTING_CFG_DATA_LIST_END"_h, &ReadFootingConfig_FOOTING_CFG_DATA_LIST_END},
    {"FOOTING_CFG_DATA_INFO_LIST_BEG"_h, &ReadFootingConfig_FOOTING_CFG_DATA_INFO_LIST_BEG},
    {"FOOTING_CFG_DATA_INFO"_h, &ReadFootingConfig_FOOTING_CFG_DATA_INFO},
    {0, nullptr},
}));
// constinit fixes only how the object starts; it doesn't make it read-only. The table stays a
// plain mutable object, which is what lets GetFootingConfigTagTable return a non-const reference
// to it.
constinit varo::TagDispatchTable kFootingConfigTable = varo::MakeSortedTagTable(kFootingConfigRows);
// Four lines hold a full BEG, entry and END group and the last holds only a BEG and an entry, so
// there are 4 * 3 + 2 = 14 names, matching the rows above the closing one.
const char* const kFootingConfigTagNames[] = {
    "FOOTING_LAYOUT_DATA_LIST_BEG",   "FOOTING_LAYOUT_DATA",   "FOOTING_LAYOUT_DATA_LIST_END",
    "FOOTING_EFFECT_DATA_LIST_BEG",   "FOOTING_EFFECT_DATA",   "FOOTING_EFFECT_DATA_LIST_END",
    "FOOTING_COMMAND_DATA_LIST_BEG",  "FOOTING_COMMAND_DATA",  "FOOTING_COMMAND_DATA_LIST_END",
    "FOOTING_CFG_DATA_LIST_BEG",      "FOOTING_CFG_DATA",      "FOOTING_CFG_DATA_LIST_END",
    "FOOTING_CFG_DATA_INFO_LIST_BEG", "FOOTING_CFG_DATA_INFO",
};
static_assert(std::size(kFootingConfigRows) == std::size(kFootingConfigTagNames) + 1);
// The entry is built from pointers to the table and to the names. Both are namespace-scope objects
// that live until the program ends, so the pointers stay valid for as long as the catalogue can be
// used.
varo::TagCatalogueEntry kFootingConfigEntry{"vesk::GDSFootingConfig", &kFootingConfigTable,
                                            kFootingConfigTagNames, std::size(kFootingConfigTagNames)};
varo::TagCatalogueRegistrar kFootingConfigRegistrar{kFootingConfigEntry};

// vesk::GDSGuideInfo

constinit std::array kGuideInfoRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"GUIDE_INFO_LIST_BEG"_h, &ReadGuideInfo_GUIDE_INFO_LIST_BEG},
    {"GUIDE_INFO"_h, &ReadGuideInfo_GUIDE_INFO},
    {"GUIDE_INFO_LIST_END"_h, &ReadGuideInfo_GUIDE_INFO_LIST_END},
    {0, nullptr},
}));
constinit varo::TagDispatchTable kGuideInfoTable = varo::MakeSortedTagTable(kGuideInfoRows);
const char* const kGuideInfoTagNames[] = {
    "GUIDE_INFO_LIST_BEG",
    "GUIDE_INFO",
    "GUIDE_INFO_LIST_END",
};
static_assert(std::size(kGuideInfoRows) == std::size(kGuideInfoTagNames) + 1);
varo::TagCatalogueEntry kGuideInfoEntry{"vesk::GDSGuideInfo", &kGuideInfoTable, kGuideInfoTagNames,
                                        std::size(kGuideInfoTagNames)};
// If this source file is linked from a static library, something has to refer to it, for example a
// call to one of the getters below. Otherwise the linker may leave the whole object file out, and
// its registrars with it.
varo::TagCatalogueRegistrar kGuideInfoRegistrar{kGuideInfoEntry};

// vesk::GDSHitableObject

constinit std::array kHitableObjectRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"HITABLE_OBJ_HIT_NUM_LIST_BEG"_h, &ReadHitableObject_HITABLE_OBJ_HIT_NUM_LIST_BEG},
    {"HITABLE_OBJ_HIT_NUM"_h, &ReadHitableObject_HITABLE_OBJ_HIT_NUM},
    {"HITABLE_OBJ_HIT_NUM_LIST_END"_h, &ReadHitableObject_HITABLE_OBJ_HIT_NUM_LIST_END},
    {"HITABLE_OBJ_INFO_LIST_BEG"_h, &ReadHitableObject_HITABLE_OBJ_INFO_LIST_BEG},
    {"HITABLE_OBJ_INFO"_h, &ReadHitableObject_HITABLE_OBJ_INFO},
    {"HITABLE_OBJ_INFO_LIST_END"_h, &ReadHitableObject_HITABLE_OBJ_INFO_LIST_END},
    {"HITABLE_OBJ_INFO_REF_HIT_NUM"_h, &ReadHitableObject_HITABLE_OBJ_INFO_REF_HIT_NUM},
    {0, nullptr},
}));
constinit varo::TagDispatchTable kHitableObjectTable = varo::MakeSortedTagTable(kHitableObjectRows);
const char* const kHitableObjectTagNames[] = {
    "HITABLE_OBJ_HIT_NUM_LIST_BEG", "HITABLE_OBJ_HIT_NUM", "HITABLE_OBJ_HIT_NUM_LIST_END",
    "HITABLE_OBJ_INFO_LIST_BEG",    "HITABLE_OBJ_INFO",    "HITABLE_OBJ_INFO_LIST_END",
    "HITABLE_OBJ_INFO_REF_HIT_NUM",
};
// Two groups of three and the single HITABLE_OBJ_INFO_REF_HIT_NUM make 7 names, so 8 == 7 + 1.
static_assert(std::size(kHitableObjectRows) == std::size(kHitableObjectTagNames) + 1);
varo::TagCatalogueEntry kHitableObjectEntry{"vesk::GDSHitableObject", &kHitableObjectTable,
                                            kHitableObjectTagNames, std::size(kHitableObjectTagNames)};
// The eight registrars of this file are constructed in the order written, from
// GDSColMeshFlagConfig down to this one. Moving a block changes that order but not the contents of
// its table.
varo::TagCatalogueRegistrar kHitableObjectRegistrar{kHitableObjectEntry};

}  // namespace

// The table is in the unnamed namespace, so other source files can't name it and have to come
// through here. Each call returns the same object, the one whose address the catalogue entry
// holds, so a change made through this reference is seen by all its users.
varo::TagDispatchTable& GetColMeshFlagConfigTagTable() {
    return kColMeshFlagConfigTable;
}

// Needs no set-up call and no first-use check: the table is filled by constant initialisation, so
// even a static initialiser in another source file may call this.
varo::TagDispatchTable& GetCommonLimitConfigTagTable() {
    return kCommonLimitConfigTable;
}

varo::TagDispatchTable& GetDLCItemConfigTagTable() {
    return kDLCItemConfigTable;
}

varo::TagDispatchTable& GetEnvSoundRangeTagTable() {
    return kEnvSoundRangeTable;
}

// One table serves all five flag kinds, so a single walk with it can meet the tags of each kind.
varo::TagDispatchTable& GetFlagConfigTagTable() {
    return kFlagConfigTable;
}

varo::TagDispatchTable& GetFootingConfigTagTable() {
    return kFootingConfigTable;
}

varo::TagDispatchTable& GetGuideInfoTagTable() {
    return kGuideInfoTable;
}

// The reference stays valid until the program ends, and the caller doesn't own the table and must
// not delete it.
varo::TagDispatchTable& GetHitableObjectTagTable() {
    return kHitableObjectTable;
}

}  // namespace vesk
