// Tag tables of the files of the per-map data set: one table per table class, its rows written in binding
// order with hashes computed by the compiler and sorted by the compiler too, so each table is complete,
// counted and sorted before main. Every reader belongs to its own table: a tag that stands in several tables
// reaches the reader of the table the file is loaded with.
#include "game/data/tags/map_data_set_tags.h"

#include <array>
#include <iterator>

#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "game/data/maps/map_env_data_config.h"
#include "game/data/maps/map_minimap_config.h"
#include "game/data/maps/map_placement_config.h"
#include "game/data/maps/map_point_light_config.h"
#include "game/data/maps/map_wind_config.h"
#include "game/data/sound/sound_data_config.h"

namespace vesk {
namespace {

using varo::operator""_h;

// vesk::GDSMapPlacementConfig

constinit std::array kMapPlacementConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"BLOCK_LIST_BEG"_h, &ReadMapPlacementConfig_BLOCK_LIST_BEG},
    {"BLOCK"_h, &ReadMapPlacementConfig_BLOCK},
    {"BLOCK_LIST_END"_h, &ReadMapPlacementConfig_BLOCK_LIST_END},
    {"NAME_LIST_BEG"_h, &ReadMapPlacementConfig_NAME_LIST_BEG},
    {"NAME"_h, &ReadMapPlacementConfig_NAME},
    {"NAME_LIST_END"_h, &ReadMapPlacementConfig_NAME_LIST_END},
    {"SRT_LIST_BEG"_h, &ReadMapPlacementConfig_SRT_LIST_BEG},
    {"SRT"_h, &ReadMapPlacementConfig_SRT},
    {"SRT_LIST_END"_h, &ReadMapPlacementConfig_SRT_LIST_END},
    {0, nullptr},
}));
// The rows array is constinit but not const, so this compile-time call may bind to it and take its
// length but may not read a row. The table can therefore only refer to the array, not hold a copy
// of it. That is why SortTagRows has to put the rows in order in their own initializer, and why
// the array must live as long as the table; both have static storage.
constinit varo::TagDispatchTable kMapPlacementConfigTable = varo::MakeSortedTagTable(kMapPlacementConfigRows);
// A row holds a hash and a reader, and a hash cannot be turned back into text, so the spellings
// are kept a second time here for the catalogue. They stay in the order written while the rows get
// sorted, so the name at index i does not belong to row i.
const char* const kMapPlacementConfigTagNames[] = {
    "BLOCK_LIST_BEG", "BLOCK", "BLOCK_LIST_END", "NAME_LIST_BEG", "NAME", "NAME_LIST_END",
    "SRT_LIST_BEG",   "SRT",   "SRT_LIST_END",
};
// Ten rows against nine names: the extra row is the {0, nullptr} one, which has no name. A tag
// added to only one of the two lists stops the build here. Only the counts are compared, so the
// spelling in both lists has to be kept equal by hand.
static_assert(std::size(kMapPlacementConfigRows) == std::size(kMapPlacementConfigTagNames) + 1);
// The key is the full class name with its namespace, longer than the name the getter uses. The
// names decay to a plain pointer, so their count goes along with them: 9, without the terminator
// row.
varo::TagCatalogueEntry kMapPlacementConfigEntry{"vesk::GDSMapPlacementConfig", &kMapPlacementConfigTable,
                                                 kMapPlacementConfigTagNames,
                                                 std::size(kMapPlacementConfigTagNames)};
// Nothing reads this variable; it exists for its constructor, which is given the entry. It has to
// stand below the entry, because objects at namespace scope in one source file are initialized in
// the order of their definitions.
varo::TagCatalogueRegistrar kMapPlacementConfigRegistrar{kMapPlacementConfigEntry};

// vesk::GDSMapPointlightConfig

