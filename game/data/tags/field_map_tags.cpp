// Tag tables of the field map configuration files: one table per table class, its rows written in binding
// order with hashes computed by the compiler and sorted by the compiler too, so each table is complete,
// counted and sorted before main. Every reader belongs to its own table: a tag that stands in several tables
// reaches the reader of the table the file is loaded with.
#include "game/data/tags/field_map_tags.h"

#include <array>
#include <iterator>

#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "game/data/game_data_tables.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/map_tables.h"
#include "game/data/maps/oneplace_config.h"

namespace vesk {
namespace {

using varo::operator""_h;

// vesk::GDSLayoutConfig

constinit std::array kLayoutConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"LAYOUT_BASE_LIST_BEG"_h, &ReadLayoutConfig_LAYOUT_BASE_LIST_BEG},
    {"LAYOUT_BASE"_h, &ReadLayoutConfig_LAYOUT_BASE},
    {"LAYOUT_BASE_LIST_END"_h, &ReadLayoutConfig_LAYOUT_BASE_LIST_END},
    {"LAYOUT_BASE_POINT"_h, &ReadLayoutConfig_LAYOUT_BASE_POINT},
    {"LAYOUT_BASE_SHAPE"_h, &ReadLayoutConfig_LAYOUT_BASE_SHAPE},
    {"GROUP_POINT_LIST_BEG"_h, &ReadLayoutConfig_GROUP_POINT_LIST_BEG},
    {"GROUP_POINT"_h, &ReadLayoutConfig_GROUP_POINT},
    {"GROUP_POINT_LIST_END"_h, &ReadLayoutConfig_GROUP_POINT_LIST_END},
    {"GROUP_INFO_LIST_BEG"_h, &ReadLayoutConfig_GROUP_INFO_LIST_BEG},
    {"GROUP_INFO"_h, &ReadLayoutConfig_GROUP_INFO},
    {"GROUP_INFO_LIST_END"_h, &ReadLayoutConfig_GROUP_INFO_LIST_END},
    {"GROUP_INFO_REF_POINT"_h, &ReadLayoutConfig_GROUP_INFO_REF_POINT},
    {"LAYOUT_BASE_CONE_LIST_BEG"_h, &ReadLayoutConfig_LAYOUT_BASE_CONE_LIST_BEG},
    {"LAYOUT_BASE_CONE"_h, &ReadLayoutConfig_LAYOUT_BASE_CONE},
    {"LAYOUT_BASE_CONE_LIST_END"_h, &ReadLayoutConfig_LAYOUT_BASE_CONE_LIST_END},
    {0, nullptr},
}));
// The rows array is constinit but not constexpr, so this constant initializer cannot read the row
// values; it can only take the array's address and size. The hash order therefore rests wholly on
// SortTagRows above, and unsorted rows would not be caught here. constinit stops the build if the
// table ever needs run-time set-up, but it does not make the table const, which is why the getter
// can hand out a plain reference.
constinit varo::TagDispatchTable kLayoutConfigTable = varo::MakeSortedTagTable(kLayoutConfigRows);
// The rows are written as a hash and a reader only, so the readable spellings are kept here for
// the catalogue. This list stays in written order while the rows are re-sorted by hash, so index i
// here does not name row i. Use it as a set of names, not as a lookup parallel to the rows.
const char* const kLayoutConfigTagNames[] = {
    "LAYOUT_BASE_LIST_BEG",
    "LAYOUT_BASE",
    "LAYOUT_BASE_LIST_END",
    "LAYOUT_BASE_POINT",
    "LAYOUT_BASE_SHAPE",
    "GROUP_POINT_LIST_BEG",
    "GROUP_POINT",
    "GROUP_POINT_LIST_END",
    "GROUP_INFO_LIST_BEG",
    "GROUP_INFO",
    "GROUP_INFO_LIST_END",
    "GROUP_INFO_REF_POINT",
    "LAYOUT_BASE_CONE_LIST_BEG",
    "LAYOUT_BASE_CONE",
    "LAYOUT_BASE_CONE_LIST_END",
};
// The extra 1 is the closing {0, nullptr} row, which has no name: 15 names against 16 rows. A tag
// added to the rows alone gives 17 against 16 and stops the build, and so does dropping the
// closing row. Only the counts are compared, so a tag spelled differently in the two lists still
// compiles; change both together.
static_assert(std::size(kLayoutConfigRows) == std::size(kLayoutConfigTagNames) + 1);
// The name array has no end marker, so its length travels beside it. std::size takes that length
// from the array itself and follows when a tag is added. The entry points at the same table object
// that GetLayoutConfigTagTable returns, not at a copy.
varo::TagCatalogueEntry kLayoutConfigEntry{"vesk::GDSLayoutConfig", &kLayoutConfigTable,
                                           kLayoutConfigTagNames, std::size(kLayoutConfigTagNames)};
// Nothing else here names this object; it exists for what its constructor does with the entry.
// Within one source file dynamic initialization runs in order of definition, so the entry has to
// stand above its registrar. Between source files that order is not fixed: a static initializer
// elsewhere cannot count on the entry being listed yet, though the table itself is already
// complete by then.
varo::TagCatalogueRegistrar kLayoutConfigRegistrar{kLayoutConfigEntry};

// vesk::GDSMapAreaPathConfig
constinit std::array kMapAreaPathConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"MAP_AP_AREA_INFO_LIST_BEG"_h, &ReadMapAreaPathConfig_MAP_AP_AREA_INFO_LIST_BEG},
    {"MAP_AP_AREA_INFO"_h, &ReadMapAreaPathConfig_MAP_AP_AREA_INFO},
    {"MAP_AP_AREA_INFO_LIST_END"_h, &ReadMapAreaPathConfig_MAP_AP_AREA_INFO_LIST_END},
    {"MAP_AP_CIRCLE_INFO_LIST_BEG"_h, &ReadMapAreaPathConfig_MAP_AP_CIRCLE_INFO_LIST_BEG},
    {"MAP_AP_CIRCLE_INFO"_h, &ReadMapAreaPathConfig_MAP_AP_CIRCLE_INFO},
    {"MAP_AP_CIRCLE_INFO_LIST_END"_h, &ReadMapAreaPathConfig_MAP_AP_CIRCLE_INFO_LIST_END},
    {"MAP_AP_CIRCLE_INFO_REF_CONECT"_h, &ReadMapAreaPathConfig_MAP_AP_CIRCLE_INFO_REF_CONECT},
    {"MAP_AP_CHAIN_INFO_LIST_BEG"_h, &ReadMapAreaPathConfig_MAP_AP_CHAIN_INFO_LIST_BEG},
    {"MAP_AP_CHAIN_INFO"_h, &ReadMapAreaPathConfig_MAP_AP_CHAIN_INFO},
    {"MAP_AP_CHAIN_INFO_LIST_END"_h, &ReadMapAreaPathConfig_MAP_AP_CHAIN_INFO_LIST_END},
    {0, nullptr},
}));
// Ten tags: a BEG, item and END tag for each of the area, circle and chain lists, plus one REF tag
// for circles. That last one is spelled CONECT, and the hash is computed from the exact letters.
// Respelling it here would give another hash, and files written with the present spelling would no
// longer match this row.
constinit varo::TagDispatchTable kMapAreaPathConfigTable = varo::MakeSortedTagTable(kMapAreaPathConfigRows);
// The three-column layout only saves space and carries no meaning: the line that starts with the
// circle REF tag goes on with the first chain tags.
const char* const kMapAreaPathConfigTagNames[] = {
    "MAP_AP_AREA_INFO_LIST_BEG",     "MAP_AP_AREA_INFO",           "MAP_AP_AREA_INFO_LIST_END",
    "MAP_AP_CIRCLE_INFO_LIST_BEG",   "MAP_AP_CIRCLE_INFO",         "MAP_AP_CIRCLE_INFO_LIST_END",
    "MAP_AP_CIRCLE_INFO_REF_CONECT", "MAP_AP_CHAIN_INFO_LIST_BEG", "MAP_AP_CHAIN_INFO",
    "MAP_AP_CHAIN_INFO_LIST_END",
};
// 10 names against 11 rows. std::size needs only the length that is part of each array's type, so
// the check works at compile time although the rows are not constexpr.
static_assert(std::size(kMapAreaPathConfigRows) == std::size(kMapAreaPathConfigTagNames) + 1);
// The class name is plain text with its namespace written out. Renaming the class does not change
// it and the compiler does not compare the two, so the string has to be edited by hand.
varo::TagCatalogueEntry kMapAreaPathConfigEntry{"vesk::GDSMapAreaPathConfig", &kMapAreaPathConfigTable,
                                                kMapAreaPathConfigTagNames,
                                                std::size(kMapAreaPathConfigTagNames)};
