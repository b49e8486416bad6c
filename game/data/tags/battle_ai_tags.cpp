// The tag tables of battle AI, triggers and encounters (one table per table class; the
// battle-AI table also serves every character's own AI file).
// Rows are in binding order with hashes computed by the compiler, so every table is ready before
// any code runs. A reader that its table class does not provide yet is a pending reader: it
// accepts the entry and reports it, and the table class later gives it its body in place.
#include "game/data/tags/battle_ai_tags.h"

#include <array>
#include <cstdint>
#include <iterator>

#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "game/data/sound/guide_guardian_sound_config.h"
#include "engine/foundation/hash.h"
#include "game/data/battle/ai_type_config.h"
#include "game/data/battle/battle_ai_table.h"
#include "game/data/events/behavior_trigger_config.h"

namespace vesk {

using varo::operator""_h;

// ---- vesk::GDSAiTypeConfig ----


namespace {

// Every config class below goes through the same chain: rows pairing a tag hash with a reader, a
// dispatch table made from those rows, the tags again as text, a catalogue entry joining table and
// text, and a registrar that is handed the entry. Other code gets at a table by its getter or by
// way of the catalogue entry. The readers share one form, a cursor in and an int32_t out, so one
// row type serves all classes. A new tag needs both a row, placed before the closing {0, nullptr},
// and a name, or the size check stops the build.
constinit std::array g_aiTypeConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"AI_HOBY_LIST_BEG"_h, &ReadAiTypeConfig_AI_HOBY_LIST_BEG},
    {"AI_HOBY"_h, &ReadAiTypeConfig_AI_HOBY},
    {"AI_HOBY_LIST_END"_h, &ReadAiTypeConfig_AI_HOBY_LIST_END},
    {"AI_AI_INFO_LIST_BEG"_h, &ReadAiTypeConfig_AI_AI_INFO_LIST_BEG},
    {"AI_AI_INFO"_h, &ReadAiTypeConfig_AI_AI_INFO},
    {"AI_AI_INFO_LIST_END"_h, &ReadAiTypeConfig_AI_AI_INFO_LIST_END},
    {"AI_AI_INFO_REF_HOBY"_h, &ReadAiTypeConfig_AI_AI_INFO_REF_HOBY},
    {0, nullptr},
}));
// The initialiser has to be a constant expression, and there the values of a non-const array such
// as the rows cannot be read; only its address and length are usable. The ordering is therefore
// done by SortTagRows in the array's own initialiser, and cannot be moved into this step.
constinit varo::TagDispatchTable g_aiTypeConfigTable = varo::MakeSortedTagTable(g_aiTypeConfigRows);
// A row is given only the hash of its tag, from which the text cannot be recovered, so the
// spellings are kept here a second time. The closing {0, nullptr} row has no name in this list.
const char* const kAiTypeConfigTagNames[] = {
    "AI_HOBY_LIST_BEG",    "AI_HOBY",    "AI_HOBY_LIST_END",
    "AI_AI_INFO_LIST_BEG", "AI_AI_INFO", "AI_AI_INFO_LIST_END",
    "AI_AI_INFO_REF_HOBY",
};
// The extra one stands for the closing row: 7 names + 1 = 8 rows. Only the counts are compared, so
// a name that is misspelled or paired with the wrong tag still compiles.
static_assert(std::size(kAiTypeConfigTagNames) + 1 == std::size(g_aiTypeConfigRows));
// The entry is given the addresses of the table and the name list, both of static lifetime, so
// these pointers stay good for the whole run. The count is 7, the number of real tags without the
// closing row.
varo::TagCatalogueEntry g_aiTypeConfigCatalogue{"vesk::GDSAiTypeConfig", &g_aiTypeConfigTable,
                                                kAiTypeConfigTagNames,
                                                static_cast<uint16_t>(std::size(kAiTypeConfigTagNames))};
// This object exists for what its constructor does with the entry; no other code here names it.
// Removing it would still compile, but the entry would then be handed to nobody. It stands below
// the entry because objects in one source file that need run-time initialisation are set up in
// order of definition.
const varo::TagCatalogueRegistrar kAiTypeConfigRegistrar(g_aiTypeConfigCatalogue);

}  // namespace

// Hands out the one static table by reference, with no copy and no set-up on first use. Because
// the table is constinit, the call is valid even from the start-up code of another source file.
varo::TagDispatchTable& GetAiTypeConfigTagTable() {
    return g_aiTypeConfigTable;
}

// ---- vesk::GDSBattleAI ----

// Readers with the table (battle_ai_table.cpp).

