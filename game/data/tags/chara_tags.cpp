// Tag tables of the character configuration files: one table per table class, its rows written in binding
// order with hashes computed by the compiler and sorted by the compiler too, so each table is complete,
// counted and sorted before main. Every reader belongs to its own table: a tag that stands in several tables
// reaches the reader of the table the file is loaded with.
#include "game/data/tags/chara_tags.h"

#include <array>
#include <iterator>

#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "game/data/chara/chara_face_tables.h"
#include "game/data/chara/chara_model_tables.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/limit_config.h"

namespace vesk {
namespace {

using varo::operator""_h;

// vesk::GDSCharaAction: readers in game/data/chara_*_readers.cpp

constinit std::array kCharaActionRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"CHARA_ACTION_BASE_PATH_LIST_BEG"_h, &ReadCharaAction_CHARA_ACTION_BASE_PATH_LIST_BEG},
    {"CHARA_ACTION_BASE_PATH"_h, &ReadCharaAction_CHARA_ACTION_BASE_PATH},
    {"CHARA_ACTION_BASE_PATH_LIST_END"_h, &ReadCharaAction_CHARA_ACTION_BASE_PATH_LIST_END},
    {"CHARA_ACTION_INFO_LIST_BEG"_h, &ReadCharaAction_CHARA_ACTION_INFO_LIST_BEG},
    {"CHARA_ACTION_INFO"_h, &ReadCharaAction_CHARA_ACTION_INFO},
    {"CHARA_ACTION_INFO_LIST_END"_h, &ReadCharaAction_CHARA_ACTION_INFO_LIST_END},
    {0, nullptr},
}));
// constinit makes the build fail if MakeSortedTagTable cannot be evaluated at compile time, so no
// start-up code runs for the table. It does not make the object const: the table stays writable,
// which the plain reference returned by GetCharaActionTagTable needs. The rows must stand above
// this line, because their array type and length are deduced from their own initialiser.
constinit varo::TagDispatchTable kCharaActionTable = varo::MakeSortedTagTable(kCharaActionRows);
// The rows are built from hashes and reader pointers, so this list is what keeps the tags as
// readable text. It follows the order in which the rows are written, while the stored rows are
// sorted, so index i here does not name kCharaActionRows[i].
const char* const kCharaActionTagNames[] = {
    "CHARA_ACTION_BASE_PATH_LIST_BEG", "CHARA_ACTION_BASE_PATH", "CHARA_ACTION_BASE_PATH_LIST_END",
    "CHARA_ACTION_INFO_LIST_BEG",      "CHARA_ACTION_INFO",      "CHARA_ACTION_INFO_LIST_END",
};
// The extra one is the closing {0, nullptr} row, which has no tag name: 6 names + 1 = 7 rows. A
// tag added to one list but not the other stops the build here. Only the counts are compared, so a
// misspelt name or one tag written in place of another still passes.
static_assert(std::size(kCharaActionRows) == std::size(kCharaActionTagNames) + 1);
// The entry is given the address of the table, so the catalogue and GetCharaActionTagTable lead to
// the same object. The count beside the name list is 6 and leaves out the closing row, which has
// no text to show.
varo::TagCatalogueEntry kCharaActionEntry{"vesk::GDSCharaAction", &kCharaActionTable, kCharaActionTagNames,
                                          std::size(kCharaActionTagNames)};
// No other line uses the registrar by name; its effect lies in being constructed. Objects at
// namespace scope in one source file are initialised in the order of their definitions, so it must
// stay below the entry it receives. The order against other source files is not fixed, so code
// running before main cannot count on this table being in the catalogue yet.
varo::TagCatalogueRegistrar kCharaActionRegistrar{kCharaActionEntry};

// vesk::GDSCharaBase: readers in game/data/chara/chara_base.cpp

constinit std::array kCharaBaseRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"CHARA_BASE_INFO_LIST_BEG"_h, &ReadCharaBase_CHARA_BASE_INFO_LIST_BEG},
    {"CHARA_BASE_INFO"_h, &ReadCharaBase_CHARA_BASE_INFO},
    {"CHARA_BASE_INFO_LIST_END"_h, &ReadCharaBase_CHARA_BASE_INFO_LIST_END},
    {"AIR_POSTURE_PARAM_LIST_BEG"_h, &ReadCharaBase_AIR_POSTURE_PARAM_LIST_BEG},
    {"AIR_POSTURE_PARAM"_h, &ReadCharaBase_AIR_POSTURE_PARAM},
    {"AIR_POSTURE_PARAM_LIST_END"_h, &ReadCharaBase_AIR_POSTURE_PARAM_LIST_END},
    {"AIR_POSTURE_INFO_LIST_BEG"_h, &ReadCharaBase_AIR_POSTURE_INFO_LIST_BEG},
    {"AIR_POSTURE_INFO"_h, &ReadCharaBase_AIR_POSTURE_INFO},
    {"AIR_POSTURE_INFO_LIST_END"_h, &ReadCharaBase_AIR_POSTURE_INFO_LIST_END},
    {"AIR_POSTURE_INFO_REF_PARAM"_h, &ReadCharaBase_AIR_POSTURE_INFO_REF_PARAM},
    {"RACE_TYPE_TEXTID_INFO_LIST_BEG"_h, &ReadCharaBase_RACE_TYPE_TEXTID_INFO_LIST_BEG},
    {"RACE_TYPE_TEXTID_INFO"_h, &ReadCharaBase_RACE_TYPE_TEXTID_INFO},
    {"RACE_TYPE_TEXTID_INFO_LIST_END"_h, &ReadCharaBase_RACE_TYPE_TEXTID_INFO_LIST_END},
    {"FUNYA_FACIAL_INFO_LIST_BEG"_h, &ReadCharaBase_FUNYA_FACIAL_INFO_LIST_BEG},
    {"FUNYA_FACIAL_INFO"_h, &ReadCharaBase_FUNYA_FACIAL_INFO},
    {"FUNYA_FACIAL_INFO_LIST_END"_h, &ReadCharaBase_FUNYA_FACIAL_INFO_LIST_END},
    {0, nullptr},
}));
// One table serves five groups of tags, so base, air posture, race text and facial lines can all
// be dispatched with it. Each tag is written once: two rows with the same hash would leave a
// lookup by hash with two candidates.
constinit varo::TagDispatchTable kCharaBaseTable = varo::MakeSortedTagTable(kCharaBaseRows);
// The groups differ in size. AIR_POSTURE_INFO has a fourth tag, AIR_POSTURE_INFO_REF_PARAM, placed
// after its LIST_END, so the list adds up as 3 + 3 + 4 + 3 + 3 = 16 names.
const char* const kCharaBaseTagNames[] = {
    "CHARA_BASE_INFO_LIST_BEG",
    "CHARA_BASE_INFO",
    "CHARA_BASE_INFO_LIST_END",
    "AIR_POSTURE_PARAM_LIST_BEG",
    "AIR_POSTURE_PARAM",
    "AIR_POSTURE_PARAM_LIST_END",
    "AIR_POSTURE_INFO_LIST_BEG",
    "AIR_POSTURE_INFO",
    "AIR_POSTURE_INFO_LIST_END",
    "AIR_POSTURE_INFO_REF_PARAM",
    "RACE_TYPE_TEXTID_INFO_LIST_BEG",
    "RACE_TYPE_TEXTID_INFO",
    "RACE_TYPE_TEXTID_INFO_LIST_END",
    "FUNYA_FACIAL_INFO_LIST_BEG",
    "FUNYA_FACIAL_INFO",
    "FUNYA_FACIAL_INFO_LIST_END",
};
// 17 rows against 16 names. Dropping a tag from both lists keeps the balance, 16 rows against 15
// names, and still compiles, although no row then carries that tag's hash.
static_assert(std::size(kCharaBaseRows) == std::size(kCharaBaseTagNames) + 1);
// The class name is a hand-written string with its namespace. The compiler does not compare it
// with any type, so renaming the class means changing this text as well.
varo::TagCatalogueEntry kCharaBaseEntry{"vesk::GDSCharaBase", &kCharaBaseTable, kCharaBaseTagNames,
                                        std::size(kCharaBaseTagNames)};