constinit std::array kMapPointlightConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"BLOCK_LIST_BEG"_h, &ReadMapPointlightConfig_BLOCK_LIST_BEG},
    {"BLOCK"_h, &ReadMapPointlightConfig_BLOCK},
    {"BLOCK_LIST_END"_h, &ReadMapPointlightConfig_BLOCK_LIST_END},
    {"POINT_LIGHT_LIST_BEG"_h, &ReadMapPointlightConfig_POINT_LIGHT_LIST_BEG},
    {"POINT_LIGHT"_h, &ReadMapPointlightConfig_POINT_LIGHT},
    {"POINT_LIGHT_LIST_END"_h, &ReadMapPointlightConfig_POINT_LIGHT_LIST_END},
    {"POINT_LIGHT_ID_CNT_LIST_BEG"_h, &ReadMapPointlightConfig_POINT_LIGHT_ID_CNT_LIST_BEG},
    {"POINT_LIGHT_ID_CNT"_h, &ReadMapPointlightConfig_POINT_LIGHT_ID_CNT},
    {"POINT_LIGHT_ID_CNT_LIST_END"_h, &ReadMapPointlightConfig_POINT_LIGHT_ID_CNT_LIST_END},
    {0, nullptr},
}));
// BLOCK_LIST_BEG, BLOCK and BLOCK_LIST_END stand in this table and in the placement table, with
// equal hashes. BLOCK leads to ReadMapPointlightConfig_BLOCK here and to
// ReadMapPlacementConfig_BLOCK there. A loader that picked the wrong one of the two tables would
// still find readers for these three tags, but those of the other class.
constinit varo::TagDispatchTable kMapPointlightConfigTable =
    varo::MakeSortedTagTable(kMapPointlightConfigRows);
// The three BLOCK names are repeated from the placement list on purpose: a catalogue entry points
// to one list, so each list must be complete for its own class.
const char* const kMapPointlightConfigTagNames[] = {
    "BLOCK_LIST_BEG",
    "BLOCK",
    "BLOCK_LIST_END",
    "POINT_LIGHT_LIST_BEG",
    "POINT_LIGHT",
    "POINT_LIGHT_LIST_END",
    "POINT_LIGHT_ID_CNT_LIST_BEG",
    "POINT_LIGHT_ID_CNT",
    "POINT_LIGHT_ID_CNT_LIST_END",
};
// Nine names and the terminator again, the same numbers as for the placement table. When this
// block is copied for a new class, an identifier left over from a table of equal size would still
// satisfy the assert, so check that both sides name the same class.
static_assert(std::size(kMapPointlightConfigRows) == std::size(kMapPointlightConfigTagNames) + 1);
// The key spells Pointlight with a small l, as the readers and the getter do, while the tags write
// POINT_LIGHT and the header map_point_light_config.h. A text search for one spelling misses the
// others.
varo::TagCatalogueEntry kMapPointlightConfigEntry{"vesk::GDSMapPointlightConfig", &kMapPointlightConfigTable,
                                                  kMapPointlightConfigTagNames,
                                                  std::size(kMapPointlightConfigTagNames)};
varo::TagCatalogueRegistrar kMapPointlightConfigRegistrar{kMapPointlightConfigEntry};

// vesk::GDSMapEffectObjectConfig

constinit std::array kMapEffectObjectConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"MAP_EFF_OBJ_INFO_LIST_BEG"_h, &ReadMapEffectObjectConfig_MAP_EFF_OBJ_INFO_LIST_BEG},
    {"MAP_EFF_OBJ_INFO"_h, &ReadMapEffectObjectConfig_MAP_EFF_OBJ_INFO},
    {"MAP_EFF_OBJ_INFO_LIST_END"_h, &ReadMapEffectObjectConfig_MAP_EFF_OBJ_INFO_LIST_END},
    {"MAP_EFF_OBJ_INFO_DATA_LIST_BEG"_h, &ReadMapEffectObjectConfig_MAP_EFF_OBJ_INFO_DATA_LIST_BEG},
    {"MAP_EFF_OBJ_INFO_DATA"_h, &ReadMapEffectObjectConfig_MAP_EFF_OBJ_INFO_DATA},
    {"MAP_EFF_OBJ_INFO_DATA_LIST_END"_h, &ReadMapEffectObjectConfig_MAP_EFF_OBJ_INFO_DATA_LIST_END},
    {0, nullptr},
}));
// MAP_EFF_OBJ_INFO is also the beginning of every other tag in this table. That does not matter
// for dispatch: each literal is hashed whole, so MAP_EFF_OBJ_INFO and MAP_EFF_OBJ_INFO_DATA are
// separate keys and the longer one need not be written first.
constinit varo::TagDispatchTable kMapEffectObjectConfigTable =
    varo::MakeSortedTagTable(kMapEffectObjectConfigRows);
