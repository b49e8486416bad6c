// Tag tables of the item, shop and result files: one table per table class, its rows written in binding order
// with hashes computed by the compiler and sorted by the compiler too, so each table is complete, counted and
// sorted before main. Every reader belongs to its own table: a tag that stands in several tables reaches the
// reader of the table the file is loaded with.
#include "game/data/tags/item_shop_tags.h"

#include <array>
#include <iterator>

#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "game/data/result_data.h"
#include "game/data/items/shop_config.h"
#include "game/data/items/item_config.h"

namespace vesk {
namespace {

using varo::operator""_h;

// vesk::GDSItemConfig: readers in game/data/items/item_config_readers.cpp

constinit std::array kItemConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"ITEM_EQUIPMENT_INFO_LIST_BEG"_h, &ReadItemConfig_ITEM_EQUIPMENT_INFO_LIST_BEG},
    {"ITEM_EQUIPMENT_INFO"_h, &ReadItemConfig_ITEM_EQUIPMENT_INFO},
    {"ITEM_EQUIPMENT_INFO_LIST_END"_h, &ReadItemConfig_ITEM_EQUIPMENT_INFO_LIST_END},
    {"ITEM_UNIQUE_INFO_LIST_BEG"_h, &ReadItemConfig_ITEM_UNIQUE_INFO_LIST_BEG},
    {"ITEM_UNIQUE_INFO"_h, &ReadItemConfig_ITEM_UNIQUE_INFO},
    {"ITEM_UNIQUE_INFO_LIST_END"_h, &ReadItemConfig_ITEM_UNIQUE_INFO_LIST_END},
    {"ITEM_CONSUME_INFO_LIST_BEG"_h, &ReadItemConfig_ITEM_CONSUME_INFO_LIST_BEG},
    {"ITEM_CONSUME_INFO"_h, &ReadItemConfig_ITEM_CONSUME_INFO},
    {"ITEM_CONSUME_INFO_LIST_END"_h, &ReadItemConfig_ITEM_CONSUME_INFO_LIST_END},
    {"ITEM_IMPORTANT_INFO_LIST_BEG"_h, &ReadItemConfig_ITEM_IMPORTANT_INFO_LIST_BEG},
    {"ITEM_IMPORTANT_INFO"_h, &ReadItemConfig_ITEM_IMPORTANT_INFO},
    {"ITEM_IMPORTANT_INFO_LIST_END"_h, &ReadItemConfig_ITEM_IMPORTANT_INFO_LIST_END},
    {"ITEM_BATTLE_INFO_LIST_BEG"_h, &ReadItemConfig_ITEM_BATTLE_INFO_LIST_BEG},
    {"ITEM_BATTLE_INFO"_h, &ReadItemConfig_ITEM_BATTLE_INFO},
    {"ITEM_BATTLE_INFO_LIST_END"_h, &ReadItemConfig_ITEM_BATTLE_INFO_LIST_END},
    {"ITEM_INDEX_INFO_LIST_BEG"_h, &ReadItemConfig_ITEM_INDEX_INFO_LIST_BEG},
    {"ITEM_INDEX_INFO"_h, &ReadItemConfig_ITEM_INDEX_INFO},
    {"ITEM_INDEX_INFO_LIST_END"_h, &ReadItemConfig_ITEM_INDEX_INFO_LIST_END},
    {"ITEM_EX_PRM_INFO_LIST_BEG"_h, &ReadItemConfig_ITEM_EX_PRM_INFO_LIST_BEG},
    {"ITEM_EX_PRM_INFO"_h, &ReadItemConfig_ITEM_EX_PRM_INFO},
    {"ITEM_EX_PRM_INFO_LIST_END"_h, &ReadItemConfig_ITEM_EX_PRM_INFO_LIST_END},
    {"ITEM_UNIQUE_EX_INFO_LIST_BEG"_h, &ReadItemConfig_ITEM_UNIQUE_EX_INFO_LIST_BEG},
    {"ITEM_UNIQUE_EX_INFO"_h, &ReadItemConfig_ITEM_UNIQUE_EX_INFO},
    {"ITEM_UNIQUE_EX_INFO_LIST_END"_h, &ReadItemConfig_ITEM_UNIQUE_EX_INFO_LIST_END},
    {"ITEM_ACC_ADD_PRM_INFO_LIST_BEG"_h, &ReadItemConfig_ITEM_ACC_ADD_PRM_INFO_LIST_BEG},
    {"ITEM_ACC_ADD_PRM_INFO"_h, &ReadItemConfig_ITEM_ACC_ADD_PRM_INFO},
    {"EQUIP_RANK_UP_INFO_LIST_BEG"_h, &ReadItemConfig_EQUIP_RANK_UP_INFO_LIST_BEG},
    {"EQUIP_RANK_UP_INFO"_h, &ReadItemConfig_EQUIP_RANK_UP_INFO},
    {"EQUIP_RANK_UP_INFO_LIST_END"_h, &ReadItemConfig_EQUIP_RANK_UP_INFO_LIST_END},
    {"EQUIP_RANK_DOWN_INFO_LIST_BEG"_h, &ReadItemConfig_EQUIP_RANK_DOWN_INFO_LIST_BEG},
    {"EQUIP_RANK_DOWN_INFO"_h, &ReadItemConfig_EQUIP_RANK_DOWN_INFO},
    {"EQUIP_RANK_DOWN_INFO_LIST_END"_h, &ReadItemConfig_EQUIP_RANK_DOWN_INFO_LIST_END},
    {"EQUIP_RATE_INFO_LIST_BEG"_h, &ReadItemConfig_EQUIP_RATE_INFO_LIST_BEG},
    {"EQUIP_RATE_INFO"_h, &ReadItemConfig_EQUIP_RATE_INFO},
    {"EQUIP_RATE_INFO_LIST_END"_h, &ReadItemConfig_EQUIP_RATE_INFO_LIST_END},
    {0, nullptr},
}));
// Only the place and the number of the rows can be used here: kItemConfigRows is constinit but not
// const, so the compiler may not read its contents while it builds this object. The order
// therefore has to come from SortTagRows above, and rows written without it would not be noticed
// at this line. The rows also stay in their own static array, which has to live as long as the
// table.
constinit varo::TagDispatchTable kItemConfigTable = varo::MakeSortedTagTable(kItemConfigRows);
// The names keep the written order while the rows are sorted by hash, so index i here does not
// belong to row i there. The text is listed a second time because a row is given just a hash and a
// reader, and a tag cannot be read back from its hash.
const char* const kItemConfigTagNames[] = {
    "ITEM_EQUIPMENT_INFO_LIST_BEG",
    "ITEM_EQUIPMENT_INFO",
    "ITEM_EQUIPMENT_INFO_LIST_END",
    "ITEM_UNIQUE_INFO_LIST_BEG",
    "ITEM_UNIQUE_INFO",
    "ITEM_UNIQUE_INFO_LIST_END",
    "ITEM_CONSUME_INFO_LIST_BEG",
    "ITEM_CONSUME_INFO",
    "ITEM_CONSUME_INFO_LIST_END",
    "ITEM_IMPORTANT_INFO_LIST_BEG",
    "ITEM_IMPORTANT_INFO",
    "ITEM_IMPORTANT_INFO_LIST_END",
    "ITEM_BATTLE_INFO_LIST_BEG",
    "ITEM_BATTLE_INFO",
    "ITEM_BATTLE_INFO_LIST_END",
    "ITEM_INDEX_INFO_LIST_BEG",
    "ITEM_INDEX_INFO",
    "ITEM_INDEX_INFO_LIST_END",
    "ITEM_EX_PRM_INFO_LIST_BEG",
    "ITEM_EX_PRM_INFO",
    "ITEM_EX_PRM_INFO_LIST_END",
    "ITEM_UNIQUE_EX_INFO_LIST_BEG",
    "ITEM_UNIQUE_EX_INFO",
    "ITEM_UNIQUE_EX_INFO_LIST_END",
    "ITEM_ACC_ADD_PRM_INFO_LIST_BEG",
    "ITEM_ACC_ADD_PRM_INFO",
    "EQUIP_RANK_UP_INFO_LIST_BEG",
    "EQUIP_RANK_UP_INFO",
    "EQUIP_RANK_UP_INFO_LIST_END",
    "EQUIP_RANK_DOWN_INFO_LIST_BEG",
    "EQUIP_RANK_DOWN_INFO",
    "EQUIP_RANK_DOWN_INFO_LIST_END",
    "EQUIP_RATE_INFO_LIST_BEG",
    "EQUIP_RATE_INFO",
    "EQUIP_RATE_INFO_LIST_END",
};
// Thirty-five names and the closing {0, nullptr} row give 36 rows, so 36 == 35 + 1 holds. A tag
// added to one list alone stops the build, for example 37 against 35 + 1. Only counts are
// compared: a name spelled differently from its row still compiles.
static_assert(std::size(kItemConfigRows) == std::size(kItemConfigTagNames) + 1);
// The count passed is that of the names, 35, and not the 36 of the rows, because the closing row
// has no name to show.
varo::TagCatalogueEntry kItemConfigEntry{"vesk::GDSItemConfig", &kItemConfigTable, kItemConfigTagNames,
                                         std::size(kItemConfigTagNames)};