// The registrar has internal linkage, so nothing outside this file can refer to it. If the file is
// linked from a static library, it is a used symbol such as one of the getters below that brings
// it into the program, and the registration comes along with it.
varo::TagCatalogueRegistrar kCharaBaseRegistrar{kCharaBaseEntry};

// vesk::GDSCharaEqualizer: readers in game/data/chara/chara_face_readers.cpp

constinit std::array kCharaEqualizerRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"EQ_INFO_LIST_BEG"_h, &ReadCharaEqualizer_EQ_INFO_LIST_BEG},
    {"EQ_INFO"_h, &ReadCharaEqualizer_EQ_INFO},
    {"EQ_INFO_LIST_END"_h, &ReadCharaEqualizer_EQ_INFO_LIST_END},
    {"EQ_GROUP_INFO_LIST_BEG"_h, &ReadCharaEqualizer_EQ_GROUP_INFO_LIST_BEG},
    {"EQ_GROUP_INFO"_h, &ReadCharaEqualizer_EQ_GROUP_INFO},
    {"EQ_GROUP_INFO_LIST_END"_h, &ReadCharaEqualizer_EQ_GROUP_INFO_LIST_END},
    {"EQ_GROUP_INFO_REF_DATA"_h, &ReadCharaEqualizer_EQ_GROUP_INFO_REF_DATA},
    {"EQ_GROUP_DATA_LIST_BEG"_h, &ReadCharaEqualizer_EQ_GROUP_DATA_LIST_BEG},
    {"EQ_GROUP_DATA"_h, &ReadCharaEqualizer_EQ_GROUP_DATA},
    {"EQ_GROUP_DATA_LIST_END"_h, &ReadCharaEqualizer_EQ_GROUP_DATA_LIST_END},
    {0, nullptr},
}));
// The rows are declared as std::array without a size, so the length, here 11, comes from the list
// itself. A new row therefore reaches the table with no number to update.
constinit varo::TagDispatchTable kCharaEqualizerTable = varo::MakeSortedTagTable(kCharaEqualizerRows);
// The two columns are read across, then down, which gives the same order as the rows above.
// Keeping both lists in step makes it possible to compare them by eye, something the count check
// below cannot do for the spelling.
const char* const kCharaEqualizerTagNames[] = {
    "EQ_INFO_LIST_BEG",       "EQ_INFO",
    "EQ_INFO_LIST_END",       "EQ_GROUP_INFO_LIST_BEG",
    "EQ_GROUP_INFO",          "EQ_GROUP_INFO_LIST_END",
    "EQ_GROUP_INFO_REF_DATA", "EQ_GROUP_DATA_LIST_BEG",
    "EQ_GROUP_DATA",          "EQ_GROUP_DATA_LIST_END",
};
// 10 names + 1 closing row = 11 rows: three tags for EQ_INFO, four for EQ_GROUP_INFO with its
// REF_DATA tag, three for EQ_GROUP_DATA.
static_assert(std::size(kCharaEqualizerRows) == std::size(kCharaEqualizerTagNames) + 1);
// std::size is worked out by the compiler from the array, so the count passed here, 10 at present,
// follows the list when a tag is added or removed.
varo::TagCatalogueEntry kCharaEqualizerEntry{"vesk::GDSCharaEqualizer", &kCharaEqualizerTable,
                                             kCharaEqualizerTagNames, std::size(kCharaEqualizerTagNames)};
varo::TagCatalogueRegistrar kCharaEqualizerRegistrar{kCharaEqualizerEntry};

// vesk::GDSCharaFacial: readers in game/data/chara/chara_face_readers.cpp

constinit std::array kCharaFacialRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"CHARA_FACE_INFO_LIST_BEG"_h, &ReadCharaFacial_CHARA_FACE_INFO_LIST_BEG},
    {"CHARA_FACE_INFO"_h, &ReadCharaFacial_CHARA_FACE_INFO},
    {"CHARA_FACE_INFO_LIST_END"_h, &ReadCharaFacial_CHARA_FACE_INFO_LIST_END},
    {0, nullptr},
}));
// With a single group of three tags this is the plainest form of the pattern, useful as a model
// for a new table: rows, table, names, count check, entry and registrar, in this order, then a
// getter outside the unnamed namespace. Each step uses names defined by the steps before it.
constinit varo::TagDispatchTable kCharaFacialTable = varo::MakeSortedTagTable(kCharaFacialRows);
const char* const kCharaFacialTagNames[] = {
    "CHARA_FACE_INFO_LIST_BEG",
    "CHARA_FACE_INFO",
    "CHARA_FACE_INFO_LIST_END",
};
// 3 names + 1 closing row = 4 rows. Leaving out the {0, nullptr} row would give 3 == 4 and stop
// the build, so the check also guards the presence of that row.
static_assert(std::size(kCharaFacialRows) == std::size(kCharaFacialTagNames) + 1);
// The entry refers to objects with static storage duration, so the pointers to the table and the
// name list stay valid for the whole run and nothing has to be freed.
varo::TagCatalogueEntry kCharaFacialEntry{"vesk::GDSCharaFacial", &kCharaFacialTable, kCharaFacialTagNames,
                                          std::size(kCharaFacialTagNames)};
varo::TagCatalogueRegistrar kCharaFacialRegistrar{kCharaFacialEntry};

// vesk::GDSCharaFpMode: readers in game/data/chara/chara_face_readers.cpp