namespace {

// Of the fourteen lists opened by a LIST_BEG tag, only four also bind a LIST_END: the two RATE
// lists, PHASE_DATA_SET and POINT_MOVE_DATA_SET. For the other ten no end reader is bound, so work
// that must happen when such a list closes cannot be hung on an end row without first adding one,
// together with its name.
constinit std::array g_battleAIRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"BTL_AI_CMD_SET_DATA_CMDID_NUM"_h, &ReadBattleAI_BTL_AI_CMD_SET_DATA_CMDID_NUM},
    {"BTL_AI_COND_DATA_LIST_BEG"_h, &ReadBattleAI_BTL_AI_COND_DATA_LIST_BEG},
    {"BTL_AI_COND_DATA"_h, &ReadBattleAI_BTL_AI_COND_DATA},
    {"BTL_AI_CMD_INFO_LIST_BEG"_h, &ReadBattleAI_BTL_AI_CMD_INFO_LIST_BEG},
    {"BTL_AI_CMD_INFO"_h, &ReadBattleAI_BTL_AI_CMD_INFO},
    {"BTL_AI_CMD_INFO_DATA_LIST_BEG"_h, &ReadBattleAI_BTL_AI_CMD_INFO_DATA_LIST_BEG},
    {"BTL_AI_CMD_INFO_DATA"_h, &ReadBattleAI_BTL_AI_CMD_INFO_DATA},
    {"BTL_AI_CMD_INFO_DATA_SET_NUM"_h, &ReadBattleAI_BTL_AI_CMD_INFO_DATA_SET_NUM},
    {"BTL_AI_CMD_INFO_DATA_RATE_LIST_BEG"_h, &ReadBattleAI_BTL_AI_CMD_INFO_DATA_RATE_LIST_BEG},
    {"BTL_AI_CMD_INFO_DATA_RATE"_h, &ReadBattleAI_BTL_AI_CMD_INFO_DATA_RATE},
    {"BTL_AI_CMD_INFO_DATA_RATE_LIST_END"_h, &ReadBattleAI_BTL_AI_CMD_INFO_DATA_RATE_LIST_END},
    {"BTL_AI_CMD_SET_DATA_LIST_BEG"_h, &ReadBattleAI_BTL_AI_CMD_SET_DATA_LIST_BEG},
    {"BTL_AI_CMD_SET_DATA"_h, &ReadBattleAI_BTL_AI_CMD_SET_DATA},
    {"BTL_AI_CMD_SET_DATA_CMDID"_h, &ReadBattleAI_BTL_AI_CMD_SET_DATA_CMDID},
    {"BTL_AI_MOVE_INFO_LIST_BEG"_h, &ReadBattleAI_BTL_AI_MOVE_INFO_LIST_BEG},
    {"BTL_AI_MOVE_INFO"_h, &ReadBattleAI_BTL_AI_MOVE_INFO},
    {"BTL_AI_MOVE_INFO_DATA_LIST_BEG"_h, &ReadBattleAI_BTL_AI_MOVE_INFO_DATA_LIST_BEG},
    {"BTL_AI_MOVE_INFO_DATA"_h, &ReadBattleAI_BTL_AI_MOVE_INFO_DATA},
    {"BTL_AI_MOVE_INFO_DATA_SET_NUM"_h, &ReadBattleAI_BTL_AI_MOVE_INFO_DATA_SET_NUM},
    {"BTL_AI_MOVE_INFO_DATA_RATE_LIST_BEG"_h, &ReadBattleAI_BTL_AI_MOVE_INFO_DATA_RATE_LIST_BEG},
    {"BTL_AI_MOVE_INFO_DATA_RATE"_h, &ReadBattleAI_BTL_AI_MOVE_INFO_DATA_RATE},
    {"BTL_AI_MOVE_INFO_DATA_RATE_LIST_END"_h, &ReadBattleAI_BTL_AI_MOVE_INFO_DATA_RATE_LIST_END},
    {"BTL_AI_MOVE_DEF_DATA_LIST_BEG"_h, &ReadBattleAI_BTL_AI_MOVE_DEF_DATA_LIST_BEG},
    {"BTL_AI_MOVE_DEF_DATA"_h, &ReadBattleAI_BTL_AI_MOVE_DEF_DATA},
    {"BTL_PHASE_DATA_LIST_BEG"_h, &ReadBattleAI_BTL_PHASE_DATA_LIST_BEG},
    {"BTL_PHASE_DATA"_h, &ReadBattleAI_BTL_PHASE_DATA},
    {"BTL_PHASE_DATA_SET_LIST_BEG"_h, &ReadBattleAI_BTL_PHASE_DATA_SET_LIST_BEG},
    {"BTL_PHASE_DATA_SET"_h, &ReadBattleAI_BTL_PHASE_DATA_SET},
    {"BTL_PHASE_DATA_SET_LIST_END"_h, &ReadBattleAI_BTL_PHASE_DATA_SET_LIST_END},
    {"BTL_AI_CMD_BALANCE_TYPE_PARAM_LIST_BEG"_h, &ReadBattleAI_BTL_AI_CMD_BALANCE_TYPE_PARAM_LIST_BEG},
    {"BTL_AI_CMD_BALANCE_TYPE_PARAM"_h, &ReadBattleAI_BTL_AI_CMD_BALANCE_TYPE_PARAM},
    {"BTL_POINT_MOVE_DATA_LIST_BEG"_h, &ReadBattleAI_BTL_POINT_MOVE_DATA_LIST_BEG},
    {"BTL_POINT_MOVE_DATA"_h, &ReadBattleAI_BTL_POINT_MOVE_DATA},
    {"BTL_POINT_MOVE_DATA_SET_LIST_BEG"_h, &ReadBattleAI_BTL_POINT_MOVE_DATA_SET_LIST_BEG},
    {"BTL_POINT_MOVE_DATA_SET"_h, &ReadBattleAI_BTL_POINT_MOVE_DATA_SET},
    {"BTL_POINT_MOVE_DATA_SET_LIST_END"_h, &ReadBattleAI_BTL_POINT_MOVE_DATA_SET_LIST_END},
    {0, nullptr},
}));
// constinit fixes only how the table starts out; it does not make it const. The object stays
// writable, which is what allows the getter below to return a non-const reference.
constinit varo::TagDispatchTable g_battleAITable = varo::MakeSortedTagTable(g_battleAIRows);
// Names follow the order in which the rows are written, starting with the CMDID_NUM tag. The rows
// go through SortTagRows and may end up in another order, so position i here must not be taken to
// describe row i of the array.
const char* const kBattleAITagNames[] = {
    "BTL_AI_CMD_SET_DATA_CMDID_NUM",
    "BTL_AI_COND_DATA_LIST_BEG",
    "BTL_AI_COND_DATA",
    "BTL_AI_CMD_INFO_LIST_BEG",
    "BTL_AI_CMD_INFO",
    "BTL_AI_CMD_INFO_DATA_LIST_BEG",
    "BTL_AI_CMD_INFO_DATA",
    "BTL_AI_CMD_INFO_DATA_SET_NUM",
    "BTL_AI_CMD_INFO_DATA_RATE_LIST_BEG",
    "BTL_AI_CMD_INFO_DATA_RATE",
    "BTL_AI_CMD_INFO_DATA_RATE_LIST_END",
    "BTL_AI_CMD_SET_DATA_LIST_BEG",
    "BTL_AI_CMD_SET_DATA",
    "BTL_AI_CMD_SET_DATA_CMDID",
    "BTL_AI_MOVE_INFO_LIST_BEG",
    "BTL_AI_MOVE_INFO",
    "BTL_AI_MOVE_INFO_DATA_LIST_BEG",
    "BTL_AI_MOVE_INFO_DATA",
    "BTL_AI_MOVE_INFO_DATA_SET_NUM",
    "BTL_AI_MOVE_INFO_DATA_RATE_LIST_BEG",
    "BTL_AI_MOVE_INFO_DATA_RATE",
    "BTL_AI_MOVE_INFO_DATA_RATE_LIST_END",
    "BTL_AI_MOVE_DEF_DATA_LIST_BEG",
    "BTL_AI_MOVE_DEF_DATA",
    "BTL_PHASE_DATA_LIST_BEG",
    "BTL_PHASE_DATA",
    "BTL_PHASE_DATA_SET_LIST_BEG",
    "BTL_PHASE_DATA_SET",
    "BTL_PHASE_DATA_SET_LIST_END",
    "BTL_AI_CMD_BALANCE_TYPE_PARAM_LIST_BEG",
    "BTL_AI_CMD_BALANCE_TYPE_PARAM",
    "BTL_POINT_MOVE_DATA_LIST_BEG",
    "BTL_POINT_MOVE_DATA",
    "BTL_POINT_MOVE_DATA_SET_LIST_BEG",
    "BTL_POINT_MOVE_DATA_SET",
    "BTL_POINT_MOVE_DATA_SET_LIST_END",
};
// 36 names + 1 closing row = 37 rows. Adding only a name gives 38 against 37 and adding only a row
// gives 37 against 38; both fail here at compile time rather than leaving the catalogue out of
// step with the table.
static_assert(std::size(kBattleAITagNames) + 1 == std::size(g_battleAIRows));
// The count is taken from the list itself, so it follows when tags are added. The explicit cast
// narrows from size_t without a diagnostic: 36 fits easily, but a list of more than 65535 names
// would wrap around silently.
varo::TagCatalogueEntry g_battleAICatalogue{"vesk::GDSBattleAI", &g_battleAITable, kBattleAITagNames,
                                            static_cast<uint16_t>(std::size(kBattleAITagNames))};