varo::TagCatalogueRegistrar kMapAreaPathConfigRegistrar{kMapAreaPathConfigEntry};

// vesk::GDSMapCaptionConfig

constinit std::array kMapCaptionConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"MAP_CAPTION_EXE_LIST_BEG"_h, &ReadMapCaptionConfig_MAP_CAPTION_EXE_LIST_BEG},
    {"MAP_CAPTION_EXE"_h, &ReadMapCaptionConfig_MAP_CAPTION_EXE},
    {"MAP_CAPTION_EXE_LIST_END"_h, &ReadMapCaptionConfig_MAP_CAPTION_EXE_LIST_END},
    {"MAP_CAPTION_CFG_LIST_BEG"_h, &ReadMapCaptionConfig_MAP_CAPTION_CFG_LIST_BEG},
    {"MAP_CAPTION_CFG"_h, &ReadMapCaptionConfig_MAP_CAPTION_CFG},
    {"MAP_CAPTION_CFG_LIST_END"_h, &ReadMapCaptionConfig_MAP_CAPTION_CFG_LIST_END},
    {"MAP_CAPTION_CFG_REF_EXE"_h, &ReadMapCaptionConfig_MAP_CAPTION_CFG_REF_EXE},
    {0, nullptr},
}));
// Seven tags: the EXE list, the CFG list and MAP_CAPTION_CFG_REF_EXE. Several tags begin with the
// whole of another one, as MAP_CAPTION_CFG_REF_EXE begins with MAP_CAPTION_CFG. Each hash is taken
// over the complete tag, so such tags are separate keys and the shared start has no effect on
// which reader is bound.
constinit varo::TagDispatchTable kMapCaptionConfigTable = varo::MakeSortedTagTable(kMapCaptionConfigRows);
const char* const kMapCaptionConfigTagNames[] = {
    "MAP_CAPTION_EXE_LIST_BEG", "MAP_CAPTION_EXE", "MAP_CAPTION_EXE_LIST_END",
    "MAP_CAPTION_CFG_LIST_BEG", "MAP_CAPTION_CFG", "MAP_CAPTION_CFG_LIST_END",
    "MAP_CAPTION_CFG_REF_EXE",
};
// 7 names plus the closing row make 8 rows.
static_assert(std::size(kMapCaptionConfigRows) == std::size(kMapCaptionConfigTagNames) + 1);
varo::TagCatalogueEntry kMapCaptionConfigEntry{"vesk::GDSMapCaptionConfig", &kMapCaptionConfigTable,
                                               kMapCaptionConfigTagNames,
                                               std::size(kMapCaptionConfigTagNames)};
// The registrar and GetMapCaptionConfigTagTable are compiled into the same object file. If that
// object comes from a static library, a reference to any one getter of this file brings in all of
// its registrars as well, while without such a reference the linker may leave the object out and
// none of them run.
varo::TagCatalogueRegistrar kMapCaptionConfigRegistrar{kMapCaptionConfigEntry};

// vesk::GDSMapColShapeTypeConfig

constinit std::array kMapColShapeTypeConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"COL_SHAPE_TYPE_INFO_LIST_BEG"_h, &ReadMapColShapeTypeConfig_COL_SHAPE_TYPE_INFO_LIST_BEG},
    {"COL_SHAPE_TYPE_INFO"_h, &ReadMapColShapeTypeConfig_COL_SHAPE_TYPE_INFO},
    {"COL_SHAPE_TYPE_INFO_LIST_END"_h, &ReadMapColShapeTypeConfig_COL_SHAPE_TYPE_INFO_LIST_END},
    {0, nullptr},
}));
// A single list with its BEG, item and END tags, the smallest form a table takes in this file. It
// still gets its own rows, table, names and entry, because readers are bound per table and not per
// tag.
constinit varo::TagDispatchTable kMapColShapeTypeConfigTable =
    varo::MakeSortedTagTable(kMapColShapeTypeConfigRows);
const char* const kMapColShapeTypeConfigTagNames[] = {
    "COL_SHAPE_TYPE_INFO_LIST_BEG",
    "COL_SHAPE_TYPE_INFO",
    "COL_SHAPE_TYPE_INFO_LIST_END",
};
// 3 names against 4 rows. Even the smallest table carries the closing row, so the sum is the same
// for all sizes.
static_assert(std::size(kMapColShapeTypeConfigRows) == std::size(kMapColShapeTypeConfigTagNames) + 1);
// The four values go in by position: class name, table, names, count. When this block is copied
// for a new class, all of them have to be changed; a table pointer left over from the copied block
// has the right type and would compile.
varo::TagCatalogueEntry kMapColShapeTypeConfigEntry{
    "vesk::GDSMapColShapeTypeConfig", &kMapColShapeTypeConfigTable, kMapColShapeTypeConfigTagNames,
    std::size(kMapColShapeTypeConfigTagNames)};
varo::TagCatalogueRegistrar kMapColShapeTypeConfigRegistrar{kMapColShapeTypeConfigEntry};

// vesk::GDSMapConfig