const char* const kMapEffectObjectConfigTagNames[] = {
    "MAP_EFF_OBJ_INFO_LIST_BEG",      "MAP_EFF_OBJ_INFO",      "MAP_EFF_OBJ_INFO_LIST_END",
    "MAP_EFF_OBJ_INFO_DATA_LIST_BEG", "MAP_EFF_OBJ_INFO_DATA", "MAP_EFF_OBJ_INFO_DATA_LIST_END",
};
// Two groups of LIST_BEG, item and LIST_END give six names; with the terminator there are seven
// rows.
static_assert(std::size(kMapEffectObjectConfigRows) == std::size(kMapEffectObjectConfigTagNames) + 1);
varo::TagCatalogueEntry kMapEffectObjectConfigEntry{
    "vesk::GDSMapEffectObjectConfig", &kMapEffectObjectConfigTable, kMapEffectObjectConfigTagNames,
    std::size(kMapEffectObjectConfigTagNames)};
// The table is already filled when this constructor runs, since constant initialization comes
// before any dynamic initialization. Whatever is reached through the entry at this point is
// complete.
varo::TagCatalogueRegistrar kMapEffectObjectConfigRegistrar{kMapEffectObjectConfigEntry};

// vesk::GDSMapEnvDataConfig

constinit std::array kMapEnvDataConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"MAP_ENV_INFO_LIST_BEG"_h, &ReadMapEnvDataConfig_MAP_ENV_INFO_LIST_BEG},
    {"MAP_ENV_INFO"_h, &ReadMapEnvDataConfig_MAP_ENV_INFO},
    {"MAP_ENV_INFO_LIST_END"_h, &ReadMapEnvDataConfig_MAP_ENV_INFO_LIST_END},
    {"MAP_ENV_INFO_DATA_LIST_BEG"_h, &ReadMapEnvDataConfig_MAP_ENV_INFO_DATA_LIST_BEG},
    {"MAP_ENV_INFO_DATA"_h, &ReadMapEnvDataConfig_MAP_ENV_INFO_DATA},
    {"MAP_ENV_INFO_DATA_LIST_END"_h, &ReadMapEnvDataConfig_MAP_ENV_INFO_DATA_LIST_END},
    {"POINT_EFF_RANGE_INFO_LIST_BEG"_h, &ReadMapEnvDataConfig_POINT_EFF_RANGE_INFO_LIST_BEG},
    {"POINT_EFF_RANGE_INFO"_h, &ReadMapEnvDataConfig_POINT_EFF_RANGE_INFO},
    {"POINT_EFF_RANGE_INFO_LIST_END"_h, &ReadMapEnvDataConfig_POINT_EFF_RANGE_INFO_LIST_END},
    {"POINT_EFF_RANGE_INFO_DATA_LIST_BEG"_h, &ReadMapEnvDataConfig_POINT_EFF_RANGE_INFO_DATA_LIST_BEG},
    {"POINT_EFF_RANGE_INFO_DATA"_h, &ReadMapEnvDataConfig_POINT_EFF_RANGE_INFO_DATA},
    {"POINT_EFF_RANGE_INFO_DATA_LIST_END"_h, &ReadMapEnvDataConfig_POINT_EFF_RANGE_INFO_DATA_LIST_END},
    {"POINT_EFF_INFO_LIST_BEG"_h, &ReadMapEnvDataConfig_POINT_EFF_INFO_LIST_BEG},
    {"POINT_EFF_INFO"_h, &ReadMapEnvDataConfig_POINT_EFF_INFO},
    {"POINT_EFF_INFO_LIST_END"_h, &ReadMapEnvDataConfig_POINT_EFF_INFO_LIST_END},
    {"POINT_EFF_INFO_DATA_LIST_BEG"_h, &ReadMapEnvDataConfig_POINT_EFF_INFO_DATA_LIST_BEG},
    {"POINT_EFF_INFO_DATA"_h, &ReadMapEnvDataConfig_POINT_EFF_INFO_DATA},
    {"POINT_EFF_INFO_DATA_LIST_END"_h, &ReadMapEnvDataConfig_POINT_EFF_INFO_DATA_LIST_END},
    {"MAP_FADE_POINT_LIGHT_INFO_LIST_BEG"_h, &ReadMapEnvDataConfig_MAP_FADE_POINT_LIGHT_INFO_LIST_BEG},
    {"MAP_FADE_POINT_LIGHT_INFO"_h, &ReadMapEnvDataConfig_MAP_FADE_POINT_LIGHT_INFO},
    {"MAP_FADE_POINT_LIGHT_INFO_LIST_END"_h, &ReadMapEnvDataConfig_MAP_FADE_POINT_LIGHT_INFO_LIST_END},
    {0, nullptr},
}));
// Seven groups of three tags, the largest table of the map data set. std::to_array takes the
// length from the braces and the table takes it from the array, so a new group needs no number
// changed here.
constinit varo::TagDispatchTable kMapEnvDataConfigTable = varo::MakeSortedTagTable(kMapEnvDataConfigRows);
// The names follow the written order of the rows, which lets the two lists be compared side by
// side in the source. Put a new tag at the same place in both.
const char* const kMapEnvDataConfigTagNames[] = {
    "MAP_ENV_INFO_LIST_BEG",
    "MAP_ENV_INFO",
    "MAP_ENV_INFO_LIST_END",
    "MAP_ENV_INFO_DATA_LIST_BEG",
    "MAP_ENV_INFO_DATA",
    "MAP_ENV_INFO_DATA_LIST_END",
    "POINT_EFF_RANGE_INFO_LIST_BEG",
    "POINT_EFF_RANGE_INFO",
    "POINT_EFF_RANGE_INFO_LIST_END",
    "POINT_EFF_RANGE_INFO_DATA_LIST_BEG",
    "POINT_EFF_RANGE_INFO_DATA",
    "POINT_EFF_RANGE_INFO_DATA_LIST_END",
    "POINT_EFF_INFO_LIST_BEG",
    "POINT_EFF_INFO",
    "POINT_EFF_INFO_LIST_END",
    "POINT_EFF_INFO_DATA_LIST_BEG",
    "POINT_EFF_INFO_DATA",
    "POINT_EFF_INFO_DATA_LIST_END",
    "MAP_FADE_POINT_LIGHT_INFO_LIST_BEG",
    "MAP_FADE_POINT_LIGHT_INFO",
    "MAP_FADE_POINT_LIGHT_INFO_LIST_END",
};
// 7 * 3 tags and the terminator make 22 rows. If one whole group were left out of the names, the
// right side would be 18 + 1 = 19 and the build would stop.
static_assert(std::size(kMapEnvDataConfigRows) == std::size(kMapEnvDataConfigTagNames) + 1);
// The address given here is that of the object GetMapEnvDataConfigTagTable returns, so the
// catalogue and the loader work on one and the same table.
varo::TagCatalogueEntry kMapEnvDataConfigEntry{"vesk::GDSMapEnvDataConfig", &kMapEnvDataConfigTable,
                                               kMapEnvDataConfigTagNames,
                                               std::size(kMapEnvDataConfigTagNames)};