// Nothing in this file uses this object again; it exists for what its constructor does with the
// entry. Such objects are initialized in the order they are written within a file, so it has to
// stay below kItemConfigEntry. The order against registrars in other files is not fixed, so
// nothing should depend on which table is listed first.
varo::TagCatalogueRegistrar kItemConfigRegistrar{kItemConfigEntry};

// vesk::GDSItemTableConfig: readers in game/data/items/item_table_readers.cpp

constinit std::array kItemTableConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"ITBL_ITEMS_LIST_BEG"_h, &ReadItemTableConfig_ITBL_ITEMS_LIST_BEG},
    {"ITBL_ITEMS"_h, &ReadItemTableConfig_ITBL_ITEMS},
    {"ITBL_ITEMS_LIST_END"_h, &ReadItemTableConfig_ITBL_ITEMS_LIST_END},
    {"ITBL_BASE_LIST_BEG"_h, &ReadItemTableConfig_ITBL_BASE_LIST_BEG},
    {"ITBL_BASE"_h, &ReadItemTableConfig_ITBL_BASE},
    {"ITBL_BASE_LIST_END"_h, &ReadItemTableConfig_ITBL_BASE_LIST_END},
    {"ITBL_BASE_REF_ITEMS"_h, &ReadItemTableConfig_ITBL_BASE_REF_ITEMS},
    {0, nullptr},
}));
// With constinit the build fails if this table would need code at startup to fill it. That is why
// a static initializer in another file may already use it through its accessor, whichever file is
// initialized first.
constinit varo::TagDispatchTable kItemTableConfigTable = varo::MakeSortedTagTable(kItemTableConfigRows);
const char* const kItemTableConfigTagNames[] = {
    "ITBL_ITEMS_LIST_BEG", "ITBL_ITEMS",         "ITBL_ITEMS_LIST_END", "ITBL_BASE_LIST_BEG",
    "ITBL_BASE",           "ITBL_BASE_LIST_END", "ITBL_BASE_REF_ITEMS",
};
// Seven names against eight rows. ITBL_BASE_REF_ITEMS is a tag of its own although it begins like
// ITBL_BASE, since the hash is taken from the whole text.
static_assert(std::size(kItemTableConfigRows) == std::size(kItemTableConfigTagNames) + 1);
varo::TagCatalogueEntry kItemTableConfigEntry{"vesk::GDSItemTableConfig", &kItemTableConfigTable,
                                              kItemTableConfigTagNames, std::size(kItemTableConfigTagNames)};