// Registration is done per table; there is no shared list in this file to extend. A new config
// class needs its own entry and registrar beside its table.
const varo::TagCatalogueRegistrar kBattleAIRegistrar(g_battleAICatalogue);

}  // namespace

// Returns the same object whose address the catalogue entry holds, so a change made through this
// reference is also seen by whoever reaches the table through the catalogue.
varo::TagDispatchTable& GetBattleAITagTable() {
    return g_battleAITable;
}

// ---- vesk::GDSBattleAiExpansion ----
// Readers with the table (battle_ai_modes.cpp).

int32_t ReadBattleAiExpansion_AI_MODE_DATA_LIST_BEG(varo::CParamCursor& cursor);
// These declarations stand outside the unnamed namespaces on purpose. Inside one they would name
// new functions local to this file, and the row addresses would no longer link to the bodies
// defined elsewhere.
int32_t ReadBattleAiExpansion_AI_MODE_DATA(varo::CParamCursor& cursor);
int32_t ReadBattleAiExpansion_AI_MODE_DATA_REF_CMD_TYPE(varo::CParamCursor& cursor);
int32_t ReadBattleAiExpansion_AI_MODE_DATA_REF_AI_TYPE(varo::CParamCursor& cursor);
// The parameter type is part of what the linker matches, so a reader whose parameter changes must
// be changed here too. A differing return type is also an error, but one the compiler is not
// obliged to report, since it sees only this declaration here.
int32_t ReadBattleAiExpansion_AI_MODE_CMD_TYPE_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleAiExpansion_AI_MODE_CMD_TYPE(varo::CParamCursor& cursor);
int32_t ReadBattleAiExpansion_AI_MODE_AI_TYPE_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleAiExpansion_AI_MODE_AI_TYPE(varo::CParamCursor& cursor);
int32_t ReadBattleAiExpansion_AI_COND_LIST_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleAiExpansion_AI_COND_LIST_DATA(varo::CParamCursor& cursor);
int32_t ReadBattleAiExpansion_AI_COND_LIST_DATA_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleAiExpansion_AI_COND_LIST_DATA_INFO(varo::CParamCursor& cursor);

namespace {

// None of the five lists here binds a LIST_END tag: the twelve rows are five LIST_BEG tags, their
// five entry tags and the two REF tags of AI_MODE_DATA. The table itself thus gives no signal for
// the end of a list.
constinit std::array g_battleAiExpansionRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"AI_MODE_DATA_LIST_BEG"_h, &ReadBattleAiExpansion_AI_MODE_DATA_LIST_BEG},
    {"AI_MODE_DATA"_h, &ReadBattleAiExpansion_AI_MODE_DATA},
    {"AI_MODE_DATA_REF_CMD_TYPE"_h, &ReadBattleAiExpansion_AI_MODE_DATA_REF_CMD_TYPE},
    {"AI_MODE_DATA_REF_AI_TYPE"_h, &ReadBattleAiExpansion_AI_MODE_DATA_REF_AI_TYPE},
    {"AI_MODE_CMD_TYPE_LIST_BEG"_h, &ReadBattleAiExpansion_AI_MODE_CMD_TYPE_LIST_BEG},
    {"AI_MODE_CMD_TYPE"_h, &ReadBattleAiExpansion_AI_MODE_CMD_TYPE},
    {"AI_MODE_AI_TYPE_LIST_BEG"_h, &ReadBattleAiExpansion_AI_MODE_AI_TYPE_LIST_BEG},
    {"AI_MODE_AI_TYPE"_h, &ReadBattleAiExpansion_AI_MODE_AI_TYPE},
    {"AI_COND_LIST_DATA_LIST_BEG"_h, &ReadBattleAiExpansion_AI_COND_LIST_DATA_LIST_BEG},
    {"AI_COND_LIST_DATA"_h, &ReadBattleAiExpansion_AI_COND_LIST_DATA},
    {"AI_COND_LIST_DATA_INFO_LIST_BEG"_h, &ReadBattleAiExpansion_AI_COND_LIST_DATA_INFO_LIST_BEG},
    {"AI_COND_LIST_DATA_INFO"_h, &ReadBattleAiExpansion_AI_COND_LIST_DATA_INFO},
    {0, nullptr},
}));
// No row count is written by hand. The array's type carries its length, 13 here with the closing
// row, so the table follows when rows are added or removed.
constinit varo::TagDispatchTable g_battleAiExpansionTable = varo::MakeSortedTagTable(g_battleAiExpansionRows);
// The names are laid out two to a line, each list opener beside its entry tag, with the two REF
// tags sharing a line. The layout has no effect; the array is a flat list of twelve.
const char* const kBattleAiExpansionTagNames[] = {
    "AI_MODE_DATA_LIST_BEG",           "AI_MODE_DATA",
    "AI_MODE_DATA_REF_CMD_TYPE",       "AI_MODE_DATA_REF_AI_TYPE",
    "AI_MODE_CMD_TYPE_LIST_BEG",       "AI_MODE_CMD_TYPE",
    "AI_MODE_AI_TYPE_LIST_BEG",        "AI_MODE_AI_TYPE",
    "AI_COND_LIST_DATA_LIST_BEG",      "AI_COND_LIST_DATA",
    "AI_COND_LIST_DATA_INFO_LIST_BEG", "AI_COND_LIST_DATA_INFO",
};
// 12 names + 1 = 13 rows.
static_assert(std::size(kBattleAiExpansionTagNames) + 1 == std::size(g_battleAiExpansionRows));
// The class name is a plain string that the compiler does not tie to any type. Renaming the class
// will not raise an error here, so the string has to be changed by hand along with it.
varo::TagCatalogueEntry g_battleAiExpansionCatalogue{
    "vesk::GDSBattleAiExpansion", &g_battleAiExpansionTable, kBattleAiExpansionTagNames,
    static_cast<uint16_t>(std::size(kBattleAiExpansionTagNames))};
