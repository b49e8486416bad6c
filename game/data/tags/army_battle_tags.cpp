// The tag tables of the army-battle configuration tables (statuses, AI, unit parameters,
// commands, common settings, menu commands, missions, placements, passive skills, mission flags).
// Rows are in binding order with hashes computed by the compiler, so every table is ready before
// any code runs. A reader that its table class does not provide yet is a pending reader: it
// accepts the entry and reports it, and the table class later gives it its body in place.
#include "game/data/tags/army_battle_tags.h"

#include <array>
#include <cstdint>
#include <iterator>

#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "engine/foundation/hash.h"
#include "game/data/army/army_mission_enemy.h"
#include "game/data/army/army_common_info.h"
#include "game/data/army/army_placement_info.h"
#include "game/data/army/army_mission_info.h"
#include "game/data/army/army_cmd_data.h"
#include "game/data/army/army_ai_data.h"
#include "game/data/army/army_passive_skill.h"
#include "game/data/army/army_add_status.h"
#include "game/data/army/army_config.h"

namespace vesk {

using varo::operator""_h;

// ---- vesk::GDSArmyBattleAddStatus ----

// Readers with the table (army_add_status.cpp).

namespace {

// Two lists are bound here, the status entries and their parameters, each with a BEG tag, an entry
// tag and an END tag. The reader names repeat the tag text, but the compiler does not link the
// two: a typing error in the quoted tag still builds and leaves the reader bound to a hash that no
// file uses. When you add a tag, check the string and the function name against each other.
constinit std::array g_armyBattleAddStatusRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"ARMY_BTL_ADD_STATUS_INFO_LIST_BEG"_h, &ReadArmyBattleAddStatus_ARMY_BTL_ADD_STATUS_INFO_LIST_BEG},
    {"ARMY_BTL_ADD_STATUS_INFO"_h, &ReadArmyBattleAddStatus_ARMY_BTL_ADD_STATUS_INFO},
    {"ARMY_BTL_ADD_STATUS_INFO_LIST_END"_h, &ReadArmyBattleAddStatus_ARMY_BTL_ADD_STATUS_INFO_LIST_END},
    {"ARMY_BTL_ADD_STATUS_INFO_PARAM_LIST_BEG"_h,
     &ReadArmyBattleAddStatus_ARMY_BTL_ADD_STATUS_INFO_PARAM_LIST_BEG},
    {"ARMY_BTL_ADD_STATUS_INFO_PARAM"_h, &ReadArmyBattleAddStatus_ARMY_BTL_ADD_STATUS_INFO_PARAM},
    {"ARMY_BTL_ADD_STATUS_INFO_PARAM_LIST_END"_h,
     &ReadArmyBattleAddStatus_ARMY_BTL_ADD_STATUS_INFO_PARAM_LIST_END},
    {0, nullptr},
}));
// constinit guarantees that this table exists before any constructor of a static object runs, so a
// call to GetArmyBattleAddStatusTagTable from another file's start-up code already gets a complete
// table.
constinit varo::TagDispatchTable g_armyBattleAddStatusTable =
    varo::MakeSortedTagTable(g_armyBattleAddStatusRows);
// The names run across and then down, two to a line, in the order of the rows as written. Keep
// that order when adding one, since it is what makes the two lists easy to compare by eye.
const char* const kArmyBattleAddStatusTagNames[] = {
    "ARMY_BTL_ADD_STATUS_INFO_LIST_BEG", "ARMY_BTL_ADD_STATUS_INFO",
    "ARMY_BTL_ADD_STATUS_INFO_LIST_END", "ARMY_BTL_ADD_STATUS_INFO_PARAM_LIST_BEG",
    "ARMY_BTL_ADD_STATUS_INFO_PARAM",    "ARMY_BTL_ADD_STATUS_INFO_PARAM_LIST_END",
};
// Six names and the end mark give seven rows. Both sizes are known to the compiler although
// neither array is constexpr, because taking the size does not read the elements.
static_assert(std::size(kArmyBattleAddStatusTagNames) + 1 == std::size(g_armyBattleAddStatusRows));
// The class name is plain text, so renaming the class elsewhere does not change it or cause an
// error. The entry holds the address of the live table, so whoever goes through the catalogue sees
// the table's present state and not a snapshot.
varo::TagCatalogueEntry g_armyBattleAddStatusCatalogue{
    "vesk::GDSArmyBattleAddStatus", &g_armyBattleAddStatusTable, kArmyBattleAddStatusTagNames,
    static_cast<uint16_t>(std::size(kArmyBattleAddStatusTagNames))};
// Registration is a side effect of this constructor. The object is const and otherwise
// unreferenced, which is normal for this pattern; without it the table would still work through
// its getter but this file would not put it in the catalogue.
const varo::TagCatalogueRegistrar kArmyBattleAddStatusRegistrar(g_armyBattleAddStatusCatalogue);

}  // namespace

// This getter is declared outside the unnamed namespace so that other source files can link to it,
// while the rows, the names and the table stay private to this one.
varo::TagDispatchTable& GetArmyBattleAddStatusTagTable() {
    return g_armyBattleAddStatusTable;
}

// ---- vesk::GDSArmyBattleAiData ----

// Readers with the table (army_ai_data.cpp).