constinit std::array kMapConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"MAP_DATA_INFO_LIST_BEG"_h, &ReadMapConfig_MAP_DATA_INFO_LIST_BEG},
    {"MAP_DATA_INFO"_h, &ReadMapConfig_MAP_DATA_INFO},
    {"MAP_DATA_INFO_LIST_END"_h, &ReadMapConfig_MAP_DATA_INFO_LIST_END},
    {"MAP_BLOCK_MEM_DEF_INFO_LIST_BEG"_h, &ReadMapConfig_MAP_BLOCK_MEM_DEF_INFO_LIST_BEG},
    {"MAP_BLOCK_MEM_DEF_INFO"_h, &ReadMapConfig_MAP_BLOCK_MEM_DEF_INFO},
    {"MAP_BLOCK_MEM_DEF_INFO_LIST_END"_h, &ReadMapConfig_MAP_BLOCK_MEM_DEF_INFO_LIST_END},
    {"MAP_BLOCK_MEM_DEF_INFO_DATA_LIST_BEG"_h, &ReadMapConfig_MAP_BLOCK_MEM_DEF_INFO_DATA_LIST_BEG},
    {"MAP_BLOCK_MEM_DEF_INFO_DATA"_h, &ReadMapConfig_MAP_BLOCK_MEM_DEF_INFO_DATA},
    {"MAP_BLOCK_MEM_DEF_INFO_DATA_LIST_END"_h, &ReadMapConfig_MAP_BLOCK_MEM_DEF_INFO_DATA_LIST_END},
    {0, nullptr},
}));
// Nine tags in three lists, with no REF tag. The tags of the third list start with the whole item
// tag of the second, MAP_BLOCK_MEM_DEF_INFO, and add _DATA, so check the full tag when editing:
// MAP_BLOCK_MEM_DEF_INFO_LIST_BEG and MAP_BLOCK_MEM_DEF_INFO_DATA_LIST_BEG lead to different
// readers.
constinit varo::TagDispatchTable kMapConfigTable = varo::MakeSortedTagTable(kMapConfigRows);
const char* const kMapConfigTagNames[] = {
    "MAP_DATA_INFO_LIST_BEG",
    "MAP_DATA_INFO",
    "MAP_DATA_INFO_LIST_END",
    "MAP_BLOCK_MEM_DEF_INFO_LIST_BEG",
    "MAP_BLOCK_MEM_DEF_INFO",
    "MAP_BLOCK_MEM_DEF_INFO_LIST_END",
    "MAP_BLOCK_MEM_DEF_INFO_DATA_LIST_BEG",
    "MAP_BLOCK_MEM_DEF_INFO_DATA",
    "MAP_BLOCK_MEM_DEF_INFO_DATA_LIST_END",
};
// 9 names against 10 rows.
static_assert(std::size(kMapConfigRows) == std::size(kMapConfigTagNames) + 1);
varo::TagCatalogueEntry kMapConfigEntry{"vesk::GDSMapConfig", &kMapConfigTable, kMapConfigTagNames,
                                        std::size(kMapConfigTagNames)};
varo::TagCatalogueRegistrar kMapConfigRegistrar{kMapConfigEntry};

// vesk::GDSMapDoorConfig

constinit std::array kMapDoorConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"DOOR_BASE_LIST_BEG"_h, &ReadMapDoorConfig_DOOR_BASE_LIST_BEG},
    {"DOOR_BASE"_h, &ReadMapDoorConfig_DOOR_BASE},
    {"DOOR_BASE_LIST_END"_h, &ReadMapDoorConfig_DOOR_BASE_LIST_END},
    {"DOOR_BASE_REF_TEMP"_h, &ReadMapDoorConfig_DOOR_BASE_REF_TEMP},
    {"DOOR_TEMP_LIST_BEG"_h, &ReadMapDoorConfig_DOOR_TEMP_LIST_BEG},
    {"DOOR_TEMP"_h, &ReadMapDoorConfig_DOOR_TEMP},
    {"DOOR_TEMP_LIST_END"_h, &ReadMapDoorConfig_DOOR_TEMP_LIST_END},
    {0, nullptr},
}));
// Seven tags: two lists and one REF tag. DOOR_BASE_REF_TEMP is written before the DOOR_TEMP rows
// it mentions, which makes no difference here, since the written order is lost in the sort. Any
// order that the tags must keep inside a data file is a matter for the readers, not for this
// table.
constinit varo::TagDispatchTable kMapDoorConfigTable = varo::MakeSortedTagTable(kMapDoorConfigRows);
const char* const kMapDoorConfigTagNames[] = {
    "DOOR_BASE_LIST_BEG", "DOOR_BASE", "DOOR_BASE_LIST_END", "DOOR_BASE_REF_TEMP",
    "DOOR_TEMP_LIST_BEG", "DOOR_TEMP", "DOOR_TEMP_LIST_END",
};
// 7 names against 8 rows.
static_assert(std::size(kMapDoorConfigRows) == std::size(kMapDoorConfigTagNames) + 1);
varo::TagCatalogueEntry kMapDoorConfigEntry{"vesk::GDSMapDoorConfig", &kMapDoorConfigTable,
                                            kMapDoorConfigTagNames, std::size(kMapDoorConfigTagNames)};
varo::TagCatalogueRegistrar kMapDoorConfigRegistrar{kMapDoorConfigEntry};

// vesk::GDSMapDoorSoundConfig

constinit std::array kMapDoorSoundConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"DOOR_SE_MODEL_LIST_BEG"_h, &ReadMapDoorSoundConfig_DOOR_SE_MODEL_LIST_BEG},
    {"DOOR_SE_MODEL"_h, &ReadMapDoorSoundConfig_DOOR_SE_MODEL},
    {"DOOR_SE_MODEL_LIST_END"_h, &ReadMapDoorSoundConfig_DOOR_SE_MODEL_LIST_END},
    {"DOOR_SE_GROUP_LIST_BEG"_h, &ReadMapDoorSoundConfig_DOOR_SE_GROUP_LIST_BEG},
    {"DOOR_SE_GROUP"_h, &ReadMapDoorSoundConfig_DOOR_SE_GROUP},
    {"DOOR_SE_GROUP_LIST_END"_h, &ReadMapDoorSoundConfig_DOOR_SE_GROUP_LIST_END},
    {0, nullptr},
}));
// Six tags, two full lists. They start with DOOR_ like those of the door table, but the two tables
// have no tag in common, so a door sound file walked with kMapDoorConfigTable would meet none of
// the tags it is written with.
constinit varo::TagDispatchTable kMapDoorSoundConfigTable = varo::MakeSortedTagTable(kMapDoorSoundConfigRows);
const char* const kMapDoorSoundConfigTagNames[] = {
    "DOOR_SE_MODEL_LIST_BEG", "DOOR_SE_MODEL", "DOOR_SE_MODEL_LIST_END",
    "DOOR_SE_GROUP_LIST_BEG", "DOOR_SE_GROUP", "DOOR_SE_GROUP_LIST_END",
};
// 6 names against 7 rows.
static_assert(std::size(kMapDoorSoundConfigRows) == std::size(kMapDoorSoundConfigTagNames) + 1);
varo::TagCatalogueEntry kMapDoorSoundConfigEntry{"vesk::GDSMapDoorSoundConfig", &kMapDoorSoundConfigTable,
                                                 kMapDoorSoundConfigTagNames,
                                                 std::size(kMapDoorSoundConfigTagNames)};