// The registrar's constructor receives the entry by name, not by copyable parts typed out again,
// so table, names and count can only be changed in one place, the entry above.
const varo::TagCatalogueRegistrar kBattleAiExpansionRegistrar(g_battleAiExpansionCatalogue);

}  // namespace

// The getter sits outside the unnamed namespace because it is the outside world's way to the
// table; the table, rows and names all have internal linkage and cannot be named from another
// source file.
varo::TagDispatchTable& GetBattleAiExpansionTagTable() {
    return g_battleAiExpansionTable;
}

// ---- vesk::GDSBattleTrigger ----
// Readers with the table (battle_trigger.cpp).

int32_t ReadBattleTrigger_TRIGGER_CHECK_LIST_BEG(varo::CParamCursor& cursor);
// Only the addresses of these functions are taken here. None is called in this file, so what a tag
// does is decided by the reader's own body and not by its row.
int32_t ReadBattleTrigger_TRIGGER_CHECK(varo::CParamCursor& cursor);
int32_t ReadBattleTrigger_TRIGGER_CHECK_LIST_END(varo::CParamCursor& cursor);
int32_t ReadBattleTrigger_TRIGGER_CALL_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleTrigger_TRIGGER_CALL(varo::CParamCursor& cursor);
int32_t ReadBattleTrigger_TRIGGER_CALL_LIST_END(varo::CParamCursor& cursor);
int32_t ReadBattleTrigger_TRIGGER_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleTrigger_TRIGGER_DATA(varo::CParamCursor& cursor);
int32_t ReadBattleTrigger_TRIGGER_DATA_LIST_END(varo::CParamCursor& cursor);
// The two REF readers take the same cursor as the others and nothing more. Which TRIGGER_DATA a
// reference belongs to is not passed as an argument, so a reader has to learn it from the cursor
// or from state kept elsewhere.
int32_t ReadBattleTrigger_TRIGGER_DATA_REF_CHECK(varo::CParamCursor& cursor);
int32_t ReadBattleTrigger_TRIGGER_DATA_REF_CALL(varo::CParamCursor& cursor);

namespace {

// Three lists with LIST_BEG, entry and LIST_END give nine rows, and the two REF tags of
// TRIGGER_DATA make eleven. The REF tags have no list markers of their own.
constinit std::array g_battleTriggerRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"TRIGGER_CHECK_LIST_BEG"_h, &ReadBattleTrigger_TRIGGER_CHECK_LIST_BEG},
    {"TRIGGER_CHECK"_h, &ReadBattleTrigger_TRIGGER_CHECK},
    {"TRIGGER_CHECK_LIST_END"_h, &ReadBattleTrigger_TRIGGER_CHECK_LIST_END},
    {"TRIGGER_CALL_LIST_BEG"_h, &ReadBattleTrigger_TRIGGER_CALL_LIST_BEG},
    {"TRIGGER_CALL"_h, &ReadBattleTrigger_TRIGGER_CALL},
    {"TRIGGER_CALL_LIST_END"_h, &ReadBattleTrigger_TRIGGER_CALL_LIST_END},
    {"TRIGGER_DATA_LIST_BEG"_h, &ReadBattleTrigger_TRIGGER_DATA_LIST_BEG},
    {"TRIGGER_DATA"_h, &ReadBattleTrigger_TRIGGER_DATA},
    {"TRIGGER_DATA_LIST_END"_h, &ReadBattleTrigger_TRIGGER_DATA_LIST_END},
    {"TRIGGER_DATA_REF_CHECK"_h, &ReadBattleTrigger_TRIGGER_DATA_REF_CHECK},
    {"TRIGGER_DATA_REF_CALL"_h, &ReadBattleTrigger_TRIGGER_DATA_REF_CALL},
    {0, nullptr},
}));
// The rows must be defined above this line, since the table is built from that array by name. Both
// have static storage, so the array lasts as long as the table does.
constinit varo::TagDispatchTable g_battleTriggerTable = varo::MakeSortedTagTable(g_battleTriggerRows);
// Four names to a line, so the lines do not match the groups of three that the lists form in the
// rows. When adding a tag, compare against the rows one by one and not line by line.
const char* const kBattleTriggerTagNames[] = {
    "TRIGGER_CHECK_LIST_BEG", "TRIGGER_CHECK",          "TRIGGER_CHECK_LIST_END", "TRIGGER_CALL_LIST_BEG",
    "TRIGGER_CALL",           "TRIGGER_CALL_LIST_END",  "TRIGGER_DATA_LIST_BEG",  "TRIGGER_DATA",
    "TRIGGER_DATA_LIST_END",  "TRIGGER_DATA_REF_CHECK", "TRIGGER_DATA_REF_CALL",
};
// 11 names + 1 = 12 rows.
static_assert(std::size(kBattleTriggerTagNames) + 1 == std::size(g_battleTriggerRows));
// This entry is not marked constinit, unlike the table it points to, so the code promises less for
// it: the table is ready before any start-up code, while the entry may be set up during start-up.
varo::TagCatalogueEntry g_battleTriggerCatalogue{"vesk::GDSBattleTrigger", &g_battleTriggerTable,
                                                 kBattleTriggerTagNames,
                                                 static_cast<uint16_t>(std::size(kBattleTriggerTagNames))};
// Code that runs during the start-up of other source files should not count on this registration
// having happened, as the order of run-time initialisation between source files is not fixed. The
// getter below has no such limit.
const varo::TagCatalogueRegistrar kBattleTriggerRegistrar(g_battleTriggerCatalogue);

}  // namespace

// The reference is non-const, so callers share one writable table and none of them holds a private
// copy.
varo::TagDispatchTable& GetBattleTriggerTagTable() {
    return g_battleTriggerTable;
}

// ---- vesk::GDSBehaviorTriggerConfig ----

// Readers with the table (behavior_trigger_config.cpp).