namespace {

// The 24 tags form eight groups of BEG, entry and END. Several tags differ by one word only, such
// as ARMY_BATTLE_BOSS_AI_INFO and ARMY_BATTLE_BOSS_AI_SET_INFO, so take care to copy the right
// pair. PRISET is part of the key: the hash is taken from these exact letters, and changing them
// here would cut the link to files that spell the tag this way.
constinit std::array g_armyBattleAiDataRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"ARMY_BATTLE_AI_INFO_LIST_BEG"_h, &ReadArmyBattleAiData_ARMY_BATTLE_AI_INFO_LIST_BEG},
    {"ARMY_BATTLE_AI_INFO"_h, &ReadArmyBattleAiData_ARMY_BATTLE_AI_INFO},
    {"ARMY_BATTLE_AI_INFO_LIST_END"_h, &ReadArmyBattleAiData_ARMY_BATTLE_AI_INFO_LIST_END},
    {"ARMY_BATTLE_AI_INFO_DATA_LIST_BEG"_h, &ReadArmyBattleAiData_ARMY_BATTLE_AI_INFO_DATA_LIST_BEG},
    {"ARMY_BATTLE_AI_INFO_DATA"_h, &ReadArmyBattleAiData_ARMY_BATTLE_AI_INFO_DATA},
    {"ARMY_BATTLE_AI_INFO_DATA_LIST_END"_h, &ReadArmyBattleAiData_ARMY_BATTLE_AI_INFO_DATA_LIST_END},
    {"ARMY_BATTLE_BOSS_AI_SET_INFO_LIST_BEG"_h, &ReadArmyBattleAiData_ARMY_BATTLE_BOSS_AI_SET_INFO_LIST_BEG},
    {"ARMY_BATTLE_BOSS_AI_SET_INFO"_h, &ReadArmyBattleAiData_ARMY_BATTLE_BOSS_AI_SET_INFO},
    {"ARMY_BATTLE_BOSS_AI_SET_INFO_LIST_END"_h, &ReadArmyBattleAiData_ARMY_BATTLE_BOSS_AI_SET_INFO_LIST_END},
    {"ARMY_BATTLE_BOSS_AI_SET_INFO_DATA_LIST_BEG"_h,
     &ReadArmyBattleAiData_ARMY_BATTLE_BOSS_AI_SET_INFO_DATA_LIST_BEG},
    {"ARMY_BATTLE_BOSS_AI_SET_INFO_DATA"_h, &ReadArmyBattleAiData_ARMY_BATTLE_BOSS_AI_SET_INFO_DATA},
    {"ARMY_BATTLE_BOSS_AI_SET_INFO_DATA_LIST_END"_h,
     &ReadArmyBattleAiData_ARMY_BATTLE_BOSS_AI_SET_INFO_DATA_LIST_END},
    {"ARMY_BATTLE_BOSS_AI_INFO_LIST_BEG"_h, &ReadArmyBattleAiData_ARMY_BATTLE_BOSS_AI_INFO_LIST_BEG},
    {"ARMY_BATTLE_BOSS_AI_INFO"_h, &ReadArmyBattleAiData_ARMY_BATTLE_BOSS_AI_INFO},
    {"ARMY_BATTLE_BOSS_AI_INFO_LIST_END"_h, &ReadArmyBattleAiData_ARMY_BATTLE_BOSS_AI_INFO_LIST_END},
    {"ARMY_BATTLE_BOSS_AI_INFO_PRISET_LIST_BEG"_h,
     &ReadArmyBattleAiData_ARMY_BATTLE_BOSS_AI_INFO_PRISET_LIST_BEG},
    {"ARMY_BATTLE_BOSS_AI_INFO_PRISET"_h, &ReadArmyBattleAiData_ARMY_BATTLE_BOSS_AI_INFO_PRISET},
    {"ARMY_BATTLE_BOSS_AI_INFO_PRISET_LIST_END"_h,
     &ReadArmyBattleAiData_ARMY_BATTLE_BOSS_AI_INFO_PRISET_LIST_END},
    {"ARMY_BATTLE_BOSS_AI_INFO_PRISET_DATA_LIST_BEG"_h,
     &ReadArmyBattleAiData_ARMY_BATTLE_BOSS_AI_INFO_PRISET_DATA_LIST_BEG},
    {"ARMY_BATTLE_BOSS_AI_INFO_PRISET_DATA"_h, &ReadArmyBattleAiData_ARMY_BATTLE_BOSS_AI_INFO_PRISET_DATA},
    {"ARMY_BATTLE_BOSS_AI_INFO_PRISET_DATA_LIST_END"_h,
     &ReadArmyBattleAiData_ARMY_BATTLE_BOSS_AI_INFO_PRISET_DATA_LIST_END},
    {"ARMY_BATTLE_AI_COND_INFO_LIST_BEG"_h, &ReadArmyBattleAiData_ARMY_BATTLE_AI_COND_INFO_LIST_BEG},
    {"ARMY_BATTLE_AI_COND_INFO"_h, &ReadArmyBattleAiData_ARMY_BATTLE_AI_COND_INFO},
    {"ARMY_BATTLE_AI_COND_INFO_LIST_END"_h, &ReadArmyBattleAiData_ARMY_BATTLE_AI_COND_INFO_LIST_END},
    {0, nullptr},
}));
// The table depends on g_armyBattleAiDataRows being defined above it, since the type and length of
// that array are deduced from its initializer and are not known any earlier.
constinit varo::TagDispatchTable g_armyBattleAiDataTable = varo::MakeSortedTagTable(g_armyBattleAiDataRows);
// These strings are not hashed here, so changing one would alter only the text given to the
// catalogue and leave dispatch as it was. The reverse also holds: correcting a tag in the rows
// does not correct it here, and both places have to be edited together.
const char* const kArmyBattleAiDataTagNames[] = {
    "ARMY_BATTLE_AI_INFO_LIST_BEG",
    "ARMY_BATTLE_AI_INFO",
    "ARMY_BATTLE_AI_INFO_LIST_END",
    "ARMY_BATTLE_AI_INFO_DATA_LIST_BEG",
    "ARMY_BATTLE_AI_INFO_DATA",
    "ARMY_BATTLE_AI_INFO_DATA_LIST_END",
    "ARMY_BATTLE_BOSS_AI_SET_INFO_LIST_BEG",
    "ARMY_BATTLE_BOSS_AI_SET_INFO",
    "ARMY_BATTLE_BOSS_AI_SET_INFO_LIST_END",
    "ARMY_BATTLE_BOSS_AI_SET_INFO_DATA_LIST_BEG",
    "ARMY_BATTLE_BOSS_AI_SET_INFO_DATA",
    "ARMY_BATTLE_BOSS_AI_SET_INFO_DATA_LIST_END",
    "ARMY_BATTLE_BOSS_AI_INFO_LIST_BEG",
    "ARMY_BATTLE_BOSS_AI_INFO",
    "ARMY_BATTLE_BOSS_AI_INFO_LIST_END",
    "ARMY_BATTLE_BOSS_AI_INFO_PRISET_LIST_BEG",
    "ARMY_BATTLE_BOSS_AI_INFO_PRISET",
    "ARMY_BATTLE_BOSS_AI_INFO_PRISET_LIST_END",
    "ARMY_BATTLE_BOSS_AI_INFO_PRISET_DATA_LIST_BEG",
    "ARMY_BATTLE_BOSS_AI_INFO_PRISET_DATA",
    "ARMY_BATTLE_BOSS_AI_INFO_PRISET_DATA_LIST_END",
    "ARMY_BATTLE_AI_COND_INFO_LIST_BEG",
    "ARMY_BATTLE_AI_COND_INFO",
    "ARMY_BATTLE_AI_COND_INFO_LIST_END",
};
// 24 names plus the end mark make 25 rows. Rows that wrap onto a second source line still count
// once, so compare entries and not lines when this fails.
static_assert(std::size(kArmyBattleAiDataTagNames) + 1 == std::size(g_armyBattleAiDataRows));
// The count given is 24, because it is taken from the names; a walk over the names must stop
// there, as the name array has no end mark of its own.
varo::TagCatalogueEntry g_armyBattleAiDataCatalogue{
    "vesk::GDSArmyBattleAiData", &g_armyBattleAiDataTable, kArmyBattleAiDataTagNames,
    static_cast<uint16_t>(std::size(kArmyBattleAiDataTagNames))};
// Takes the entry defined just above, so the entry has to keep its static lifetime: moving it into
// a function would leave the catalogue with an object that may no longer exist.
const varo::TagCatalogueRegistrar kArmyBattleAiDataRegistrar(g_armyBattleAiDataCatalogue);

}  // namespace

// Returns a reference, so it has no null case for callers to handle.
varo::TagDispatchTable& GetArmyBattleAiDataTagTable() {
    return g_armyBattleAiDataTable;
}

// ---- vesk::GDSArmyBattleCharaParam ----

// Readers in game/data/army/army_chara_param.cpp.