constinit std::array kCharaFpModeRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"CHARA_FP_MODE_DATA_LIST_BEG"_h, &ReadCharaFpMode_CHARA_FP_MODE_DATA_LIST_BEG},
    {"CHARA_FP_MODE_DATA"_h, &ReadCharaFpMode_CHARA_FP_MODE_DATA},
    {"CHARA_FP_MODE_INFO_LIST_BEG"_h, &ReadCharaFpMode_CHARA_FP_MODE_INFO_LIST_BEG},
    {"CHARA_FP_MODE_INFO"_h, &ReadCharaFpMode_CHARA_FP_MODE_INFO},
    {"CHARA_FP_MODE_INFO_LIST_END"_h, &ReadCharaFpMode_CHARA_FP_MODE_INFO_LIST_END},
    {"CHARA_FP_MODE_INFO_REF_DATA"_h, &ReadCharaFpMode_CHARA_FP_MODE_INFO_REF_DATA},
    {0, nullptr},
}));
// The table is built from the rows after SortTagRows has run over them. Passing rows that were not
// sorted would break what MakeSortedTagTable expects by its name, so a new table must keep the
// SortTagRows call around its list.
constinit varo::TagDispatchTable kCharaFpModeTable = varo::MakeSortedTagTable(kCharaFpModeRows);
// The data group gives two names and the info group four, 6 together. The count is taken from the
// list and not from the number of groups, so groups of unequal size need no special handling.
const char* const kCharaFpModeTagNames[] = {
    "CHARA_FP_MODE_DATA_LIST_BEG", "CHARA_FP_MODE_DATA",          "CHARA_FP_MODE_INFO_LIST_BEG",
    "CHARA_FP_MODE_INFO",          "CHARA_FP_MODE_INFO_LIST_END", "CHARA_FP_MODE_INFO_REF_DATA",
};
// 6 names + 1 closing row = 7 rows.
static_assert(std::size(kCharaFpModeRows) == std::size(kCharaFpModeTagNames) + 1);
varo::TagCatalogueEntry kCharaFpModeEntry{"vesk::GDSCharaFpMode", &kCharaFpModeTable, kCharaFpModeTagNames,
                                          std::size(kCharaFpModeTagNames)};
varo::TagCatalogueRegistrar kCharaFpModeRegistrar{kCharaFpModeEntry};

// vesk::GDSCharaModel: readers in game/data/chara_*_readers.cpp

constinit std::array kCharaModelRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"CHARA_MODEL_BASE_PATH_LIST_BEG"_h, &ReadCharaModel_CHARA_MODEL_BASE_PATH_LIST_BEG},
    {"CHARA_MODEL_BASE_PATH"_h, &ReadCharaModel_CHARA_MODEL_BASE_PATH},
    {"CHARA_MODEL_BASE_PATH_LIST_END"_h, &ReadCharaModel_CHARA_MODEL_BASE_PATH_LIST_END},
    {"CHARA_MODEL_INFO_LIST_BEG"_h, &ReadCharaModel_CHARA_MODEL_INFO_LIST_BEG},
    {"CHARA_MODEL_INFO"_h, &ReadCharaModel_CHARA_MODEL_INFO},
    {"CHARA_MODEL_INFO_LIST_END"_h, &ReadCharaModel_CHARA_MODEL_INFO_LIST_END},
    {"FUNYA_CHARA_MODEL_INFO_LIST_BEG"_h, &ReadCharaModel_FUNYA_CHARA_MODEL_INFO_LIST_BEG},
    {"FUNYA_CHARA_MODEL_INFO"_h, &ReadCharaModel_FUNYA_CHARA_MODEL_INFO},
    {"FUNYA_CHARA_MODEL_INFO_LIST_END"_h, &ReadCharaModel_FUNYA_CHARA_MODEL_INFO_LIST_END},
    {"CHARA_MODEL_ATTACH_INFO_LIST_BEG"_h, &ReadCharaModel_CHARA_MODEL_ATTACH_INFO_LIST_BEG},
    {"CHARA_MODEL_ATTACH_INFO"_h, &ReadCharaModel_CHARA_MODEL_ATTACH_INFO},
    {"CHARA_MODEL_ATTACH_INFO_LIST_END"_h, &ReadCharaModel_CHARA_MODEL_ATTACH_INFO_LIST_END},
    {0, nullptr},
}));
// FUNYA_CHARA_MODEL_INFO contains the whole text of CHARA_MODEL_INFO, yet the two are separate
// rows with separate readers, because the hash is taken over the complete literal. A prefix cannot
// be left off in the belief that a partial match will do.
constinit varo::TagDispatchTable kCharaModelTable = varo::MakeSortedTagTable(kCharaModelRows);
// Each line holds one group of three, so a missing BEG, item or END name shows as a gap in the
// grid: 4 groups of 3 make 12 names.
const char* const kCharaModelTagNames[] = {
    "CHARA_MODEL_BASE_PATH_LIST_BEG",   "CHARA_MODEL_BASE_PATH",   "CHARA_MODEL_BASE_PATH_LIST_END",
    "CHARA_MODEL_INFO_LIST_BEG",        "CHARA_MODEL_INFO",        "CHARA_MODEL_INFO_LIST_END",
    "FUNYA_CHARA_MODEL_INFO_LIST_BEG",  "FUNYA_CHARA_MODEL_INFO",  "FUNYA_CHARA_MODEL_INFO_LIST_END",
    "CHARA_MODEL_ATTACH_INFO_LIST_BEG", "CHARA_MODEL_ATTACH_INFO", "CHARA_MODEL_ATTACH_INFO_LIST_END",
};
// 12 names + 1 closing row = 13 rows.
static_assert(std::size(kCharaModelRows) == std::size(kCharaModelTagNames) + 1);
varo::TagCatalogueEntry kCharaModelEntry{"vesk::GDSCharaModel", &kCharaModelTable, kCharaModelTagNames,
                                         std::size(kCharaModelTagNames)};
// The registrar is handed the entry object itself, so the entry is defined at namespace scope with
// the lifetime of the program and not as a local or a temporary.
varo::TagCatalogueRegistrar kCharaModelRegistrar{kCharaModelEntry};

// vesk::GDSCharaModelChange: readers in game/data/chara_*_readers.cpp

