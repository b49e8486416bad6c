// The tag tables of the menu engine's files: menu data, text tables, the menu camera
// settings, font styles and fonts.
// Rows are in binding order with hashes computed by the compiler, so every table is ready before
// any code runs. A reader that its table class does not provide yet is a pending reader: it
// accepts the entry and reports it, and the table class later gives it its body in place.
#include "engine/menu/menu_file_tags.h"

#include <array>
#include <cstdint>
#include <iterator>

#include "engine/config/param_cursor.h"
#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "engine/foundation/hash.h"
#include "engine/menu/text/font_style.h"
#include "engine/menu/menu_camera_data.h"
#include "engine/menu/text/res_font.h"
#include "engine/menu/res_menu_data.h"

namespace varo {

// ---- varo::CResMenuData ----

// Readers: engine/menu/res_menu_data.cpp.

namespace {

// To add a tag, put a row here and its text in kMenuDataTagNames. Being constinit, the sorting is
// done by the compiler, so rows may be written in any order and are best kept in the groups the
// file uses. Readers that do not have the row's own function type go through ByValues. The two REF
// tags stand alone, without a BEG and END pair. The closing zero row has to stay.
constinit std::array g_menuDataRows = SortTagRows(std::to_array<TagDispatchRow>({
    {"MENU_LAYER_INFO_LIST_BEG"_h, &ReadMenuData_MENU_LAYER_INFO_LIST_BEG},
    {"MENU_LAYER_INFO"_h, ByValues<&ReadMenuData_MENU_LAYER_INFO>},
    {"MENU_LAYER_INFO_LIST_END"_h, &ReadMenuData_MENU_LAYER_INFO_LIST_END},
    {"MENU_LAYER_GROUP_BASE_LIST_BEG"_h, &ReadMenuData_MENU_LAYER_GROUP_BASE_LIST_BEG},
    {"MENU_LAYER_GROUP_BASE"_h, ByValues<&ReadMenuData_MENU_LAYER_GROUP_BASE>},
    {"MENU_LAYER_GROUP_BASE_LIST_END"_h, &ReadMenuData_MENU_LAYER_GROUP_BASE_LIST_END},
    {"MENU_LAYER_GROUP_LIST_BEG"_h, &ReadMenuData_MENU_LAYER_GROUP_LIST_BEG},
    {"MENU_LAYER_GROUP"_h, ByValues<&ReadMenuData_MENU_LAYER_GROUP>},
    {"MENU_LAYER_GROUP_LIST_END"_h, &ReadMenuData_MENU_LAYER_GROUP_LIST_END},
    {"MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE"_h, ByValues<&ReadMenuData_MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE>},
    {"MENU_FOCUS_BASE_INFO_LIST_BEG"_h, &ReadMenuData_MENU_FOCUS_BASE_INFO_LIST_BEG},
    {"MENU_FOCUS_BASE_INFO"_h, ByValues<&ReadMenuData_MENU_FOCUS_BASE_INFO>},
    {"MENU_FOCUS_BASE_INFO_LIST_END"_h, &ReadMenuData_MENU_FOCUS_BASE_INFO_LIST_END},
    {"MENU_FOCUS_GROUP_LIST_BEG"_h, &ReadMenuData_MENU_FOCUS_GROUP_LIST_BEG},
    {"MENU_FOCUS_GROUP"_h, &ReadMenuData_MENU_FOCUS_GROUP},
    {"MENU_FOCUS_GROUP_LIST_END"_h, &ReadMenuData_MENU_FOCUS_GROUP_LIST_END},
    {"MENU_FOCUS_GROUP_REF_FOCUS_BASE_INFO"_h, &ReadMenuData_MENU_FOCUS_GROUP_REF_FOCUS_BASE_INFO},
    {"MENU_CMD_INFO_LIST_BEG"_h, &ReadMenuData_MENU_CMD_INFO_LIST_BEG},
    {"MENU_CMD_INFO"_h, ByValues<&ReadMenuData_MENU_CMD_INFO>},
    {"MENU_CMD_INFO_LIST_END"_h, &ReadMenuData_MENU_CMD_INFO_LIST_END},
    {0, nullptr},
}));
// Built from the rows after SortTagRows has put them in order; rows handed over unsorted would not
// be what MakeSortedTagTable is given elsewhere in this file.
constinit TagDispatchTable g_menuDataTable = MakeSortedTagTable(g_menuDataRows);
// The rows keep just the hash of a tag, so the readable names are listed separately for the
// catalogue. Nothing ties a name to its row except the same spelling in both places.
const char* const kMenuDataTagNames[] = {
    "MENU_LAYER_INFO_LIST_BEG",
    "MENU_LAYER_INFO",
    "MENU_LAYER_INFO_LIST_END",
    "MENU_LAYER_GROUP_BASE_LIST_BEG",
    "MENU_LAYER_GROUP_BASE",
    "MENU_LAYER_GROUP_BASE_LIST_END",
    "MENU_LAYER_GROUP_LIST_BEG",
    "MENU_LAYER_GROUP",
    "MENU_LAYER_GROUP_LIST_END",
    "MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE",
    "MENU_FOCUS_BASE_INFO_LIST_BEG",
    "MENU_FOCUS_BASE_INFO",
    "MENU_FOCUS_BASE_INFO_LIST_END",
    "MENU_FOCUS_GROUP_LIST_BEG",
    "MENU_FOCUS_GROUP",
    "MENU_FOCUS_GROUP_LIST_END",
    "MENU_FOCUS_GROUP_REF_FOCUS_BASE_INFO",
    "MENU_CMD_INFO_LIST_BEG",
    "MENU_CMD_INFO",
    "MENU_CMD_INFO_LIST_END",
};
// The extra one is the closing zero row: 20 names against 21 rows. It catches a tag added to one
// list and forgotten in the other, but not a name spelt differently in the two.
static_assert(std::size(kMenuDataTagNames) + 1 == std::size(g_menuDataRows));
// The entry points at the table and the names instead of holding them, so both must live as long
// as it does; here all are static. The count is that of the names, without the closing row.
TagCatalogueEntry g_menuDataCatalogue{"varo::CResMenuData", &g_menuDataTable, kMenuDataTagNames,
                                      static_cast<uint16_t>(std::size(kMenuDataTagNames))};
// Placed after the entry because objects in one source file are initialised in the order they are
// defined. Its constructor does the registration, so the object looks unused but must stay.
const TagCatalogueRegistrar kMenuDataRegistrar(g_menuDataCatalogue);

}  // namespace

// The table itself is private to this file, and this is how other code reaches it. The table needs
// no start-up code, so a call from another file's static initialiser already finds it complete.
// The reference is not const: a caller works on the one shared table, not on a copy.
TagDispatchTable& GetMenuDataTagTable() {
    return g_menuDataTable;
}

// ---- varo::CResText ----

VARO_PENDING_TAG_READER(ReadResText_TEXT_INFO_BEGIN, "varo::CResText", "TEXT_INFO_BEGIN")
VARO_PENDING_TAG_READER(ReadResText_TEXT_INFO_LIST_BEG, "varo::CResText", "TEXT_INFO_LIST_BEG")
VARO_PENDING_TAG_READER(ReadResText_TEXT_INFO, "varo::CResText", "TEXT_INFO")
VARO_PENDING_TAG_READER(ReadResText_TEXT_INFO_LIST_END, "varo::CResText", "TEXT_INFO_LIST_END")
VARO_PENDING_TAG_READER(ReadResText_TEXT_INFO_END, "varo::CResText", "TEXT_INFO_END")
VARO_PENDING_TAG_READER(ReadResText_NOUN_INFO_BEGIN, "varo::CResText", "NOUN_INFO_BEGIN")
VARO_PENDING_TAG_READER(ReadResText_NOUN_INFO, "varo::CResText", "NOUN_INFO")
VARO_PENDING_TAG_READER(ReadResText_NOUN_INFO_END, "varo::CResText", "NOUN_INFO_END")

namespace {

// These readers come from the pending-reader macros above, which stand outside the unnamed
// namespace, so their names are not confined to this file. The text tags have an outer BEGIN and
// END pair with a list pair inside it; the noun tags have just the outer pair.
constinit std::array g_resTextRows = SortTagRows(std::to_array<TagDispatchRow>({
    {"TEXT_INFO_BEGIN"_h, &ReadResText_TEXT_INFO_BEGIN},
    {"TEXT_INFO_LIST_BEG"_h, &ReadResText_TEXT_INFO_LIST_BEG},
    {"TEXT_INFO"_h, &ReadResText_TEXT_INFO},
    {"TEXT_INFO_LIST_END"_h, &ReadResText_TEXT_INFO_LIST_END},
    {"TEXT_INFO_END"_h, &ReadResText_TEXT_INFO_END},
    {"NOUN_INFO_BEGIN"_h, &ReadResText_NOUN_INFO_BEGIN},
    {"NOUN_INFO"_h, &ReadResText_NOUN_INFO},
    {"NOUN_INFO_END"_h, &ReadResText_NOUN_INFO_END},
    {0, nullptr},
}));
// Holds the eight text and noun tags in one table, so one walk over a file can serve both kinds of
// entry.
constinit TagDispatchTable g_resTextTable = MakeSortedTagTable(g_resTextRows);
const char* const kResTextTagNames[] = {
    "TEXT_INFO_BEGIN", "TEXT_INFO_LIST_BEG", "TEXT_INFO", "TEXT_INFO_LIST_END",
    "TEXT_INFO_END",   "NOUN_INFO_BEGIN",    "NOUN_INFO", "NOUN_INFO_END",
};
// Eight names and the closing row make nine. A reader declared above but left out of both lists is
// not noticed here.
static_assert(std::size(kResTextTagNames) + 1 == std::size(g_resTextRows));
// Listed under the class name, as the menu data is, while the three tables further down are listed
// under a file path.
TagCatalogueEntry g_resTextCatalogue{"varo::CResText", &g_resTextTable, kResTextTagNames,
                                     static_cast<uint16_t>(std::size(kResTextTagNames))};
const TagCatalogueRegistrar kResTextRegistrar(g_resTextCatalogue);

}  // namespace

// The returned table is ready even while its readers are pending; giving a reader its body changes
// neither the table nor its callers.
TagDispatchTable& GetResTextTagTable() {
    return g_resTextTable;
}

// ---- common/menu/config/menu_camera_config.cfg.bin ----

// Readers: engine/menu/menu_camera_data.cpp.

namespace {

// These readers take their state from the load context, so a walk with this table needs a
// MenuCameraLoader and kMenuCameraLoadFlag set up first. The row order here says nothing about the
// order of entries in a file.
constinit std::array g_menuCameraConfigRows = SortTagRows(std::to_array<TagDispatchRow>({
    {"MENU_CAMERA_INFO_LIST_BEG"_h, &ReadMenuCameraConfig_MENU_CAMERA_INFO_LIST_BEG},
    {"MENU_CAMERA_INFO"_h, &ReadMenuCameraConfig_MENU_CAMERA_INFO},
    {"MENU_CAMERA_INFO_LIST_END"_h, &ReadMenuCameraConfig_MENU_CAMERA_INFO_LIST_END},
    {0, nullptr},
}));
constinit TagDispatchTable g_menuCameraConfigTable = MakeSortedTagTable(g_menuCameraConfigRows);
const char* const kMenuCameraConfigTagNames[] = {
    "MENU_CAMERA_INFO_LIST_BEG",
    "MENU_CAMERA_INFO",
    "MENU_CAMERA_INFO_LIST_END",
};
// Three names and the closing row make four.
static_assert(std::size(kMenuCameraConfigTagNames) + 1 == std::size(g_menuCameraConfigRows));
// The name is the path of the one file this table reads, spelt as in menu_camera_data.h; a change
// of path has to be made here too.
TagCatalogueEntry g_menuCameraConfigCatalogue{"common/menu/config/menu_camera_config.cfg.bin",
                                              &g_menuCameraConfigTable, kMenuCameraConfigTagNames,
                                              static_cast<uint16_t>(std::size(kMenuCameraConfigTagNames))};
const TagCatalogueRegistrar kMenuCameraConfigRegistrar(g_menuCameraConfigCatalogue);

}  // namespace

// The same table object is returned on each call, so its address can be compared or kept for the
// life of the program.
TagDispatchTable& GetMenuCameraConfigTagTable() {
    return g_menuCameraConfigTable;
}

// ---- common/font/font_style/%s/font_style.cfg.bin ----
// Readers: engine/menu/text/font_style.cpp.

namespace {

// Seven groups of three rows, each a list start, its entry and a list end. The group word is part
// of the hashed text, so each group has three readers of its own and a new group needs all three
// rows.
constinit std::array g_fontStyleRows = SortTagRows(std::to_array<TagDispatchRow>({
    {"FONT_STYLE_MAIN_LIST_BEG"_h, &ReadFontStyle_FONT_STYLE_MAIN_LIST_BEG},
    {"FONT_STYLE_MAIN"_h, &ReadFontStyle_FONT_STYLE_MAIN},
    {"FONT_STYLE_MAIN_LIST_END"_h, &ReadFontStyle_FONT_STYLE_MAIN_LIST_END},
    {"FONT_STYLE_RUBI_LIST_BEG"_h, &ReadFontStyle_FONT_STYLE_RUBI_LIST_BEG},
    {"FONT_STYLE_RUBI"_h, &ReadFontStyle_FONT_STYLE_RUBI},
    {"FONT_STYLE_RUBI_LIST_END"_h, &ReadFontStyle_FONT_STYLE_RUBI_LIST_END},
    {"FONT_STYLE_GAIJI_LIST_BEG"_h, &ReadFontStyle_FONT_STYLE_GAIJI_LIST_BEG},
    {"FONT_STYLE_GAIJI"_h, &ReadFontStyle_FONT_STYLE_GAIJI},
    {"FONT_STYLE_GAIJI_LIST_END"_h, &ReadFontStyle_FONT_STYLE_GAIJI_LIST_END},
    {"FONT_STYLE_FUTI_LIST_BEG"_h, &ReadFontStyle_FONT_STYLE_FUTI_LIST_BEG},
    {"FONT_STYLE_FUTI"_h, &ReadFontStyle_FONT_STYLE_FUTI},
    {"FONT_STYLE_FUTI_LIST_END"_h, &ReadFontStyle_FONT_STYLE_FUTI_LIST_END},
    {"FONT_STYLE_LINE_LIST_BEG"_h, &ReadFontStyle_FONT_STYLE_LINE_LIST_BEG},
    {"FONT_STYLE_LINE"_h, &ReadFontStyle_FONT_STYLE_LINE},
    {"FONT_STYLE_LINE_LIST_END"_h, &ReadFontStyle_FONT_STYLE_LINE_LIST_END},
    {"FONT_STYLE_CODE_LIST_BEG"_h, &ReadFontStyle_FONT_STYLE_CODE_LIST_BEG},
    {"FONT_STYLE_CODE"_h, &ReadFontStyle_FONT_STYLE_CODE},
    {"FONT_STYLE_CODE_LIST_END"_h, &ReadFontStyle_FONT_STYLE_CODE_LIST_END},
    {"FONT_STYLE_BILL_LIST_BEG"_h, &ReadFontStyle_FONT_STYLE_BILL_LIST_BEG},
    {"FONT_STYLE_BILL"_h, &ReadFontStyle_FONT_STYLE_BILL},
    {"FONT_STYLE_BILL_LIST_END"_h, &ReadFontStyle_FONT_STYLE_BILL_LIST_END},
    {0, nullptr},
}));
constinit TagDispatchTable g_fontStyleTable = MakeSortedTagTable(g_fontStyleRows);
// One group a line, in the order of the rows above, which makes a missing tag easy to spot.
const char* const kFontStyleTagNames[] = {
    "FONT_STYLE_MAIN_LIST_BEG",  "FONT_STYLE_MAIN",  "FONT_STYLE_MAIN_LIST_END",
    "FONT_STYLE_RUBI_LIST_BEG",  "FONT_STYLE_RUBI",  "FONT_STYLE_RUBI_LIST_END",
    "FONT_STYLE_GAIJI_LIST_BEG", "FONT_STYLE_GAIJI", "FONT_STYLE_GAIJI_LIST_END",
    "FONT_STYLE_FUTI_LIST_BEG",  "FONT_STYLE_FUTI",  "FONT_STYLE_FUTI_LIST_END",
    "FONT_STYLE_LINE_LIST_BEG",  "FONT_STYLE_LINE",  "FONT_STYLE_LINE_LIST_END",
    "FONT_STYLE_CODE_LIST_BEG",  "FONT_STYLE_CODE",  "FONT_STYLE_CODE_LIST_END",
    "FONT_STYLE_BILL_LIST_BEG",  "FONT_STYLE_BILL",  "FONT_STYLE_BILL_LIST_END",
};
// Seven groups of three names give 21, and the closing row makes 22.
static_assert(std::size(kFontStyleTagNames) + 1 == std::size(g_fontStyleRows));
// The %s stays in the name as written: the entry stands for the path pattern, and one table serves
// whatever folder is put in its place.
TagCatalogueEntry g_fontStyleCatalogue{"common/font/font_style/%s/font_style.cfg.bin", &g_fontStyleTable,
                                       kFontStyleTagNames,
                                       static_cast<uint16_t>(std::size(kFontStyleTagNames))};
const TagCatalogueRegistrar kFontStyleRegistrar(g_fontStyleCatalogue);

}  // namespace

// Gives the table alone; the path pattern is held by the catalogue entry, not by the table.
TagDispatchTable& GetFontStyleTagTable() {
    return g_fontStyleTable;
}

// ---- common/font/font/%s/vsk_font.cfg.bin ----
// Readers: engine/menu/text/res_font.cpp.

namespace {

// Short tags without list pairs. KERNINF and KERN are told apart because the whole text is hashed,
// so a shared beginning does not matter; the text must match the file's tag exactly.
constinit std::array g_fontRows = SortTagRows(std::to_array<TagDispatchRow>({
    {"INF"_h, &ReadFont_INF},
    {"CHR"_h, &ReadFont_CHR},
    {"KERNINF"_h, &ReadFont_KERNINF},
    {"KERN"_h, &ReadFont_KERN},
    {"END"_h, &ReadFont_END},
    {0, nullptr},
}));
constinit TagDispatchTable g_fontTable = MakeSortedTagTable(g_fontRows);
const char* const kFontTagNames[] = {
    "INF", "CHR", "KERNINF", "KERN", "END",
};
// Five names and the closing row make six.
static_assert(std::size(kFontTagNames) + 1 == std::size(g_fontRows));
// As with the font styles, the name is a pattern with its %s left in place, not a path that can be
// opened as it is.
TagCatalogueEntry g_fontCatalogue{"common/font/font/%s/vsk_font.cfg.bin", &g_fontTable, kFontTagNames,
                                  static_cast<uint16_t>(std::size(kFontTagNames))};
const TagCatalogueRegistrar kFontRegistrar(g_fontCatalogue);

}  // namespace

// Hands out the font table by reference, like the four getters before it; END is an ordinary row
// with its own reader, apart from the zero row that closes the array.
TagDispatchTable& GetFontTagTable() {
    return g_fontTable;
}

}  // namespace varo