namespace {

// Two families with similar names live side by side: BATTLE_PARAM_ARMY_INFO and
// ARMY_BATTLE_PARAM_INFO are different tags with different readers, and both have an ENEMY
// variant. Only the ARMY_BATTLE_PARAM family has a RANK list. Swapping the two readers would
// compile, because the rows hold them as the same function pointer type, and would send each entry
// to the wrong function.
constinit std::array g_armyBattleCharaParamRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"BATTLE_PARAM_ARMY_INFO_LIST_BEG"_h, &ReadArmyBattleCharaParam_BATTLE_PARAM_ARMY_INFO_LIST_BEG},
    {"BATTLE_PARAM_ARMY_INFO"_h, &ReadArmyBattleCharaParam_BATTLE_PARAM_ARMY_INFO},
    {"BATTLE_PARAM_ARMY_INFO_LIST_END"_h, &ReadArmyBattleCharaParam_BATTLE_PARAM_ARMY_INFO_LIST_END},
    {"BATTLE_PARAM_ARMY_ENEMY_INFO_LIST_BEG"_h,
     &ReadArmyBattleCharaParam_BATTLE_PARAM_ARMY_ENEMY_INFO_LIST_BEG},
    {"BATTLE_PARAM_ARMY_ENEMY_INFO"_h, &ReadArmyBattleCharaParam_BATTLE_PARAM_ARMY_ENEMY_INFO},
    {"BATTLE_PARAM_ARMY_ENEMY_INFO_LIST_END"_h,
     &ReadArmyBattleCharaParam_BATTLE_PARAM_ARMY_ENEMY_INFO_LIST_END},
    {"ARMY_BATTLE_PARAM_INFO_LIST_BEG"_h, &ReadArmyBattleCharaParam_ARMY_BATTLE_PARAM_INFO_LIST_BEG},
    {"ARMY_BATTLE_PARAM_INFO"_h, &ReadArmyBattleCharaParam_ARMY_BATTLE_PARAM_INFO},
    {"ARMY_BATTLE_PARAM_INFO_LIST_END"_h, &ReadArmyBattleCharaParam_ARMY_BATTLE_PARAM_INFO_LIST_END},
    {"ARMY_BATTLE_PARAM_ENEMY_INFO_LIST_BEG"_h,
     &ReadArmyBattleCharaParam_ARMY_BATTLE_PARAM_ENEMY_INFO_LIST_BEG},
    {"ARMY_BATTLE_PARAM_ENEMY_INFO"_h, &ReadArmyBattleCharaParam_ARMY_BATTLE_PARAM_ENEMY_INFO},
    {"ARMY_BATTLE_PARAM_ENEMY_INFO_LIST_END"_h,
     &ReadArmyBattleCharaParam_ARMY_BATTLE_PARAM_ENEMY_INFO_LIST_END},
    {"ARMY_BATTLE_PARAM_RANK_INFO_LIST_BEG"_h,
     &ReadArmyBattleCharaParam_ARMY_BATTLE_PARAM_RANK_INFO_LIST_BEG},
    {"ARMY_BATTLE_PARAM_RANK_INFO"_h, &ReadArmyBattleCharaParam_ARMY_BATTLE_PARAM_RANK_INFO},
    {"ARMY_BATTLE_PARAM_RANK_INFO_LIST_END"_h,
     &ReadArmyBattleCharaParam_ARMY_BATTLE_PARAM_RANK_INFO_LIST_END},
    {0, nullptr},
}));
// Nothing is allocated for the table or its rows: both have static storage, so there is nothing to
// release at shutdown.
constinit varo::TagDispatchTable g_armyBattleCharaParamTable =
    varo::MakeSortedTagTable(g_armyBattleCharaParamRows);
// The 15 names are five groups of three laid out two to a line, so a group can begin in the
// right-hand column; read across each line, not down the columns.
const char* const kArmyBattleCharaParamTagNames[] = {
    "BATTLE_PARAM_ARMY_INFO_LIST_BEG",      "BATTLE_PARAM_ARMY_INFO",
    "BATTLE_PARAM_ARMY_INFO_LIST_END",      "BATTLE_PARAM_ARMY_ENEMY_INFO_LIST_BEG",
    "BATTLE_PARAM_ARMY_ENEMY_INFO",         "BATTLE_PARAM_ARMY_ENEMY_INFO_LIST_END",
    "ARMY_BATTLE_PARAM_INFO_LIST_BEG",      "ARMY_BATTLE_PARAM_INFO",
    "ARMY_BATTLE_PARAM_INFO_LIST_END",      "ARMY_BATTLE_PARAM_ENEMY_INFO_LIST_BEG",
    "ARMY_BATTLE_PARAM_ENEMY_INFO",         "ARMY_BATTLE_PARAM_ENEMY_INFO_LIST_END",
    "ARMY_BATTLE_PARAM_RANK_INFO_LIST_BEG", "ARMY_BATTLE_PARAM_RANK_INFO",
    "ARMY_BATTLE_PARAM_RANK_INFO_LIST_END",
};
// 15 names plus the end mark against 16 rows. Because the comparison is made while compiling, it
// costs nothing at run time.
static_assert(std::size(kArmyBattleCharaParamTagNames) + 1 == std::size(g_armyBattleCharaParamRows));
// The order of the values matters, as they are matched to the members of the entry by position:
// text name, table, tag names, count.
varo::TagCatalogueEntry g_armyBattleCharaParamCatalogue{
    "vesk::GDSArmyBattleCharaParam", &g_armyBattleCharaParamTable, kArmyBattleCharaParamTagNames,
    static_cast<uint16_t>(std::size(kArmyBattleCharaParamTagNames))};
// Each table has its own registrar, so removing a table means removing its rows, names, check,
// entry, registrar and getter together; what is left would not compile without the parts it names.
const varo::TagCatalogueRegistrar kArmyBattleCharaParamRegistrar(g_armyBattleCharaParamCatalogue);

}  // namespace

// Usable before this file's registrar has run, because it reaches the table directly and does not
// look it up in the catalogue.
varo::TagDispatchTable& GetArmyBattleCharaParamTagTable() {
    return g_armyBattleCharaParamTable;
}

// ---- vesk::GDSArmyBattleCmdData ----

// Readers with the table (army_cmd_data.cpp).