constinit std::array kCharaModelChangeRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"CHARA_MDL_CHANGE_DATA_LIST_BEG"_h, &ReadCharaModelChange_CHARA_MDL_CHANGE_DATA_LIST_BEG},
    {"CHARA_MDL_CHANGE_DATA"_h, &ReadCharaModelChange_CHARA_MDL_CHANGE_DATA},
    {"CHARA_MDL_CHANGE_DATA_LIST_END"_h, &ReadCharaModelChange_CHARA_MDL_CHANGE_DATA_LIST_END},
    {"CHARA_MDL_CHANGE_INFO_LIST_BEG"_h, &ReadCharaModelChange_CHARA_MDL_CHANGE_INFO_LIST_BEG},
    {"CHARA_MDL_CHANGE_INFO"_h, &ReadCharaModelChange_CHARA_MDL_CHANGE_INFO},
    {"CHARA_MDL_CHANGE_INFO_LIST_END"_h, &ReadCharaModelChange_CHARA_MDL_CHANGE_INFO_LIST_END},
    {"CHARA_MDL_CHANGE_INFO_REF_DATA"_h, &ReadCharaModelChange_CHARA_MDL_CHANGE_INFO_REF_DATA},
    {0, nullptr},
}));
// The tags spell the word as MDL while the class and the readers' prefix spell it as Model. The
// row literal has to match the text used in the data, so it cannot be derived from the class name:
// CHARA_MODEL_CHANGE_INFO would compile but hash to something else.
constinit varo::TagDispatchTable kCharaModelChangeTable = varo::MakeSortedTagTable(kCharaModelChangeRows);
// CHARA_MDL_CHANGE_INFO_REF_DATA belongs to the info group but stands last, after LIST_END, just
// as in the rows: 3 data names + 4 info names = 7.
const char* const kCharaModelChangeTagNames[] = {
    "CHARA_MDL_CHANGE_DATA_LIST_BEG", "CHARA_MDL_CHANGE_DATA", "CHARA_MDL_CHANGE_DATA_LIST_END",
    "CHARA_MDL_CHANGE_INFO_LIST_BEG", "CHARA_MDL_CHANGE_INFO", "CHARA_MDL_CHANGE_INFO_LIST_END",
    "CHARA_MDL_CHANGE_INFO_REF_DATA",
};
// 7 names + 1 closing row = 8 rows.
static_assert(std::size(kCharaModelChangeRows) == std::size(kCharaModelChangeTagNames) + 1);
// Name list and count must come from the same array. All the name lists have the same element
// type, so the compiler would accept the count of another table here, and the entry would then
// describe too few or too many names.
varo::TagCatalogueEntry kCharaModelChangeEntry{"vesk::GDSCharaModelChange", &kCharaModelChangeTable,
                                               kCharaModelChangeTagNames,
                                               std::size(kCharaModelChangeTagNames)};
varo::TagCatalogueRegistrar kCharaModelChangeRegistrar{kCharaModelChangeEntry};

// vesk::GDSCharaMotion: readers in game/data/chara_*_readers.cpp

constinit std::array kCharaMotionRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"CHARA_MOTION_BASE_PATH_LIST_BEG"_h, &ReadCharaMotion_CHARA_MOTION_BASE_PATH_LIST_BEG},
    {"CHARA_MOTION_BASE_PATH"_h, &ReadCharaMotion_CHARA_MOTION_BASE_PATH},
    {"CHARA_MOTION_BASE_PATH_LIST_END"_h, &ReadCharaMotion_CHARA_MOTION_BASE_PATH_LIST_END},
    {"CHARA_MOTION_INFO_LIST_BEG"_h, &ReadCharaMotion_CHARA_MOTION_INFO_LIST_BEG},
    {"CHARA_MOTION_INFO"_h, &ReadCharaMotion_CHARA_MOTION_INFO},
    {"CHARA_MOTION_INFO_LIST_END"_h, &ReadCharaMotion_CHARA_MOTION_INFO_LIST_END},
    {0, nullptr},
}));
// The tags have the same shape as those of the action table, with MOTION in place of ACTION. Rows
// of both tables have one type, so a ReadCharaAction_ reader left in after copying would compile
// and send motion lines to the action reader.
constinit varo::TagDispatchTable kCharaMotionTable = varo::MakeSortedTagTable(kCharaMotionRows);
const char* const kCharaMotionTagNames[] = {
    "CHARA_MOTION_BASE_PATH_LIST_BEG", "CHARA_MOTION_BASE_PATH", "CHARA_MOTION_BASE_PATH_LIST_END",
    "CHARA_MOTION_INFO_LIST_BEG",      "CHARA_MOTION_INFO",      "CHARA_MOTION_INFO_LIST_END",
};
// 6 names + 1 closing row = 7 rows. Both sizes are compile-time constants, so the check costs
// nothing at run time.
static_assert(std::size(kCharaMotionRows) == std::size(kCharaMotionTagNames) + 1);
varo::TagCatalogueEntry kCharaMotionEntry{"vesk::GDSCharaMotion", &kCharaMotionTable, kCharaMotionTagNames,
                                          std::size(kCharaMotionTagNames)};
varo::TagCatalogueRegistrar kCharaMotionRegistrar{kCharaMotionEntry};

// vesk::GDSCharaParam: readers in game/data/chara/chara_tables.cpp