varo::TagCatalogueRegistrar kItemTableConfigRegistrar{kItemTableConfigEntry};

// vesk::GDSItemNoteConfig: readers in game/data/items/item_note_config.cpp

constinit std::array kItemNoteConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"ITEM_NOTE_LIST_BEG"_h, &ReadItemNoteConfig_ITEM_NOTE_LIST_BEG},
    {"ITEM_NOTE"_h, &ReadItemNoteConfig_ITEM_NOTE},
    {"ITEM_NOTE_RANGE_LIST_BEG"_h, &ReadItemNoteConfig_ITEM_NOTE_RANGE_LIST_BEG},
    {"ITEM_NOTE_RANGE"_h, &ReadItemNoteConfig_ITEM_NOTE_RANGE},
    {"ITEM_NOTE_RANGE_LIST_END"_h, &ReadItemNoteConfig_ITEM_NOTE_RANGE_LIST_END},
    {0, nullptr},
}));
constinit varo::TagDispatchTable kItemNoteConfigTable = varo::MakeSortedTagTable(kItemNoteConfigRows);
// ITEM_NOTE has no LIST_END tag here, while ITEM_NOTE_RANGE has one. This list has to mirror the
// rows as they are: a name added just to complete the pattern would break the check below with 6
// rows against 6 + 1.
const char* const kItemNoteConfigTagNames[] = {
    "ITEM_NOTE_LIST_BEG", "ITEM_NOTE", "ITEM_NOTE_RANGE_LIST_BEG", "ITEM_NOTE_RANGE", "ITEM_NOTE_RANGE_LIST_END",
};
static_assert(std::size(kItemNoteConfigRows) == std::size(kItemNoteConfigTagNames) + 1);
varo::TagCatalogueEntry kItemNoteConfigEntry{"vesk::GDSItemNoteConfig", &kItemNoteConfigTable,
                                             kItemNoteConfigTagNames, std::size(kItemNoteConfigTagNames)};