namespace {

// The 18 tags are six groups of BEG, entry and END. A nested list has tags of its own rather than
// sharing its parent's: ARMY_BATTLE_LINK_CMD_INFO_DATA_LIST_END and
// ARMY_BATTLE_LINK_CMD_INFO_LIST_END hash to different keys, so the reader called for an END tag
// already tells which level is meant.
constinit std::array g_armyBattleCmdDataRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"ARMY_BATTLE_CMD_INFO_LIST_BEG"_h, &ReadArmyBattleCmdData_ARMY_BATTLE_CMD_INFO_LIST_BEG},
    {"ARMY_BATTLE_CMD_INFO"_h, &ReadArmyBattleCmdData_ARMY_BATTLE_CMD_INFO},
    {"ARMY_BATTLE_CMD_INFO_LIST_END"_h, &ReadArmyBattleCmdData_ARMY_BATTLE_CMD_INFO_LIST_END},
    {"ARMY_BATTLE_CMD_INFO_ADD_EFF_LIST_BEG"_h, &ReadArmyBattleCmdData_ARMY_BATTLE_CMD_INFO_ADD_EFF_LIST_BEG},
    {"ARMY_BATTLE_CMD_INFO_ADD_EFF"_h, &ReadArmyBattleCmdData_ARMY_BATTLE_CMD_INFO_ADD_EFF},
    {"ARMY_BATTLE_CMD_INFO_ADD_EFF_LIST_END"_h, &ReadArmyBattleCmdData_ARMY_BATTLE_CMD_INFO_ADD_EFF_LIST_END},
    {"ARMY_BATTLE_LINK_CMD_INFO_LIST_BEG"_h, &ReadArmyBattleCmdData_ARMY_BATTLE_LINK_CMD_INFO_LIST_BEG},
    {"ARMY_BATTLE_LINK_CMD_INFO"_h, &ReadArmyBattleCmdData_ARMY_BATTLE_LINK_CMD_INFO},
    {"ARMY_BATTLE_LINK_CMD_INFO_LIST_END"_h, &ReadArmyBattleCmdData_ARMY_BATTLE_LINK_CMD_INFO_LIST_END},
    {"ARMY_BATTLE_LINK_CMD_INFO_DATA_LIST_BEG"_h,
     &ReadArmyBattleCmdData_ARMY_BATTLE_LINK_CMD_INFO_DATA_LIST_BEG},
    {"ARMY_BATTLE_LINK_CMD_INFO_DATA"_h, &ReadArmyBattleCmdData_ARMY_BATTLE_LINK_CMD_INFO_DATA},
    {"ARMY_BATTLE_LINK_CMD_INFO_DATA_LIST_END"_h,
     &ReadArmyBattleCmdData_ARMY_BATTLE_LINK_CMD_INFO_DATA_LIST_END},
    {"ARMY_BATTLE_UNIT_TYPE_CMD_DATA_LIST_BEG"_h,
     &ReadArmyBattleCmdData_ARMY_BATTLE_UNIT_TYPE_CMD_DATA_LIST_BEG},
    {"ARMY_BATTLE_UNIT_TYPE_CMD_DATA"_h, &ReadArmyBattleCmdData_ARMY_BATTLE_UNIT_TYPE_CMD_DATA},
    {"ARMY_BATTLE_UNIT_TYPE_CMD_DATA_LIST_END"_h,
     &ReadArmyBattleCmdData_ARMY_BATTLE_UNIT_TYPE_CMD_DATA_LIST_END},
    {"ARMY_BATTLE_REACTION_DATA_LIST_BEG"_h, &ReadArmyBattleCmdData_ARMY_BATTLE_REACTION_DATA_LIST_BEG},
    {"ARMY_BATTLE_REACTION_DATA"_h, &ReadArmyBattleCmdData_ARMY_BATTLE_REACTION_DATA},
    {"ARMY_BATTLE_REACTION_DATA_LIST_END"_h, &ReadArmyBattleCmdData_ARMY_BATTLE_REACTION_DATA_LIST_END},
    {0, nullptr},
}));
// Both the address of the rows and the addresses of the readers are constants to the compiler and
// linker, which is what lets this initializer satisfy constinit.
constinit varo::TagDispatchTable g_armyBattleCmdDataTable = varo::MakeSortedTagTable(g_armyBattleCmdDataRows);
// One name to a line in the written order of the rows, so a change to one list shows up beside the
// matching change to the other.
const char* const kArmyBattleCmdDataTagNames[] = {
    "ARMY_BATTLE_CMD_INFO_LIST_BEG",
    "ARMY_BATTLE_CMD_INFO",
    "ARMY_BATTLE_CMD_INFO_LIST_END",
    "ARMY_BATTLE_CMD_INFO_ADD_EFF_LIST_BEG",
    "ARMY_BATTLE_CMD_INFO_ADD_EFF",
    "ARMY_BATTLE_CMD_INFO_ADD_EFF_LIST_END",
    "ARMY_BATTLE_LINK_CMD_INFO_LIST_BEG",
    "ARMY_BATTLE_LINK_CMD_INFO",
    "ARMY_BATTLE_LINK_CMD_INFO_LIST_END",
    "ARMY_BATTLE_LINK_CMD_INFO_DATA_LIST_BEG",
    "ARMY_BATTLE_LINK_CMD_INFO_DATA",
    "ARMY_BATTLE_LINK_CMD_INFO_DATA_LIST_END",
    "ARMY_BATTLE_UNIT_TYPE_CMD_DATA_LIST_BEG",
    "ARMY_BATTLE_UNIT_TYPE_CMD_DATA",
    "ARMY_BATTLE_UNIT_TYPE_CMD_DATA_LIST_END",
    "ARMY_BATTLE_REACTION_DATA_LIST_BEG",
    "ARMY_BATTLE_REACTION_DATA",
    "ARMY_BATTLE_REACTION_DATA_LIST_END",
};
// 18 names plus the end mark make 19 rows. The check would not notice a tag entered twice in both
// lists, since the lengths would still agree.
static_assert(std::size(kArmyBattleCmdDataTagNames) + 1 == std::size(g_armyBattleCmdDataRows));
// std::size yields a size_t, and the cast states that the count is meant to be 16 bits wide; 18 is
// far below the limit of 65535.
varo::TagCatalogueEntry g_armyBattleCmdDataCatalogue{
    "vesk::GDSArmyBattleCmdData", &g_armyBattleCmdDataTable, kArmyBattleCmdDataTagNames,
    static_cast<uint16_t>(std::size(kArmyBattleCmdDataTagNames))};
// The order of registration between tables in this file follows the order of these definitions
// from top to bottom. Between this file and others the language sets no such order, so nothing
// should depend on it.
const varo::TagCatalogueRegistrar kArmyBattleCmdDataRegistrar(g_armyBattleCmdDataCatalogue);

}  // namespace

// Because the result is a non-const reference, storing it in a plain variable by value would copy
// the table object, and later changes to the original would not reach that copy. Keep it as a
// reference.
varo::TagDispatchTable& GetArmyBattleCmdDataTagTable() {
    return g_armyBattleCmdDataTable;
}

// ---- vesk::GDSArmyBattleCommonInfo ----

// Readers with the table (army_common_info.cpp).