namespace {

// Four nested levels, each with LIST_BEG, entry and LIST_END, give twelve rows. Each longer tag
// begins with the text of the level above it, but a row holds one hash per tag, so the table knows
// nothing of the nesting; keeping the levels apart is left to the readers. The readers'
// declarations come from an included header, not from this file.
constinit std::array g_behaviorTriggerConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"BEHAVIOR_AI_INFO_LIST_BEG"_h, &ReadBehaviorTriggerConfig_BEHAVIOR_AI_INFO_LIST_BEG},
    {"BEHAVIOR_AI_INFO"_h, &ReadBehaviorTriggerConfig_BEHAVIOR_AI_INFO},
    {"BEHAVIOR_AI_INFO_LIST_END"_h, &ReadBehaviorTriggerConfig_BEHAVIOR_AI_INFO_LIST_END},
    {"BEHAVIOR_AI_INFO_TARGET_LIST_BEG"_h, &ReadBehaviorTriggerConfig_BEHAVIOR_AI_INFO_TARGET_LIST_BEG},
    {"BEHAVIOR_AI_INFO_TARGET"_h, &ReadBehaviorTriggerConfig_BEHAVIOR_AI_INFO_TARGET},
    {"BEHAVIOR_AI_INFO_TARGET_LIST_END"_h, &ReadBehaviorTriggerConfig_BEHAVIOR_AI_INFO_TARGET_LIST_END},
    {"BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_LIST_BEG"_h,
     &ReadBehaviorTriggerConfig_BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_LIST_BEG},
    {"BEHAVIOR_AI_INFO_TARGET_EXE_TYPE"_h, &ReadBehaviorTriggerConfig_BEHAVIOR_AI_INFO_TARGET_EXE_TYPE},
    {"BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_LIST_END"_h,
     &ReadBehaviorTriggerConfig_BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_LIST_END},
    {"BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_EVENT_LIST_BEG"_h,
     &ReadBehaviorTriggerConfig_BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_EVENT_LIST_BEG},
    {"BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_EVENT"_h,
     &ReadBehaviorTriggerConfig_BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_EVENT},
    {"BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_EVENT_LIST_END"_h,
     &ReadBehaviorTriggerConfig_BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_EVENT_LIST_END},
    {0, nullptr},
}));
// Defining the table as constinit also acts as a check: if any tag hash or the sort could not be
// worked out at compile time, the build would fail instead of falling back to start-up code.
constinit varo::TagDispatchTable g_behaviorTriggerConfigTable =
    varo::MakeSortedTagTable(g_behaviorTriggerConfigRows);
// Several of these names differ only in their last words, such as TARGET_EXE_TYPE and
// TARGET_EXE_TYPE_EVENT. A copy left with the wrong ending would still satisfy the count below.
const char* const kBehaviorTriggerConfigTagNames[] = {
    "BEHAVIOR_AI_INFO_LIST_BEG",
    "BEHAVIOR_AI_INFO",
    "BEHAVIOR_AI_INFO_LIST_END",
    "BEHAVIOR_AI_INFO_TARGET_LIST_BEG",
    "BEHAVIOR_AI_INFO_TARGET",
    "BEHAVIOR_AI_INFO_TARGET_LIST_END",
    "BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_LIST_BEG",
    "BEHAVIOR_AI_INFO_TARGET_EXE_TYPE",
    "BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_LIST_END",
    "BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_EVENT_LIST_BEG",
    "BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_EVENT",
    "BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_EVENT_LIST_END",
};
// 12 names + 1 = 13 rows. A tag removed from both lists passes too, so this check does not guard
// against dropping a tag altogether.
static_assert(std::size(kBehaviorTriggerConfigTagNames) + 1 == std::size(g_behaviorTriggerConfigRows));
// The name array is passed as a pointer and loses its length on the way, so the count has to be
// given beside it.
varo::TagCatalogueEntry g_behaviorTriggerConfigCatalogue{
    "vesk::GDSBehaviorTriggerConfig", &g_behaviorTriggerConfigTable, kBehaviorTriggerConfigTagNames,
    static_cast<uint16_t>(std::size(kBehaviorTriggerConfigTagNames))};
const varo::TagCatalogueRegistrar kBehaviorTriggerConfigRegistrar(g_behaviorTriggerConfigCatalogue);

}  // namespace

// There is no failing case to handle: the table is a static object, so a reference to it can be
// returned at once and stays valid until the program ends.
varo::TagDispatchTable& GetBehaviorTriggerConfigTagTable() {
    return g_behaviorTriggerConfigTable;
}

// ---- vesk::GDSEncountConfig ----
// Readers with the table (encount_config.cpp).

int32_t ReadEncountConfig_ENCOUNT_CONFIG(varo::CParamCursor& cursor);
int32_t ReadEncountConfig_ENCOUNT_CONFIG_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEncountConfig_ENCOUNT_CONFIG_INFO(varo::CParamCursor& cursor);
int32_t ReadEncountConfig_ENCOUNT_CONFIG_INFO_LIST_END(varo::CParamCursor& cursor);
// The only PARAM reader declared. The rows for PARAM2, PARAM3 and PARAM4 use this same function,
// so a change to it affects all four tags.
int32_t ReadEncountConfig_ENCOUNT_CONFIG_INFO_PARAM1(varo::CParamCursor& cursor);