varo::TagCatalogueRegistrar kMapDoorSoundConfigRegistrar{kMapDoorSoundConfigEntry};

// vesk::GDSMapDoorTypeConfig

constinit std::array kMapDoorTypeConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"MAP_DOOR_TYPE_INFO_LIST_BEG"_h, &ReadMapDoorTypeConfig_MAP_DOOR_TYPE_INFO_LIST_BEG},
    {"MAP_DOOR_TYPE_INFO"_h, &ReadMapDoorTypeConfig_MAP_DOOR_TYPE_INFO},
    {"MAP_DOOR_TYPE_INFO_LIST_END"_h, &ReadMapDoorTypeConfig_MAP_DOOR_TYPE_INFO_LIST_END},
    {0, nullptr},
}));
// One list of three tags. The MAP_DOOR_TYPE_INFO tags stand in this table alone, so the door table
// cannot dispatch them: a loader for this class has to be given GetMapDoorTypeConfigTagTable.
constinit varo::TagDispatchTable kMapDoorTypeConfigTable = varo::MakeSortedTagTable(kMapDoorTypeConfigRows);
const char* const kMapDoorTypeConfigTagNames[] = {
    "MAP_DOOR_TYPE_INFO_LIST_BEG",
    "MAP_DOOR_TYPE_INFO",
    "MAP_DOOR_TYPE_INFO_LIST_END",
};
// 3 names against 4 rows.
static_assert(std::size(kMapDoorTypeConfigRows) == std::size(kMapDoorTypeConfigTagNames) + 1);
varo::TagCatalogueEntry kMapDoorTypeConfigEntry{"vesk::GDSMapDoorTypeConfig", &kMapDoorTypeConfigTable,
                                                kMapDoorTypeConfigTagNames,
                                                std::size(kMapDoorTypeConfigTagNames)};
varo::TagCatalogueRegistrar kMapDoorTypeConfigRegistrar{kMapDoorTypeConfigEntry};

// vesk::GDSMapGimmickConfig

constinit std::array kMapGimmickConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"MAP_GIMMICK_BASE_LIST_BEG"_h, &ReadMapGimmickConfig_MAP_GIMMICK_BASE_LIST_BEG},
    {"MAP_GIMMICK_BASE"_h, &ReadMapGimmickConfig_MAP_GIMMICK_BASE},
    {"MAP_GIMMICK_BASE_LIST_END"_h, &ReadMapGimmickConfig_MAP_GIMMICK_BASE_LIST_END},
    {"MAP_GIMMICK_RELATION_INFO_LIST_BEG"_h, &ReadMapGimmickConfig_MAP_GIMMICK_RELATION_INFO_LIST_BEG},
    {"MAP_GIMMICK_RELATION_INFO"_h, &ReadMapGimmickConfig_MAP_GIMMICK_RELATION_INFO},
    {"MAP_GIMMICK_RELATION_INFO_LIST_END"_h, &ReadMapGimmickConfig_MAP_GIMMICK_RELATION_INFO_LIST_END},
    {"MAP_GIMMICK_RELATION_BASE_LIST_BEG"_h, &ReadMapGimmickConfig_MAP_GIMMICK_RELATION_BASE_LIST_BEG},
    {"MAP_GIMMICK_RELATION_BASE"_h, &ReadMapGimmickConfig_MAP_GIMMICK_RELATION_BASE},
    {"MAP_GIMMICK_RELATION_BASE_LIST_END"_h, &ReadMapGimmickConfig_MAP_GIMMICK_RELATION_BASE_LIST_END},
    {"MAP_GIMMICK_RELATION_BASE_REF_INFO"_h, &ReadMapGimmickConfig_MAP_GIMMICK_RELATION_BASE_REF_INFO},
    {0, nullptr},
}));
// Ten tags: three full lists and MAP_GIMMICK_RELATION_BASE_REF_INFO. The middle part of the tag
// decides the reader: MAP_GIMMICK_BASE and MAP_GIMMICK_RELATION_BASE are different items with
// different readers, and both end in the same word.
constinit varo::TagDispatchTable kMapGimmickConfigTable = varo::MakeSortedTagTable(kMapGimmickConfigRows);
const char* const kMapGimmickConfigTagNames[] = {
    "MAP_GIMMICK_BASE_LIST_BEG",          "MAP_GIMMICK_BASE",          "MAP_GIMMICK_BASE_LIST_END",
    "MAP_GIMMICK_RELATION_INFO_LIST_BEG", "MAP_GIMMICK_RELATION_INFO", "MAP_GIMMICK_RELATION_INFO_LIST_END",
    "MAP_GIMMICK_RELATION_BASE_LIST_BEG", "MAP_GIMMICK_RELATION_BASE", "MAP_GIMMICK_RELATION_BASE_LIST_END",
    "MAP_GIMMICK_RELATION_BASE_REF_INFO",
};
// 10 names against 11 rows. Replacing one tag by another leaves both counts as they are, so after
// a rename this line proves nothing and the names have to be compared by eye.
static_assert(std::size(kMapGimmickConfigRows) == std::size(kMapGimmickConfigTagNames) + 1);
varo::TagCatalogueEntry kMapGimmickConfigEntry{"vesk::GDSMapGimmickConfig", &kMapGimmickConfigTable,
                                               kMapGimmickConfigTagNames,
                                               std::size(kMapGimmickConfigTagNames)};
varo::TagCatalogueRegistrar kMapGimmickConfigRegistrar{kMapGimmickConfigEntry};

// vesk::GDSMapGimmickTextConfig

constinit std::array kMapGimmickTextConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"MAP_GIMMICK_TEXT_INFO_LIST_BEG"_h, &ReadMapGimmickTextConfig_MAP_GIMMICK_TEXT_INFO_LIST_BEG},
    {"MAP_GIMMICK_TEXT_INFO"_h, &ReadMapGimmickTextConfig_MAP_GIMMICK_TEXT_INFO},
    {"MAP_GIMMICK_TEXT_INFO_LIST_END"_h, &ReadMapGimmickTextConfig_MAP_GIMMICK_TEXT_INFO_LIST_END},
    {"MAP_GIMMICK_TEXT_BASE_LIST_BEG"_h, &ReadMapGimmickTextConfig_MAP_GIMMICK_TEXT_BASE_LIST_BEG},
    {"MAP_GIMMICK_TEXT_BASE"_h, &ReadMapGimmickTextConfig_MAP_GIMMICK_TEXT_BASE},
    {"MAP_GIMMICK_TEXT_BASE_LIST_END"_h, &ReadMapGimmickTextConfig_MAP_GIMMICK_TEXT_BASE_LIST_END},
    {"MAP_GIMMICK_TEXT_BASE_REF_INFO"_h, &ReadMapGimmickTextConfig_MAP_GIMMICK_TEXT_BASE_REF_INFO},
    {0, nullptr},
}));
// Seven tags, all starting with MAP_GIMMICK_TEXT_. None of them stands in kMapGimmickConfigTable,
// although that table's tags share the MAP_GIMMICK_ start, so the text files need this table and
// cannot be walked with the other one.
constinit varo::TagDispatchTable kMapGimmickTextConfigTable =
    varo::MakeSortedTagTable(kMapGimmickTextConfigRows);