namespace {

// The largest table in this file: 36 tags in twelve groups of BEG, entry and END. Item tables,
// reward item tables and random sounds each have a second group with DATA in its name for nested
// entries. The hash is the only key of a row, so all 36 tags must hash to different values; with
// two equal keys a lookup could not tell the rows apart. GIMMIC must keep this spelling for the
// same reason as any other tag: its letters are what is hashed.
constinit std::array g_armyBattleCommonInfoRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"ARMY_BTL_GIMMIC_INFO_LIST_BEG"_h, &ReadArmyBattleCommonInfo_ARMY_BTL_GIMMIC_INFO_LIST_BEG},
    {"ARMY_BTL_GIMMIC_INFO"_h, &ReadArmyBattleCommonInfo_ARMY_BTL_GIMMIC_INFO},
    {"ARMY_BTL_GIMMIC_INFO_LIST_END"_h, &ReadArmyBattleCommonInfo_ARMY_BTL_GIMMIC_INFO_LIST_END},
    {"ARMY_BTL_ITEM_INFO_LIST_BEG"_h, &ReadArmyBattleCommonInfo_ARMY_BTL_ITEM_INFO_LIST_BEG},
    {"ARMY_BTL_ITEM_INFO"_h, &ReadArmyBattleCommonInfo_ARMY_BTL_ITEM_INFO},
    {"ARMY_BTL_ITEM_INFO_LIST_END"_h, &ReadArmyBattleCommonInfo_ARMY_BTL_ITEM_INFO_LIST_END},
    {"ARMY_BTL_ITEM_TABLE_INFO_LIST_BEG"_h, &ReadArmyBattleCommonInfo_ARMY_BTL_ITEM_TABLE_INFO_LIST_BEG},
    {"ARMY_BTL_ITEM_TABLE_INFO"_h, &ReadArmyBattleCommonInfo_ARMY_BTL_ITEM_TABLE_INFO},
    {"ARMY_BTL_ITEM_TABLE_INFO_LIST_END"_h, &ReadArmyBattleCommonInfo_ARMY_BTL_ITEM_TABLE_INFO_LIST_END},
    {"ARMY_BTL_ITEM_TABLE_INFO_DATA_LIST_BEG"_h,
     &ReadArmyBattleCommonInfo_ARMY_BTL_ITEM_TABLE_INFO_DATA_LIST_BEG},
    {"ARMY_BTL_ITEM_TABLE_INFO_DATA"_h, &ReadArmyBattleCommonInfo_ARMY_BTL_ITEM_TABLE_INFO_DATA},
    {"ARMY_BTL_ITEM_TABLE_INFO_DATA_LIST_END"_h,
     &ReadArmyBattleCommonInfo_ARMY_BTL_ITEM_TABLE_INFO_DATA_LIST_END},
    {"ARMY_BTL_BATTLE_RANGE_INFO_LIST_BEG"_h, &ReadArmyBattleCommonInfo_ARMY_BTL_BATTLE_RANGE_INFO_LIST_BEG},
    {"ARMY_BTL_BATTLE_RANGE_INFO"_h, &ReadArmyBattleCommonInfo_ARMY_BTL_BATTLE_RANGE_INFO},
    {"ARMY_BTL_BATTLE_RANGE_INFO_LIST_END"_h, &ReadArmyBattleCommonInfo_ARMY_BTL_BATTLE_RANGE_INFO_LIST_END},
    {"ARMY_BTL_REWARD_INFO_LIST_BEG"_h, &ReadArmyBattleCommonInfo_ARMY_BTL_REWARD_INFO_LIST_BEG},
    {"ARMY_BTL_REWARD_INFO"_h, &ReadArmyBattleCommonInfo_ARMY_BTL_REWARD_INFO},
    {"ARMY_BTL_REWARD_INFO_LIST_END"_h, &ReadArmyBattleCommonInfo_ARMY_BTL_REWARD_INFO_LIST_END},
    {"ARMY_BTL_REWARD_NUMBER_INFO_LIST_BEG"_h,
     &ReadArmyBattleCommonInfo_ARMY_BTL_REWARD_NUMBER_INFO_LIST_BEG},
    {"ARMY_BTL_REWARD_NUMBER_INFO"_h, &ReadArmyBattleCommonInfo_ARMY_BTL_REWARD_NUMBER_INFO},
    {"ARMY_BTL_REWARD_NUMBER_INFO_LIST_END"_h,
     &ReadArmyBattleCommonInfo_ARMY_BTL_REWARD_NUMBER_INFO_LIST_END},
    {"ARMY_BTL_REWARD_ITEM_TABLE_INFO_LIST_BEG"_h,
     &ReadArmyBattleCommonInfo_ARMY_BTL_REWARD_ITEM_TABLE_INFO_LIST_BEG},
    {"ARMY_BTL_REWARD_ITEM_TABLE_INFO"_h, &ReadArmyBattleCommonInfo_ARMY_BTL_REWARD_ITEM_TABLE_INFO},
    {"ARMY_BTL_REWARD_ITEM_TABLE_INFO_LIST_END"_h,
     &ReadArmyBattleCommonInfo_ARMY_BTL_REWARD_ITEM_TABLE_INFO_LIST_END},
    {"ARMY_BTL_REWARD_ITEM_TABLE_INFO_DATA_LIST_BEG"_h,
     &ReadArmyBattleCommonInfo_ARMY_BTL_REWARD_ITEM_TABLE_INFO_DATA_LIST_BEG},
    {"ARMY_BTL_REWARD_ITEM_TABLE_INFO_DATA"_h,
     &ReadArmyBattleCommonInfo_ARMY_BTL_REWARD_ITEM_TABLE_INFO_DATA},
    {"ARMY_BTL_REWARD_ITEM_TABLE_INFO_DATA_LIST_END"_h,
     &ReadArmyBattleCommonInfo_ARMY_BTL_REWARD_ITEM_TABLE_INFO_DATA_LIST_END},
    {"ARMY_BTL_CHARA_VOICE_INFO_LIST_BEG"_h, &ReadArmyBattleCommonInfo_ARMY_BTL_CHARA_VOICE_INFO_LIST_BEG},
    {"ARMY_BTL_CHARA_VOICE_INFO"_h, &ReadArmyBattleCommonInfo_ARMY_BTL_CHARA_VOICE_INFO},
    {"ARMY_BTL_CHARA_VOICE_INFO_LIST_END"_h, &ReadArmyBattleCommonInfo_ARMY_BTL_CHARA_VOICE_INFO_LIST_END},
    {"ARMY_BTL_RANDOM_SOUND_INFO_LIST_BEG"_h, &ReadArmyBattleCommonInfo_ARMY_BTL_RANDOM_SOUND_INFO_LIST_BEG},
    {"ARMY_BTL_RANDOM_SOUND_INFO"_h, &ReadArmyBattleCommonInfo_ARMY_BTL_RANDOM_SOUND_INFO},
    {"ARMY_BTL_RANDOM_SOUND_INFO_LIST_END"_h, &ReadArmyBattleCommonInfo_ARMY_BTL_RANDOM_SOUND_INFO_LIST_END},
    {"ARMY_BTL_RANDOM_SOUND_INFO_DATA_LIST_BEG"_h,
     &ReadArmyBattleCommonInfo_ARMY_BTL_RANDOM_SOUND_INFO_DATA_LIST_BEG},
    {"ARMY_BTL_RANDOM_SOUND_INFO_DATA"_h, &ReadArmyBattleCommonInfo_ARMY_BTL_RANDOM_SOUND_INFO_DATA},
    {"ARMY_BTL_RANDOM_SOUND_INFO_DATA_LIST_END"_h,
     &ReadArmyBattleCommonInfo_ARMY_BTL_RANDOM_SOUND_INFO_DATA_LIST_END},
    {0, nullptr},
}));
// The length is known from the type of the row array, so the table can be built with its 37 rows,
// end mark included, without counting at run time.
constinit varo::TagDispatchTable g_armyBattleCommonInfoTable =
    varo::MakeSortedTagTable(g_armyBattleCommonInfoRows);
// The strings are literals with static lifetime, so the catalogue may keep the pointers for the
// whole run. Whoever receives them must not free or change them.
const char* const kArmyBattleCommonInfoTagNames[] = {
    "ARMY_BTL_GIMMIC_INFO_LIST_BEG",
    "ARMY_BTL_GIMMIC_INFO",
    "ARMY_BTL_GIMMIC_INFO_LIST_END",
    "ARMY_BTL_ITEM_INFO_LIST_BEG",
    "ARMY_BTL_ITEM_INFO",
    "ARMY_BTL_ITEM_INFO_LIST_END",
    "ARMY_BTL_ITEM_TABLE_INFO_LIST_BEG",
    "ARMY_BTL_ITEM_TABLE_INFO",
    "ARMY_BTL_ITEM_TABLE_INFO_LIST_END",
    "ARMY_BTL_ITEM_TABLE_INFO_DATA_LIST_BEG",
    "ARMY_BTL_ITEM_TABLE_INFO_DATA",
    "ARMY_BTL_ITEM_TABLE_INFO_DATA_LIST_END",
    "ARMY_BTL_BATTLE_RANGE_INFO_LIST_BEG",
    "ARMY_BTL_BATTLE_RANGE_INFO",
    "ARMY_BTL_BATTLE_RANGE_INFO_LIST_END",
    "ARMY_BTL_REWARD_INFO_LIST_BEG",
    "ARMY_BTL_REWARD_INFO",
    "ARMY_BTL_REWARD_INFO_LIST_END",
    "ARMY_BTL_REWARD_NUMBER_INFO_LIST_BEG",
    "ARMY_BTL_REWARD_NUMBER_INFO",
    "ARMY_BTL_REWARD_NUMBER_INFO_LIST_END",
    "ARMY_BTL_REWARD_ITEM_TABLE_INFO_LIST_BEG",
    "ARMY_BTL_REWARD_ITEM_TABLE_INFO",
    "ARMY_BTL_REWARD_ITEM_TABLE_INFO_LIST_END",
    "ARMY_BTL_REWARD_ITEM_TABLE_INFO_DATA_LIST_BEG",
    "ARMY_BTL_REWARD_ITEM_TABLE_INFO_DATA",
    "ARMY_BTL_REWARD_ITEM_TABLE_INFO_DATA_LIST_END",
    "ARMY_BTL_CHARA_VOICE_INFO_LIST_BEG",
    "ARMY_BTL_CHARA_VOICE_INFO",
    "ARMY_BTL_CHARA_VOICE_INFO_LIST_END",
    "ARMY_BTL_RANDOM_SOUND_INFO_LIST_BEG",
    "ARMY_BTL_RANDOM_SOUND_INFO",
    "ARMY_BTL_RANDOM_SOUND_INFO_LIST_END",
    "ARMY_BTL_RANDOM_SOUND_INFO_DATA_LIST_BEG",
    "ARMY_BTL_RANDOM_SOUND_INFO_DATA",
    "ARMY_BTL_RANDOM_SOUND_INFO_DATA_LIST_END",
};
// 36 names plus the end mark make 37 rows. When this fails after an edit, look first at the longer
// tags, whose rows are split over two lines and are easy to miss in one of the lists.
static_assert(std::size(kArmyBattleCommonInfoTagNames) + 1 == std::size(g_armyBattleCommonInfoRows));
// Table and names are joined here and nowhere else in this block. Passing the names of another
// table would compile, as the types are the same, and the static_assert above would not see it, so
// all four values have to carry the same prefix.
varo::TagCatalogueEntry g_armyBattleCommonInfoCatalogue{
    "vesk::GDSArmyBattleCommonInfo", &g_armyBattleCommonInfoTable, kArmyBattleCommonInfoTagNames,
    static_cast<uint16_t>(std::size(kArmyBattleCommonInfoTagNames))};