varo::TagCatalogueRegistrar kItemNoteConfigRegistrar{kItemNoteConfigEntry};

// vesk::GDSRareDropRateConfig
}  // namespace
// Readers with the table (they live beside its class).
int32_t ReadRareDropRateConfig_RARE_DROP_RATE_INFO_LIST_BEG(varo::CParamCursor& cursor);
// These declarations have to stand outside the unnamed namespace. Inside it they would declare new
// functions private to this file and without a body, and the rows below would point at those
// instead of the readers defined beside the class.
int32_t ReadRareDropRateConfig_RARE_DROP_RATE_INFO(varo::CParamCursor& cursor);
// Written out by hand, so name, namespace and parameter list must be kept in step with the
// definition. A different parameter list would declare another overload, and the row using it
// would fail at link time.
int32_t ReadRareDropRateConfig_RARE_DROP_RATE_INFO_LIST_END(varo::CParamCursor& cursor);
namespace {

// The reopened unnamed namespace is the same one as before, so these names stay private to the
// file. to_array counts the braced rows and std::array takes its size from the result, four here:
// three tags and the closing row. A new row needs no size changed.
constinit std::array kRareDropRateConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"RARE_DROP_RATE_INFO_LIST_BEG"_h, &ReadRareDropRateConfig_RARE_DROP_RATE_INFO_LIST_BEG},
    {"RARE_DROP_RATE_INFO"_h, &ReadRareDropRateConfig_RARE_DROP_RATE_INFO},
    {"RARE_DROP_RATE_INFO_LIST_END"_h, &ReadRareDropRateConfig_RARE_DROP_RATE_INFO_LIST_END},
    {0, nullptr},
}));
constinit varo::TagDispatchTable kRareDropRateConfigTable = varo::MakeSortedTagTable(kRareDropRateConfigRows);
const char* const kRareDropRateConfigTagNames[] = {
    "RARE_DROP_RATE_INFO_LIST_BEG",
    "RARE_DROP_RATE_INFO",
    "RARE_DROP_RATE_INFO_LIST_END",
};
static_assert(std::size(kRareDropRateConfigRows) == std::size(kRareDropRateConfigTagNames) + 1);
varo::TagCatalogueEntry kRareDropRateConfigEntry{"vesk::GDSRareDropRateConfig", &kRareDropRateConfigTable,
                                                 kRareDropRateConfigTagNames,
                                                 std::size(kRareDropRateConfigTagNames)};
varo::TagCatalogueRegistrar kRareDropRateConfigRegistrar{kRareDropRateConfigEntry};

// vesk::GDSResultData