const char* const kMapGimmickTextConfigTagNames[] = {
    "MAP_GIMMICK_TEXT_INFO_LIST_BEG", "MAP_GIMMICK_TEXT_INFO", "MAP_GIMMICK_TEXT_INFO_LIST_END",
    "MAP_GIMMICK_TEXT_BASE_LIST_BEG", "MAP_GIMMICK_TEXT_BASE", "MAP_GIMMICK_TEXT_BASE_LIST_END",
    "MAP_GIMMICK_TEXT_BASE_REF_INFO",
};
// 7 names against 8 rows.
static_assert(std::size(kMapGimmickTextConfigRows) == std::size(kMapGimmickTextConfigTagNames) + 1);
varo::TagCatalogueEntry kMapGimmickTextConfigEntry{"vesk::GDSMapGimmickTextConfig",
                                                   &kMapGimmickTextConfigTable, kMapGimmickTextConfigTagNames,
                                                   std::size(kMapGimmickTextConfigTagNames)};
varo::TagCatalogueRegistrar kMapGimmickTextConfigRegistrar{kMapGimmickTextConfigEntry};

// vesk::GDSMapInterestPointConfig

constinit std::array kMapInterestPointConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"IP_INFO_LIST_BEG"_h, &ReadMapInterestPointConfig_IP_INFO_LIST_BEG},
    {"IP_INFO"_h, &ReadMapInterestPointConfig_IP_INFO},
    {"IP_INFO_LIST_END"_h, &ReadMapInterestPointConfig_IP_INFO_LIST_END},
    {0, nullptr},
}));
// One list with very short tags. A tag has to be unique only inside its own table, so IP_INFO
// needs no longer prefix to keep it apart from tags of other tables.
constinit varo::TagDispatchTable kMapInterestPointConfigTable =
    varo::MakeSortedTagTable(kMapInterestPointConfigRows);
const char* const kMapInterestPointConfigTagNames[] = {
    "IP_INFO_LIST_BEG",
    "IP_INFO",
    "IP_INFO_LIST_END",
};
// 3 names against 4 rows.
static_assert(std::size(kMapInterestPointConfigRows) == std::size(kMapInterestPointConfigTagNames) + 1);
varo::TagCatalogueEntry kMapInterestPointConfigEntry{
    "vesk::GDSMapInterestPointConfig", &kMapInterestPointConfigTable, kMapInterestPointConfigTagNames,
    std::size(kMapInterestPointConfigTagNames)};
varo::TagCatalogueRegistrar kMapInterestPointConfigRegistrar{kMapInterestPointConfigEntry};

// vesk::GDSMapPreLoadConfig

constinit std::array kMapPreLoadConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"MAP_PRE_LOAD_INFO_LIST_BEG"_h, &ReadMapPreLoadConfig_MAP_PRE_LOAD_INFO_LIST_BEG},
    {"MAP_PRE_LOAD_INFO"_h, &ReadMapPreLoadConfig_MAP_PRE_LOAD_INFO},
    {"MAP_PRE_LOAD_INFO_LIST_END"_h, &ReadMapPreLoadConfig_MAP_PRE_LOAD_INFO_LIST_END},
    {"MAP_PRE_LOAD_INFO_PATH_LIST_BEG"_h, &ReadMapPreLoadConfig_MAP_PRE_LOAD_INFO_PATH_LIST_BEG},
    {"MAP_PRE_LOAD_INFO_PATH"_h, &ReadMapPreLoadConfig_MAP_PRE_LOAD_INFO_PATH},
    {0, nullptr},
}));
// Five tags: BEG, item and END for MAP_PRE_LOAD_INFO, then BEG and item for
// MAP_PRE_LOAD_INFO_PATH. Do not confuse this table with kPrecedeLoadConfigTable, whose tags look
// alike without the MAP_ start: the different text gives different keys, and the readers differ
// too.
constinit varo::TagDispatchTable kMapPreLoadConfigTable = varo::MakeSortedTagTable(kMapPreLoadConfigRows);
const char* const kMapPreLoadConfigTagNames[] = {
    "MAP_PRE_LOAD_INFO_LIST_BEG",      "MAP_PRE_LOAD_INFO",      "MAP_PRE_LOAD_INFO_LIST_END",
    "MAP_PRE_LOAD_INFO_PATH_LIST_BEG", "MAP_PRE_LOAD_INFO_PATH",
};
// 5 names against 6 rows.
static_assert(std::size(kMapPreLoadConfigRows) == std::size(kMapPreLoadConfigTagNames) + 1);
varo::TagCatalogueEntry kMapPreLoadConfigEntry{"vesk::GDSMapPreLoadConfig", &kMapPreLoadConfigTable,
                                               kMapPreLoadConfigTagNames,
                                               std::size(kMapPreLoadConfigTagNames)};
varo::TagCatalogueRegistrar kMapPreLoadConfigRegistrar{kMapPreLoadConfigEntry};

// vesk::GDSMapRouteConfig

constinit std::array kMapRouteConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"MAP_ROUTE_BLOCK_LIST_BEG"_h, &ReadMapRouteConfig_MAP_ROUTE_BLOCK_LIST_BEG},
    {"MAP_ROUTE_BLOCK"_h, &ReadMapRouteConfig_MAP_ROUTE_BLOCK},
    {"MAP_ROUTE_BLOCK_LIST_END"_h, &ReadMapRouteConfig_MAP_ROUTE_BLOCK_LIST_END},
    {"MAP_ROUTE_INFO_LIST_BEG"_h, &ReadMapRouteConfig_MAP_ROUTE_INFO_LIST_BEG},
    {"MAP_ROUTE_INFO"_h, &ReadMapRouteConfig_MAP_ROUTE_INFO},
    {"MAP_ROUTE_INFO_LIST_END"_h, &ReadMapRouteConfig_MAP_ROUTE_INFO_LIST_END},
    {"MAP_ROUTE_INFO_REF_BLOCK"_h, &ReadMapRouteConfig_MAP_ROUTE_INFO_REF_BLOCK},
    {"MAP_ROUTE_CFG_LIST_BEG"_h, &ReadMapRouteConfig_MAP_ROUTE_CFG_LIST_BEG},
    {"MAP_ROUTE_CFG"_h, &ReadMapRouteConfig_MAP_ROUTE_CFG},
    {"MAP_ROUTE_CFG_LIST_END"_h, &ReadMapRouteConfig_MAP_ROUTE_CFG_LIST_END},
    {"MAP_ROUTE_CFG_REF_INFO"_h, &ReadMapRouteConfig_MAP_ROUTE_CFG_REF_INFO},
    {0, nullptr},
}));
// Eleven tags: three full lists for blocks, infos and cfgs, and two REF tags that link them by
// name, MAP_ROUTE_INFO_REF_BLOCK and MAP_ROUTE_CFG_REF_INFO. A further level would need its three
// list tags and its REF tag in both the rows and the names.
constinit varo::TagDispatchTable kMapRouteConfigTable = varo::MakeSortedTagTable(kMapRouteConfigRows);
const char* const kMapRouteConfigTagNames[] = {
    "MAP_ROUTE_BLOCK_LIST_BEG", "MAP_ROUTE_BLOCK",        "MAP_ROUTE_BLOCK_LIST_END",
    "MAP_ROUTE_INFO_LIST_BEG",  "MAP_ROUTE_INFO",         "MAP_ROUTE_INFO_LIST_END",
    "MAP_ROUTE_INFO_REF_BLOCK", "MAP_ROUTE_CFG_LIST_BEG", "MAP_ROUTE_CFG",
    "MAP_ROUTE_CFG_LIST_END",   "MAP_ROUTE_CFG_REF_INFO",
};
// 11 names against 12 rows. With four more tags in both lists it would hold again at 15 against
// 16, without any number to edit here.
static_assert(std::size(kMapRouteConfigRows) == std::size(kMapRouteConfigTagNames) + 1);
varo::TagCatalogueEntry kMapRouteConfigEntry{"vesk::GDSMapRouteConfig", &kMapRouteConfigTable,
                                             kMapRouteConfigTagNames, std::size(kMapRouteConfigTagNames)};