constinit std::array kCharaParamRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"CHARA_PARAM_INFO_LIST_BEG"_h, &ReadCharaParam_CHARA_PARAM_INFO_LIST_BEG},
    {"CHARA_PARAM_INFO"_h, &ReadCharaParam_CHARA_PARAM_INFO},
    {"CHARA_PARAM_INFO_LIST_END"_h, &ReadCharaParam_CHARA_PARAM_INFO_LIST_END},
    {"BATTLE_PARAM_CHARA_INFO_LIST_BEG"_h, &ReadCharaParam_BATTLE_PARAM_CHARA_INFO_LIST_BEG},
    {"BATTLE_PARAM_CHARA_INFO"_h, &ReadCharaParam_BATTLE_PARAM_CHARA_INFO},
    {"BATTLE_PARAM_CHARA_INFO_LIST_END"_h, &ReadCharaParam_BATTLE_PARAM_CHARA_INFO_LIST_END},
    {"BATTLE_PARAM_MONSTER_INFO_LIST_BEG"_h, &ReadCharaParam_BATTLE_PARAM_MONSTER_INFO_LIST_BEG},
    {"BATTLE_PARAM_MONSTER_INFO"_h, &ReadCharaParam_BATTLE_PARAM_MONSTER_INFO},
    {"BATTLE_PARAM_MONSTER_INFO_LIST_END"_h, &ReadCharaParam_BATTLE_PARAM_MONSTER_INFO_LIST_END},
    {"BATTLE_PARAM_FUNYA_INFO_LIST_BEG"_h, &ReadCharaParam_BATTLE_PARAM_FUNYA_INFO_LIST_BEG},
    {"BATTLE_PARAM_FUNYA_INFO"_h, &ReadCharaParam_BATTLE_PARAM_FUNYA_INFO},
    {"BATTLE_PARAM_FUNYA_INFO_LIST_END"_h, &ReadCharaParam_BATTLE_PARAM_FUNYA_INFO_LIST_END},
    {"ENEMY_PARAM_INFO_LIST_BEG"_h, &ReadCharaParam_ENEMY_PARAM_INFO_LIST_BEG},
    {"ENEMY_PARAM_INFO"_h, &ReadCharaParam_ENEMY_PARAM_INFO},
    {"ENEMY_PARAM_INFO_LIST_END"_h, &ReadCharaParam_ENEMY_PARAM_INFO_LIST_END},
    {"ENEMY_PARAM_INFO_REF_AI_FILE_NAME"_h, &ReadCharaParam_ENEMY_PARAM_INFO_REF_AI_FILE_NAME},
    {"ENEMY_PARAM_INFO_REF_AI_PRESET"_h, &ReadCharaParam_ENEMY_PARAM_INFO_REF_AI_PRESET},
    {"CHARA_EXT_PARAM_INFO_LIST_BEG"_h, &ReadCharaParam_CHARA_EXT_PARAM_INFO_LIST_BEG},
    {"CHARA_EXT_PARAM_INFO"_h, &ReadCharaParam_CHARA_EXT_PARAM_INFO},
    {"CHARA_EXT_PARAM_INFO_LIST_END"_h, &ReadCharaParam_CHARA_EXT_PARAM_INFO_LIST_END},
    {"CHARA_EXT_PARAM_INFO_REF_AI_FILE_NAME"_h, &ReadCharaParam_CHARA_EXT_PARAM_INFO_REF_AI_FILE_NAME},
    {"CHARA_EXT_PARAM_INFO_REF_AI_PRESET"_h, &ReadCharaParam_CHARA_EXT_PARAM_INFO_REF_AI_PRESET},
    {"FUNYA_PARAM_INFO_LIST_BEG"_h, &ReadCharaParam_FUNYA_PARAM_INFO_LIST_BEG},
    {"FUNYA_PARAM_INFO"_h, &ReadCharaParam_FUNYA_PARAM_INFO},
    {"FUNYA_PARAM_INFO_LIST_END"_h, &ReadCharaParam_FUNYA_PARAM_INFO_LIST_END},
    {"SOLDIER_FUNYA_INFO_LIST_BEG"_h, &ReadCharaParam_SOLDIER_FUNYA_INFO_LIST_BEG},
    {"SOLDIER_FUNYA_INFO"_h, &ReadCharaParam_SOLDIER_FUNYA_INFO},
    {"SOLDIER_FUNYA_INFO_LIST_END"_h, &ReadCharaParam_SOLDIER_FUNYA_INFO_LIST_END},
    {"ENEMY_PARAM_AI_FILE_NAME_LIST_BEG"_h, &ReadCharaParam_ENEMY_PARAM_AI_FILE_NAME_LIST_BEG},
    {"ENEMY_PARAM_AI_FILE_NAME"_h, &ReadCharaParam_ENEMY_PARAM_AI_FILE_NAME},
    {"ENEMY_PARAM_AI_FILE_NAME_LIST_END"_h, &ReadCharaParam_ENEMY_PARAM_AI_FILE_NAME_LIST_END},
    {"CHARA_EXT_PARAM_AI_FILE_NAME_LIST_BEG"_h, &ReadCharaParam_CHARA_EXT_PARAM_AI_FILE_NAME_LIST_BEG},
    {"CHARA_EXT_PARAM_AI_FILE_NAME"_h, &ReadCharaParam_CHARA_EXT_PARAM_AI_FILE_NAME},
    {"CHARA_EXT_PARAM_AI_FILE_NAME_LIST_END"_h, &ReadCharaParam_CHARA_EXT_PARAM_AI_FILE_NAME_LIST_END},
    {"ENEMY_PARAM_AI_PRESET_LIST_BEG"_h, &ReadCharaParam_ENEMY_PARAM_AI_PRESET_LIST_BEG},
    {"ENEMY_PARAM_AI_PRESET"_h, &ReadCharaParam_ENEMY_PARAM_AI_PRESET},
    {"ENEMY_PARAM_AI_PRESET_LIST_END"_h, &ReadCharaParam_ENEMY_PARAM_AI_PRESET_LIST_END},
    {"CHARA_EXT_PARAM_AI_PRESET_LIST_BEG"_h, &ReadCharaParam_CHARA_EXT_PARAM_AI_PRESET_LIST_BEG},
    {"CHARA_EXT_PARAM_AI_PRESET"_h, &ReadCharaParam_CHARA_EXT_PARAM_AI_PRESET},
    {"CHARA_EXT_PARAM_AI_PRESET_LIST_END"_h, &ReadCharaParam_CHARA_EXT_PARAM_AI_PRESET_LIST_END},
    {"RESIST_BREAK_LEVEL_INFO_LIST_BEG"_h, &ReadCharaParam_RESIST_BREAK_LEVEL_INFO_LIST_BEG},
    {"RESIST_BREAK_LEVEL_INFO"_h, &ReadCharaParam_RESIST_BREAK_LEVEL_INFO},
    {"RESIST_BREAK_LEVEL_INFO_LIST_END"_h, &ReadCharaParam_RESIST_BREAK_LEVEL_INFO_LIST_END},
    {"ENEMY_DROP_INFO_LIST_BEG"_h, &ReadCharaParam_ENEMY_DROP_INFO_LIST_BEG},
    {"ENEMY_DROP_INFO"_h, &ReadCharaParam_ENEMY_DROP_INFO},
    {"ENEMY_DROP_INFO_LIST_END"_h, &ReadCharaParam_ENEMY_DROP_INFO_LIST_END},
    {0, nullptr},
}));
// This is the largest table of the file: twelve groups of three tags and two groups of five, 46 in
// all, plus the closing row. The sorting happens in the compiler, so further rows add to build
// time and not to the work done when the game starts.
constinit varo::TagDispatchTable kCharaParamTable = varo::MakeSortedTagTable(kCharaParamRows);
// Several names differ by one part only. ENEMY_PARAM_INFO_REF_AI_FILE_NAME belongs to the
// ENEMY_PARAM_INFO group, while ENEMY_PARAM_AI_FILE_NAME is the item tag of a list of its own; the
// AI_PRESET and CHARA_EXT_PARAM tags repeat the pattern. Each has its own reader, so check the
// full name when editing a row.
const char* const kCharaParamTagNames[] = {
    "CHARA_PARAM_INFO_LIST_BEG",
    "CHARA_PARAM_INFO",
    "CHARA_PARAM_INFO_LIST_END",
    "BATTLE_PARAM_CHARA_INFO_LIST_BEG",
    "BATTLE_PARAM_CHARA_INFO",
    "BATTLE_PARAM_CHARA_INFO_LIST_END",
    "BATTLE_PARAM_MONSTER_INFO_LIST_BEG",
    "BATTLE_PARAM_MONSTER_INFO",
    "BATTLE_PARAM_MONSTER_INFO_LIST_END",
    "BATTLE_PARAM_FUNYA_INFO_LIST_BEG",
    "BATTLE_PARAM_FUNYA_INFO",
    "BATTLE_PARAM_FUNYA_INFO_LIST_END",
    "ENEMY_PARAM_INFO_LIST_BEG",
    "ENEMY_PARAM_INFO",
    "ENEMY_PARAM_INFO_LIST_END",
    "ENEMY_PARAM_INFO_REF_AI_FILE_NAME",
    "ENEMY_PARAM_INFO_REF_AI_PRESET",
    "CHARA_EXT_PARAM_INFO_LIST_BEG",
    "CHARA_EXT_PARAM_INFO",
    "CHARA_EXT_PARAM_INFO_LIST_END",
    "CHARA_EXT_PARAM_INFO_REF_AI_FILE_NAME",
    "CHARA_EXT_PARAM_INFO_REF_AI_PRESET",
    "FUNYA_PARAM_INFO_LIST_BEG",
    "FUNYA_PARAM_INFO",
    "FUNYA_PARAM_INFO_LIST_END",
    "SOLDIER_FUNYA_INFO_LIST_BEG",
    "SOLDIER_FUNYA_INFO",
    "SOLDIER_FUNYA_INFO_LIST_END",
    "ENEMY_PARAM_AI_FILE_NAME_LIST_BEG",
    "ENEMY_PARAM_AI_FILE_NAME",
    "ENEMY_PARAM_AI_FILE_NAME_LIST_END",
    "CHARA_EXT_PARAM_AI_FILE_NAME_LIST_BEG",
    "CHARA_EXT_PARAM_AI_FILE_NAME",
    "CHARA_EXT_PARAM_AI_FILE_NAME_LIST_END",
    "ENEMY_PARAM_AI_PRESET_LIST_BEG",
    "ENEMY_PARAM_AI_PRESET",
    "ENEMY_PARAM_AI_PRESET_LIST_END",
    "CHARA_EXT_PARAM_AI_PRESET_LIST_BEG",
    "CHARA_EXT_PARAM_AI_PRESET",
    "CHARA_EXT_PARAM_AI_PRESET_LIST_END",
    "RESIST_BREAK_LEVEL_INFO_LIST_BEG",
    "RESIST_BREAK_LEVEL_INFO",
    "RESIST_BREAK_LEVEL_INFO_LIST_END",
    "ENEMY_DROP_INFO_LIST_BEG",
    "ENEMY_DROP_INFO",
    "ENEMY_DROP_INFO_LIST_END",
};
// 46 names + 1 closing row = 47 rows. In a list this long a lost line is hard to spot; with 45
// names the comparison becomes 47 == 46 and the build stops.
static_assert(std::size(kCharaParamRows) == std::size(kCharaParamTagNames) + 1);
// The count given to the entry is 46, the number of real tags, and not the 47 of the row array.
// Using the size of the rows instead would make a reader of the name list step one element past
// its end.
varo::TagCatalogueEntry kCharaParamEntry{"vesk::GDSCharaParam", &kCharaParamTable, kCharaParamTagNames,
                                         std::size(kCharaParamTagNames)};