// Start-up work is confined to the catalogue: even if this constructor runs late, loading through
// GetArmyBattleCommonInfoTagTable does not depend on it.
const varo::TagCatalogueRegistrar kArmyBattleCommonInfoRegistrar(g_armyBattleCommonInfoCatalogue);

}  // namespace

// Every call gives the same object, so callers may compare addresses to tell one table from
// another.
varo::TagDispatchTable& GetArmyBattleCommonInfoTagTable() {
    return g_armyBattleCommonInfoTable;
}

// ---- vesk::GDSArmyBattleMenuCmdData ----

namespace {

// A single list with the three usual tags. Its tags contain MENU_CMD where those of the command
// table have CMD, so ARMY_BATTLE_MENU_CMD_INFO and ARMY_BATTLE_CMD_INFO are unrelated keys in
// separate tables, and each table has to be given to the loader for its own kind of file.
constinit std::array g_armyBattleMenuCmdDataRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"ARMY_BATTLE_MENU_CMD_INFO_LIST_BEG"_h, &ReadArmyBattleMenuCmdData_ARMY_BATTLE_MENU_CMD_INFO_LIST_BEG},
    {"ARMY_BATTLE_MENU_CMD_INFO"_h, &ReadArmyBattleMenuCmdData_ARMY_BATTLE_MENU_CMD_INFO},
    {"ARMY_BATTLE_MENU_CMD_INFO_LIST_END"_h, &ReadArmyBattleMenuCmdData_ARMY_BATTLE_MENU_CMD_INFO_LIST_END},
    {0, nullptr},
}));
// Even for three tags the rows pass through SortTagRows first; this call takes no comparison or
// order of its own, so skipping the sort would leave the rows as typed.
constinit varo::TagDispatchTable g_armyBattleMenuCmdDataTable =
    varo::MakeSortedTagTable(g_armyBattleMenuCmdDataRows);
const char* const kArmyBattleMenuCmdDataTagNames[] = {
    "ARMY_BATTLE_MENU_CMD_INFO_LIST_BEG",
    "ARMY_BATTLE_MENU_CMD_INFO",
    "ARMY_BATTLE_MENU_CMD_INFO_LIST_END",
};
// Three names plus the end mark against four rows.
static_assert(std::size(kArmyBattleMenuCmdDataTagNames) + 1 == std::size(g_armyBattleMenuCmdDataRows));
varo::TagCatalogueEntry g_armyBattleMenuCmdDataCatalogue{
    "vesk::GDSArmyBattleMenuCmdData", &g_armyBattleMenuCmdDataTable, kArmyBattleMenuCmdDataTagNames,
    static_cast<uint16_t>(std::size(kArmyBattleMenuCmdDataTagNames))};
// Defined at namespace scope on purpose: as a local object it would register only when the
// enclosing function was first called.
const varo::TagCatalogueRegistrar kArmyBattleMenuCmdDataRegistrar(g_armyBattleMenuCmdDataCatalogue);

}  // namespace

varo::TagDispatchTable& GetArmyBattleMenuCmdDataTagTable() {
    return g_armyBattleMenuCmdDataTable;
}

// ---- vesk::GDSArmyBattleMissionInfo ----

// Readers with the table (army_mission_info.cpp).

namespace {

// Besides the three list tags there is ARMY_BTL_MISSION_COMMON_INFO, which has no BEG or END
// partner in this table and so stands for an entry outside a list. Do not add list tags for it
// merely to match the others: a row needs an existing reader function, or the file does not
// compile.
constinit std::array g_armyBattleMissionInfoRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"ARMY_BTL_MISSION_INFO_LIST_BEG"_h, &ReadArmyBattleMissionInfo_ARMY_BTL_MISSION_INFO_LIST_BEG},
    {"ARMY_BTL_MISSION_INFO"_h, &ReadArmyBattleMissionInfo_ARMY_BTL_MISSION_INFO},
    {"ARMY_BTL_MISSION_INFO_LIST_END"_h, &ReadArmyBattleMissionInfo_ARMY_BTL_MISSION_INFO_LIST_END},
    {"ARMY_BTL_MISSION_COMMON_INFO"_h, &ReadArmyBattleMissionInfo_ARMY_BTL_MISSION_COMMON_INFO},
    {0, nullptr},
}));
// The table is left non-const because its getter returns a reference that can be written through;
// making it const would break that return.
constinit varo::TagDispatchTable g_armyBattleMissionInfoTable =
    varo::MakeSortedTagTable(g_armyBattleMissionInfoRows);
const char* const kArmyBattleMissionInfoTagNames[] = {
    "ARMY_BTL_MISSION_INFO_LIST_BEG",
    "ARMY_BTL_MISSION_INFO",
    "ARMY_BTL_MISSION_INFO_LIST_END",
    "ARMY_BTL_MISSION_COMMON_INFO",
};
// Four names plus the end mark make five rows, so the number of tags need not be a multiple of
// three.
static_assert(std::size(kArmyBattleMissionInfoTagNames) + 1 == std::size(g_armyBattleMissionInfoRows));
varo::TagCatalogueEntry g_armyBattleMissionInfoCatalogue{
    "vesk::GDSArmyBattleMissionInfo", &g_armyBattleMissionInfoTable, kArmyBattleMissionInfoTagNames,
    static_cast<uint16_t>(std::size(kArmyBattleMissionInfoTagNames))};
// The name starts with k because the object is const, but it is not a value to use: its purpose
// ends once it has been constructed.
const varo::TagCatalogueRegistrar kArmyBattleMissionInfoRegistrar(g_armyBattleMissionInfoCatalogue);

}  // namespace

// Declared in the header that other files include, so changing the name or return type means
// changing the declaration and the callers as well.
varo::TagDispatchTable& GetArmyBattleMissionInfoTagTable() {
    return g_armyBattleMissionInfoTable;
}

// ---- vesk::GDSArmyBattleMissionEnemyInfo ----

// Readers with the table (army_mission_enemy.cpp).