varo::TagCatalogueRegistrar kMapRouteConfigRegistrar{kMapRouteConfigEntry};

// vesk::GDSOneplaceConfig

constinit std::array kOneplaceConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"OP_FUNC_LIST_BEG"_h, &ReadOneplaceConfig_OP_FUNC_LIST_BEG},
    {"OP_FUNC"_h, &ReadOneplaceConfig_OP_FUNC},
    {"OP_FUNC_LIST_END"_h, &ReadOneplaceConfig_OP_FUNC_LIST_END},
    {"OP_TBOX_LIST_BEG"_h, &ReadOneplaceConfig_OP_TBOX_LIST_BEG},
    {"OP_TBOX"_h, &ReadOneplaceConfig_OP_TBOX},
    {"OP_TBOX_LIST_END"_h, &ReadOneplaceConfig_OP_TBOX_LIST_END},
    {"OP_MONU_LIST_BEG"_h, &ReadOneplaceConfig_OP_MONU_LIST_BEG},
    {"OP_MONU"_h, &ReadOneplaceConfig_OP_MONU},
    {"OP_MONU_LIST_END"_h, &ReadOneplaceConfig_OP_MONU_LIST_END},
    {"OP_FUNYA_JIZO_LIST_BEG"_h, &ReadOneplaceConfig_OP_FUNYA_JIZO_LIST_BEG},
    {"OP_FUNYA_JIZO"_h, &ReadOneplaceConfig_OP_FUNYA_JIZO},
    {"OP_FUNYA_JIZO_LIST_END"_h, &ReadOneplaceConfig_OP_FUNYA_JIZO_LIST_END},
    {"OP_POP_UP_LIST_BEG"_h, &ReadOneplaceConfig_OP_POP_UP_LIST_BEG},
    {"OP_POP_UP"_h, &ReadOneplaceConfig_OP_POP_UP},
    {"OP_POP_UP_LIST_END"_h, &ReadOneplaceConfig_OP_POP_UP_LIST_END},
    {"GROUP_POINT_LIST_BEG"_h, &ReadOneplaceConfig_GROUP_POINT_LIST_BEG},
    {"GROUP_POINT"_h, &ReadOneplaceConfig_GROUP_POINT},
    {"GROUP_POINT_LIST_END"_h, &ReadOneplaceConfig_GROUP_POINT_LIST_END},
    {"FUNYA_GIMMIC_CFG_LIST_BEG"_h, &ReadOneplaceConfig_FUNYA_GIMMIC_CFG_LIST_BEG},
    {"FUNYA_GIMMIC_CFG"_h, &ReadOneplaceConfig_FUNYA_GIMMIC_CFG},
    {"FUNYA_GIMMIC_CFG_LIST_END"_h, &ReadOneplaceConfig_FUNYA_GIMMIC_CFG_LIST_END},
    {"FUNYA_TUNNEL_CFG_LIST_BEG"_h, &ReadOneplaceConfig_FUNYA_TUNNEL_CFG_LIST_BEG},
    {"FUNYA_TUNNEL_CFG"_h, &ReadOneplaceConfig_FUNYA_TUNNEL_CFG},
    {"FUNYA_TUNNEL_CFG_LIST_END"_h, &ReadOneplaceConfig_FUNYA_TUNNEL_CFG_LIST_END},
    {"OP_HITABLE_LIST_BEG"_h, &ReadOneplaceConfig_OP_HITABLE_LIST_BEG},
    {"OP_HITABLE"_h, &ReadOneplaceConfig_OP_HITABLE},
    {"OP_HITABLE_LIST_END"_h, &ReadOneplaceConfig_OP_HITABLE_LIST_END},
    {"COLLISION_COL_LIST_BEG"_h, &ReadOneplaceConfig_COLLISION_COL_LIST_BEG},
    {"COLLISION_COL"_h, &ReadOneplaceConfig_COLLISION_COL},
    {"COLLISION_COL_LIST_END"_h, &ReadOneplaceConfig_COLLISION_COL_LIST_END},
    {"GROUP_INFO_LIST_BEG"_h, &ReadOneplaceConfig_GROUP_INFO_LIST_BEG},
    {"GROUP_INFO"_h, &ReadOneplaceConfig_GROUP_INFO},
    {"GROUP_INFO_LIST_END"_h, &ReadOneplaceConfig_GROUP_INFO_LIST_END},
    {"GROUP_INFO_REF_POINT"_h, &ReadOneplaceConfig_GROUP_INFO_REF_POINT},
    {"OP_EFFECT_CFG_LIST_BEG"_h, &ReadOneplaceConfig_OP_EFFECT_CFG_LIST_BEG},
    {"OP_EFFECT_CFG"_h, &ReadOneplaceConfig_OP_EFFECT_CFG},
    {"OP_EFFECT_CFG_LIST_END"_h, &ReadOneplaceConfig_OP_EFFECT_CFG_LIST_END},
    {"OP_MINIMAP_DATA_LIST_BEG"_h, &ReadOneplaceConfig_OP_MINIMAP_DATA_LIST_BEG},
    {"OP_MINIMAP_DATA"_h, &ReadOneplaceConfig_OP_MINIMAP_DATA},
    {"OP_MINIMAP_DATA_LIST_END"_h, &ReadOneplaceConfig_OP_MINIMAP_DATA_LIST_END},
    {"OP_MINIMAP_INFO_LIST_BEG"_h, &ReadOneplaceConfig_OP_MINIMAP_INFO_LIST_BEG},
    {"OP_MINIMAP_INFO"_h, &ReadOneplaceConfig_OP_MINIMAP_INFO},
    {"OP_MINIMAP_INFO_LIST_END"_h, &ReadOneplaceConfig_OP_MINIMAP_INFO_LIST_END},
    {"OP_MINIMAP_INFO_REF_DATA"_h, &ReadOneplaceConfig_OP_MINIMAP_INFO_REF_DATA},
    {0, nullptr},
}));
// The largest table of the file: 14 lists of three tags make 42, and two REF tags bring it to 44.
// Seven of them, the GROUP_POINT and GROUP_INFO tags with GROUP_INFO_REF_POINT, also stand in
// kLayoutConfigTable. Equal text gives equal hashes, so only the chosen table decides the reader:
// GROUP_POINT reaches ReadOneplaceConfig_GROUP_POINT here and ReadLayoutConfig_GROUP_POINT there.
// A change to one of these shared tags has to be weighed for both file kinds.
constinit varo::TagDispatchTable kOneplaceConfigTable = varo::MakeSortedTagTable(kOneplaceConfigRows);
// Written one name to a line in the same order as the rows before sorting, so the two long lists
// can be compared side by side. The spellings FUNYA_GIMMIC_CFG and OP_HITABLE are part of the data
// format, since the row hashes come from exactly these letters.
const char* const kOneplaceConfigTagNames[] = {
    "OP_FUNC_LIST_BEG",
    "OP_FUNC",
    "OP_FUNC_LIST_END",
    "OP_TBOX_LIST_BEG",
    "OP_TBOX",
    "OP_TBOX_LIST_END",
    "OP_MONU_LIST_BEG",
    "OP_MONU",
    "OP_MONU_LIST_END",
    "OP_FUNYA_JIZO_LIST_BEG",
    "OP_FUNYA_JIZO",
    "OP_FUNYA_JIZO_LIST_END",
    "OP_POP_UP_LIST_BEG",
    "OP_POP_UP",
    "OP_POP_UP_LIST_END",
    "GROUP_POINT_LIST_BEG",
    "GROUP_POINT",
    "GROUP_POINT_LIST_END",
    "FUNYA_GIMMIC_CFG_LIST_BEG",
    "FUNYA_GIMMIC_CFG",
    "FUNYA_GIMMIC_CFG_LIST_END",
    "FUNYA_TUNNEL_CFG_LIST_BEG",
    "FUNYA_TUNNEL_CFG",
    "FUNYA_TUNNEL_CFG_LIST_END",
    "OP_HITABLE_LIST_BEG",
    "OP_HITABLE",
    "OP_HITABLE_LIST_END",
    "COLLISION_COL_LIST_BEG",
    "COLLISION_COL",
    "COLLISION_COL_LIST_END",
    "GROUP_INFO_LIST_BEG",
    "GROUP_INFO",
    "GROUP_INFO_LIST_END",
    "GROUP_INFO_REF_POINT",
    "OP_EFFECT_CFG_LIST_BEG",
    "OP_EFFECT_CFG",
    "OP_EFFECT_CFG_LIST_END",
    "OP_MINIMAP_DATA_LIST_BEG",
    "OP_MINIMAP_DATA",
    "OP_MINIMAP_DATA_LIST_END",
    "OP_MINIMAP_INFO_LIST_BEG",
    "OP_MINIMAP_INFO",
    "OP_MINIMAP_INFO_LIST_END",
    "OP_MINIMAP_INFO_REF_DATA",
};
// 44 names against 45 rows. In a list this long a forgotten name is easy to miss by eye: with one
// left out the sum is 43 + 1 = 44 against 45 and the build stops.
static_assert(std::size(kOneplaceConfigRows) == std::size(kOneplaceConfigTagNames) + 1);
varo::TagCatalogueEntry kOneplaceConfigEntry{"vesk::GDSOneplaceConfig", &kOneplaceConfigTable,
                                             kOneplaceConfigTagNames, std::size(kOneplaceConfigTagNames)};