varo::TagCatalogueRegistrar kCharaParamRegistrar{kCharaParamEntry};

// vesk::GDSCharaParts: readers in game/data/chara_*_readers.cpp

constinit std::array kCharaPartsRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"CHARA_PARTS_BASE_PATH_LIST_BEG"_h, &ReadCharaParts_CHARA_PARTS_BASE_PATH_LIST_BEG},
    {"CHARA_PARTS_BASE_PATH"_h, &ReadCharaParts_CHARA_PARTS_BASE_PATH},
    {"CHARA_PARTS_BASE_PATH_LIST_END"_h, &ReadCharaParts_CHARA_PARTS_BASE_PATH_LIST_END},
    {"CHARA_PARTS_INFO_LIST_BEG"_h, &ReadCharaParts_CHARA_PARTS_INFO_LIST_BEG},
    {"CHARA_PARTS_INFO"_h, &ReadCharaParts_CHARA_PARTS_INFO},
    {"CHARA_PARTS_INFO_LIST_END"_h, &ReadCharaParts_CHARA_PARTS_INFO_LIST_END},
    {"CHARA_PARTS_NG_CFG_LIST_BEG"_h, &ReadCharaParts_CHARA_PARTS_NG_CFG_LIST_BEG},
    {"CHARA_PARTS_NG_CFG"_h, &ReadCharaParts_CHARA_PARTS_NG_CFG},
    {"CHARA_PARTS_NG_CFG_LIST_END"_h, &ReadCharaParts_CHARA_PARTS_NG_CFG_LIST_END},
    {"CHARA_PARTS_NG_CFG_NG_LIST_LIST_BEG"_h, &ReadCharaParts_CHARA_PARTS_NG_CFG_NG_LIST_LIST_BEG},
    {"CHARA_PARTS_NG_CFG_NG_LIST"_h, &ReadCharaParts_CHARA_PARTS_NG_CFG_NG_LIST},
    {"CHARA_PARTS_NG_CFG_NG_LIST_LIST_END"_h, &ReadCharaParts_CHARA_PARTS_NG_CFG_NG_LIST_LIST_END},
    {0, nullptr},
}));
// The table covers three groups whose names nest: CHARA_PARTS_NG_CFG is an item tag and also the
// start of the CHARA_PARTS_NG_CFG_NG_LIST tags. They stay apart because every tag has its own
// full-length literal and its own row.
constinit varo::TagDispatchTable kCharaPartsTable = varo::MakeSortedTagTable(kCharaPartsRows);
// The doubled LIST_LIST is intended by the naming pattern: the item tag is
// CHARA_PARTS_NG_CFG_NG_LIST, and _LIST_BEG or _LIST_END is added to it. Shortening it would
// change the hash and the tag would no longer match its row.
const char* const kCharaPartsTagNames[] = {
    "CHARA_PARTS_BASE_PATH_LIST_BEG",
    "CHARA_PARTS_BASE_PATH",
    "CHARA_PARTS_BASE_PATH_LIST_END",
    "CHARA_PARTS_INFO_LIST_BEG",
    "CHARA_PARTS_INFO",
    "CHARA_PARTS_INFO_LIST_END",
    "CHARA_PARTS_NG_CFG_LIST_BEG",
    "CHARA_PARTS_NG_CFG",
    "CHARA_PARTS_NG_CFG_LIST_END",
    "CHARA_PARTS_NG_CFG_NG_LIST_LIST_BEG",
    "CHARA_PARTS_NG_CFG_NG_LIST",
    "CHARA_PARTS_NG_CFG_NG_LIST_LIST_END",
};
// 12 names + 1 closing row = 13 rows, the same sizes as the model table, though the two share no
// tags.
static_assert(std::size(kCharaPartsRows) == std::size(kCharaPartsTagNames) + 1);
varo::TagCatalogueEntry kCharaPartsEntry{"vesk::GDSCharaParts", &kCharaPartsTable, kCharaPartsTagNames,
                                         std::size(kCharaPartsTagNames)};
varo::TagCatalogueRegistrar kCharaPartsRegistrar{kCharaPartsEntry};

// vesk::GDSCharaScale: readers in game/data/chara_*_readers.cpp