namespace {

// The 22 tags do not all come in threes. ARMY_BTL_MISSION_GENERATE_INFO_GROUP and
// ARMY_BTL_MISSION_GROUP_INFO_DATA have a BEG tag and an entry tag but no END tag, while
// ARMY_BTL_MISSION_GROUPING_INFO_DATA has all three. Code that works on those two lists cannot
// count on an END reader being called for them. GROUP_INFO and GROUPING_INFO are separate lists as
// well, with readers that differ only by those letters.
constinit std::array g_armyBattleMissionEnemyInfoRows =
    varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
        {"ARMY_BTL_MISSION_GENERATE_INFO_LIST_BEG"_h,
         &ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GENERATE_INFO_LIST_BEG},
        {"ARMY_BTL_MISSION_GENERATE_INFO"_h, &ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GENERATE_INFO},
        {"ARMY_BTL_MISSION_GENERATE_INFO_LIST_END"_h,
         &ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GENERATE_INFO_LIST_END},
        {"ARMY_BTL_MISSION_GENERATE_INFO_GROUP_LIST_BEG"_h,
         &ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GENERATE_INFO_GROUP_LIST_BEG},
        {"ARMY_BTL_MISSION_GENERATE_INFO_GROUP"_h,
         &ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GENERATE_INFO_GROUP},
        {"ARMY_BTL_MISSION_GROUP_INFO_LIST_BEG"_h,
         &ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GROUP_INFO_LIST_BEG},
        {"ARMY_BTL_MISSION_GROUP_INFO"_h, &ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GROUP_INFO},
        {"ARMY_BTL_MISSION_GROUP_INFO_LIST_END"_h,
         &ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GROUP_INFO_LIST_END},
        {"ARMY_BTL_MISSION_GROUP_INFO_DATA_LIST_BEG"_h,
         &ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GROUP_INFO_DATA_LIST_BEG},
        {"ARMY_BTL_MISSION_GROUP_INFO_DATA"_h,
         &ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GROUP_INFO_DATA},
        {"ARMY_BTL_MISSION_GROUPING_INFO_LIST_BEG"_h,
         &ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GROUPING_INFO_LIST_BEG},
        {"ARMY_BTL_MISSION_GROUPING_INFO"_h, &ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GROUPING_INFO},
        {"ARMY_BTL_MISSION_GROUPING_INFO_LIST_END"_h,
         &ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GROUPING_INFO_LIST_END},
        {"ARMY_BTL_MISSION_GROUPING_INFO_DATA_LIST_BEG"_h,
         &ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GROUPING_INFO_DATA_LIST_BEG},
        {"ARMY_BTL_MISSION_GROUPING_INFO_DATA"_h,
         &ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GROUPING_INFO_DATA},
        {"ARMY_BTL_MISSION_GROUPING_INFO_DATA_LIST_END"_h,
         &ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GROUPING_INFO_DATA_LIST_END},
        {"ARMY_BTL_MISSION_WAR_POTENTIAL_INFO_LIST_BEG"_h,
         &ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_WAR_POTENTIAL_INFO_LIST_BEG},
        {"ARMY_BTL_MISSION_WAR_POTENTIAL_INFO"_h,
         &ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_WAR_POTENTIAL_INFO},
        {"ARMY_BTL_MISSION_WAR_POTENTIAL_INFO_LIST_END"_h,
         &ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_WAR_POTENTIAL_INFO_LIST_END},
        {"ARMY_BTL_MISSION_ROUTE_INFO_LIST_BEG"_h,
         &ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_ROUTE_INFO_LIST_BEG},
        {"ARMY_BTL_MISSION_ROUTE_INFO"_h, &ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_ROUTE_INFO},
        {"ARMY_BTL_MISSION_ROUTE_INFO_LIST_END"_h,
         &ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_ROUTE_INFO_LIST_END},
        {0, nullptr},
    }));
// The 23 rows, end mark included, are reached through the array above, so replacing that array by
// a temporary would leave the table pointing at nothing; constinit would reject such an
// initializer.
constinit varo::TagDispatchTable g_armyBattleMissionEnemyInfoTable =
    varo::MakeSortedTagTable(g_armyBattleMissionEnemyInfoRows);
// This list has the same two gaps as the rows: no END name for the GENERATE_INFO_GROUP and
// GROUP_INFO_DATA lists. Adding one here alone makes the length check fail.
const char* const kArmyBattleMissionEnemyInfoTagNames[] = {
    "ARMY_BTL_MISSION_GENERATE_INFO_LIST_BEG",
    "ARMY_BTL_MISSION_GENERATE_INFO",
    "ARMY_BTL_MISSION_GENERATE_INFO_LIST_END",
    "ARMY_BTL_MISSION_GENERATE_INFO_GROUP_LIST_BEG",
    "ARMY_BTL_MISSION_GENERATE_INFO_GROUP",
    "ARMY_BTL_MISSION_GROUP_INFO_LIST_BEG",
    "ARMY_BTL_MISSION_GROUP_INFO",
    "ARMY_BTL_MISSION_GROUP_INFO_LIST_END",
    "ARMY_BTL_MISSION_GROUP_INFO_DATA_LIST_BEG",
    "ARMY_BTL_MISSION_GROUP_INFO_DATA",
    "ARMY_BTL_MISSION_GROUPING_INFO_LIST_BEG",
    "ARMY_BTL_MISSION_GROUPING_INFO",
    "ARMY_BTL_MISSION_GROUPING_INFO_LIST_END",
    "ARMY_BTL_MISSION_GROUPING_INFO_DATA_LIST_BEG",
    "ARMY_BTL_MISSION_GROUPING_INFO_DATA",
    "ARMY_BTL_MISSION_GROUPING_INFO_DATA_LIST_END",
    "ARMY_BTL_MISSION_WAR_POTENTIAL_INFO_LIST_BEG",
    "ARMY_BTL_MISSION_WAR_POTENTIAL_INFO",
    "ARMY_BTL_MISSION_WAR_POTENTIAL_INFO_LIST_END",
    "ARMY_BTL_MISSION_ROUTE_INFO_LIST_BEG",
    "ARMY_BTL_MISSION_ROUTE_INFO",
    "ARMY_BTL_MISSION_ROUTE_INFO_LIST_END",
};
// 22 names plus the end mark make 23 rows. Counting in threes does not work for this table,
// because two of its lists have only two tags.
static_assert(std::size(kArmyBattleMissionEnemyInfoTagNames) + 1 ==
              std::size(g_armyBattleMissionEnemyInfoRows));
// The entry is built from addresses and a count known while compiling, so it does not depend on
// any other file having been initialized first.
varo::TagCatalogueEntry g_armyBattleMissionEnemyInfoCatalogue{
    "vesk::GDSArmyBattleMissionEnemyInfo", &g_armyBattleMissionEnemyInfoTable,
    kArmyBattleMissionEnemyInfoTagNames,
    static_cast<uint16_t>(std::size(kArmyBattleMissionEnemyInfoTagNames))};
// The registrar is given the entry and not the table, so the text name and the tag names reach the
// catalogue together with the table.
const varo::TagCatalogueRegistrar kArmyBattleMissionEnemyInfoRegistrar(g_armyBattleMissionEnemyInfoCatalogue);

}  // namespace

// The name follows the table and not the header that declares the readers: MissionEnemyInfo here,
// army_mission_enemy.h there. MissionInfo has its own getter, and taking one for the other
// compiles because both return the same type.
varo::TagDispatchTable& GetArmyBattleMissionEnemyInfoTagTable() {
    return g_armyBattleMissionEnemyInfoTable;
}

// ---- vesk::GDSArmyBattlePassiveSkillInfo ----

// Readers with the table (army_passive_skill.cpp).

namespace {

// One list with three tags and four rows. The auto-deduced std::array takes its element type from
// to_array, which names TagDispatchRow explicitly because the inner braces alone would not tell
// the compiler what type they build.
constinit std::array g_armyBattlePassiveSkillInfoRows =
    varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
        {"ARMY_BTL_PASSIVE_SKILL_INFO_LIST_BEG"_h,
         &ReadArmyBattlePassiveSkillInfo_ARMY_BTL_PASSIVE_SKILL_INFO_LIST_BEG},
        {"ARMY_BTL_PASSIVE_SKILL_INFO"_h, &ReadArmyBattlePassiveSkillInfo_ARMY_BTL_PASSIVE_SKILL_INFO},
        {"ARMY_BTL_PASSIVE_SKILL_INFO_LIST_END"_h,
         &ReadArmyBattlePassiveSkillInfo_ARMY_BTL_PASSIVE_SKILL_INFO_LIST_END},
        {0, nullptr},
    }));
// A separate table object per kind of file keeps their state apart: a change made to this one has
// no effect on the other tables in this file.
constinit varo::TagDispatchTable g_armyBattlePassiveSkillInfoTable =
    varo::MakeSortedTagTable(g_armyBattlePassiveSkillInfoRows);
const char* const kArmyBattlePassiveSkillInfoTagNames[] = {
    "ARMY_BTL_PASSIVE_SKILL_INFO_LIST_BEG",
    "ARMY_BTL_PASSIVE_SKILL_INFO",
    "ARMY_BTL_PASSIVE_SKILL_INFO_LIST_END",
};
// Three names plus the end mark against four rows; an empty name list would not get this far,
// since an array cannot be declared from empty braces without a size.
static_assert(std::size(kArmyBattlePassiveSkillInfoTagNames) + 1 ==
              std::size(g_armyBattlePassiveSkillInfoRows));
varo::TagCatalogueEntry g_armyBattlePassiveSkillInfoCatalogue{
    "vesk::GDSArmyBattlePassiveSkillInfo", &g_armyBattlePassiveSkillInfoTable,
    kArmyBattlePassiveSkillInfoTagNames,
    static_cast<uint16_t>(std::size(kArmyBattlePassiveSkillInfoTagNames))};