varo::TagCatalogueRegistrar kMapEnvDataConfigRegistrar{kMapEnvDataConfigEntry};

// vesk::GDSRailCamera

constinit std::array kRailCameraRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"RAIL_CAM_DATA_LIST_BEG"_h, &ReadRailCamera_RAIL_CAM_DATA_LIST_BEG},
    {"RAIL_CAM_DATA"_h, &ReadRailCamera_RAIL_CAM_DATA},
    {"RAIL_CAM_DATA_LIST_END"_h, &ReadRailCamera_RAIL_CAM_DATA_LIST_END},
    {0, nullptr},
}));
// With constinit, an initializer that needs run-time work is a compile error. Without it such work
// could slip into start-up, where code running earlier might meet a table that is still zero.
constinit varo::TagDispatchTable kRailCameraTable = varo::MakeSortedTagTable(kRailCameraRows);
const char* const kRailCameraTagNames[] = {
    "RAIL_CAM_DATA_LIST_BEG",
    "RAIL_CAM_DATA",
    "RAIL_CAM_DATA_LIST_END",
};
static_assert(std::size(kRailCameraRows) == std::size(kRailCameraTagNames) + 1);
// The class has no Config ending, unlike most of its neighbours, and the key follows the class.
varo::TagCatalogueEntry kRailCameraEntry{"vesk::GDSRailCamera", &kRailCameraTable, kRailCameraTagNames,
                                         std::size(kRailCameraTagNames)};
