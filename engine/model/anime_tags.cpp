// The tag tables of the animation files: motion events, the menu simple animation settings
// and the dynamic animation settings.
// Rows are in binding order with hashes computed by the compiler, so every table is ready before
// any code runs. A reader that its table class does not provide yet is a pending reader: it
// accepts the entry and reports it, and the table class later gives it its body in place.
#include "engine/model/anime_tags.h"

#include <array>
#include <cstdint>
#include <iterator>

#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "engine/foundation/hash.h"
#include "engine/model/simple_animation.h"

namespace varo {

// ---- motion event files ----

// The readers fill the CResMotEvent being loaded (res_mot_event.cpp).
int32_t ReadMotionEvent_COUNT(CParamCursor& cursor);
// Declared outside the unnamed namespaces so that the name links to the definition in the other
// source file.
int32_t ReadMotionEvent_MOT(CParamCursor& cursor);
// The signature has to match the reader pointer of TagDispatchRow, or the row below does not
// compile.
int32_t ReadMotionEvent_EVENT(CParamCursor& cursor);

namespace {

// constinit makes the build fail if the rows cannot be computed at compile time, so code running
// during startup never sees an unsorted table. Sorting here also means new rows can be added in
// any place.
constinit std::array g_motionEventRows = SortTagRows(std::to_array<TagDispatchRow>({
    {"COUNT"_h, &ReadMotionEvent_COUNT},
    {"MOT"_h, &ReadMotionEvent_MOT},
    {"EVENT"_h, &ReadMotionEvent_EVENT},
    {0, nullptr},
}));
// Must be built from rows that went through SortTagRows, and must come after them, as it is made
// from that array.
constinit TagDispatchTable g_motionEventTable = MakeSortedTagTable(g_motionEventRows);
// The rows hold only hashes, which cannot be turned back into text, so the catalogue needs the
// spelled names. A tag added to the rows has to be added here as well.
const char* const kMotionEventTagNames[] = {
    "COUNT",
    "MOT",
    "EVENT",
};
// The extra one is the closing {0, nullptr} row: 3 names and 4 rows. Only the counts are compared,
// so a name spelled differently from its row still compiles.
static_assert(std::size(kMotionEventTagNames) + 1 == std::size(g_motionEventRows));
// The count comes from the name list and so leaves out the closing row; here it is 3. The entry
// points at the table and the names, which therefore have static lifetime.
TagCatalogueEntry g_motionEventCatalogue{"motion event files", &g_motionEventTable, kMotionEventTagNames,
                                         static_cast<uint16_t>(std::size(kMotionEventTagNames))};
// Nothing refers to this object by name; its construction hands the entry to the catalogue.
// Removing it as unused would leave the entry out, while the table itself would still work.
const TagCatalogueRegistrar kMotionEventRegistrar(g_motionEventCatalogue);

}  // namespace

// The table has internal linkage, so other source files reach it through this function. It returns
// the one shared table by reference, not a copy.
TagDispatchTable& GetMotionEventTagTable() {
    return g_motionEventTable;
}

// ---- common/menu/config/menu_simple_anime_config.cfg.bin ----

// The readers fill the CResSimpleAnime being loaded (simple_animation.cpp).
namespace {

// Each of the three tables of a setting file has a tag that begins its list, one for a row and one
// that ends the list. The two REF tags belong to animation rows and channel rows. The readers
// expect their load state as the cursor's user data, so this table is only of use with a cursor
// set up that way.
constinit std::array g_simpleAnimeConfigRows = SortTagRows(std::to_array<TagDispatchRow>({
    {"SIMPLE_ANIME_INFO_LIST_BEG"_h, &ReadSimpleAnimeConfig_SIMPLE_ANIME_INFO_LIST_BEG},
    {"SIMPLE_ANIME_INFO"_h, &ReadSimpleAnimeConfig_SIMPLE_ANIME_INFO},
    {"SIMPLE_ANIME_INFO_LIST_END"_h, &ReadSimpleAnimeConfig_SIMPLE_ANIME_INFO_LIST_END},
    {"SIMPLE_ANIME_INFO_REF_ANIME_CFG_INFO"_h, &ReadSimpleAnimeConfig_SIMPLE_ANIME_INFO_REF_ANIME_CFG_INFO},
    {"SIMPLE_ANIME_CFG_INFO_LIST_BEG"_h, &ReadSimpleAnimeConfig_SIMPLE_ANIME_CFG_INFO_LIST_BEG},
    {"SIMPLE_ANIME_CFG_INFO"_h, &ReadSimpleAnimeConfig_SIMPLE_ANIME_CFG_INFO},
    {"SIMPLE_ANIME_CFG_INFO_LIST_END"_h, &ReadSimpleAnimeConfig_SIMPLE_ANIME_CFG_INFO_LIST_END},
    {"SIMPLE_ANIME_CFG_INFO_REF_FRAME_INFO"_h, &ReadSimpleAnimeConfig_SIMPLE_ANIME_CFG_INFO_REF_FRAME_INFO},
    {"SIMPLE_FRAME_INFO_LIST_BEG"_h, &ReadSimpleAnimeConfig_SIMPLE_FRAME_INFO_LIST_BEG},
    {"SIMPLE_FRAME_INFO"_h, &ReadSimpleAnimeConfig_SIMPLE_FRAME_INFO},
    {"SIMPLE_FRAME_INFO_LIST_END"_h, &ReadSimpleAnimeConfig_SIMPLE_FRAME_INFO_LIST_END},
    {0, nullptr},
}));
// Lookup goes by hash, so the order in which the tags are written above has no effect on which
// reader is found.
constinit TagDispatchTable g_simpleAnimeConfigTable = MakeSortedTagTable(g_simpleAnimeConfigRows);
// Laid out in the same order as the rows above, two to a line, which makes it easier to compare
// the two lists by eye.
const char* const kSimpleAnimeConfigTagNames[] = {
    "SIMPLE_ANIME_INFO_LIST_BEG",     "SIMPLE_ANIME_INFO",
    "SIMPLE_ANIME_INFO_LIST_END",     "SIMPLE_ANIME_INFO_REF_ANIME_CFG_INFO",
    "SIMPLE_ANIME_CFG_INFO_LIST_BEG", "SIMPLE_ANIME_CFG_INFO",
    "SIMPLE_ANIME_CFG_INFO_LIST_END", "SIMPLE_ANIME_CFG_INFO_REF_FRAME_INFO",
    "SIMPLE_FRAME_INFO_LIST_BEG",     "SIMPLE_FRAME_INFO",
    "SIMPLE_FRAME_INFO_LIST_END",
};
// 11 names and the closing row make 12. A tag added to only one of the two lists stops the build
// here.
static_assert(std::size(kSimpleAnimeConfigTagNames) + 1 == std::size(g_simpleAnimeConfigRows));
// The label is the path of a single file, where the other two catalogue entries in this source
// name a group of files.
TagCatalogueEntry g_simpleAnimeConfigCatalogue{"common/menu/config/menu_simple_anime_config.cfg.bin",
                                               &g_simpleAnimeConfigTable, kSimpleAnimeConfigTagNames,
                                               static_cast<uint16_t>(std::size(kSimpleAnimeConfigTagNames))};
// Defined after the entry it takes, so that within this source file the entry is initialized
// first.
const TagCatalogueRegistrar kSimpleAnimeConfigRegistrar(g_simpleAnimeConfigCatalogue);

}  // namespace

// The reference is to a table that can be changed, and a change made through it is seen by every
// other user.
TagDispatchTable& GetSimpleAnimeConfigTagTable() {
    return g_simpleAnimeConfigTable;
}

// ---- dynamic animation settings ----

VARO_PENDING_TAG_READER(ReadDynamicAnime_BIND_LOOP, "dynamic animation settings", "BIND_LOOP")
VARO_PENDING_TAG_READER(ReadDynamicAnime_COLLISION_START, "dynamic animation settings", "COLLISION_START")
VARO_PENDING_TAG_READER(ReadDynamicAnime_COLLISION_ID, "dynamic animation settings", "COLLISION_ID")
VARO_PENDING_TAG_READER(ReadDynamicAnime_COLLISION, "dynamic animation settings", "COLLISION")
VARO_PENDING_TAG_READER(ReadDynamicAnime_COLLISION_END, "dynamic animation settings", "COLLISION_END")
VARO_PENDING_TAG_READER(ReadDynamicAnime_COL_POLY3_START, "dynamic animation settings", "COL_POLY3_START")
VARO_PENDING_TAG_READER(ReadDynamicAnime_COL_POLY3, "dynamic animation settings", "COL_POLY3")
VARO_PENDING_TAG_READER(ReadDynamicAnime_COL_POLY3_CHAIN, "dynamic animation settings", "COL_POLY3_CHAIN")
VARO_PENDING_TAG_READER(ReadDynamicAnime_COL_POLY3_CHAIN_LR, "dynamic animation settings",
                        "COL_POLY3_CHAIN_LR")
VARO_PENDING_TAG_READER(ReadDynamicAnime_COL_POLY3_END, "dynamic animation settings", "COL_POLY3_END")
VARO_PENDING_TAG_READER(ReadDynamicAnime_VELOCITY_MAX, "dynamic animation settings", "VELOCITY_MAX")
VARO_PENDING_TAG_READER(ReadDynamicAnime_GRAVITY, "dynamic animation settings", "GRAVITY")
VARO_PENDING_TAG_READER(ReadDynamicAnime_K, "dynamic animation settings", "K")
VARO_PENDING_TAG_READER(ReadDynamicAnime_AIR_RESIST, "dynamic animation settings", "AIR_RESIST")
VARO_PENDING_TAG_READER(ReadDynamicAnime_WIND, "dynamic animation settings", "WIND")
VARO_PENDING_TAG_READER(ReadDynamicAnime_DA_BONE_LINE_START, "dynamic animation settings",
                        "DA_BONE_LINE_START")
VARO_PENDING_TAG_READER(ReadDynamicAnime_DA_BONE_LINE_END, "dynamic animation settings", "DA_BONE_LINE_END")
VARO_PENDING_TAG_READER(ReadDynamicAnime_DA_LINE, "dynamic animation settings", "DA_LINE")
VARO_PENDING_TAG_READER(ReadDynamicAnime_DA_LINE_TERM, "dynamic animation settings", "DA_LINE_TERM")
VARO_PENDING_TAG_READER(ReadDynamicAnime_DA_BASE_BONE, "dynamic animation settings", "DA_BASE_BONE")
VARO_PENDING_TAG_READER(ReadDynamicAnime_DA_BONE_BIND_START, "dynamic animation settings",
                        "DA_BONE_BIND_START")
VARO_PENDING_TAG_READER(ReadDynamicAnime_DA_BONE_BIND_END, "dynamic animation settings", "DA_BONE_BIND_END")
VARO_PENDING_TAG_READER(ReadDynamicAnime_DA_BONE_BIND, "dynamic animation settings", "DA_BONE_BIND")
VARO_PENDING_TAG_READER(ReadDynamicAnime_DA_BONE_BIND_SPRING, "dynamic animation settings",
                        "DA_BONE_BIND_SPRING")
VARO_PENDING_TAG_READER(ReadDynamicAnime_DA_BONE_JOINT, "dynamic animation settings", "DA_BONE_JOINT")
VARO_PENDING_TAG_READER(ReadDynamicAnime_DA_COLLISION, "dynamic animation settings", "DA_COLLISION")
VARO_PENDING_TAG_READER(ReadDynamicAnime_DA_SIM_SUBDIVION, "dynamic animation settings", "DA_SIM_SUBDIVION")

namespace {

// All 27 readers in these rows are the pending ones declared above, so entries with these tags are
// accepted and reported, but no setting is taken from them yet. When a reader gets its body under
// the same name and signature, its row stays as it is. The hash depends on each letter of a tag,
// so even a small change of spelling, as in "DA_SIM_SUBDIVION", would make the row stop matching
// entries written with the old one.
constinit std::array g_dynamicAnimeRows = SortTagRows(std::to_array<TagDispatchRow>({
    {"BIND_LOOP"_h, &ReadDynamicAnime_BIND_LOOP},
    {"COLLISION_START"_h, &ReadDynamicAnime_COLLISION_START},
    {"COLLISION_ID"_h, &ReadDynamicAnime_COLLISION_ID},
    {"COLLISION"_h, &ReadDynamicAnime_COLLISION},
    {"COLLISION_END"_h, &ReadDynamicAnime_COLLISION_END},
    {"COL_POLY3_START"_h, &ReadDynamicAnime_COL_POLY3_START},
    {"COL_POLY3"_h, &ReadDynamicAnime_COL_POLY3},
    {"COL_POLY3_CHAIN"_h, &ReadDynamicAnime_COL_POLY3_CHAIN},
    {"COL_POLY3_CHAIN_LR"_h, &ReadDynamicAnime_COL_POLY3_CHAIN_LR},
    {"COL_POLY3_END"_h, &ReadDynamicAnime_COL_POLY3_END},
    {"VELOCITY_MAX"_h, &ReadDynamicAnime_VELOCITY_MAX},
    {"GRAVITY"_h, &ReadDynamicAnime_GRAVITY},
    {"K"_h, &ReadDynamicAnime_K},
    {"AIR_RESIST"_h, &ReadDynamicAnime_AIR_RESIST},
    {"WIND"_h, &ReadDynamicAnime_WIND},
    {"DA_BONE_LINE_START"_h, &ReadDynamicAnime_DA_BONE_LINE_START},
    {"DA_BONE_LINE_END"_h, &ReadDynamicAnime_DA_BONE_LINE_END},
    {"DA_LINE"_h, &ReadDynamicAnime_DA_LINE},
    {"DA_LINE_TERM"_h, &ReadDynamicAnime_DA_LINE_TERM},
    {"DA_BASE_BONE"_h, &ReadDynamicAnime_DA_BASE_BONE},
    {"DA_BONE_BIND_START"_h, &ReadDynamicAnime_DA_BONE_BIND_START},
    {"DA_BONE_BIND_END"_h, &ReadDynamicAnime_DA_BONE_BIND_END},
    {"DA_BONE_BIND"_h, &ReadDynamicAnime_DA_BONE_BIND},
    {"DA_BONE_BIND_SPRING"_h, &ReadDynamicAnime_DA_BONE_BIND_SPRING},
    {"DA_BONE_JOINT"_h, &ReadDynamicAnime_DA_BONE_JOINT},
    {"DA_COLLISION"_h, &ReadDynamicAnime_DA_COLLISION},
    {"DA_SIM_SUBDIVION"_h, &ReadDynamicAnime_DA_SIM_SUBDIVION},
    {0, nullptr},
}));
// Pending readers are ordinary functions with an address, so this table is complete at compile
// time just like the other two.
constinit TagDispatchTable g_dynamicAnimeTable = MakeSortedTagTable(g_dynamicAnimeRows);
// Some names are the beginning of others, such as "COL_POLY3", "COL_POLY3_CHAIN" and
// "COL_POLY3_CHAIN_LR". They are separate tags with separate hashes, so each needs its own line.
const char* const kDynamicAnimeTagNames[] = {
    "BIND_LOOP",
    "COLLISION_START",
    "COLLISION_ID",
    "COLLISION",
    "COLLISION_END",
    "COL_POLY3_START",
    "COL_POLY3",
    "COL_POLY3_CHAIN",
    "COL_POLY3_CHAIN_LR",
    "COL_POLY3_END",
    "VELOCITY_MAX",
    "GRAVITY",
    "K",
    "AIR_RESIST",
    "WIND",
    "DA_BONE_LINE_START",
    "DA_BONE_LINE_END",
    "DA_LINE",
    "DA_LINE_TERM",
    "DA_BASE_BONE",
    "DA_BONE_BIND_START",
    "DA_BONE_BIND_END",
    "DA_BONE_BIND",
    "DA_BONE_BIND_SPRING",
    "DA_BONE_JOINT",
    "DA_COLLISION",
    "DA_SIM_SUBDIVION",
};
// 27 names against 28 rows, the last being the closing one.
static_assert(std::size(kDynamicAnimeTagNames) + 1 == std::size(g_dynamicAnimeRows));
// The label is the same text that the pending readers above pass to their macro; keep them equal
// so that reports and catalogue name the same group.
TagCatalogueEntry g_dynamicAnimeCatalogue{"dynamic animation settings", &g_dynamicAnimeTable,
                                          kDynamicAnimeTagNames,
                                          static_cast<uint16_t>(std::size(kDynamicAnimeTagNames))};
// The catalogue lists these tags whether or not their readers have a body yet.
const TagCatalogueRegistrar kDynamicAnimeRegistrar(g_dynamicAnimeCatalogue);

}  // namespace

// Callers keep the same table when pending readers are replaced, since only the functions behind
// the rows change.
TagDispatchTable& GetDynamicAnimeTagTable() {
    return g_dynamicAnimeTable;
}

}  // namespace varo