constinit std::array kCharaScaleRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"CHARA_SCALE_INFO_LIST_BEG"_h, &ReadCharaScale_CHARA_SCALE_INFO_LIST_BEG},
    {"CHARA_SCALE_INFO"_h, &ReadCharaScale_CHARA_SCALE_INFO},
    {"CHARA_SCALE_INFO_LIST_END"_h, &ReadCharaScale_CHARA_SCALE_INFO_LIST_END},
    {0, nullptr},
}));
// The table object has a fixed address from the start of the program, which is what lets both the
// entry and the getter refer to it without any set-up step.
constinit varo::TagDispatchTable kCharaScaleTable = varo::MakeSortedTagTable(kCharaScaleRows);
const char* const kCharaScaleTagNames[] = {
    "CHARA_SCALE_INFO_LIST_BEG",
    "CHARA_SCALE_INFO",
    "CHARA_SCALE_INFO_LIST_END",
};
// 3 names + 1 closing row = 4 rows.
static_assert(std::size(kCharaScaleRows) == std::size(kCharaScaleTagNames) + 1);
varo::TagCatalogueEntry kCharaScaleEntry{"vesk::GDSCharaScale", &kCharaScaleTable, kCharaScaleTagNames,
                                         std::size(kCharaScaleTagNames)};
varo::TagCatalogueRegistrar kCharaScaleRegistrar{kCharaScaleEntry};

// vesk::GDSCharaSeTrigger: readers in game/data/chara_*_readers.cpp

constinit std::array kCharaSeTriggerRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"CHARA_SE_TRIGGER_DATA_LIST_BEG"_h, &ReadCharaSeTrigger_CHARA_SE_TRIGGER_DATA_LIST_BEG},
    {"CHARA_SE_TRIGGER_DATA"_h, &ReadCharaSeTrigger_CHARA_SE_TRIGGER_DATA},
    {"CHARA_SE_TRIGGER_DATA_REF_INFO"_h, &ReadCharaSeTrigger_CHARA_SE_TRIGGER_DATA_REF_INFO},
    {"CHARA_SE_TRIGGER_INFO_LIST_BEG"_h, &ReadCharaSeTrigger_CHARA_SE_TRIGGER_INFO_LIST_BEG},
    {"CHARA_SE_TRIGGER_INFO"_h, &ReadCharaSeTrigger_CHARA_SE_TRIGGER_INFO},
    {0, nullptr},
}));
// The reference tag here sits on the data side, CHARA_SE_TRIGGER_DATA_REF_INFO, whereas the model
// change and control tables have an INFO_REF_DATA tag. A row copied from one of those needs its
// two halves swapped, not just its prefix changed.
constinit varo::TagDispatchTable kCharaSeTriggerTable = varo::MakeSortedTagTable(kCharaSeTriggerRows);
// Three data names and two info names, 5 in all, in the order of the rows above.
const char* const kCharaSeTriggerTagNames[] = {
    "CHARA_SE_TRIGGER_DATA_LIST_BEG", "CHARA_SE_TRIGGER_DATA", "CHARA_SE_TRIGGER_DATA_REF_INFO",
    "CHARA_SE_TRIGGER_INFO_LIST_BEG", "CHARA_SE_TRIGGER_INFO",
};
// 5 names + 1 closing row = 6 rows.
static_assert(std::size(kCharaSeTriggerRows) == std::size(kCharaSeTriggerTagNames) + 1);
varo::TagCatalogueEntry kCharaSeTriggerEntry{"vesk::GDSCharaSeTrigger", &kCharaSeTriggerTable,
                                             kCharaSeTriggerTagNames, std::size(kCharaSeTriggerTagNames)};
varo::TagCatalogueRegistrar kCharaSeTriggerRegistrar{kCharaSeTriggerEntry};

// vesk::GDSCharaSkillLearn: readers in game/data/chara/chara_skill_learn.cpp

constinit std::array kCharaSkillLearnRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"SKL_LRN_CFG_LIST_BEG"_h, &ReadCharaSkillLearn_SKL_LRN_CFG_LIST_BEG},
    {"SKL_LRN_CFG"_h, &ReadCharaSkillLearn_SKL_LRN_CFG},
    {"SKL_LRN_CFG_LIST_END"_h, &ReadCharaSkillLearn_SKL_LRN_CFG_LIST_END},
    {"SKL_LRN_INFO_LIST_BEG"_h, &ReadCharaSkillLearn_SKL_LRN_INFO_LIST_BEG},
    {"SKL_LRN_INFO"_h, &ReadCharaSkillLearn_SKL_LRN_INFO},
    {"SKL_LRN_INFO_LIST_END"_h, &ReadCharaSkillLearn_SKL_LRN_INFO_LIST_END},
    {"SKL_LRN_INFO_REF_CFG"_h, &ReadCharaSkillLearn_SKL_LRN_INFO_REF_CFG},
    {"FIELD_MGC_CFG_LIST_BEG"_h, &ReadCharaSkillLearn_FIELD_MGC_CFG_LIST_BEG},
    {"FIELD_MGC_CFG"_h, &ReadCharaSkillLearn_FIELD_MGC_CFG},
    {"FIELD_MGC_CFG_LIST_END"_h, &ReadCharaSkillLearn_FIELD_MGC_CFG_LIST_END},
    {"GKI_LRN_CFG_LIST_BEG"_h, &ReadCharaSkillLearn_GKI_LRN_CFG_LIST_BEG},
    {"GKI_LRN_CFG"_h, &ReadCharaSkillLearn_GKI_LRN_CFG},
    {"GKI_LRN_CFG_LIST_END"_h, &ReadCharaSkillLearn_GKI_LRN_CFG_LIST_END},
    {"GKI_LRN_INFO_LIST_BEG"_h, &ReadCharaSkillLearn_GKI_LRN_INFO_LIST_BEG},
    {"GKI_LRN_INFO"_h, &ReadCharaSkillLearn_GKI_LRN_INFO},
    {"GKI_LRN_INFO_LIST_END"_h, &ReadCharaSkillLearn_GKI_LRN_INFO_LIST_END},
    {"GKI_LRN_INFO_REF_CFG"_h, &ReadCharaSkillLearn_GKI_LRN_INFO_REF_CFG},
    {0, nullptr},
}));
// The SKL and GKI tags mirror each other, seven for each, with the three FIELD_MGC_CFG tags
// between them: 7 + 3 + 7 = 17. The matching readers differ only in that short prefix, so a mix-up
// between the halves is easy to make and is not caught by the count.
constinit varo::TagDispatchTable kCharaSkillLearnTable = varo::MakeSortedTagTable(kCharaSkillLearnRows);
// Read across the two columns. The odd number of names leaves GKI_LRN_INFO_REF_CFG alone on the
// last line.
const char* const kCharaSkillLearnTagNames[] = {
    "SKL_LRN_CFG_LIST_BEG", "SKL_LRN_CFG",
    "SKL_LRN_CFG_LIST_END", "SKL_LRN_INFO_LIST_BEG",
    "SKL_LRN_INFO",         "SKL_LRN_INFO_LIST_END",
    "SKL_LRN_INFO_REF_CFG", "FIELD_MGC_CFG_LIST_BEG",
    "FIELD_MGC_CFG",        "FIELD_MGC_CFG_LIST_END",
    "GKI_LRN_CFG_LIST_BEG", "GKI_LRN_CFG",
    "GKI_LRN_CFG_LIST_END", "GKI_LRN_INFO_LIST_BEG",
    "GKI_LRN_INFO",         "GKI_LRN_INFO_LIST_END",
    "GKI_LRN_INFO_REF_CFG",
};
// 17 names + 1 closing row = 18 rows.
static_assert(std::size(kCharaSkillLearnRows) == std::size(kCharaSkillLearnTagNames) + 1);
varo::TagCatalogueEntry kCharaSkillLearnEntry{"vesk::GDSCharaSkillLearn", &kCharaSkillLearnTable,
                                              kCharaSkillLearnTagNames, std::size(kCharaSkillLearnTagNames)};