varo::TagCatalogueRegistrar kRailCameraRegistrar{kRailCameraEntry};

// vesk::GDSMapFuncPointConfig
// The data set's model function points ("MapModelFuncPointConfig"); vesk::GDSFuncPointConfig (root
// slot "MapFuncPointConfig") is another class, read through the parameter table.

constinit std::array kMapFuncPointConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"MAP_FP_ANIME_INFO_LIST_BEG"_h, &ReadMapFuncPointConfig_MAP_FP_ANIME_INFO_LIST_BEG},
    {"MAP_FP_ANIME_INFO"_h, &ReadMapFuncPointConfig_MAP_FP_ANIME_INFO},
    {"MAP_FP_ANIME_INFO_LIST_END"_h, &ReadMapFuncPointConfig_MAP_FP_ANIME_INFO_LIST_END},
    {0, nullptr},
}));
constinit varo::TagDispatchTable kMapFuncPointConfigTable = varo::MakeSortedTagTable(kMapFuncPointConfigRows);
const char* const kMapFuncPointConfigTagNames[] = {
    "MAP_FP_ANIME_INFO_LIST_BEG",
    "MAP_FP_ANIME_INFO",
    "MAP_FP_ANIME_INFO_LIST_END",
};
static_assert(std::size(kMapFuncPointConfigRows) == std::size(kMapFuncPointConfigTagNames) + 1);
// This key differs from the name of the other class, vesk::GDSFuncPointConfig, only by the word
// Map, so the word must not be dropped here.
varo::TagCatalogueEntry kMapFuncPointConfigEntry{"vesk::GDSMapFuncPointConfig", &kMapFuncPointConfigTable,
                                                 kMapFuncPointConfigTagNames,
                                                 std::size(kMapFuncPointConfigTagNames)};
varo::TagCatalogueRegistrar kMapFuncPointConfigRegistrar{kMapFuncPointConfigEntry};

// vesk::GDSSoundObjConfig