namespace {

// Eight tags lead to five readers, because PARAM1 to PARAM4 share one. For example, the rows for
// PARAM1 and PARAM3 differ only in their hash; no slot number is stored in the row or passed as an
// argument, so the reader cannot tell the slot from how it was bound. Each tag still needs a row
// of its own, as a row holds one hash.
constinit std::array g_encountConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"ENCOUNT_CONFIG"_h, &ReadEncountConfig_ENCOUNT_CONFIG},
    {"ENCOUNT_CONFIG_INFO_LIST_BEG"_h, &ReadEncountConfig_ENCOUNT_CONFIG_INFO_LIST_BEG},
    {"ENCOUNT_CONFIG_INFO"_h, &ReadEncountConfig_ENCOUNT_CONFIG_INFO},
    {"ENCOUNT_CONFIG_INFO_LIST_END"_h, &ReadEncountConfig_ENCOUNT_CONFIG_INFO_LIST_END},
    {"ENCOUNT_CONFIG_INFO_PARAM1"_h, &ReadEncountConfig_ENCOUNT_CONFIG_INFO_PARAM1},
    {"ENCOUNT_CONFIG_INFO_PARAM2"_h, &ReadEncountConfig_ENCOUNT_CONFIG_INFO_PARAM1},
    {"ENCOUNT_CONFIG_INFO_PARAM3"_h, &ReadEncountConfig_ENCOUNT_CONFIG_INFO_PARAM1},
    {"ENCOUNT_CONFIG_INFO_PARAM4"_h, &ReadEncountConfig_ENCOUNT_CONFIG_INFO_PARAM1},
    {0, nullptr},
}));
constinit varo::TagDispatchTable g_encountConfigTable = varo::MakeSortedTagTable(g_encountConfigRows);
// Names are listed per tag and not per reader, so the four PARAM spellings all appear although one
// function serves them.
const char* const kEncountConfigTagNames[] = {
    "ENCOUNT_CONFIG",
    "ENCOUNT_CONFIG_INFO_LIST_BEG",
    "ENCOUNT_CONFIG_INFO",
    "ENCOUNT_CONFIG_INFO_LIST_END",
    "ENCOUNT_CONFIG_INFO_PARAM1",
    "ENCOUNT_CONFIG_INFO_PARAM2",
    "ENCOUNT_CONFIG_INFO_PARAM3",
    "ENCOUNT_CONFIG_INFO_PARAM4",
};
// 8 names + 1 = 9 rows. Distinct readers do not enter into it; counting the five of them would
// give the wrong figure.
static_assert(std::size(kEncountConfigTagNames) + 1 == std::size(g_encountConfigRows));
// The entry carries no readers of its own. It reaches them through the table pointer, while the
// names are held apart from the table and joined to it only here.
varo::TagCatalogueEntry g_encountConfigCatalogue{"vesk::GDSEncountConfig", &g_encountConfigTable,
                                                 kEncountConfigTagNames,
                                                 static_cast<uint16_t>(std::size(kEncountConfigTagNames))};
const varo::TagCatalogueRegistrar kEncountConfigRegistrar(g_encountConfigCatalogue);

}  // namespace

// Going through a function keeps the variable itself private to this file, so its name and the way
// it is built can change without touching callers.
varo::TagDispatchTable& GetEncountConfigTagTable() {
    return g_encountConfigTable;
}

// ---- vesk::GDSEncountEnemyConfig ----
// Readers with the table (symbol_encount_config.cpp).

int32_t ReadEncountEnemyConfig_ENCOUNT_ENEMY_INFO_LIST_BEG(varo::CParamCursor& cursor);
// The readers of this class fall into four groups of three: ENEMY, DETECT, SPEED and CHASE. Each
// group has its own functions, so a change to one list's reader does not reach the others through
// a shared binding.
int32_t ReadEncountEnemyConfig_ENCOUNT_ENEMY_INFO(varo::CParamCursor& cursor);
int32_t ReadEncountEnemyConfig_ENCOUNT_ENEMY_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEncountEnemyConfig_DETECT_TYPE_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEncountEnemyConfig_DETECT_TYPE_INFO(varo::CParamCursor& cursor);
int32_t ReadEncountEnemyConfig_DETECT_TYPE_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEncountEnemyConfig_SPEED_TYPE_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEncountEnemyConfig_SPEED_TYPE_INFO(varo::CParamCursor& cursor);
int32_t ReadEncountEnemyConfig_SPEED_TYPE_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEncountEnemyConfig_CHASE_TYPE_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEncountEnemyConfig_CHASE_TYPE_INFO(varo::CParamCursor& cursor);
int32_t ReadEncountEnemyConfig_CHASE_TYPE_INFO_LIST_END(varo::CParamCursor& cursor);

namespace {

// All four lists bind both their start and their end, which gives 4 x 3 = 12 rows. The order
// written here is for reading only and is passed through SortTagRows, so it says nothing about the
// order in which tags must appear in the data.
constinit std::array g_encountEnemyConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"ENCOUNT_ENEMY_INFO_LIST_BEG"_h, &ReadEncountEnemyConfig_ENCOUNT_ENEMY_INFO_LIST_BEG},
    {"ENCOUNT_ENEMY_INFO"_h, &ReadEncountEnemyConfig_ENCOUNT_ENEMY_INFO},
    {"ENCOUNT_ENEMY_INFO_LIST_END"_h, &ReadEncountEnemyConfig_ENCOUNT_ENEMY_INFO_LIST_END},
    {"DETECT_TYPE_INFO_LIST_BEG"_h, &ReadEncountEnemyConfig_DETECT_TYPE_INFO_LIST_BEG},
    {"DETECT_TYPE_INFO"_h, &ReadEncountEnemyConfig_DETECT_TYPE_INFO},
    {"DETECT_TYPE_INFO_LIST_END"_h, &ReadEncountEnemyConfig_DETECT_TYPE_INFO_LIST_END},
    {"SPEED_TYPE_INFO_LIST_BEG"_h, &ReadEncountEnemyConfig_SPEED_TYPE_INFO_LIST_BEG},
    {"SPEED_TYPE_INFO"_h, &ReadEncountEnemyConfig_SPEED_TYPE_INFO},
    {"SPEED_TYPE_INFO_LIST_END"_h, &ReadEncountEnemyConfig_SPEED_TYPE_INFO_LIST_END},
    {"CHASE_TYPE_INFO_LIST_BEG"_h, &ReadEncountEnemyConfig_CHASE_TYPE_INFO_LIST_BEG},
    {"CHASE_TYPE_INFO"_h, &ReadEncountEnemyConfig_CHASE_TYPE_INFO},
    {"CHASE_TYPE_INFO_LIST_END"_h, &ReadEncountEnemyConfig_CHASE_TYPE_INFO_LIST_END},
    {0, nullptr},
}));
// Unlike the shorter tables, the definition is split over two lines only for its length; it is
// built in the same way from the 13 rows above.
constinit varo::TagDispatchTable g_encountEnemyConfigTable =
    varo::MakeSortedTagTable(g_encountEnemyConfigRows);
// One list to a line in the same order as the rows, which makes a missing marker easy to spot by
// eye.
const char* const kEncountEnemyConfigTagNames[] = {
    "ENCOUNT_ENEMY_INFO_LIST_BEG", "ENCOUNT_ENEMY_INFO", "ENCOUNT_ENEMY_INFO_LIST_END",
    "DETECT_TYPE_INFO_LIST_BEG",   "DETECT_TYPE_INFO",   "DETECT_TYPE_INFO_LIST_END",
    "SPEED_TYPE_INFO_LIST_BEG",    "SPEED_TYPE_INFO",    "SPEED_TYPE_INFO_LIST_END",
    "CHASE_TYPE_INFO_LIST_BEG",    "CHASE_TYPE_INFO",    "CHASE_TYPE_INFO_LIST_END",
};
// 12 names + 1 = 13 rows.
static_assert(std::size(kEncountEnemyConfigTagNames) + 1 == std::size(g_encountEnemyConfigRows));
varo::TagCatalogueEntry g_encountEnemyConfigCatalogue{
    "vesk::GDSEncountEnemyConfig", &g_encountEnemyConfigTable, kEncountEnemyConfigTagNames,
    static_cast<uint16_t>(std::size(kEncountEnemyConfigTagNames))};