// Like the entry, the registrar is a separate object for each table, so removing a table means
// removing its whole block and its getter; the other blocks do not depend on it.
varo::TagCatalogueRegistrar kCharaSkillLearnRegistrar{kCharaSkillLearnEntry};

// vesk::GDSCtrlCharaConfig

constinit std::array kCtrlCharaConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"CTRL_CHR_DATA_LIST_BEG"_h, &ReadCtrlCharaConfig_CTRL_CHR_DATA_LIST_BEG},
    {"CTRL_CHR_DATA"_h, &ReadCtrlCharaConfig_CTRL_CHR_DATA},
    {"CTRL_CHR_DATA_LIST_END"_h, &ReadCtrlCharaConfig_CTRL_CHR_DATA_LIST_END},
    {"CTRL_CHR_INFO_LIST_BEG"_h, &ReadCtrlCharaConfig_CTRL_CHR_INFO_LIST_BEG},
    {"CTRL_CHR_INFO"_h, &ReadCtrlCharaConfig_CTRL_CHR_INFO},
    {"CTRL_CHR_INFO_LIST_END"_h, &ReadCtrlCharaConfig_CTRL_CHR_INFO_LIST_END},
    {"CTRL_CHR_INFO_REF_DATA"_h, &ReadCtrlCharaConfig_CTRL_CHR_INFO_REF_DATA},
    {0, nullptr},
}));
// The readers carry the full class prefix ReadCtrlCharaConfig_ while the tags use the short
// CTRL_CHR form. The prefix keeps reader names unique across tables, and the literal is what gets
// hashed.
constinit varo::TagDispatchTable kCtrlCharaConfigTable = varo::MakeSortedTagTable(kCtrlCharaConfigRows);
// The four columns are read across: the first line ends inside the info group, and the second
// continues it up to the REF_DATA tag, 7 names in total.
const char* const kCtrlCharaConfigTagNames[] = {
    "CTRL_CHR_DATA_LIST_BEG", "CTRL_CHR_DATA",          "CTRL_CHR_DATA_LIST_END", "CTRL_CHR_INFO_LIST_BEG",
    "CTRL_CHR_INFO",          "CTRL_CHR_INFO_LIST_END", "CTRL_CHR_INFO_REF_DATA",
};
// 7 names + 1 closing row = 8 rows.
static_assert(std::size(kCtrlCharaConfigRows) == std::size(kCtrlCharaConfigTagNames) + 1);
varo::TagCatalogueEntry kCtrlCharaConfigEntry{"vesk::GDSCtrlCharaConfig", &kCtrlCharaConfigTable,
                                              kCtrlCharaConfigTagNames, std::size(kCtrlCharaConfigTagNames)};
// This is the last of the fourteen registrars. They are constructed from top to bottom, so moving
// a block within the file also changes when its registrar runs relative to the others.
varo::TagCatalogueRegistrar kCtrlCharaConfigRegistrar{kCtrlCharaConfigEntry};

}  // namespace

// The getters stand outside the unnamed namespace because they need external linkage; the tables
// themselves cannot be named from another source file. This one is distinct from
// GetCharaBattleActionTagTable, which is declared with the battle command tables.
varo::TagDispatchTable& GetCharaActionTagTable() {
    // Nothing is created on the first call and every call gives the same object. Since the table
    // is constant-initialised, the call also works from another file's static initialisers, before
    // main.
    return kCharaActionTable;
}

// The reference is not const, so a change made through it is seen by every other user of the
// table, including one that reaches it through the catalogue entry. Nothing here locks the table.
varo::TagDispatchTable& GetCharaBaseTagTable() {
    return kCharaBaseTable;
}

// The reference stays valid until the program ends, so a caller may keep it instead of asking
// again.
varo::TagDispatchTable& GetCharaEqualizerTagTable() {
    return kCharaEqualizerTable;
}

// The class is named Facial while its tags begin with CHARA_FACE, so a search for the tag prefix
// will not find this getter.
varo::TagDispatchTable& GetCharaFacialTagTable() {
    return kCharaFacialTable;
}

varo::TagDispatchTable& GetCharaFpModeTagTable() {
    return kCharaFpModeTable;
}

// All getters return the same type, so the compiler cannot tell this table from the one for model
// changes. Loading with the wrong one compiles, but the tags would be looked up among the 7 of
// that table and not the 12 of this one.
varo::TagDispatchTable& GetCharaModelTagTable() {
    return kCharaModelTable;
}

varo::TagDispatchTable& GetCharaModelChangeTagTable() {
    return kCharaModelChangeTable;
}

varo::TagDispatchTable& GetCharaMotionTagTable() {
    return kCharaMotionTable;
}

// Binding the result with plain auto would deduce the table type and copy the object; auto& keeps
// the caller on the shared table.
varo::TagDispatchTable& GetCharaParamTagTable() {
    return kCharaParamTable;
}

// Two battle getters have similar names, GetCharaPartsParamTagTable and
// GetBattleCharaPartsTagTable. They belong to other table classes and are not interchangeable with
// this one.
varo::TagDispatchTable& GetCharaPartsTagTable() {
    return kCharaPartsTable;
}

varo::TagDispatchTable& GetCharaScaleTagTable() {
    return kCharaScaleTable;
}

varo::TagDispatchTable& GetCharaSeTriggerTagTable() {
    return kCharaSeTriggerTable;
}

// Skill, field magic and GKI tags all come through this one getter, because their rows share a
// table; there is no separate getter for each group.
varo::TagDispatchTable& GetCharaSkillLearnTagTable() {
    return kCharaSkillLearnTable;
}

// A new table needs a getter of this kind as well as its block above: registration makes it known
// to the catalogue, while the getter is what lets other code refer to the table directly.
varo::TagDispatchTable& GetCtrlCharaConfigTagTable() {
    return kCtrlCharaConfigTable;
}

}  // namespace vesk