constinit std::array kSoundObjConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"OP_POS_LIST_BEG"_h, &ReadSoundObjConfig_OP_POS_LIST_BEG},
    {"OP_POS"_h, &ReadSoundObjConfig_OP_POS},
    {"OP_POS_LIST_END"_h, &ReadSoundObjConfig_OP_POS_LIST_END},
    {"OP_SOUND_LIST_BEG"_h, &ReadSoundObjConfig_OP_SOUND_LIST_BEG},
    {"OP_SOUND"_h, &ReadSoundObjConfig_OP_SOUND},
    {"OP_SOUND_LIST_END"_h, &ReadSoundObjConfig_OP_SOUND_LIST_END},
    {"OP_SOUND_REF_POS"_h, &ReadSoundObjConfig_OP_SOUND_REF_POS},
    {"OP_SOUND_NEW_LIST_BEG"_h, &ReadSoundObjConfig_OP_SOUND_NEW_LIST_BEG},
    {"OP_SOUND_NEW"_h, &ReadSoundObjConfig_OP_SOUND_NEW},
    {"OP_SOUND_NEW_LIST_END"_h, &ReadSoundObjConfig_OP_SOUND_NEW_LIST_END},
    {"OP_SOUND_NEW_SE_LIST_BEG"_h, &ReadSoundObjConfig_OP_SOUND_NEW_SE_LIST_BEG},
    {"OP_SOUND_NEW_SE"_h, &ReadSoundObjConfig_OP_SOUND_NEW_SE},
    {0, nullptr},
}));
// Not each tag is part of a list group: OP_SOUND_REF_POS is a single tag with a reader of its own.
// Its place between the OP_SOUND and OP_SOUND_NEW rows is only for reading, as the sort decides
// the final order.
constinit varo::TagDispatchTable kSoundObjConfigTable = varo::MakeSortedTagTable(kSoundObjConfigRows);
const char* const kSoundObjConfigTagNames[] = {
    "OP_POS_LIST_BEG",
    "OP_POS",
    "OP_POS_LIST_END",
    "OP_SOUND_LIST_BEG",
    "OP_SOUND",
    "OP_SOUND_LIST_END",
    "OP_SOUND_REF_POS",
    "OP_SOUND_NEW_LIST_BEG",
    "OP_SOUND_NEW",
    "OP_SOUND_NEW_LIST_END",
    "OP_SOUND_NEW_SE_LIST_BEG",
    "OP_SOUND_NEW_SE",
};
// Twelve tags and the terminator: OP_POS 3, OP_SOUND 3, OP_SOUND_REF_POS 1, OP_SOUND_NEW 3 and
// OP_SOUND_NEW_SE 2, then 12 + 1 = 13.
static_assert(std::size(kSoundObjConfigRows) == std::size(kSoundObjConfigTagNames) + 1);
varo::TagCatalogueEntry kSoundObjConfigEntry{"vesk::GDSSoundObjConfig", &kSoundObjConfigTable,
                                             kSoundObjConfigTagNames, std::size(kSoundObjConfigTagNames)};
varo::TagCatalogueRegistrar kSoundObjConfigRegistrar{kSoundObjConfigEntry};

// vesk::GDSMapValidConfig