// Keep the argument in step with the block when copying it for a new table: registering another
// block's entry would compile and list that table twice while this one stays out of the catalogue.
const varo::TagCatalogueRegistrar kArmyBattlePassiveSkillInfoRegistrar(g_armyBattlePassiveSkillInfoCatalogue);

}  // namespace

varo::TagDispatchTable& GetArmyBattlePassiveSkillInfoTagTable() {
    return g_armyBattlePassiveSkillInfoTable;
}

// ---- vesk::GDSArmyBattlePlacementInfo ----

// Readers with the table (army_placement_info.cpp).

namespace {

// Two lists, one for GIMMIC entries and one for items, with three tags each.
// ARMY_BTL_PLACEMENT_ITEM_INFO and the ARMY_BTL_ITEM_INFO of the common table are different keys,
// as the hash covers the PLACEMENT part too. The end mark carries a null reader, so code that
// walks the rows has to stop there and must not call through it.
constinit std::array g_armyBattlePlacementInfoRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"ARMY_BTL_PLACEMENT_GIMMIC_INFO_LIST_BEG"_h,
     &ReadArmyBattlePlacementInfo_ARMY_BTL_PLACEMENT_GIMMIC_INFO_LIST_BEG},
    {"ARMY_BTL_PLACEMENT_GIMMIC_INFO"_h, &ReadArmyBattlePlacementInfo_ARMY_BTL_PLACEMENT_GIMMIC_INFO},
    {"ARMY_BTL_PLACEMENT_GIMMIC_INFO_LIST_END"_h,
     &ReadArmyBattlePlacementInfo_ARMY_BTL_PLACEMENT_GIMMIC_INFO_LIST_END},
    {"ARMY_BTL_PLACEMENT_ITEM_INFO_LIST_BEG"_h,
     &ReadArmyBattlePlacementInfo_ARMY_BTL_PLACEMENT_ITEM_INFO_LIST_BEG},
    {"ARMY_BTL_PLACEMENT_ITEM_INFO"_h, &ReadArmyBattlePlacementInfo_ARMY_BTL_PLACEMENT_ITEM_INFO},
    {"ARMY_BTL_PLACEMENT_ITEM_INFO_LIST_END"_h,
     &ReadArmyBattlePlacementInfo_ARMY_BTL_PLACEMENT_ITEM_INFO_LIST_END},
    {0, nullptr},
}));
// Starts from the sorted row array and not from the names below, so the order of the names has no
// influence on dispatch.
constinit varo::TagDispatchTable g_armyBattlePlacementInfoTable =
    varo::MakeSortedTagTable(g_armyBattlePlacementInfoRows);
const char* const kArmyBattlePlacementInfoTagNames[] = {
    "ARMY_BTL_PLACEMENT_GIMMIC_INFO_LIST_BEG",
    "ARMY_BTL_PLACEMENT_GIMMIC_INFO",
    "ARMY_BTL_PLACEMENT_GIMMIC_INFO_LIST_END",
    "ARMY_BTL_PLACEMENT_ITEM_INFO_LIST_BEG",
    "ARMY_BTL_PLACEMENT_ITEM_INFO",
    "ARMY_BTL_PLACEMENT_ITEM_INFO_LIST_END",
};
// Six names plus the end mark make seven rows.
static_assert(std::size(kArmyBattlePlacementInfoTagNames) + 1 == std::size(g_armyBattlePlacementInfoRows));
// Taking the count from std::size keeps it right when a tag is added: with a seventh name it
// becomes 7 without an edit here.
varo::TagCatalogueEntry g_armyBattlePlacementInfoCatalogue{
    "vesk::GDSArmyBattlePlacementInfo", &g_armyBattlePlacementInfoTable, kArmyBattlePlacementInfoTagNames,
    static_cast<uint16_t>(std::size(kArmyBattlePlacementInfoTagNames))};
const varo::TagCatalogueRegistrar kArmyBattlePlacementInfoRegistrar(g_armyBattlePlacementInfoCatalogue);

}  // namespace

// Defined after the unnamed namespace closes but still inside vesk, where the table's name is
// visible without a qualifier.
varo::TagDispatchTable& GetArmyBattlePlacementInfoTagTable() {
    return g_armyBattlePlacementInfoTable;
}

// ---- vesk::GDSArmyMissionFlag ----

namespace {

// Eight tags: two lists of three, then ARMY_MISSION_FLAG_INFO_REF_MISSION and
// ARMY_MISSION_FLAG_COMMON_INFO, which have no BEG or END tags. ARMY_MISSION_FLAG_MISSION and the
// REF_MISSION tag both end in MISSION but lead to different readers.
constinit std::array g_armyMissionFlagRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"ARMY_MISSION_FLAG_MISSION_LIST_BEG"_h, &ReadArmyMissionFlag_ARMY_MISSION_FLAG_MISSION_LIST_BEG},
    {"ARMY_MISSION_FLAG_MISSION"_h, &ReadArmyMissionFlag_ARMY_MISSION_FLAG_MISSION},
    {"ARMY_MISSION_FLAG_MISSION_LIST_END"_h, &ReadArmyMissionFlag_ARMY_MISSION_FLAG_MISSION_LIST_END},
    {"ARMY_MISSION_FLAG_INFO_LIST_BEG"_h, &ReadArmyMissionFlag_ARMY_MISSION_FLAG_INFO_LIST_BEG},
    {"ARMY_MISSION_FLAG_INFO"_h, &ReadArmyMissionFlag_ARMY_MISSION_FLAG_INFO},
    {"ARMY_MISSION_FLAG_INFO_LIST_END"_h, &ReadArmyMissionFlag_ARMY_MISSION_FLAG_INFO_LIST_END},
    {"ARMY_MISSION_FLAG_INFO_REF_MISSION"_h, &ReadArmyMissionFlag_ARMY_MISSION_FLAG_INFO_REF_MISSION},
    {"ARMY_MISSION_FLAG_COMMON_INFO"_h, &ReadArmyMissionFlag_ARMY_MISSION_FLAG_COMMON_INFO},
    {0, nullptr},
}));
// Like the other tables, it covers only the tags in its own rows; a tag of the mission table, for
// example, has no row here and so no reader.
constinit varo::TagDispatchTable g_armyMissionFlagTable = varo::MakeSortedTagTable(g_armyMissionFlagRows);
const char* const kArmyMissionFlagTagNames[] = {
    "ARMY_MISSION_FLAG_MISSION_LIST_BEG",
    "ARMY_MISSION_FLAG_MISSION",
    "ARMY_MISSION_FLAG_MISSION_LIST_END",
    "ARMY_MISSION_FLAG_INFO_LIST_BEG",
    "ARMY_MISSION_FLAG_INFO",
    "ARMY_MISSION_FLAG_INFO_LIST_END",
    "ARMY_MISSION_FLAG_INFO_REF_MISSION",
    "ARMY_MISSION_FLAG_COMMON_INFO",
};
// Eight names plus the end mark make nine rows.
static_assert(std::size(kArmyMissionFlagTagNames) + 1 == std::size(g_armyMissionFlagRows));
varo::TagCatalogueEntry g_armyMissionFlagCatalogue{
    "vesk::GDSArmyMissionFlag", &g_armyMissionFlagTable, kArmyMissionFlagTagNames,
    static_cast<uint16_t>(std::size(kArmyMissionFlagTagNames))};
// The last registrar in this file, so among the tables defined here this one is registered last.
const varo::TagCatalogueRegistrar kArmyMissionFlagRegistrar(g_armyMissionFlagCatalogue);

}  // namespace

// The reference stays valid until the program ends, so callers may keep it instead of asking again
// for each file.
varo::TagDispatchTable& GetArmyMissionFlagTagTable() {
    return g_armyMissionFlagTable;
}

}  // namespace vesk