constinit std::array kResultDataRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"RESULT_ITEM_LIST_BEG"_h, &ReadResultData_RESULT_ITEM_LIST_BEG},
    {"RESULT_ITEM"_h, &ReadResultData_RESULT_ITEM},
    {"RESULT_DATA_LIST_BEG"_h, &ReadResultData_RESULT_DATA_LIST_BEG},
    {"RESULT_DATA"_h, &ReadResultData_RESULT_DATA},
    {"RESULT_DATA_LIST_END"_h, &ReadResultData_RESULT_DATA_LIST_END},
    {"RESULT_DATA_REF_ITEM"_h, &ReadResultData_RESULT_DATA_REF_ITEM},
    {0, nullptr},
}));
constinit varo::TagDispatchTable kResultDataTable = varo::MakeSortedTagTable(kResultDataRows);
// RESULT_ITEM brings two tags, as it has no LIST_END, RESULT_DATA brings three, and
// RESULT_DATA_REF_ITEM is one more: 2 + 3 + 1 = 6 names for seven rows.
const char* const kResultDataTagNames[] = {
    "RESULT_ITEM_LIST_BEG", "RESULT_ITEM",          "RESULT_DATA_LIST_BEG",
    "RESULT_DATA",          "RESULT_DATA_LIST_END", "RESULT_DATA_REF_ITEM",
};
static_assert(std::size(kResultDataRows) == std::size(kResultDataTagNames) + 1);
varo::TagCatalogueEntry kResultDataEntry{"vesk::GDSResultData", &kResultDataTable, kResultDataTagNames,
                                         std::size(kResultDataTagNames)};
varo::TagCatalogueRegistrar kResultDataRegistrar{kResultDataEntry};

// vesk::GDSShopConfig

constinit std::array kShopConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"SHOP_DISC_INFO_LIST_BEG"_h, &ReadShopConfig_SHOP_DISC_INFO_LIST_BEG},
    {"SHOP_DISC_INFO"_h, &ReadShopConfig_SHOP_DISC_INFO},
    {"SHOP_DISC_INFO_LIST_END"_h, &ReadShopConfig_SHOP_DISC_INFO_LIST_END},
    {"SHOP_ITEM_LIST_BEG"_h, &ReadShopConfig_SHOP_ITEM_LIST_BEG},
    {"SHOP_ITEM"_h, &ReadShopConfig_SHOP_ITEM},
    {"SHOP_ITEM_LIST_END"_h, &ReadShopConfig_SHOP_ITEM_LIST_END},
    {"SHOP_ITEM_REF_DISC_INFO"_h, &ReadShopConfig_SHOP_ITEM_REF_DISC_INFO},
    {"SHOP_CFG"_h, &ReadShopConfig_SHOP_CFG},
    {"SHOP_CFG_REF_ITEM"_h, &ReadShopConfig_SHOP_CFG_REF_ITEM},
    {0, nullptr},
}));
constinit varo::TagDispatchTable kShopConfigTable = varo::MakeSortedTagTable(kShopConfigRows);
// SHOP_CFG has neither a LIST_BEG nor a LIST_END tag. With SHOP_CFG_REF_ITEM it follows the seven
// tags of the other two groups, which gives nine names for ten rows.
const char* const kShopConfigTagNames[] = {
    "SHOP_DISC_INFO_LIST_BEG", "SHOP_DISC_INFO", "SHOP_DISC_INFO_LIST_END",
    "SHOP_ITEM_LIST_BEG",      "SHOP_ITEM",      "SHOP_ITEM_LIST_END",
    "SHOP_ITEM_REF_DISC_INFO", "SHOP_CFG",       "SHOP_CFG_REF_ITEM",
};
static_assert(std::size(kShopConfigRows) == std::size(kShopConfigTagNames) + 1);
varo::TagCatalogueEntry kShopConfigEntry{"vesk::GDSShopConfig", &kShopConfigTable, kShopConfigTagNames,
                                         std::size(kShopConfigTagNames)};
varo::TagCatalogueRegistrar kShopConfigRegistrar{kShopConfigEntry};

}  // namespace

// Hands out the table itself and not a copy. The reference is not const, so a change made through
// it is seen by later callers and through the address given to the catalogue entry.
varo::TagDispatchTable& GetItemConfigTagTable() {
    return kItemConfigTable;
}

varo::TagDispatchTable& GetItemTableConfigTagTable() {
    return kItemTableConfigTable;
}

varo::TagDispatchTable& GetItemNoteConfigTagTable() {
    return kItemNoteConfigTable;
}

// The table has internal linkage, so other files cannot name it and need this function or the
// catalogue entry to reach it. There is no setup on the first call, and so no call order to keep.
varo::TagDispatchTable& GetRareDropRateConfigTagTable() {
    return kRareDropRateConfigTable;
}

varo::TagDispatchTable& GetResultDataTagTable() {
    return kResultDataTable;
}

varo::TagDispatchTable& GetShopConfigTagTable() {
    return kShopConfigTable;
}

}  // namespace vesk