constinit std::array kMapValidConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"MAP_TEX_LOAD_VALID_INFO_LIST_BEG"_h, &ReadMapValidConfig_MAP_TEX_LOAD_VALID_INFO_LIST_BEG},
    {"MAP_TEX_LOAD_VALID_INFO"_h, &ReadMapValidConfig_MAP_TEX_LOAD_VALID_INFO},
    {"MAP_TEX_LOAD_VALID_INFO_LIST_END"_h, &ReadMapValidConfig_MAP_TEX_LOAD_VALID_INFO_LIST_END},
    {"MAP_TEX_VALID_INFO_LIST_BEG"_h, &ReadMapValidConfig_MAP_TEX_VALID_INFO_LIST_BEG},
    {"MAP_TEX_VALID_INFO"_h, &ReadMapValidConfig_MAP_TEX_VALID_INFO},
    {"MAP_TEX_VALID_INFO_LIST_END"_h, &ReadMapValidConfig_MAP_TEX_VALID_INFO_LIST_END},
    {"MAP_FP_VALID_INFO_LIST_BEG"_h, &ReadMapValidConfig_MAP_FP_VALID_INFO_LIST_BEG},
    {"MAP_FP_VALID_INFO"_h, &ReadMapValidConfig_MAP_FP_VALID_INFO},
    {"MAP_FP_VALID_INFO_LIST_END"_h, &ReadMapValidConfig_MAP_FP_VALID_INFO_LIST_END},
    {0, nullptr},
}));
// The MAP_FP_ beginning does not tell the table: MAP_FP_VALID_INFO is bound here,
// MAP_FP_ANIME_INFO in kMapFuncPointConfigTable. Look at the class a tag is read for, not at its
// prefix, before adding a row.
constinit varo::TagDispatchTable kMapValidConfigTable = varo::MakeSortedTagTable(kMapValidConfigRows);
// MAP_TEX_LOAD_VALID_INFO and MAP_TEX_VALID_INFO differ only by LOAD. Writing one of them twice
// would leave the count at nine, so the assert below would not notice.
const char* const kMapValidConfigTagNames[] = {
    "MAP_TEX_LOAD_VALID_INFO_LIST_BEG", "MAP_TEX_LOAD_VALID_INFO", "MAP_TEX_LOAD_VALID_INFO_LIST_END",
    "MAP_TEX_VALID_INFO_LIST_BEG",      "MAP_TEX_VALID_INFO",      "MAP_TEX_VALID_INFO_LIST_END",
    "MAP_FP_VALID_INFO_LIST_BEG",       "MAP_FP_VALID_INFO",       "MAP_FP_VALID_INFO_LIST_END",
};
static_assert(std::size(kMapValidConfigRows) == std::size(kMapValidConfigTagNames) + 1);
varo::TagCatalogueEntry kMapValidConfigEntry{"vesk::GDSMapValidConfig", &kMapValidConfigTable,
                                             kMapValidConfigTagNames, std::size(kMapValidConfigTagNames)};
varo::TagCatalogueRegistrar kMapValidConfigRegistrar{kMapValidConfigEntry};

// vesk::GDSMapMinimap

constinit std::array kMapMinimapRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"MAP_MINIMAP_INFO_LIST_BEG"_h, &ReadMapMinimap_MAP_MINIMAP_INFO_LIST_BEG},
    {"MAP_MINIMAP_INFO"_h, &ReadMapMinimap_MAP_MINIMAP_INFO},
    {"MAP_MINIMAP_INFO_LIST_END"_h, &ReadMapMinimap_MAP_MINIMAP_INFO_LIST_END},
    {"MAP_MINIMAP_OVERWRITE_INFO_LIST_BEG"_h, &ReadMapMinimap_MAP_MINIMAP_OVERWRITE_INFO_LIST_BEG},
    {"MAP_MINIMAP_OVERWRITE_INFO"_h, &ReadMapMinimap_MAP_MINIMAP_OVERWRITE_INFO},
    {"MAP_MINIMAP_OVERWRITE_INFO_LIST_END"_h, &ReadMapMinimap_MAP_MINIMAP_OVERWRITE_INFO_LIST_END},
    {"MAP_MINIMAP_OVERWRITE_REF_LIST_BEG"_h, &ReadMapMinimap_MAP_MINIMAP_OVERWRITE_REF_LIST_BEG},
    {"MAP_MINIMAP_OVERWRITE_REF"_h, &ReadMapMinimap_MAP_MINIMAP_OVERWRITE_REF},
    {"MAP_MINIMAP_OVERWRITE_REF_REF_INFO"_h, &ReadMapMinimap_MAP_MINIMAP_OVERWRITE_REF_REF_INFO},
    {"MAP_MINIMAP_OVERWRITE_REF_LIST_END"_h, &ReadMapMinimap_MAP_MINIMAP_OVERWRITE_REF_LIST_END},
    {"MINIMAP_FLOOR_INFO_LIST_BEG"_h, &ReadMapMinimap_MINIMAP_FLOOR_INFO_LIST_BEG},
    {"MINIMAP_FLOOR_INFO"_h, &ReadMapMinimap_MINIMAP_FLOOR_INFO},
    {"MINIMAP_FLOOR_VARIANT"_h, &ReadMapMinimap_MINIMAP_FLOOR_VARIANT},
    {"MINIMAP_FLOOR_INFO_LIST_END"_h, &ReadMapMinimap_MINIMAP_FLOOR_INFO_LIST_END},
    {0, nullptr},
}));
// The doubled REF in MAP_MINIMAP_OVERWRITE_REF_REF_INFO is part of the tag: it is
// MAP_MINIMAP_OVERWRITE_REF followed by _REF_INFO. The hash covers the exact text, so shortening
// it would give a different key.
constinit varo::TagDispatchTable kMapMinimapTable = varo::MakeSortedTagTable(kMapMinimapRows);
// The last two names stand the other way round than in the rows, where MINIMAP_FLOOR_VARIANT comes
// before MINIMAP_FLOOR_INFO_LIST_END. Nothing in this file pairs a name with a row by position, so
// both lists describe the same fourteen tags.
const char* const kMapMinimapTagNames[] = {
    "MAP_MINIMAP_INFO_LIST_BEG",          "MAP_MINIMAP_INFO",
    "MAP_MINIMAP_INFO_LIST_END",          "MAP_MINIMAP_OVERWRITE_INFO_LIST_BEG",
    "MAP_MINIMAP_OVERWRITE_INFO",         "MAP_MINIMAP_OVERWRITE_INFO_LIST_END",
    "MAP_MINIMAP_OVERWRITE_REF_LIST_BEG", "MAP_MINIMAP_OVERWRITE_REF",
    "MAP_MINIMAP_OVERWRITE_REF_REF_INFO", "MAP_MINIMAP_OVERWRITE_REF_LIST_END",
    "MINIMAP_FLOOR_INFO_LIST_BEG",        "MINIMAP_FLOOR_INFO",
    "MINIMAP_FLOOR_INFO_LIST_END",        "MINIMAP_FLOOR_VARIANT",
};
static_assert(std::size(kMapMinimapRows) == std::size(kMapMinimapTagNames) + 1);
varo::TagCatalogueEntry kMapMinimapEntry{"vesk::GDSMapMinimap", &kMapMinimapTable, kMapMinimapTagNames,
                                         std::size(kMapMinimapTagNames)};