varo::TagCatalogueRegistrar kOneplaceConfigRegistrar{kOneplaceConfigEntry};

// vesk::GDSPrecedeLoadConfig

constinit std::array kPrecedeLoadConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"PRE_LOAD_INFO_LIST_BEG"_h, &ReadPrecedeLoadConfig_PRE_LOAD_INFO_LIST_BEG},
    {"PRE_LOAD_INFO"_h, &ReadPrecedeLoadConfig_PRE_LOAD_INFO},
    {"PRE_LOAD_INFO_LIST_END"_h, &ReadPrecedeLoadConfig_PRE_LOAD_INFO_LIST_END},
    {"PRE_LOAD_INFO_PATH_ID_LIST_BEG"_h, &ReadPrecedeLoadConfig_PRE_LOAD_INFO_PATH_ID_LIST_BEG},
    {"PRE_LOAD_INFO_PATH_ID"_h, &ReadPrecedeLoadConfig_PRE_LOAD_INFO_PATH_ID},
    {0, nullptr},
}));
// Five tags, built like those of the map preload table but with PATH_ID in place of PATH for the
// second group. PRE_LOAD_INFO is also the tail of MAP_PRE_LOAD_INFO; hashing starts at the first
// letter, so neither tag can stand in for the other.
constinit varo::TagDispatchTable kPrecedeLoadConfigTable = varo::MakeSortedTagTable(kPrecedeLoadConfigRows);
const char* const kPrecedeLoadConfigTagNames[] = {
    "PRE_LOAD_INFO_LIST_BEG",         "PRE_LOAD_INFO",         "PRE_LOAD_INFO_LIST_END",
    "PRE_LOAD_INFO_PATH_ID_LIST_BEG", "PRE_LOAD_INFO_PATH_ID",
};
// 5 names against 6 rows.
static_assert(std::size(kPrecedeLoadConfigRows) == std::size(kPrecedeLoadConfigTagNames) + 1);
varo::TagCatalogueEntry kPrecedeLoadConfigEntry{"vesk::GDSPrecedeLoadConfig", &kPrecedeLoadConfigTable,
                                                kPrecedeLoadConfigTagNames,
                                                std::size(kPrecedeLoadConfigTagNames)};
varo::TagCatalogueRegistrar kPrecedeLoadConfigRegistrar{kPrecedeLoadConfigEntry};

// vesk::GDSTeleSpot