const varo::TagCatalogueRegistrar kEncountEnemyConfigRegistrar(g_encountEnemyConfigCatalogue);

}  // namespace

// Takes no lock and changes nothing, so calling it repeatedly gives the same reference each time.
varo::TagDispatchTable& GetEncountEnemyConfigTagTable() {
    return g_encountEnemyConfigTable;
}

// ---- vesk::GDSEncountPlacementConfig ----
// Readers with the table (encount_config.cpp).

int32_t ReadEncountPlacementConfig_ENCOUNT_PLACEMENT_INFO_LIST_BEG(varo::CParamCursor& cursor);
// INFO and CFG are two separate lists with separate readers; the tags look alike, so check the
// middle word when editing either group.
int32_t ReadEncountPlacementConfig_ENCOUNT_PLACEMENT_INFO(varo::CParamCursor& cursor);
int32_t ReadEncountPlacementConfig_ENCOUNT_PLACEMENT_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEncountPlacementConfig_ENCOUNT_PLACEMENT_CFG_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEncountPlacementConfig_ENCOUNT_PLACEMENT_CFG(varo::CParamCursor& cursor);
int32_t ReadEncountPlacementConfig_ENCOUNT_PLACEMENT_CFG_LIST_END(varo::CParamCursor& cursor);
// The one reader here without a list around it. Its tag begins with that of a CFG entry, and it is
// bound apart from the CFG reader, so handling of the reference can be changed without touching
// the entry itself.
int32_t ReadEncountPlacementConfig_ENCOUNT_PLACEMENT_CFG_REF_INFO(varo::CParamCursor& cursor);

namespace {

// Two full lists of three tags and one REF tag give seven rows. The address in each row is typed
// separately from its tag, and all readers have the same type, so pairing a CFG tag with an INFO
// reader would compile without complaint.
constinit std::array g_encountPlacementConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"ENCOUNT_PLACEMENT_INFO_LIST_BEG"_h, &ReadEncountPlacementConfig_ENCOUNT_PLACEMENT_INFO_LIST_BEG},
    {"ENCOUNT_PLACEMENT_INFO"_h, &ReadEncountPlacementConfig_ENCOUNT_PLACEMENT_INFO},
    {"ENCOUNT_PLACEMENT_INFO_LIST_END"_h, &ReadEncountPlacementConfig_ENCOUNT_PLACEMENT_INFO_LIST_END},
    {"ENCOUNT_PLACEMENT_CFG_LIST_BEG"_h, &ReadEncountPlacementConfig_ENCOUNT_PLACEMENT_CFG_LIST_BEG},
    {"ENCOUNT_PLACEMENT_CFG"_h, &ReadEncountPlacementConfig_ENCOUNT_PLACEMENT_CFG},
    {"ENCOUNT_PLACEMENT_CFG_LIST_END"_h, &ReadEncountPlacementConfig_ENCOUNT_PLACEMENT_CFG_LIST_END},
    {"ENCOUNT_PLACEMENT_CFG_REF_INFO"_h, &ReadEncountPlacementConfig_ENCOUNT_PLACEMENT_CFG_REF_INFO},
    {0, nullptr},
}));
constinit varo::TagDispatchTable g_encountPlacementConfigTable =
    varo::MakeSortedTagTable(g_encountPlacementConfigRows);
const char* const kEncountPlacementConfigTagNames[] = {
    "ENCOUNT_PLACEMENT_INFO_LIST_BEG", "ENCOUNT_PLACEMENT_INFO", "ENCOUNT_PLACEMENT_INFO_LIST_END",
    "ENCOUNT_PLACEMENT_CFG_LIST_BEG",  "ENCOUNT_PLACEMENT_CFG",  "ENCOUNT_PLACEMENT_CFG_LIST_END",
    "ENCOUNT_PLACEMENT_CFG_REF_INFO",
};
// 7 names + 1 = 8 rows.
static_assert(std::size(kEncountPlacementConfigTagNames) + 1 == std::size(g_encountPlacementConfigRows));
// Aggregating the addresses here is what lets the catalogue handle this class without knowing its
// rows or readers by name.
varo::TagCatalogueEntry g_encountPlacementConfigCatalogue{
    "vesk::GDSEncountPlacementConfig", &g_encountPlacementConfigTable, kEncountPlacementConfigTagNames,
    static_cast<uint16_t>(std::size(kEncountPlacementConfigTagNames))};
const varo::TagCatalogueRegistrar kEncountPlacementConfigRegistrar(g_encountPlacementConfigCatalogue);

}  // namespace

// The table returned was ordered at compile time, so the first caller bears no sorting cost here.
varo::TagDispatchTable& GetEncountPlacementConfigTagTable() {
    return g_encountPlacementConfigTable;
}

// ---- vesk::GDSEnemyPlacementConfig ----
// Readers with the table (encount_config.cpp).

int32_t ReadEnemyPlacementConfig_ENEMY_PLACEMENT_BASE_CONFIG_LIST_BEG(varo::CParamCursor& cursor);
// BASE_CONFIG and CONFIG are distinct lists with distinct readers, although their tags differ by a
// single word.
int32_t ReadEnemyPlacementConfig_ENEMY_PLACEMENT_BASE_CONFIG(varo::CParamCursor& cursor);
int32_t ReadEnemyPlacementConfig_ENEMY_PLACEMENT_BASE_CONFIG_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEnemyPlacementConfig_ENEMY_PLACEMENT_CONFIG_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEnemyPlacementConfig_ENEMY_PLACEMENT_CONFIG(varo::CParamCursor& cursor);
int32_t ReadEnemyPlacementConfig_ENEMY_PLACEMENT_CONFIG_LIST_END(varo::CParamCursor& cursor);
// PARAM is a list of its own with start and end readers. This differs from the ENCOUNT_CONFIG tags
// above, where the parameters are numbered tags that share one reader.
int32_t ReadEnemyPlacementConfig_ENEMY_PLACEMENT_CONFIG_PARAM_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEnemyPlacementConfig_ENEMY_PLACEMENT_CONFIG_PARAM(varo::CParamCursor& cursor);
int32_t ReadEnemyPlacementConfig_ENEMY_PLACEMENT_CONFIG_PARAM_LIST_END(varo::CParamCursor& cursor);