// The registrars of this file are constructed from top to bottom, this one last. The order
// relative to the registrars of another source file is not fixed by the language, so nothing
// should depend on the order of the whole catalogue.
varo::TagCatalogueRegistrar kMapMinimapRegistrar{kMapMinimapEntry};

}  // namespace

// The table sits in an unnamed namespace, so other source files reach it through this reference or
// through the catalogue entry, not by name. The reference is not const: a change made through it
// is seen by each later user of the table.
varo::TagDispatchTable& GetMapPlacementConfigTagTable() {
    // Nothing is built on the first call. The table is constant-initialized, so the reference is
    // usable even from the constructor of a global object in another source file.
    return kMapPlacementConfigTable;
}

// The choice of getter is what decides between the two classes that share the BLOCK tags; the tag
// text alone cannot.
varo::TagDispatchTable& GetMapPointlightConfigTagTable() {
    return kMapPointlightConfigTable;
}

varo::TagDispatchTable& GetMapEffectObjectConfigTagTable() {
    return kMapEffectObjectConfigTable;
}

varo::TagDispatchTable& GetMapEnvDataConfigTagTable() {
    return kMapEnvDataConfigTable;
}

varo::TagDispatchTable& GetRailCameraTagTable() {
    return kRailCameraTable;
}

// For files of vesk::GDSMapFuncPointConfig only. The similarly named vesk::GDSFuncPointConfig is
// not read with this table.
varo::TagDispatchTable& GetMapFuncPointConfigTagTable() {
    return kMapFuncPointConfigTable;
}

varo::TagDispatchTable& GetSoundObjConfigTagTable() {
    return kSoundObjConfigTable;
}

varo::TagDispatchTable& GetMapValidConfigTagTable() {
    return kMapValidConfigTable;
}

varo::TagDispatchTable& GetMapMinimapTagTable() {
    return kMapMinimapTable;
}

}  // namespace vesk