constinit std::array kTeleSpotRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"TELE_SPOT_INFO_LIST_BEG"_h, &ReadTeleSpot_TELE_SPOT_INFO_LIST_BEG},
    {"TELE_SPOT_INFO"_h, &ReadTeleSpot_TELE_SPOT_INFO},
    {"TELE_SPOT_INFO_LIST_END"_h, &ReadTeleSpot_TELE_SPOT_INFO_LIST_END},
    {"TELE_SPOT_MAP_DATA_LIST_BEG"_h, &ReadTeleSpot_TELE_SPOT_MAP_DATA_LIST_BEG},
    {"TELE_SPOT_MAP_DATA"_h, &ReadTeleSpot_TELE_SPOT_MAP_DATA},
    {"TELE_SPOT_MAP_DATA_LIST_END"_h, &ReadTeleSpot_TELE_SPOT_MAP_DATA_LIST_END},
    {"TELE_SPOT_MAP_INFO_LIST_BEG"_h, &ReadTeleSpot_TELE_SPOT_MAP_INFO_LIST_BEG},
    {"TELE_SPOT_MAP_INFO"_h, &ReadTeleSpot_TELE_SPOT_MAP_INFO},
    {"TELE_SPOT_MAP_INFO_LIST_END"_h, &ReadTeleSpot_TELE_SPOT_MAP_INFO_LIST_END},
    {"TELE_SPOT_MAP_INFO_REF_DATA"_h, &ReadTeleSpot_TELE_SPOT_MAP_INFO_REF_DATA},
    {0, nullptr},
}));
// Ten tags: three full lists and TELE_SPOT_MAP_INFO_REF_DATA. The class name has no Config at its
// end, and the row, table, entry and getter names here leave it out too, so a search for the usual
// ending does not find this table.
constinit varo::TagDispatchTable kTeleSpotTable = varo::MakeSortedTagTable(kTeleSpotRows);
const char* const kTeleSpotTagNames[] = {
    "TELE_SPOT_INFO_LIST_BEG",     "TELE_SPOT_INFO",     "TELE_SPOT_INFO_LIST_END",
    "TELE_SPOT_MAP_DATA_LIST_BEG", "TELE_SPOT_MAP_DATA", "TELE_SPOT_MAP_DATA_LIST_END",
    "TELE_SPOT_MAP_INFO_LIST_BEG", "TELE_SPOT_MAP_INFO", "TELE_SPOT_MAP_INFO_LIST_END",
    "TELE_SPOT_MAP_INFO_REF_DATA",
};
// 10 names against 11 rows.
static_assert(std::size(kTeleSpotRows) == std::size(kTeleSpotTagNames) + 1);
varo::TagCatalogueEntry kTeleSpotEntry{"vesk::GDSTeleSpot", &kTeleSpotTable, kTeleSpotTagNames,
                                       std::size(kTeleSpotTagNames)};
varo::TagCatalogueRegistrar kTeleSpotRegistrar{kTeleSpotEntry};

// vesk::GDSWindConfig

constinit std::array kWindConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"MAP_WIND_DATA_LIST_BEG"_h, &ReadWindConfig_MAP_WIND_DATA_LIST_BEG},
    {"MAP_WIND_DATA"_h, &ReadWindConfig_MAP_WIND_DATA},
    {"MAP_WIND_DATA_LIST_END"_h, &ReadWindConfig_MAP_WIND_DATA_LIST_END},
    {"MAP_WIND_DATA_INFO_LIST_BEG"_h, &ReadWindConfig_MAP_WIND_DATA_INFO_LIST_BEG},
    {"MAP_WIND_DATA_INFO"_h, &ReadWindConfig_MAP_WIND_DATA_INFO},
    {0, nullptr},
}));
// Five tags: BEG, item and END for MAP_WIND_DATA, then BEG and item for MAP_WIND_DATA_INFO. The
// second item tag is the first one with _INFO added, so the two readers' names also differ only in
// that ending.
constinit varo::TagDispatchTable kWindConfigTable = varo::MakeSortedTagTable(kWindConfigRows);
const char* const kWindConfigTagNames[] = {
    "MAP_WIND_DATA_LIST_BEG",      "MAP_WIND_DATA",      "MAP_WIND_DATA_LIST_END",
    "MAP_WIND_DATA_INFO_LIST_BEG", "MAP_WIND_DATA_INFO",
};
// 5 names against 6 rows.
static_assert(std::size(kWindConfigRows) == std::size(kWindConfigTagNames) + 1);
varo::TagCatalogueEntry kWindConfigEntry{"vesk::GDSWindConfig", &kWindConfigTable, kWindConfigTagNames,
                                         std::size(kWindConfigTagNames)};
varo::TagCatalogueRegistrar kWindConfigRegistrar{kWindConfigEntry};

}  // namespace

// The tables sit in an unnamed namespace, so other source files reach them by name only through
// these getters. This one returns the same object on each call, not a fresh copy: a change made
// through the reference is seen by the later callers and through the catalogue entry alike. The
// object has static storage, so the reference may be kept for the whole run.
varo::TagDispatchTable& GetLayoutConfigTagTable() {
    return kLayoutConfigTable;
}

// The table is constant-initialized, so this may be called even from another file's static
// initializer, before the registrars here have run.
varo::TagDispatchTable& GetMapAreaPathConfigTagTable() {
    return kMapAreaPathConfigTable;
}

varo::TagDispatchTable& GetMapCaptionConfigTagTable() {
    return kMapCaptionConfigTable;
}

varo::TagDispatchTable& GetMapColShapeTypeConfigTagTable() {
    return kMapColShapeTypeConfigTable;
}

// All getters in this file have the same return type, so the compiler cannot tell when a loader
// asks for the wrong one. Choose by class: this table goes with vesk::GDSMapConfig, while doors,
// gimmicks and routes have tables of their own.
varo::TagDispatchTable& GetMapConfigTagTable() {
    return kMapConfigTable;
}

// Three tables deal with doors and none holds a tag of another: this one has the DOOR_BASE and
// DOOR_TEMP tags, the next two have DOOR_SE_ and MAP_DOOR_TYPE_INFO.
varo::TagDispatchTable& GetMapDoorConfigTagTable() {
    return kMapDoorConfigTable;
}

varo::TagDispatchTable& GetMapDoorSoundConfigTagTable() {
    return kMapDoorSoundConfigTable;
}

varo::TagDispatchTable& GetMapDoorTypeConfigTagTable() {
    return kMapDoorTypeConfigTable;
}

varo::TagDispatchTable& GetMapGimmickConfigTagTable() {
    return kMapGimmickConfigTable;
}

varo::TagDispatchTable& GetMapGimmickTextConfigTagTable() {
    return kMapGimmickTextConfigTable;
}

varo::TagDispatchTable& GetMapInterestPointConfigTagTable() {
    return kMapInterestPointConfigTable;
}

// Goes with the MAP_PRE_LOAD_INFO files; for those with plain PRE_LOAD_INFO tags use
// GetPrecedeLoadConfigTagTable.
varo::TagDispatchTable& GetMapPreLoadConfigTagTable() {
    return kMapPreLoadConfigTable;
}

varo::TagDispatchTable& GetMapRouteConfigTagTable() {
    return kMapRouteConfigTable;
}

// For files that hold GROUP_POINT or GROUP_INFO tags the choice between this getter and
// GetLayoutConfigTagTable matters most: both tables accept those tags, so picking the wrong one
// would run the other class's readers on them.
varo::TagDispatchTable& GetOneplaceConfigTagTable() {
    return kOneplaceConfigTable;
}

varo::TagDispatchTable& GetPrecedeLoadConfigTagTable() {
    return kPrecedeLoadConfigTable;
}

varo::TagDispatchTable& GetTeleSpotTagTable() {
    return kTeleSpotTable;
}

// A new table needs its getter here and a declaration that callers can include, besides the block
// in the unnamed namespace. The entry and registrar alone list it in the catalogue but give a
// loader no function to call for it.
varo::TagDispatchTable& GetWindConfigTagTable() {
    return kWindConfigTable;
}

}  // namespace vesk