namespace {

// Three lists of three tags give nine rows. The closing row uses hash 0 and a null reader, so any
// code that walks the array must test for it before calling through the pointer.
constinit std::array g_enemyPlacementConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"ENEMY_PLACEMENT_BASE_CONFIG_LIST_BEG"_h,
     &ReadEnemyPlacementConfig_ENEMY_PLACEMENT_BASE_CONFIG_LIST_BEG},
    {"ENEMY_PLACEMENT_BASE_CONFIG"_h, &ReadEnemyPlacementConfig_ENEMY_PLACEMENT_BASE_CONFIG},
    {"ENEMY_PLACEMENT_BASE_CONFIG_LIST_END"_h,
     &ReadEnemyPlacementConfig_ENEMY_PLACEMENT_BASE_CONFIG_LIST_END},
    {"ENEMY_PLACEMENT_CONFIG_LIST_BEG"_h, &ReadEnemyPlacementConfig_ENEMY_PLACEMENT_CONFIG_LIST_BEG},
    {"ENEMY_PLACEMENT_CONFIG"_h, &ReadEnemyPlacementConfig_ENEMY_PLACEMENT_CONFIG},
    {"ENEMY_PLACEMENT_CONFIG_LIST_END"_h, &ReadEnemyPlacementConfig_ENEMY_PLACEMENT_CONFIG_LIST_END},
    {"ENEMY_PLACEMENT_CONFIG_PARAM_LIST_BEG"_h,
     &ReadEnemyPlacementConfig_ENEMY_PLACEMENT_CONFIG_PARAM_LIST_BEG},
    {"ENEMY_PLACEMENT_CONFIG_PARAM"_h, &ReadEnemyPlacementConfig_ENEMY_PLACEMENT_CONFIG_PARAM},
    {"ENEMY_PLACEMENT_CONFIG_PARAM_LIST_END"_h,
     &ReadEnemyPlacementConfig_ENEMY_PLACEMENT_CONFIG_PARAM_LIST_END},
    {0, nullptr},
}));
constinit varo::TagDispatchTable g_enemyPlacementConfigTable =
    varo::MakeSortedTagTable(g_enemyPlacementConfigRows);
// The same nine spellings as in the rows, but nothing derives one from the other: a tag that is
// renamed must be edited in both places, since the hash comes from the row's literal and the text
// from this one.
const char* const kEnemyPlacementConfigTagNames[] = {
    "ENEMY_PLACEMENT_BASE_CONFIG_LIST_BEG",
    "ENEMY_PLACEMENT_BASE_CONFIG",
    "ENEMY_PLACEMENT_BASE_CONFIG_LIST_END",
    "ENEMY_PLACEMENT_CONFIG_LIST_BEG",
    "ENEMY_PLACEMENT_CONFIG",
    "ENEMY_PLACEMENT_CONFIG_LIST_END",
    "ENEMY_PLACEMENT_CONFIG_PARAM_LIST_BEG",
    "ENEMY_PLACEMENT_CONFIG_PARAM",
    "ENEMY_PLACEMENT_CONFIG_PARAM_LIST_END",
};
// 9 names + 1 = 10 rows. Renaming a tag in only one of the two places leaves both counts alone and
// is not caught here.
static_assert(std::size(kEnemyPlacementConfigTagNames) + 1 == std::size(g_enemyPlacementConfigRows));
// The count passed on is 9, one less than the array of rows, so it must not be used as the length
// of that array.
varo::TagCatalogueEntry g_enemyPlacementConfigCatalogue{
    "vesk::GDSEnemyPlacementConfig", &g_enemyPlacementConfigTable, kEnemyPlacementConfigTagNames,
    static_cast<uint16_t>(std::size(kEnemyPlacementConfigTagNames))};
const varo::TagCatalogueRegistrar kEnemyPlacementConfigRegistrar(g_enemyPlacementConfigCatalogue);

}  // namespace

// Callers must not keep the table by value if they want to see later changes; the reference is the
// shared object.
varo::TagDispatchTable& GetEnemyPlacementConfigTagTable() {
    return g_enemyPlacementConfigTable;
}

// ---- vesk::GDSGurdianBattleConfig ----


namespace {

// The smallest table here, one list with its start, entry and end. The tag is hashed exactly as
// spelled, GURDIAN included, so respelling it would change the hash and the row would stop
// matching data that uses the present spelling.
constinit std::array g_gurdianBattleConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"GURDIAN_BTL_INFO_LIST_BEG"_h, &ReadGurdianBattleConfig_GURDIAN_BTL_INFO_LIST_BEG},
    {"GURDIAN_BTL_INFO"_h, &ReadGurdianBattleConfig_GURDIAN_BTL_INFO},
    {"GURDIAN_BTL_INFO_LIST_END"_h, &ReadGurdianBattleConfig_GURDIAN_BTL_INFO_LIST_END},
    {0, nullptr},
}));
constinit varo::TagDispatchTable g_gurdianBattleConfigTable =
    varo::MakeSortedTagTable(g_gurdianBattleConfigRows);
// The spelling has to agree letter for letter with the rows, or the catalogue text would describe
// a tag that the table does not bind.
const char* const kGurdianBattleConfigTagNames[] = {
    "GURDIAN_BTL_INFO_LIST_BEG",
    "GURDIAN_BTL_INFO",
    "GURDIAN_BTL_INFO_LIST_END",
};
// 3 names + 1 = 4 rows.
static_assert(std::size(kGurdianBattleConfigTagNames) + 1 == std::size(g_gurdianBattleConfigRows));
varo::TagCatalogueEntry g_gurdianBattleConfigCatalogue{
    "vesk::GDSGurdianBattleConfig", &g_gurdianBattleConfigTable, kGurdianBattleConfigTagNames,
    static_cast<uint16_t>(std::size(kGurdianBattleConfigTagNames))};
// The last link of the chain for this class. A table added after it needs all the same pieces,
// since a table without a registrar can be reached by its getter only.
const varo::TagCatalogueRegistrar kGurdianBattleConfigRegistrar(g_gurdianBattleConfigCatalogue);

}  // namespace

varo::TagDispatchTable& GetGurdianBattleConfigTagTable() {
    return g_gurdianBattleConfigTable;
}

}  // namespace vesk
