// The tag tables of battle commands, statuses and skills (one table per table class).
// Rows are in binding order with hashes computed by the compiler, so every table is ready before
// any code runs. A reader that its table class does not provide yet is a pending reader: it
// accepts the entry and reports it, and the table class later gives it its body in place.
#include "game/data/tags/battle_cmd_tags.h"

#include <array>
#include <cstdint>
#include <iterator>

#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "engine/foundation/hash.h"
#include "game/data/battle/battle_add_status.h"
#include "game/data/battle/battle_passive_skill.h"
#include "game/data/chara/chara_face_tables.h"
#include "game/data/battle/cmd_eff_config.h"

namespace vesk {

using varo::operator""_h;

// ---- vesk::GDSBattleAddStatus ----

// Readers with the table (battle_add_status.cpp).

namespace {

// The explicit element type on std::to_array is what lets each inner brace pair become a
// TagDispatchRow, since nested braces alone give nothing to deduce from. The array length follows
// the number of pairs, so no size is written by hand. Twelve tags form four begin, item, end
// triples, and the closing pair with hash 0 and no reader makes thirteen rows. That closing pair
// is part of the format the count check below expects, so new tags go above it.
constinit std::array g_battleAddStatusRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"BTL_ADD_STATUS_INFO_LIST_BEG"_h, &ReadBattleAddStatus_BTL_ADD_STATUS_INFO_LIST_BEG},
    {"BTL_ADD_STATUS_INFO"_h, &ReadBattleAddStatus_BTL_ADD_STATUS_INFO},
    {"BTL_ADD_STATUS_INFO_LIST_END"_h, &ReadBattleAddStatus_BTL_ADD_STATUS_INFO_LIST_END},
    {"BTL_ADD_STATUS_INFO_PARAM_LIST_BEG"_h, &ReadBattleAddStatus_BTL_ADD_STATUS_INFO_PARAM_LIST_BEG},
    {"BTL_ADD_STATUS_INFO_PARAM"_h, &ReadBattleAddStatus_BTL_ADD_STATUS_INFO_PARAM},
    {"BTL_ADD_STATUS_INFO_PARAM_LIST_END"_h, &ReadBattleAddStatus_BTL_ADD_STATUS_INFO_PARAM_LIST_END},
    {"BTL_ADD_STATUS_TYPE_CONV_INFO_LIST_BEG"_h, &ReadBattleAddStatus_BTL_ADD_STATUS_TYPE_CONV_INFO_LIST_BEG},
    {"BTL_ADD_STATUS_TYPE_CONV_INFO"_h, &ReadBattleAddStatus_BTL_ADD_STATUS_TYPE_CONV_INFO},
    {"BTL_ADD_STATUS_TYPE_CONV_INFO_LIST_END"_h, &ReadBattleAddStatus_BTL_ADD_STATUS_TYPE_CONV_INFO_LIST_END},
    {"BTL_ADD_STATUS_DISPLAY_INFO_LIST_BEG"_h, &ReadBattleAddStatus_BTL_ADD_STATUS_DISPLAY_INFO_LIST_BEG},
    {"BTL_ADD_STATUS_DISPLAY_INFO"_h, &ReadBattleAddStatus_BTL_ADD_STATUS_DISPLAY_INFO},
    {"BTL_ADD_STATUS_DISPLAY_INFO_LIST_END"_h, &ReadBattleAddStatus_BTL_ADD_STATUS_DISPLAY_INFO_LIST_END},
    {0, nullptr},
}));
// The rows are constinit but not const, so this constant initialiser may take their address and
// their size but may not read the hashes in them. The table therefore refers to the array and
// holds no copy of it, and the array has to be defined first and live as long as the table. Both
// have static storage, which meets that rule.
constinit varo::TagDispatchTable g_battleAddStatusTable = varo::MakeSortedTagTable(g_battleAddStatusRows);
// A row keeps the hash of its tag and no text, and a hash cannot be turned back into a string, so
// the spellings are held here a second time for the catalogue. These strings do not pass through
// SortTagRows, so index i here must not be used to find row i in the rows array.
const char* const kBattleAddStatusTagNames[] = {
    "BTL_ADD_STATUS_INFO_LIST_BEG",
    "BTL_ADD_STATUS_INFO",
    "BTL_ADD_STATUS_INFO_LIST_END",
    "BTL_ADD_STATUS_INFO_PARAM_LIST_BEG",
    "BTL_ADD_STATUS_INFO_PARAM",
    "BTL_ADD_STATUS_INFO_PARAM_LIST_END",
    "BTL_ADD_STATUS_TYPE_CONV_INFO_LIST_BEG",
    "BTL_ADD_STATUS_TYPE_CONV_INFO",
    "BTL_ADD_STATUS_TYPE_CONV_INFO_LIST_END",
    "BTL_ADD_STATUS_DISPLAY_INFO_LIST_BEG",
    "BTL_ADD_STATUS_DISPLAY_INFO",
    "BTL_ADD_STATUS_DISPLAY_INFO_LIST_END",
};
// The added 1 stands for the closing row: 12 names + 1 = 13 rows. A tag added to one list alone
// stops the build here. So does a comma lost between two names, because adjacent string literals
// join into one and the sum becomes 11 + 1 = 12. Counts are all that is compared, so the spelling
// of a name has to be matched to its row by hand.
static_assert(std::size(kBattleAddStatusTagNames) + 1 == std::size(g_battleAddStatusRows));
// The entry is given the address of the live table and of the name array, not copies, so whoever
// walks the catalogue reaches the same object that the accessor returns. The cast states the step
// from size_t to the 16-bit count openly; 12 is far below the limit of 65535. The count covers the
// names and leaves out the closing row.
varo::TagCatalogueEntry g_battleAddStatusCatalogue{
    "vesk::GDSBattleAddStatus", &g_battleAddStatusTable, kBattleAddStatusTagNames,
    static_cast<uint16_t>(std::size(kBattleAddStatusTagNames))};
// The object exists for what its constructor does with the entry, and nothing else in the file
// refers to it, so it must not be removed as unused. It stands after the entry because objects in
// one source file that need run-time initialisation are initialised in the order they are defined;
// placed above, it could be handed an entry that is not yet built.
const varo::TagCatalogueRegistrar kBattleAddStatusRegistrar(g_battleAddStatusCatalogue);

}  // namespace

// This is defined outside the unnamed namespace because the table has internal linkage and other
// source files cannot name it. Each call yields the same object, and the reference is not const,
// so a change made through it is seen by all other users of the table.
varo::TagDispatchTable& GetBattleAddStatusTagTable() {
    // No first-use set-up is needed at this point: the table is constant-initialised, so the
    // reference is usable even from another file's start-up code that runs before the registrar
    // above. What does depend on the registrar is the table's presence in the catalogue.
    return g_battleAddStatusTable;
}

// ---- vesk::GDSBattleCharaParts ----

// Readers in game/data/chara/chara_face_readers.cpp.

namespace {

// Eight tags make three lists, and none of them binds a LIST_END tag, so no reader in this table
// is called to close a list. Work that has to happen after the last item cannot be hung on an end
// reader here. The two REF rows have hashes of their own and are matched as separate tags, not as
// variants of the item tag they extend.
constinit std::array g_battleCharaPartsRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"CHARA_PARTS_HIT_FUNC_LIST_BEG"_h, &ReadBattleCharaParts_CHARA_PARTS_HIT_FUNC_LIST_BEG},
    {"CHARA_PARTS_HIT_FUNC"_h, &ReadBattleCharaParts_CHARA_PARTS_HIT_FUNC},
    {"CHARA_PARTS_PART_LIST_BEG"_h, &ReadBattleCharaParts_CHARA_PARTS_PART_LIST_BEG},
    {"CHARA_PARTS_PART"_h, &ReadBattleCharaParts_CHARA_PARTS_PART},
    {"CHARA_PARTS_PART_REF_HIT_FUNC"_h, &ReadBattleCharaParts_CHARA_PARTS_PART_REF_HIT_FUNC},
    {"CHARA_PARTS_INFO_LIST_BEG"_h, &ReadBattleCharaParts_CHARA_PARTS_INFO_LIST_BEG},
    {"CHARA_PARTS_INFO"_h, &ReadBattleCharaParts_CHARA_PARTS_INFO},
    {"CHARA_PARTS_INFO_REF_PART"_h, &ReadBattleCharaParts_CHARA_PARTS_INFO_REF_PART},
    {0, nullptr},
}));
// MakeSortedTagTable is given an array that has already been through SortTagRows. Giving it a
// plain std::to_array result would compile just as well if the types agree, but would break what
// its name promises about order, so the two calls are to be kept as a pair.
constinit varo::TagDispatchTable g_battleCharaPartsTable = varo::MakeSortedTagTable(g_battleCharaPartsRows);
// Both the characters and the pointers are const, so the list cannot be altered after the build.
// The catalogue entry keeps a pointer to it, which is why it is a namespace-scope array and not a
// local one.
const char* const kBattleCharaPartsTagNames[] = {
    "CHARA_PARTS_HIT_FUNC_LIST_BEG",
    "CHARA_PARTS_HIT_FUNC",
    "CHARA_PARTS_PART_LIST_BEG",
    "CHARA_PARTS_PART",
    "CHARA_PARTS_PART_REF_HIT_FUNC",
    "CHARA_PARTS_INFO_LIST_BEG",
    "CHARA_PARTS_INFO",
    "CHARA_PARTS_INFO_REF_PART",
};
// Here 8 names + 1 closing row must equal 9 rows. The check needs no element values, just the two
// lengths, which is why it works at compile time although the rows array itself is not const.
static_assert(std::size(kBattleCharaPartsTagNames) + 1 == std::size(g_battleCharaPartsRows));
// The class name is ordinary text. Nothing ties it to a C++ type, so renaming the class leaves
// this string as it was and the compiler raises no objection; it has to be changed by hand along
// with any code that looks the name up.
varo::TagCatalogueEntry g_battleCharaPartsCatalogue{
    "vesk::GDSBattleCharaParts", &g_battleCharaPartsTable, kBattleCharaPartsTagNames,
    static_cast<uint16_t>(std::size(kBattleCharaPartsTagNames))};
// The registrar takes the entry, not the table, so the names and their count travel with the table
// pointer into the catalogue. The unnamed namespace keeps the object private to this file, and a
// registrar in another file cannot clash with it.
const varo::TagCatalogueRegistrar kBattleCharaPartsRegistrar(g_battleCharaPartsCatalogue);

}  // namespace

// Besides handing out the table, this gives other files a symbol to refer to. If this object file
// is linked from a static library, such a reference is what pulls it in, and with it the
// registrars of all the tables defined here.
varo::TagDispatchTable& GetBattleCharaPartsTagTable() {
    // A plain reference to a static object is returned: the caller owns nothing, must free
    // nothing, and may keep the reference for the life of the program.
    return g_battleCharaPartsTable;
}

// ---- vesk::GDSBattleCmd ----
// Readers with the table (battle_cmd.cpp).

int32_t ReadBattleCmd_BTL_CMD_DATA_LIST_BEG(varo::CParamCursor& cursor);
// These declarations stand in vesk itself, before the unnamed namespace opens. Moved inside it,
// they would name different functions with internal linkage, and the definitions in the other
// source file would no longer satisfy them. A declaration whose definition is absent or has
// another parameter type compiles here and fails at link time, because the rows take the
// function's address.
int32_t ReadBattleCmd_BTL_CMD_DATA(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_CMD_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_CMD_DATA_BASE(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_CMD_DATA_STEFF_NUM(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_CMD_DATA_STEFF(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_CMD_DATA_HIT(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_COMBO_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_COMBO_DATA(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_COMBO_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_COMBO_DATA_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_COMBO_DATA_INFO(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_COMBO_DATA_INFO_LIST_END(varo::CParamCursor& cursor);
// This reader shares the long prefix of the COMBO_DATA_INFO tags but is a handler in its own
// right. The cursor is the one argument every reader receives, so anything that links this entry
// to an item read earlier has to be kept by the readers themselves, outside the call.
int32_t ReadBattleCmd_BTL_COMBO_DATA_INFO_CND_DATA(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_CHARGE_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_CHARGE_INFO(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_CHARGE_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_CHARGE_DATA(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_CHARGE_DATA_REF_INFO(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_FUNYA_EFF_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_FUNYA_EFF_DATA(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_FUNYA_EFF_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_CHANGE_CMD_COND_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_CHANGE_CMD_COND(varo::CParamCursor& cursor);
// COND and COND2 differ by one digit, and their readers have identical types, so exchanging them
// in the table below would still compile. The literal and the function suffix in a row have to be
// compared by eye when either is edited.
int32_t ReadBattleCmd_BTL_CHANGE_CMD_COND2_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_CHANGE_CMD_COND2(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_CHANGE_CMD_COND2_REF_COND(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_CHANGE_CMD_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_CHANGE_CMD_DATA(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_CHANGE_CMD_DATA_LIST_END(varo::CParamCursor& cursor);
// The suffix here is REF_COND2, while the COND2 group has REF_COND. The two are easily confused,
// and each has its own hash and its own reader.
int32_t ReadBattleCmd_BTL_CHANGE_CMD_DATA_REF_COND2(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_TRANCE_VAL_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_TRANCE_VAL_DATA(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_TRANCE_VAL_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_CMD_LEVEL_EFF_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_CMD_LEVEL_EFF_INFO(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_CMD_LEVEL_EFF_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_CMD_LEVEL_EFF_DATA(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_CMD_LEVEL_EFF_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_CMD_LEVEL_EFF_DATA_REF_INFO(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_DERIVED_CMD_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_DERIVED_CMD_DATA(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_DERIVED_CMD_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_FUNYA_COMBO_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_FUNYA_COMBO_DATA(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_FUNYA_COMBO_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_CMD_LEVEL_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_CMD_LEVEL_DATA(varo::CParamCursor& cursor);
// VARIANT is declared ahead of LIST_END here and bound after it in the rows. The difference has no
// effect, as a declaration introduces a name and no position in the table.
int32_t ReadBattleCmd_BTL_CMD_LEVEL_DATA_VARIANT(varo::CParamCursor& cursor);
int32_t ReadBattleCmd_BTL_CMD_LEVEL_DATA_LIST_END(varo::CParamCursor& cursor);

namespace {

// Fifty tags and the closing row give 51 rows. Of the 15 lists that have a LIST_BEG tag, 10 also
// bind a LIST_END. The five without one are CHARGE_INFO, CHARGE_DATA, CHANGE_CMD_COND,
// CHANGE_CMD_COND2 and CMD_LEVEL_EFF_INFO, so their readers get no closing call through this
// table. The hash covers the whole literal, so BTL_CMD_DATA and BTL_CMD_DATA_BASE are unrelated
// keys although one is a prefix of the other.
constinit std::array g_battleCmdRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"BTL_CMD_DATA_LIST_BEG"_h, &ReadBattleCmd_BTL_CMD_DATA_LIST_BEG},
    {"BTL_CMD_DATA"_h, &ReadBattleCmd_BTL_CMD_DATA},
    {"BTL_CMD_DATA_LIST_END"_h, &ReadBattleCmd_BTL_CMD_DATA_LIST_END},
    {"BTL_CMD_DATA_BASE"_h, &ReadBattleCmd_BTL_CMD_DATA_BASE},
    {"BTL_CMD_DATA_STEFF_NUM"_h, &ReadBattleCmd_BTL_CMD_DATA_STEFF_NUM},
    {"BTL_CMD_DATA_STEFF"_h, &ReadBattleCmd_BTL_CMD_DATA_STEFF},
    {"BTL_CMD_DATA_HIT"_h, &ReadBattleCmd_BTL_CMD_DATA_HIT},
    {"BTL_COMBO_DATA_LIST_BEG"_h, &ReadBattleCmd_BTL_COMBO_DATA_LIST_BEG},
    {"BTL_COMBO_DATA"_h, &ReadBattleCmd_BTL_COMBO_DATA},
    {"BTL_COMBO_DATA_LIST_END"_h, &ReadBattleCmd_BTL_COMBO_DATA_LIST_END},
    {"BTL_COMBO_DATA_INFO_LIST_BEG"_h, &ReadBattleCmd_BTL_COMBO_DATA_INFO_LIST_BEG},
    {"BTL_COMBO_DATA_INFO"_h, &ReadBattleCmd_BTL_COMBO_DATA_INFO},
    {"BTL_COMBO_DATA_INFO_LIST_END"_h, &ReadBattleCmd_BTL_COMBO_DATA_INFO_LIST_END},
    {"BTL_COMBO_DATA_INFO_CND_DATA"_h, &ReadBattleCmd_BTL_COMBO_DATA_INFO_CND_DATA},
    {"BTL_CHARGE_INFO_LIST_BEG"_h, &ReadBattleCmd_BTL_CHARGE_INFO_LIST_BEG},
    {"BTL_CHARGE_INFO"_h, &ReadBattleCmd_BTL_CHARGE_INFO},
    {"BTL_CHARGE_DATA_LIST_BEG"_h, &ReadBattleCmd_BTL_CHARGE_DATA_LIST_BEG},
    {"BTL_CHARGE_DATA"_h, &ReadBattleCmd_BTL_CHARGE_DATA},
    {"BTL_CHARGE_DATA_REF_INFO"_h, &ReadBattleCmd_BTL_CHARGE_DATA_REF_INFO},
    {"BTL_FUNYA_EFF_DATA_LIST_BEG"_h, &ReadBattleCmd_BTL_FUNYA_EFF_DATA_LIST_BEG},
    {"BTL_FUNYA_EFF_DATA"_h, &ReadBattleCmd_BTL_FUNYA_EFF_DATA},
    {"BTL_FUNYA_EFF_DATA_LIST_END"_h, &ReadBattleCmd_BTL_FUNYA_EFF_DATA_LIST_END},
    {"BTL_CHANGE_CMD_COND_LIST_BEG"_h, &ReadBattleCmd_BTL_CHANGE_CMD_COND_LIST_BEG},
    {"BTL_CHANGE_CMD_COND"_h, &ReadBattleCmd_BTL_CHANGE_CMD_COND},
    {"BTL_CHANGE_CMD_COND2_LIST_BEG"_h, &ReadBattleCmd_BTL_CHANGE_CMD_COND2_LIST_BEG},
    {"BTL_CHANGE_CMD_COND2"_h, &ReadBattleCmd_BTL_CHANGE_CMD_COND2},
    {"BTL_CHANGE_CMD_COND2_REF_COND"_h, &ReadBattleCmd_BTL_CHANGE_CMD_COND2_REF_COND},
    {"BTL_CHANGE_CMD_DATA_LIST_BEG"_h, &ReadBattleCmd_BTL_CHANGE_CMD_DATA_LIST_BEG},
    {"BTL_CHANGE_CMD_DATA"_h, &ReadBattleCmd_BTL_CHANGE_CMD_DATA},
    {"BTL_CHANGE_CMD_DATA_LIST_END"_h, &ReadBattleCmd_BTL_CHANGE_CMD_DATA_LIST_END},
    {"BTL_CHANGE_CMD_DATA_REF_COND2"_h, &ReadBattleCmd_BTL_CHANGE_CMD_DATA_REF_COND2},
    {"BTL_TRANCE_VAL_DATA_LIST_BEG"_h, &ReadBattleCmd_BTL_TRANCE_VAL_DATA_LIST_BEG},
    {"BTL_TRANCE_VAL_DATA"_h, &ReadBattleCmd_BTL_TRANCE_VAL_DATA},
    {"BTL_TRANCE_VAL_DATA_LIST_END"_h, &ReadBattleCmd_BTL_TRANCE_VAL_DATA_LIST_END},
    {"BTL_CMD_LEVEL_EFF_INFO_LIST_BEG"_h, &ReadBattleCmd_BTL_CMD_LEVEL_EFF_INFO_LIST_BEG},
    {"BTL_CMD_LEVEL_EFF_INFO"_h, &ReadBattleCmd_BTL_CMD_LEVEL_EFF_INFO},
    {"BTL_CMD_LEVEL_EFF_DATA_LIST_BEG"_h, &ReadBattleCmd_BTL_CMD_LEVEL_EFF_DATA_LIST_BEG},
    {"BTL_CMD_LEVEL_EFF_DATA"_h, &ReadBattleCmd_BTL_CMD_LEVEL_EFF_DATA},
    {"BTL_CMD_LEVEL_EFF_DATA_LIST_END"_h, &ReadBattleCmd_BTL_CMD_LEVEL_EFF_DATA_LIST_END},
    {"BTL_CMD_LEVEL_EFF_DATA_REF_INFO"_h, &ReadBattleCmd_BTL_CMD_LEVEL_EFF_DATA_REF_INFO},
    {"BTL_DERIVED_CMD_DATA_LIST_BEG"_h, &ReadBattleCmd_BTL_DERIVED_CMD_DATA_LIST_BEG},
    {"BTL_DERIVED_CMD_DATA"_h, &ReadBattleCmd_BTL_DERIVED_CMD_DATA},
    {"BTL_DERIVED_CMD_DATA_LIST_END"_h, &ReadBattleCmd_BTL_DERIVED_CMD_DATA_LIST_END},
    {"BTL_FUNYA_COMBO_DATA_LIST_BEG"_h, &ReadBattleCmd_BTL_FUNYA_COMBO_DATA_LIST_BEG},
    {"BTL_FUNYA_COMBO_DATA"_h, &ReadBattleCmd_BTL_FUNYA_COMBO_DATA},
    {"BTL_FUNYA_COMBO_DATA_LIST_END"_h, &ReadBattleCmd_BTL_FUNYA_COMBO_DATA_LIST_END},
    {"BTL_CMD_LEVEL_DATA_LIST_BEG"_h, &ReadBattleCmd_BTL_CMD_LEVEL_DATA_LIST_BEG},
    {"BTL_CMD_LEVEL_DATA"_h, &ReadBattleCmd_BTL_CMD_LEVEL_DATA},
    {"BTL_CMD_LEVEL_DATA_LIST_END"_h, &ReadBattleCmd_BTL_CMD_LEVEL_DATA_LIST_END},
    {"BTL_CMD_LEVEL_DATA_VARIANT"_h, &ReadBattleCmd_BTL_CMD_LEVEL_DATA_VARIANT},
    {0, nullptr},
}));
// With constinit the build fails if this initialiser ever stops being a constant expression.
// Without the keyword the same change would quietly move the work to start-up, and code in another
// file that asks for the table early could see it before it was filled.
constinit varo::TagDispatchTable g_battleCmdTable = varo::MakeSortedTagTable(g_battleCmdRows);
// These follow the order in which the rows are written above, which makes it practical to compare
// the two lists line by line. No code here relies on that order, but keeping it is the easiest way
// to notice a wrong spelling, which the count check cannot see.
const char* const kBattleCmdTagNames[] = {
    "BTL_CMD_DATA_LIST_BEG",
    "BTL_CMD_DATA",
    "BTL_CMD_DATA_LIST_END",
    "BTL_CMD_DATA_BASE",
    "BTL_CMD_DATA_STEFF_NUM",
    "BTL_CMD_DATA_STEFF",
    "BTL_CMD_DATA_HIT",
    "BTL_COMBO_DATA_LIST_BEG",
    "BTL_COMBO_DATA",
    "BTL_COMBO_DATA_LIST_END",
    "BTL_COMBO_DATA_INFO_LIST_BEG",
    "BTL_COMBO_DATA_INFO",
    "BTL_COMBO_DATA_INFO_LIST_END",
    "BTL_COMBO_DATA_INFO_CND_DATA",
    "BTL_CHARGE_INFO_LIST_BEG",
    "BTL_CHARGE_INFO",
    "BTL_CHARGE_DATA_LIST_BEG",
    "BTL_CHARGE_DATA",
    "BTL_CHARGE_DATA_REF_INFO",
    "BTL_FUNYA_EFF_DATA_LIST_BEG",
    "BTL_FUNYA_EFF_DATA",
    "BTL_FUNYA_EFF_DATA_LIST_END",
    "BTL_CHANGE_CMD_COND_LIST_BEG",
    "BTL_CHANGE_CMD_COND",
    "BTL_CHANGE_CMD_COND2_LIST_BEG",
    "BTL_CHANGE_CMD_COND2",
    "BTL_CHANGE_CMD_COND2_REF_COND",
    "BTL_CHANGE_CMD_DATA_LIST_BEG",
    "BTL_CHANGE_CMD_DATA",
    "BTL_CHANGE_CMD_DATA_LIST_END",
    "BTL_CHANGE_CMD_DATA_REF_COND2",
    "BTL_TRANCE_VAL_DATA_LIST_BEG",
    "BTL_TRANCE_VAL_DATA",
    "BTL_TRANCE_VAL_DATA_LIST_END",
    "BTL_CMD_LEVEL_EFF_INFO_LIST_BEG",
    "BTL_CMD_LEVEL_EFF_INFO",
    "BTL_CMD_LEVEL_EFF_DATA_LIST_BEG",
    "BTL_CMD_LEVEL_EFF_DATA",
    "BTL_CMD_LEVEL_EFF_DATA_LIST_END",
    "BTL_CMD_LEVEL_EFF_DATA_REF_INFO",
    "BTL_DERIVED_CMD_DATA_LIST_BEG",
    "BTL_DERIVED_CMD_DATA",
    "BTL_DERIVED_CMD_DATA_LIST_END",
    "BTL_FUNYA_COMBO_DATA_LIST_BEG",
    "BTL_FUNYA_COMBO_DATA",
    "BTL_FUNYA_COMBO_DATA_LIST_END",
    "BTL_CMD_LEVEL_DATA_LIST_BEG",
    "BTL_CMD_LEVEL_DATA",
    "BTL_CMD_LEVEL_DATA_LIST_END",
    "BTL_CMD_LEVEL_DATA_VARIANT",
};
// With 50 names the sum is 51, the length of the rows array. Deleting a tag means deleting it in
// both lists: dropping just the row leaves 51 against 50 and stops the build.
static_assert(std::size(kBattleCmdTagNames) + 1 == std::size(g_battleCmdRows));
// All four values describe one table and must come from the same section. Pointers to two
// different tables have the same type, so a block copied from another section and only half
// renamed still compiles and would list one table's names against another table's rows.
varo::TagCatalogueEntry g_battleCmdCatalogue{"vesk::GDSBattleCmd", &g_battleCmdTable, kBattleCmdTagNames,
                                             static_cast<uint16_t>(std::size(kBattleCmdTagNames))};
// Registration covers the table as a whole. A tag added to the rows and names above is therefore
// carried into the catalogue by the count in the entry, with no further registration step per tag.
const varo::TagCatalogueRegistrar kBattleCmdRegistrar(g_battleCmdCatalogue);

}  // namespace

// Callers go through this function and not through an extern variable, so the table object can be
// renamed or moved inside this file without touching them. Its signature has to agree with the
// declaration in the header.
varo::TagDispatchTable& GetBattleCmdTagTable() {
    // No lock is taken and nothing is built here, so the cost is that of returning an address. Any
    // coordination between threads that alter the table is left to the callers.
    return g_battleCmdTable;
}

// ---- vesk::GDSBattleCmdExpansion ----
// Readers with the table (battle_cmd_expansion.cpp).

int32_t ReadBattleCmdExpansion_SUMMON_INFO_DATA_LIST_BEG(varo::CParamCursor& cursor);
// These readers carry the table name as a prefix, followed by the tag exactly as it is spelt in
// the data. That keeps functions from different tables apart within vesk, and lets a row be
// checked by comparing its literal with the end of the function name.
int32_t ReadBattleCmdExpansion_SUMMON_INFO_DATA(varo::CParamCursor& cursor);
int32_t ReadBattleCmdExpansion_SUMMON_INFO_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadBattleCmdExpansion_SUMMON_INFO_DATA_SPOT(varo::CParamCursor& cursor);
int32_t ReadBattleCmdExpansion_SUMMON_INFO_DATA_UNIQUE(varo::CParamCursor& cursor);
int32_t ReadBattleCmdExpansion_SUMMON_TABLE_DATA_LIST_BEG(varo::CParamCursor& cursor);
// SUMMON_TABLE_DATA has a begin and an item reader but no end reader, whereas SUMMON_TABLE_INFO
// below has all three and a REF_DATA reader as well. The lists in this table cannot all be assumed
// to have the same shape.
int32_t ReadBattleCmdExpansion_SUMMON_TABLE_DATA(varo::CParamCursor& cursor);
int32_t ReadBattleCmdExpansion_SUMMON_TABLE_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleCmdExpansion_SUMMON_TABLE_INFO(varo::CParamCursor& cursor);
int32_t ReadBattleCmdExpansion_SUMMON_TABLE_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadBattleCmdExpansion_SUMMON_TABLE_INFO_REF_DATA(varo::CParamCursor& cursor);
int32_t ReadBattleCmdExpansion_BTL_CMD_INPUT_COND_COND_LIST_BEG(varo::CParamCursor& cursor);
// The doubled COND is part of the tag: this item belongs to the INPUT_COND group and is named COND
// within it, next to the group's DATA item. Shortening it would give another hash, and the tag in
// the data would no longer match its row.
int32_t ReadBattleCmdExpansion_BTL_CMD_INPUT_COND_COND(varo::CParamCursor& cursor);
int32_t ReadBattleCmdExpansion_BTL_CMD_INPUT_COND_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleCmdExpansion_BTL_CMD_INPUT_COND_DATA(varo::CParamCursor& cursor);
int32_t ReadBattleCmdExpansion_BTL_CMD_INPUT_COND_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadBattleCmdExpansion_BTL_CMD_INPUT_COND_DATA_REF_COND(varo::CParamCursor& cursor);
int32_t ReadBattleCmdExpansion_BTL_CMD_REACT_LV_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleCmdExpansion_BTL_CMD_REACT_LV_INFO(varo::CParamCursor& cursor);
int32_t ReadBattleCmdExpansion_BTL_CMD_REACT_LV_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadBattleCmdExpansion_BTL_CMD_AVOID_AREA_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleCmdExpansion_BTL_CMD_AVOID_AREA_INFO(varo::CParamCursor& cursor);
int32_t ReadBattleCmdExpansion_BTL_CMD_AVOID_AREA_INFO_LIST_END(varo::CParamCursor& cursor);

namespace {

// There are 23 tags in seven lists, five of which bind a LIST_END; SUMMON_TABLE_DATA and
// BTL_CMD_INPUT_COND_COND do not. The SUMMON and BTL_CMD tags are different families in one array,
// and nothing in a row records the family, so a row is told from its neighbours by its hash alone.
constinit std::array g_battleCmdExpansionRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"SUMMON_INFO_DATA_LIST_BEG"_h, &ReadBattleCmdExpansion_SUMMON_INFO_DATA_LIST_BEG},
    {"SUMMON_INFO_DATA"_h, &ReadBattleCmdExpansion_SUMMON_INFO_DATA},
    {"SUMMON_INFO_DATA_LIST_END"_h, &ReadBattleCmdExpansion_SUMMON_INFO_DATA_LIST_END},
    {"SUMMON_INFO_DATA_SPOT"_h, &ReadBattleCmdExpansion_SUMMON_INFO_DATA_SPOT},
    {"SUMMON_INFO_DATA_UNIQUE"_h, &ReadBattleCmdExpansion_SUMMON_INFO_DATA_UNIQUE},
    {"SUMMON_TABLE_DATA_LIST_BEG"_h, &ReadBattleCmdExpansion_SUMMON_TABLE_DATA_LIST_BEG},
    {"SUMMON_TABLE_DATA"_h, &ReadBattleCmdExpansion_SUMMON_TABLE_DATA},
    {"SUMMON_TABLE_INFO_LIST_BEG"_h, &ReadBattleCmdExpansion_SUMMON_TABLE_INFO_LIST_BEG},
    {"SUMMON_TABLE_INFO"_h, &ReadBattleCmdExpansion_SUMMON_TABLE_INFO},
    {"SUMMON_TABLE_INFO_LIST_END"_h, &ReadBattleCmdExpansion_SUMMON_TABLE_INFO_LIST_END},
    {"SUMMON_TABLE_INFO_REF_DATA"_h, &ReadBattleCmdExpansion_SUMMON_TABLE_INFO_REF_DATA},
    {"BTL_CMD_INPUT_COND_COND_LIST_BEG"_h, &ReadBattleCmdExpansion_BTL_CMD_INPUT_COND_COND_LIST_BEG},
    {"BTL_CMD_INPUT_COND_COND"_h, &ReadBattleCmdExpansion_BTL_CMD_INPUT_COND_COND},
    {"BTL_CMD_INPUT_COND_DATA_LIST_BEG"_h, &ReadBattleCmdExpansion_BTL_CMD_INPUT_COND_DATA_LIST_BEG},
    {"BTL_CMD_INPUT_COND_DATA"_h, &ReadBattleCmdExpansion_BTL_CMD_INPUT_COND_DATA},
    {"BTL_CMD_INPUT_COND_DATA_LIST_END"_h, &ReadBattleCmdExpansion_BTL_CMD_INPUT_COND_DATA_LIST_END},
    {"BTL_CMD_INPUT_COND_DATA_REF_COND"_h, &ReadBattleCmdExpansion_BTL_CMD_INPUT_COND_DATA_REF_COND},
    {"BTL_CMD_REACT_LV_INFO_LIST_BEG"_h, &ReadBattleCmdExpansion_BTL_CMD_REACT_LV_INFO_LIST_BEG},
    {"BTL_CMD_REACT_LV_INFO"_h, &ReadBattleCmdExpansion_BTL_CMD_REACT_LV_INFO},
    {"BTL_CMD_REACT_LV_INFO_LIST_END"_h, &ReadBattleCmdExpansion_BTL_CMD_REACT_LV_INFO_LIST_END},
    {"BTL_CMD_AVOID_AREA_INFO_LIST_BEG"_h, &ReadBattleCmdExpansion_BTL_CMD_AVOID_AREA_INFO_LIST_BEG},
    {"BTL_CMD_AVOID_AREA_INFO"_h, &ReadBattleCmdExpansion_BTL_CMD_AVOID_AREA_INFO},
    {"BTL_CMD_AVOID_AREA_INFO_LIST_END"_h, &ReadBattleCmdExpansion_BTL_CMD_AVOID_AREA_INFO_LIST_END},
    {0, nullptr},
}));
// The table is a separate object from the rows and from the tables of other sections. Although its
// class name extends that of GDSBattleCmd, it shares no rows with that table, so a tag added there
// is not found here.
constinit varo::TagDispatchTable g_battleCmdExpansionTable =
    varo::MakeSortedTagTable(g_battleCmdExpansionRows);
// The text must be the exact tag, including case and underscores. The row above hashes its own
// literal and not this one, so a slip here leaves dispatch working and gives the catalogue a name
// that does not belong to any row.
const char* const kBattleCmdExpansionTagNames[] = {
    "SUMMON_INFO_DATA_LIST_BEG",
    "SUMMON_INFO_DATA",
    "SUMMON_INFO_DATA_LIST_END",
    "SUMMON_INFO_DATA_SPOT",
    "SUMMON_INFO_DATA_UNIQUE",
    "SUMMON_TABLE_DATA_LIST_BEG",
    "SUMMON_TABLE_DATA",
    "SUMMON_TABLE_INFO_LIST_BEG",
    "SUMMON_TABLE_INFO",
    "SUMMON_TABLE_INFO_LIST_END",
    "SUMMON_TABLE_INFO_REF_DATA",
    "BTL_CMD_INPUT_COND_COND_LIST_BEG",
    "BTL_CMD_INPUT_COND_COND",
    "BTL_CMD_INPUT_COND_DATA_LIST_BEG",
    "BTL_CMD_INPUT_COND_DATA",
    "BTL_CMD_INPUT_COND_DATA_LIST_END",
    "BTL_CMD_INPUT_COND_DATA_REF_COND",
    "BTL_CMD_REACT_LV_INFO_LIST_BEG",
    "BTL_CMD_REACT_LV_INFO",
    "BTL_CMD_REACT_LV_INFO_LIST_END",
    "BTL_CMD_AVOID_AREA_INFO_LIST_BEG",
    "BTL_CMD_AVOID_AREA_INFO",
    "BTL_CMD_AVOID_AREA_INFO_LIST_END",
};
// The lengths are 23 names and 24 rows. The assertion stands before the entry that publishes the
// count, so an entry cannot be built from lists of unequal length.
static_assert(std::size(kBattleCmdExpansionTagNames) + 1 == std::size(g_battleCmdExpansionRows));
// The count is derived with std::size and not typed as a number, so it follows the list when a tag
// is added: 23 becomes 24 with no edit on this line. A pointer alone carries no length, which is
// why the entry needs the count beside the name array.
varo::TagCatalogueEntry g_battleCmdExpansionCatalogue{
    "vesk::GDSBattleCmdExpansion", &g_battleCmdExpansionTable, kBattleCmdExpansionTagNames,
    static_cast<uint16_t>(std::size(kBattleCmdExpansionTagNames))};
// The const object is constructed once for the program, so each table hands its entry over once. A
// second registrar for the same entry would hand it over twice.
const varo::TagCatalogueRegistrar kBattleCmdExpansionRegistrar(g_battleCmdExpansionCatalogue);

}  // namespace

// The function name, the table and the class string in the entry all have to refer to the same tag
// class. The compiler cannot confirm that, because every accessor in this file returns the same
// type.
varo::TagDispatchTable& GetBattleCmdExpansionTagTable() {
    // Returning the table by reference matters: a copy would be a second object, and a change made
    // to it would not reach the table that the catalogue entry points to.
    return g_battleCmdExpansionTable;
}

// ---- vesk::GDSBattleCmdObj ----
// Readers with the table (battle_cmd_obj.cpp).

int32_t ReadBattleCmdObj_CMD_OBJ_DEFINE_INFO_LIST_BEG(varo::CParamCursor& cursor);
// The parameter is a non-const reference, so a reader works on the caller's own cursor and can
// move it or change it. Its result comes back as an int32_t, and the same signature throughout is
// what allows all readers to be stored in one array of function pointers.
int32_t ReadBattleCmdObj_CMD_OBJ_DEFINE_INFO(varo::CParamCursor& cursor);
int32_t ReadBattleCmdObj_CMD_OBJ_DEFINE_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadBattleCmdObj_CMD_OBJ_STATUS_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleCmdObj_CMD_OBJ_STATUS_INFO(varo::CParamCursor& cursor);
int32_t ReadBattleCmdObj_CMD_OBJ_STATUS_INFO_STATUS(varo::CParamCursor& cursor);
// This is the single reader in the section that belongs to no list: there is no LIST_BEG or
// LIST_END for the base path, just the one tag. It is also separate from the SCRIPT_DATA list that
// follows it.
int32_t ReadBattleCmdObj_CMD_OBJ_SCRIPT_BASE_PATH(varo::CParamCursor& cursor);
int32_t ReadBattleCmdObj_CMD_OBJ_SCRIPT_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleCmdObj_CMD_OBJ_SCRIPT_DATA(varo::CParamCursor& cursor);
int32_t ReadBattleCmdObj_CMD_OBJ_POS_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleCmdObj_CMD_OBJ_POS_INFO(varo::CParamCursor& cursor);
int32_t ReadBattleCmdObj_CMD_OBJ_POS_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadBattleCmdObj_CMD_OBJ_ROT_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleCmdObj_CMD_OBJ_ROT_INFO(varo::CParamCursor& cursor);
int32_t ReadBattleCmdObj_CMD_OBJ_ROT_INFO_LIST_END(varo::CParamCursor& cursor);

namespace {

// Fifteen tags and the closing row give 16 rows. DEFINE_INFO, POS_INFO and ROT_INFO are full
// begin, item, end triples, while STATUS_INFO and SCRIPT_DATA have no end tag. The POS and ROT
// rows differ by three letters in both the literal and the function, so a row copied from one to
// the other needs both places changed.
constinit std::array g_battleCmdObjRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"CMD_OBJ_DEFINE_INFO_LIST_BEG"_h, &ReadBattleCmdObj_CMD_OBJ_DEFINE_INFO_LIST_BEG},
    {"CMD_OBJ_DEFINE_INFO"_h, &ReadBattleCmdObj_CMD_OBJ_DEFINE_INFO},
    {"CMD_OBJ_DEFINE_INFO_LIST_END"_h, &ReadBattleCmdObj_CMD_OBJ_DEFINE_INFO_LIST_END},
    {"CMD_OBJ_STATUS_INFO_LIST_BEG"_h, &ReadBattleCmdObj_CMD_OBJ_STATUS_INFO_LIST_BEG},
    {"CMD_OBJ_STATUS_INFO"_h, &ReadBattleCmdObj_CMD_OBJ_STATUS_INFO},
    {"CMD_OBJ_STATUS_INFO_STATUS"_h, &ReadBattleCmdObj_CMD_OBJ_STATUS_INFO_STATUS},
    {"CMD_OBJ_SCRIPT_BASE_PATH"_h, &ReadBattleCmdObj_CMD_OBJ_SCRIPT_BASE_PATH},
    {"CMD_OBJ_SCRIPT_DATA_LIST_BEG"_h, &ReadBattleCmdObj_CMD_OBJ_SCRIPT_DATA_LIST_BEG},
    {"CMD_OBJ_SCRIPT_DATA"_h, &ReadBattleCmdObj_CMD_OBJ_SCRIPT_DATA},
    {"CMD_OBJ_POS_INFO_LIST_BEG"_h, &ReadBattleCmdObj_CMD_OBJ_POS_INFO_LIST_BEG},
    {"CMD_OBJ_POS_INFO"_h, &ReadBattleCmdObj_CMD_OBJ_POS_INFO},
    {"CMD_OBJ_POS_INFO_LIST_END"_h, &ReadBattleCmdObj_CMD_OBJ_POS_INFO_LIST_END},
    {"CMD_OBJ_ROT_INFO_LIST_BEG"_h, &ReadBattleCmdObj_CMD_OBJ_ROT_INFO_LIST_BEG},
    {"CMD_OBJ_ROT_INFO"_h, &ReadBattleCmdObj_CMD_OBJ_ROT_INFO},
    {"CMD_OBJ_ROT_INFO_LIST_END"_h, &ReadBattleCmdObj_CMD_OBJ_ROT_INFO_LIST_END},
    {0, nullptr},
}));
// The table cannot be defined above its rows, as the initialiser has to name an array whose length
// is already known, and that length is deduced from the rows' own initialiser.
constinit varo::TagDispatchTable g_battleCmdObjTable = varo::MakeSortedTagTable(g_battleCmdObjRows);
// The brackets are left empty so that the length follows the list. With a fixed number in them, a
// missing name would leave a null pointer at the end while the length, and so the count check,
// stayed the same.
const char* const kBattleCmdObjTagNames[] = {
    "CMD_OBJ_DEFINE_INFO_LIST_BEG",
    "CMD_OBJ_DEFINE_INFO",
    "CMD_OBJ_DEFINE_INFO_LIST_END",
    "CMD_OBJ_STATUS_INFO_LIST_BEG",
    "CMD_OBJ_STATUS_INFO",
    "CMD_OBJ_STATUS_INFO_STATUS",
    "CMD_OBJ_SCRIPT_BASE_PATH",
    "CMD_OBJ_SCRIPT_DATA_LIST_BEG",
    "CMD_OBJ_SCRIPT_DATA",
    "CMD_OBJ_POS_INFO_LIST_BEG",
    "CMD_OBJ_POS_INFO",
    "CMD_OBJ_POS_INFO_LIST_END",
    "CMD_OBJ_ROT_INFO_LIST_BEG",
    "CMD_OBJ_ROT_INFO",
    "CMD_OBJ_ROT_INFO_LIST_END",
};
// Worked through, 15 + 1 = 16. The check costs nothing at run time and leaves no trace in the
// program.
static_assert(std::size(kBattleCmdObjTagNames) + 1 == std::size(g_battleCmdObjRows));
// The entry is not const, unlike the registrar and the name list. It is handed to the registrar as
// a modifiable object, so const should not be added without looking at what the registrar's
// constructor accepts.
varo::TagCatalogueEntry g_battleCmdObjCatalogue{"vesk::GDSBattleCmdObj", &g_battleCmdObjTable,
                                                kBattleCmdObjTagNames,
                                                static_cast<uint16_t>(std::size(kBattleCmdObjTagNames))};
// Nothing in this file sets the order between this registrar and those in other source files,
// since the language leaves initialisation order across files open. Code that runs during start-up
// cannot count on this table being listed already.
const varo::TagCatalogueRegistrar kBattleCmdObjRegistrar(g_battleCmdObjCatalogue);

}  // namespace

// The caller can reach this table in two ways, by this function or through the catalogue entry,
// and both lead to the same object. Code that knows the table class at compile time needs no
// lookup by name.
varo::TagDispatchTable& GetBattleCmdObjTagTable() {
    return g_battleCmdObjTable;
}

// ---- vesk::GDSBattleHit ----
// Readers with the table (battle_small_tables.cpp).

int32_t ReadBattleHit_BTL_HIT_DATA_LIST_BEG(varo::CParamCursor& cursor);
// The definitions of this pair share a source file with those of several other small tables, so
// the table prefix in the function name is what shows which section a reader belongs to.
int32_t ReadBattleHit_BTL_HIT_DATA(varo::CParamCursor& cursor);

namespace {

// This is the smallest shape used in the file: a begin tag, an item tag and the closing row, three
// rows in all. Even a table this small keeps the closing row, because the count check is written
// the same way for each table.
constinit std::array g_battleHitRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"BTL_HIT_DATA_LIST_BEG"_h, &ReadBattleHit_BTL_HIT_DATA_LIST_BEG},
    {"BTL_HIT_DATA"_h, &ReadBattleHit_BTL_HIT_DATA},
    {0, nullptr},
}));
// The row count reaches MakeSortedTagTable through the type of the array, three in this case, so
// no separate length argument is passed that could fall out of step.
constinit varo::TagDispatchTable g_battleHitTable = varo::MakeSortedTagTable(g_battleHitRows);
const char* const kBattleHitTagNames[] = {
    "BTL_HIT_DATA_LIST_BEG",
    "BTL_HIT_DATA",
};
// Here 2 + 1 = 3. If the closing row were dropped, the right side would be 2 and the build would
// stop, so the check also guards against losing that row.
static_assert(std::size(kBattleHitTagNames) + 1 == std::size(g_battleHitRows));
// The stored count is 2, not 3: a loop over the names up to this count stays inside the array,
// whereas the length of the rows would run one past its end.
varo::TagCatalogueEntry g_battleHitCatalogue{"vesk::GDSBattleHit", &g_battleHitTable, kBattleHitTagNames,
                                             static_cast<uint16_t>(std::size(kBattleHitTagNames))};
const varo::TagCatalogueRegistrar kBattleHitRegistrar(g_battleHitCatalogue);

}  // namespace

// The definition stays outside the unnamed namespace that has just been closed. Inside it, the
// function would be a different one with internal linkage, and callers using the header's
// declaration would not link.
varo::TagDispatchTable& GetBattleHitTagTable() {
    return g_battleHitTable;
}

// ---- vesk::GDSBattlePassiveAnotherName ----
// Readers with the table (battle_small_tables.cpp).

int32_t ReadBattlePassiveAnotherName_BTL_PASSIVE_ANOTHER_NAME_INFO_LIST_BEG(varo::CParamCursor& cursor);
// The tag text begins with BTL_PASSIVE, as do the tags of the passive skill table further down,
// but the two sets are bound in different tables. The function prefix tells them apart, not the
// start of the tag.
int32_t ReadBattlePassiveAnotherName_BTL_PASSIVE_ANOTHER_NAME_INFO(varo::CParamCursor& cursor);
int32_t ReadBattlePassiveAnotherName_BTL_PASSIVE_ANOTHER_NAME_INFO_LIST_END(varo::CParamCursor& cursor);

namespace {

// Two of the four rows are split over two source lines because of their length. A row is one brace
// pair, not one line, which matters when rows are counted by eye against the three names below.
constinit std::array g_battlePassiveAnotherNameRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"BTL_PASSIVE_ANOTHER_NAME_INFO_LIST_BEG"_h,
     &ReadBattlePassiveAnotherName_BTL_PASSIVE_ANOTHER_NAME_INFO_LIST_BEG},
    {"BTL_PASSIVE_ANOTHER_NAME_INFO"_h, &ReadBattlePassiveAnotherName_BTL_PASSIVE_ANOTHER_NAME_INFO},
    {"BTL_PASSIVE_ANOTHER_NAME_INFO_LIST_END"_h,
     &ReadBattlePassiveAnotherName_BTL_PASSIVE_ANOTHER_NAME_INFO_LIST_END},
    {0, nullptr},
}));
// A caller that holds this table sees these three tags and no others. Tags of another passive
// table are not merged in, so adding one to the wrong section would make it unknown to the table
// that should read it.
constinit varo::TagDispatchTable g_battlePassiveAnotherNameTable =
    varo::MakeSortedTagTable(g_battlePassiveAnotherNameRows);
const char* const kBattlePassiveAnotherNameTagNames[] = {
    "BTL_PASSIVE_ANOTHER_NAME_INFO_LIST_BEG",
    "BTL_PASSIVE_ANOTHER_NAME_INFO",
    "BTL_PASSIVE_ANOTHER_NAME_INFO_LIST_END",
};
// Three names and four rows satisfy the check. The left side counts array elements, so the wrapped
// rows above do not disturb it.
static_assert(std::size(kBattlePassiveAnotherNameTagNames) + 1 == std::size(g_battlePassiveAnotherNameRows));
// The braces initialise the entry in a fixed order: class name, table, names, count. The last two
// belong together, as the count is the length of precisely this name array.
varo::TagCatalogueEntry g_battlePassiveAnotherNameCatalogue{
    "vesk::GDSBattlePassiveAnotherName", &g_battlePassiveAnotherNameTable, kBattlePassiveAnotherNameTagNames,
    static_cast<uint16_t>(std::size(kBattlePassiveAnotherNameTagNames))};
// This must stay at namespace scope. As a local object it would be constructed when its function
// first ran, so the table would be handed to the catalogue late or not at all.
const varo::TagCatalogueRegistrar kBattlePassiveAnotherNameRegistrar(g_battlePassiveAnotherNameCatalogue);

}  // namespace

// The reference is obtained without a null case: there is no failure path, so callers need no
// check on the result.
varo::TagDispatchTable& GetBattlePassiveAnotherNameTagTable() {
    return g_battlePassiveAnotherNameTable;
}

// ---- vesk::GDSBattlePassiveSkill ----

// Readers with the table (battle_passive_skill.cpp).

namespace {

// The 25 tags are seven begin, item, end triples (21), two REF_DATA tags, and the
// ACC_SKLLV_LIST_INFO pair, which has no end tag. BLACK_LIST is part of an item name, so
// BTL_PASSIVE_BLACK_LIST_DATA is an item row, while BTL_PASSIVE_BLACK_LIST_DATA_LIST_BEG opens its
// list. The DATA and INFO variants differ by one word and have readers of the same type, so a
// wrong pairing would compile.
constinit std::array g_battlePassiveSkillRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"BTL_PASSIVE_SKILL_INFO_LIST_BEG"_h, &ReadBattlePassiveSkill_BTL_PASSIVE_SKILL_INFO_LIST_BEG},
    {"BTL_PASSIVE_SKILL_INFO"_h, &ReadBattlePassiveSkill_BTL_PASSIVE_SKILL_INFO},
    {"BTL_PASSIVE_SKILL_INFO_LIST_END"_h, &ReadBattlePassiveSkill_BTL_PASSIVE_SKILL_INFO_LIST_END},
    {"BTL_PASSIVE_SKILL_INFO_DATA_LIST_BEG"_h, &ReadBattlePassiveSkill_BTL_PASSIVE_SKILL_INFO_DATA_LIST_BEG},
    {"BTL_PASSIVE_SKILL_INFO_DATA"_h, &ReadBattlePassiveSkill_BTL_PASSIVE_SKILL_INFO_DATA},
    {"BTL_PASSIVE_SKILL_INFO_DATA_LIST_END"_h, &ReadBattlePassiveSkill_BTL_PASSIVE_SKILL_INFO_DATA_LIST_END},
    {"BTL_PASSIVE_EFFECT_PARAM_LIST_BEG"_h, &ReadBattlePassiveSkill_BTL_PASSIVE_EFFECT_PARAM_LIST_BEG},
    {"BTL_PASSIVE_EFFECT_PARAM"_h, &ReadBattlePassiveSkill_BTL_PASSIVE_EFFECT_PARAM},
    {"BTL_PASSIVE_EFFECT_PARAM_LIST_END"_h, &ReadBattlePassiveSkill_BTL_PASSIVE_EFFECT_PARAM_LIST_END},
    {"BTL_PASSIVE_EQUIP_FRAME_DATA_LIST_BEG"_h,
     &ReadBattlePassiveSkill_BTL_PASSIVE_EQUIP_FRAME_DATA_LIST_BEG},
    {"BTL_PASSIVE_EQUIP_FRAME_DATA"_h, &ReadBattlePassiveSkill_BTL_PASSIVE_EQUIP_FRAME_DATA},
    {"BTL_PASSIVE_EQUIP_FRAME_DATA_LIST_END"_h,
     &ReadBattlePassiveSkill_BTL_PASSIVE_EQUIP_FRAME_DATA_LIST_END},
    {"BTL_PASSIVE_EQUIP_FRAME_INFO_LIST_BEG"_h,
     &ReadBattlePassiveSkill_BTL_PASSIVE_EQUIP_FRAME_INFO_LIST_BEG},
    {"BTL_PASSIVE_EQUIP_FRAME_INFO"_h, &ReadBattlePassiveSkill_BTL_PASSIVE_EQUIP_FRAME_INFO},
    {"BTL_PASSIVE_EQUIP_FRAME_INFO_LIST_END"_h,
     &ReadBattlePassiveSkill_BTL_PASSIVE_EQUIP_FRAME_INFO_LIST_END},
    {"BTL_PASSIVE_EQUIP_FRAME_INFO_REF_DATA"_h,
     &ReadBattlePassiveSkill_BTL_PASSIVE_EQUIP_FRAME_INFO_REF_DATA},
    {"BTL_PASSIVE_BLACK_LIST_DATA_LIST_BEG"_h, &ReadBattlePassiveSkill_BTL_PASSIVE_BLACK_LIST_DATA_LIST_BEG},
    {"BTL_PASSIVE_BLACK_LIST_DATA"_h, &ReadBattlePassiveSkill_BTL_PASSIVE_BLACK_LIST_DATA},
    {"BTL_PASSIVE_BLACK_LIST_DATA_LIST_END"_h, &ReadBattlePassiveSkill_BTL_PASSIVE_BLACK_LIST_DATA_LIST_END},
    {"BTL_PASSIVE_BLACK_LIST_INFO_LIST_BEG"_h, &ReadBattlePassiveSkill_BTL_PASSIVE_BLACK_LIST_INFO_LIST_BEG},
    {"BTL_PASSIVE_BLACK_LIST_INFO"_h, &ReadBattlePassiveSkill_BTL_PASSIVE_BLACK_LIST_INFO},
    {"BTL_PASSIVE_BLACK_LIST_INFO_LIST_END"_h, &ReadBattlePassiveSkill_BTL_PASSIVE_BLACK_LIST_INFO_LIST_END},
    {"BTL_PASSIVE_BLACK_LIST_INFO_REF_DATA"_h, &ReadBattlePassiveSkill_BTL_PASSIVE_BLACK_LIST_INFO_REF_DATA},
    {"BTL_PASSIVE_ACC_SKLLV_LIST_INFO_LIST_BEG"_h,
     &ReadBattlePassiveSkill_BTL_PASSIVE_ACC_SKLLV_LIST_INFO_LIST_BEG},
    {"BTL_PASSIVE_ACC_SKLLV_LIST_INFO"_h, &ReadBattlePassiveSkill_BTL_PASSIVE_ACC_SKLLV_LIST_INFO},
    {0, nullptr},
}));
// The function pointers and hashes are already in place in the program image when this table
// refers to them, so a reader can be dispatched through it without any registration of single
// tags.
constinit varo::TagDispatchTable g_battlePassiveSkillTable =
    varo::MakeSortedTagTable(g_battlePassiveSkillRows);
// The names run left to right and then down, two to a line, so 13 lines hold 25 names. In this
// layout a dropped comma is easy to overlook, and the two literals around it would merge into one
// string; the length check below then fails with 24 + 1 against 26.
const char* const kBattlePassiveSkillTagNames[] = {
    "BTL_PASSIVE_SKILL_INFO_LIST_BEG",       "BTL_PASSIVE_SKILL_INFO",
    "BTL_PASSIVE_SKILL_INFO_LIST_END",       "BTL_PASSIVE_SKILL_INFO_DATA_LIST_BEG",
    "BTL_PASSIVE_SKILL_INFO_DATA",           "BTL_PASSIVE_SKILL_INFO_DATA_LIST_END",
    "BTL_PASSIVE_EFFECT_PARAM_LIST_BEG",     "BTL_PASSIVE_EFFECT_PARAM",
    "BTL_PASSIVE_EFFECT_PARAM_LIST_END",     "BTL_PASSIVE_EQUIP_FRAME_DATA_LIST_BEG",
    "BTL_PASSIVE_EQUIP_FRAME_DATA",          "BTL_PASSIVE_EQUIP_FRAME_DATA_LIST_END",
    "BTL_PASSIVE_EQUIP_FRAME_INFO_LIST_BEG", "BTL_PASSIVE_EQUIP_FRAME_INFO",
    "BTL_PASSIVE_EQUIP_FRAME_INFO_LIST_END", "BTL_PASSIVE_EQUIP_FRAME_INFO_REF_DATA",
    "BTL_PASSIVE_BLACK_LIST_DATA_LIST_BEG",  "BTL_PASSIVE_BLACK_LIST_DATA",
    "BTL_PASSIVE_BLACK_LIST_DATA_LIST_END",  "BTL_PASSIVE_BLACK_LIST_INFO_LIST_BEG",
    "BTL_PASSIVE_BLACK_LIST_INFO",           "BTL_PASSIVE_BLACK_LIST_INFO_LIST_END",
    "BTL_PASSIVE_BLACK_LIST_INFO_REF_DATA",  "BTL_PASSIVE_ACC_SKLLV_LIST_INFO_LIST_BEG",
    "BTL_PASSIVE_ACC_SKLLV_LIST_INFO",
};
// The sum is 25 + 1 = 26. Swapping two names leaves it unchanged and passes, so after an edit in
// the two-column list above the spelling still needs a look.
static_assert(std::size(kBattlePassiveSkillTagNames) + 1 == std::size(g_battlePassiveSkillRows));
// The pointers in this entry lead to objects of static storage, so they hold good until the
// program ends, and the entry has nothing to release.
varo::TagCatalogueEntry g_battlePassiveSkillCatalogue{
    "vesk::GDSBattlePassiveSkill", &g_battlePassiveSkillTable, kBattlePassiveSkillTagNames,
    static_cast<uint16_t>(std::size(kBattlePassiveSkillTagNames))};
// The argument is the entry of this section. Every entry has the same type, so naming another
// section's entry would compile, leave this table out and hand the other one over twice.
const varo::TagCatalogueRegistrar kBattlePassiveSkillRegistrar(g_battlePassiveSkillCatalogue);

}  // namespace

// The readers behind this table are declared in an included header and not in this section, but
// the accessor works the same way; where a reader is declared has no bearing on how the table is
// reached.
varo::TagDispatchTable& GetBattlePassiveSkillTagTable() {
    return g_battlePassiveSkillTable;
}

// ---- vesk::GDSBattleSkillList ----
// Readers with the table (battle_cmd_obj.cpp).

int32_t ReadBattleSkillList_SKILL_LIST_CFG_LIST_BEG(varo::CParamCursor& cursor);
// SKILL_LIST_CFG has LIST inside the item name itself, so the begin and end tags contain the word
// twice. Removing one as a seeming repeat would change the hash and detach the reader from its
// tag.
int32_t ReadBattleSkillList_SKILL_LIST_CFG(varo::CParamCursor& cursor);
int32_t ReadBattleSkillList_SKILL_LIST_CFG_LIST_END(varo::CParamCursor& cursor);

namespace {

// Three tags form one full triple, and with the closing row there are four rows. The definitions
// of these readers share a source file with those of the command object table, but the two tables
// stay apart and neither finds the other's tags.
constinit std::array g_battleSkillListRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"SKILL_LIST_CFG_LIST_BEG"_h, &ReadBattleSkillList_SKILL_LIST_CFG_LIST_BEG},
    {"SKILL_LIST_CFG"_h, &ReadBattleSkillList_SKILL_LIST_CFG},
    {"SKILL_LIST_CFG_LIST_END"_h, &ReadBattleSkillList_SKILL_LIST_CFG_LIST_END},
    {0, nullptr},
}));
// Since the table is not const, the accessor can return it as a modifiable reference. Making it
// const would break that return and the table pointer handed to the catalogue entry if that
// pointer is to non-const.
constinit varo::TagDispatchTable g_battleSkillListTable = varo::MakeSortedTagTable(g_battleSkillListRows);
const char* const kBattleSkillListTagNames[] = {
    "SKILL_LIST_CFG_LIST_BEG",
    "SKILL_LIST_CFG",
    "SKILL_LIST_CFG_LIST_END",
};
// The check is 3 + 1 = 4. Adding a second list of three tags would need three names and three
// rows, giving 6 + 1 = 7, with no edit to this line.
static_assert(std::size(kBattleSkillListTagNames) + 1 == std::size(g_battleSkillListRows));
varo::TagCatalogueEntry g_battleSkillListCatalogue{
    "vesk::GDSBattleSkillList", &g_battleSkillListTable, kBattleSkillListTagNames,
    static_cast<uint16_t>(std::size(kBattleSkillListTagNames))};
// The registrar object is const, but that concerns its own state; its constructor still runs and
// may change the entry or the catalogue.
const varo::TagCatalogueRegistrar kBattleSkillListRegistrar(g_battleSkillListCatalogue);

}  // namespace

// The header's declaration and this definition must both stay in vesk. A definition in another
// namespace would compile and leave the callers with an unresolved symbol.
varo::TagDispatchTable& GetBattleSkillListTagTable() {
    return g_battleSkillListTable;
}

// ---- vesk::GDSBattleSteff ----
// Readers with the table (battle_small_tables.cpp).

int32_t ReadBattleSteff_BTL_STATUS_EFFECT_INFO_LIST_BEG(varo::CParamCursor& cursor);
// The table prefix says Steff while the tag says STATUS_EFFECT, so a search for one spelling
// misses the other. The part after the first underscored prefix is the one that has to match the
// tag in the data.
int32_t ReadBattleSteff_BTL_STATUS_EFFECT_INFO(varo::CParamCursor& cursor);

namespace {

// The list has a begin tag and an item tag but no end tag. The begin reader is thus the one fixed
// point around the items, and the item reader is called with nothing later in this table to follow
// it up.
constinit std::array g_battleSteffRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"BTL_STATUS_EFFECT_INFO_LIST_BEG"_h, &ReadBattleSteff_BTL_STATUS_EFFECT_INFO_LIST_BEG},
    {"BTL_STATUS_EFFECT_INFO"_h, &ReadBattleSteff_BTL_STATUS_EFFECT_INFO},
    {0, nullptr},
}));
// Hash lookups in this table can match two tags. STEFF tags that appear in the command table above
// are bound there and are a different set, so a change to one does not carry over to the other.
constinit varo::TagDispatchTable g_battleSteffTable = varo::MakeSortedTagTable(g_battleSteffRows);
const char* const kBattleSteffTagNames[] = {
    "BTL_STATUS_EFFECT_INFO_LIST_BEG",
    "BTL_STATUS_EFFECT_INFO",
};
// Two names and three rows agree. The comparison is between unsigned values of type size_t, so
// adding 1 to the name count cannot go wrong for lists of this size.
static_assert(std::size(kBattleSteffTagNames) + 1 == std::size(g_battleSteffRows));
varo::TagCatalogueEntry g_battleSteffCatalogue{"vesk::GDSBattleSteff", &g_battleSteffTable,
                                               kBattleSteffTagNames,
                                               static_cast<uint16_t>(std::size(kBattleSteffTagNames))};
// The entry above is complete by the time this constructor runs, and the constant-initialised
// table it points to was ready earlier still, so the constructor may follow the pointer.
const varo::TagCatalogueRegistrar kBattleSteffRegistrar(g_battleSteffCatalogue);

}  // namespace

// The short form Steff is used in the accessor, the table and the class string alike, and these
// have to change together if it is ever renamed.
varo::TagDispatchTable& GetBattleSteffTagTable() {
    return g_battleSteffTable;
}

// ---- vesk::GDSBattleTechnic ----
// Readers with the table (battle_small_tables.cpp).

int32_t ReadBattleTechnic_BTL_TECHNIC_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleTechnic_BTL_TECHNIC_INFO(varo::CParamCursor& cursor);
// RANDOM_EFF_INFO and RANDOM_EFF_DATA are two lists with their own begin readers, and REF_INFO
// belongs to the DATA side. Each reader is entered separately, so none of them can assume from its
// signature that another has already run.
int32_t ReadBattleTechnic_BTL_RANDOM_EFF_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleTechnic_BTL_RANDOM_EFF_INFO(varo::CParamCursor& cursor);
int32_t ReadBattleTechnic_BTL_RANDOM_EFF_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadBattleTechnic_BTL_RANDOM_EFF_DATA(varo::CParamCursor& cursor);
int32_t ReadBattleTechnic_BTL_RANDOM_EFF_DATA_REF_INFO(varo::CParamCursor& cursor);

namespace {

// Seven tags make three lists without end tags, plus one REF row, so there are eight rows with the
// closing one. TECHNIC_INFO and the two RANDOM_EFF lists sit in one table, which means a single
// load can meet tags of both kinds, and each is matched by its own hash.
constinit std::array g_battleTechnicRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"BTL_TECHNIC_INFO_LIST_BEG"_h, &ReadBattleTechnic_BTL_TECHNIC_INFO_LIST_BEG},
    {"BTL_TECHNIC_INFO"_h, &ReadBattleTechnic_BTL_TECHNIC_INFO},
    {"BTL_RANDOM_EFF_INFO_LIST_BEG"_h, &ReadBattleTechnic_BTL_RANDOM_EFF_INFO_LIST_BEG},
    {"BTL_RANDOM_EFF_INFO"_h, &ReadBattleTechnic_BTL_RANDOM_EFF_INFO},
    {"BTL_RANDOM_EFF_DATA_LIST_BEG"_h, &ReadBattleTechnic_BTL_RANDOM_EFF_DATA_LIST_BEG},
    {"BTL_RANDOM_EFF_DATA"_h, &ReadBattleTechnic_BTL_RANDOM_EFF_DATA},
    {"BTL_RANDOM_EFF_DATA_REF_INFO"_h, &ReadBattleTechnic_BTL_RANDOM_EFF_DATA_REF_INFO},
    {0, nullptr},
}));
// The name of the rows array is the sole link between this table and the readers above. Pointing
// it at another section's rows would compile, and the count check would not object, because it
// looks at the array and not at the table.
constinit varo::TagDispatchTable g_battleTechnicTable = varo::MakeSortedTagTable(g_battleTechnicRows);
// Seven names in two columns leave the last line with one. A trailing comma is allowed and adds no
// element, so it can stay when another name is appended.
const char* const kBattleTechnicTagNames[] = {
    "BTL_TECHNIC_INFO_LIST_BEG",    "BTL_TECHNIC_INFO",
    "BTL_RANDOM_EFF_INFO_LIST_BEG", "BTL_RANDOM_EFF_INFO",
    "BTL_RANDOM_EFF_DATA_LIST_BEG", "BTL_RANDOM_EFF_DATA",
    "BTL_RANDOM_EFF_DATA_REF_INFO",
};
// With 7 names and 8 rows the check holds. It would also hold if one tag were listed twice on both
// sides, as it compares lengths and not contents.
static_assert(std::size(kBattleTechnicTagNames) + 1 == std::size(g_battleTechnicRows));
varo::TagCatalogueEntry g_battleTechnicCatalogue{"vesk::GDSBattleTechnic", &g_battleTechnicTable,
                                                 kBattleTechnicTagNames,
                                                 static_cast<uint16_t>(std::size(kBattleTechnicTagNames))};
// If this line were missing, the accessor would still work and the table would still dispatch, but
// the entry would be handed to nobody. Such an omission shows up in code that goes through the
// catalogue, not in code that calls the accessor.
const varo::TagCatalogueRegistrar kBattleTechnicRegistrar(g_battleTechnicCatalogue);

}  // namespace

varo::TagDispatchTable& GetBattleTechnicTagTable() {
    return g_battleTechnicTable;
}

// ---- vesk::GDSCharaBattleAction ----
// Readers with the table (chara_battle_action.cpp).

int32_t ReadCharaBattleAction_BTL_FUNYA_ACTION_INFO_LIST_BEG(varo::CParamCursor& cursor);
// This pair keeps the BTL prefix although the rest of the section uses CHARA_BATTLE, so the
// readers of one table need not share a tag prefix.
int32_t ReadCharaBattleAction_BTL_FUNYA_ACTION_INFO(varo::CParamCursor& cursor);
int32_t ReadCharaBattleAction_CHARA_BATTLE_ACTION_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadCharaBattleAction_CHARA_BATTLE_ACTION_INFO(varo::CParamCursor& cursor);
int32_t ReadCharaBattleAction_CHARA_BATTLE_ACTION_INFO_LIST_END(varo::CParamCursor& cursor);
// MOVE_FUNC extends the item tag and is declared after LIST_END, but its place in this list says
// nothing about when it is called; that is settled by where the tag appears in the data.
int32_t ReadCharaBattleAction_CHARA_BATTLE_ACTION_INFO_MOVE_FUNC(varo::CParamCursor& cursor);

namespace {

// Six tags and the closing row give seven rows. The FUNYA_ACTION list has no end tag, while the
// CHARA_BATTLE_ACTION list has one, so within this table just the second gets a closing call.
constinit std::array g_charaBattleActionRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"BTL_FUNYA_ACTION_INFO_LIST_BEG"_h, &ReadCharaBattleAction_BTL_FUNYA_ACTION_INFO_LIST_BEG},
    {"BTL_FUNYA_ACTION_INFO"_h, &ReadCharaBattleAction_BTL_FUNYA_ACTION_INFO},
    {"CHARA_BATTLE_ACTION_INFO_LIST_BEG"_h, &ReadCharaBattleAction_CHARA_BATTLE_ACTION_INFO_LIST_BEG},
    {"CHARA_BATTLE_ACTION_INFO"_h, &ReadCharaBattleAction_CHARA_BATTLE_ACTION_INFO},
    {"CHARA_BATTLE_ACTION_INFO_LIST_END"_h, &ReadCharaBattleAction_CHARA_BATTLE_ACTION_INFO_LIST_END},
    {"CHARA_BATTLE_ACTION_INFO_MOVE_FUNC"_h, &ReadCharaBattleAction_CHARA_BATTLE_ACTION_INFO_MOVE_FUNC},
    {0, nullptr},
}));
// Adding a reader means a declaration, a row and a name, and this line then needs no change, as
// the new length comes in with the type of the rows array.
constinit varo::TagDispatchTable g_charaBattleActionTable = varo::MakeSortedTagTable(g_charaBattleActionRows);
const char* const kCharaBattleActionTagNames[] = {
    "BTL_FUNYA_ACTION_INFO_LIST_BEG",    "BTL_FUNYA_ACTION_INFO",
    "CHARA_BATTLE_ACTION_INFO_LIST_BEG", "CHARA_BATTLE_ACTION_INFO",
    "CHARA_BATTLE_ACTION_INFO_LIST_END", "CHARA_BATTLE_ACTION_INFO_MOVE_FUNC",
};
// The result is 6 + 1 = 7. A reader declared above but given no row is not noticed by this check,
// because declarations are not counted.
static_assert(std::size(kCharaBattleActionTagNames) + 1 == std::size(g_charaBattleActionRows));
// The name array converts to a pointer here and loses its length, so the count has to be taken
// from the array itself, as is done in the last argument, and cannot be recovered from the entry's
// pointer later.
varo::TagCatalogueEntry g_charaBattleActionCatalogue{
    "vesk::GDSCharaBattleAction", &g_charaBattleActionTable, kCharaBattleActionTagNames,
    static_cast<uint16_t>(std::size(kCharaBattleActionTagNames))};
const varo::TagCatalogueRegistrar kCharaBattleActionRegistrar(g_charaBattleActionCatalogue);

}  // namespace

// Several callers may hold the returned reference at once, and they share one table. One that
// wants a changed variant has to make its own copy first.
varo::TagDispatchTable& GetCharaBattleActionTagTable() {
    return g_charaBattleActionTable;
}

// ---- vesk::GDSCharaPartsParam ----
// Readers with the table (chara_parts_param.cpp).

int32_t ReadCharaPartsParam_BTL_PARTS_PARAM_FUNC_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadCharaPartsParam_BTL_PARTS_PARAM_FUNC(varo::CParamCursor& cursor);
// FUNC, FUNC_MIASMA and FUNC_HEAL each have a begin and an item reader of their own. The longer
// names are not sub-items of the first list as far as dispatch is concerned; they are three lists
// side by side.
int32_t ReadCharaPartsParam_BTL_PARTS_PARAM_FUNC_MIASMA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadCharaPartsParam_BTL_PARTS_PARAM_FUNC_MIASMA(varo::CParamCursor& cursor);
int32_t ReadCharaPartsParam_BTL_PARTS_PARAM_FUNC_HEAL_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadCharaPartsParam_BTL_PARTS_PARAM_FUNC_HEAL(varo::CParamCursor& cursor);
int32_t ReadCharaPartsParam_BTL_PARTS_PARAM_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadCharaPartsParam_BTL_PARTS_PARAM_DATA(varo::CParamCursor& cursor);
// There is one REF reader for each of the three FUNC lists, so a reference arrives at a reader
// that already knows which list is meant. A fourth kind of FUNC list would need its own REF reader
// and row to be reachable in the same way.
int32_t ReadCharaPartsParam_BTL_PARTS_PARAM_DATA_REF_FUNC(varo::CParamCursor& cursor);
int32_t ReadCharaPartsParam_BTL_PARTS_PARAM_DATA_REF_FUNC_MIASMA(varo::CParamCursor& cursor);
int32_t ReadCharaPartsParam_BTL_PARTS_PARAM_DATA_REF_FUNC_HEAL(varo::CParamCursor& cursor);
int32_t ReadCharaPartsParam_BTL_PARTS_PARAM_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadCharaPartsParam_BTL_PARTS_PARAM_INFO(varo::CParamCursor& cursor);
int32_t ReadCharaPartsParam_BTL_PARTS_PARAM_INFO_REF_DATA(varo::CParamCursor& cursor);
// The MIASMA_PHASE readers from here on form a second chain: INFO has a reference to DATA, DATA to
// NEXT, and NEXT to FUNC. The PARTS_PARAM chain above is similar but has no NEXT step, so rows
// cannot simply be copied from one to the other.
int32_t ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_FUNC_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_FUNC(varo::CParamCursor& cursor);
int32_t ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_NEXT_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_NEXT(varo::CParamCursor& cursor);
int32_t ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_NEXT_REF_FUNC(varo::CParamCursor& cursor);
int32_t ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_DATA(varo::CParamCursor& cursor);
int32_t ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_DATA_REF_NEXT(varo::CParamCursor& cursor);
int32_t ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_INFO(varo::CParamCursor& cursor);
int32_t ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_INFO_REF_DATA(varo::CParamCursor& cursor);

namespace {

// The 25 tags are nine begin tags, nine item tags and seven REF tags. No list here has an end tag,
// so work to be done after a list has been read cannot be started by a row of this table. Both
// chains use the words FUNC, DATA and INFO, and all the readers have one type, so a PARTS_PARAM
// literal next to a MIASMA_PHASE reader would compile; the literal and the function suffix must
// agree in full.
constinit std::array g_charaPartsParamRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"BTL_PARTS_PARAM_FUNC_LIST_BEG"_h, &ReadCharaPartsParam_BTL_PARTS_PARAM_FUNC_LIST_BEG},
    {"BTL_PARTS_PARAM_FUNC"_h, &ReadCharaPartsParam_BTL_PARTS_PARAM_FUNC},
    {"BTL_PARTS_PARAM_FUNC_MIASMA_LIST_BEG"_h, &ReadCharaPartsParam_BTL_PARTS_PARAM_FUNC_MIASMA_LIST_BEG},
    {"BTL_PARTS_PARAM_FUNC_MIASMA"_h, &ReadCharaPartsParam_BTL_PARTS_PARAM_FUNC_MIASMA},
    {"BTL_PARTS_PARAM_FUNC_HEAL_LIST_BEG"_h, &ReadCharaPartsParam_BTL_PARTS_PARAM_FUNC_HEAL_LIST_BEG},
    {"BTL_PARTS_PARAM_FUNC_HEAL"_h, &ReadCharaPartsParam_BTL_PARTS_PARAM_FUNC_HEAL},
    {"BTL_PARTS_PARAM_DATA_LIST_BEG"_h, &ReadCharaPartsParam_BTL_PARTS_PARAM_DATA_LIST_BEG},
    {"BTL_PARTS_PARAM_DATA"_h, &ReadCharaPartsParam_BTL_PARTS_PARAM_DATA},
    {"BTL_PARTS_PARAM_DATA_REF_FUNC"_h, &ReadCharaPartsParam_BTL_PARTS_PARAM_DATA_REF_FUNC},
    {"BTL_PARTS_PARAM_DATA_REF_FUNC_MIASMA"_h, &ReadCharaPartsParam_BTL_PARTS_PARAM_DATA_REF_FUNC_MIASMA},
    {"BTL_PARTS_PARAM_DATA_REF_FUNC_HEAL"_h, &ReadCharaPartsParam_BTL_PARTS_PARAM_DATA_REF_FUNC_HEAL},
    {"BTL_PARTS_PARAM_INFO_LIST_BEG"_h, &ReadCharaPartsParam_BTL_PARTS_PARAM_INFO_LIST_BEG},
    {"BTL_PARTS_PARAM_INFO"_h, &ReadCharaPartsParam_BTL_PARTS_PARAM_INFO},
    {"BTL_PARTS_PARAM_INFO_REF_DATA"_h, &ReadCharaPartsParam_BTL_PARTS_PARAM_INFO_REF_DATA},
    {"BTL_MIASMA_PHASE_PARAM_FUNC_LIST_BEG"_h, &ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_FUNC_LIST_BEG},
    {"BTL_MIASMA_PHASE_PARAM_FUNC"_h, &ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_FUNC},
    {"BTL_MIASMA_PHASE_PARAM_NEXT_LIST_BEG"_h, &ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_NEXT_LIST_BEG},
    {"BTL_MIASMA_PHASE_PARAM_NEXT"_h, &ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_NEXT},
    {"BTL_MIASMA_PHASE_PARAM_NEXT_REF_FUNC"_h, &ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_NEXT_REF_FUNC},
    {"BTL_MIASMA_PHASE_PARAM_DATA_LIST_BEG"_h, &ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_DATA_LIST_BEG},
    {"BTL_MIASMA_PHASE_PARAM_DATA"_h, &ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_DATA},
    {"BTL_MIASMA_PHASE_PARAM_DATA_REF_NEXT"_h, &ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_DATA_REF_NEXT},
    {"BTL_MIASMA_PHASE_PARAM_INFO_LIST_BEG"_h, &ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_INFO_LIST_BEG},
    {"BTL_MIASMA_PHASE_PARAM_INFO"_h, &ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_INFO},
    {"BTL_MIASMA_PHASE_PARAM_INFO_REF_DATA"_h, &ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_INFO_REF_DATA},
    {0, nullptr},
}));
// SortTagRows returns a new array that becomes the stored rows, and this table refers to that
// stored one. The list in braces above is a temporary used during constant evaluation, so nothing
// may refer to it.
constinit varo::TagDispatchTable g_charaPartsParamTable = varo::MakeSortedTagTable(g_charaPartsParamRows);
// The list is long, with names that differ by one word near the end, such as REF_FUNC_MIASMA and
// REF_FUNC_HEAL. One name per line in the same order as the rows makes a swapped or doubled entry
// visible in a side-by-side comparison.
const char* const kCharaPartsParamTagNames[] = {
    "BTL_PARTS_PARAM_FUNC_LIST_BEG",
    "BTL_PARTS_PARAM_FUNC",
    "BTL_PARTS_PARAM_FUNC_MIASMA_LIST_BEG",
    "BTL_PARTS_PARAM_FUNC_MIASMA",
    "BTL_PARTS_PARAM_FUNC_HEAL_LIST_BEG",
    "BTL_PARTS_PARAM_FUNC_HEAL",
    "BTL_PARTS_PARAM_DATA_LIST_BEG",
    "BTL_PARTS_PARAM_DATA",
    "BTL_PARTS_PARAM_DATA_REF_FUNC",
    "BTL_PARTS_PARAM_DATA_REF_FUNC_MIASMA",
    "BTL_PARTS_PARAM_DATA_REF_FUNC_HEAL",
    "BTL_PARTS_PARAM_INFO_LIST_BEG",
    "BTL_PARTS_PARAM_INFO",
    "BTL_PARTS_PARAM_INFO_REF_DATA",
    "BTL_MIASMA_PHASE_PARAM_FUNC_LIST_BEG",
    "BTL_MIASMA_PHASE_PARAM_FUNC",
    "BTL_MIASMA_PHASE_PARAM_NEXT_LIST_BEG",
    "BTL_MIASMA_PHASE_PARAM_NEXT",
    "BTL_MIASMA_PHASE_PARAM_NEXT_REF_FUNC",
    "BTL_MIASMA_PHASE_PARAM_DATA_LIST_BEG",
    "BTL_MIASMA_PHASE_PARAM_DATA",
    "BTL_MIASMA_PHASE_PARAM_DATA_REF_NEXT",
    "BTL_MIASMA_PHASE_PARAM_INFO_LIST_BEG",
    "BTL_MIASMA_PHASE_PARAM_INFO",
    "BTL_MIASMA_PHASE_PARAM_INFO_REF_DATA",
};
// Here 25 + 1 = 26. When a whole list is added, its begin, item and any REF tags each count as
// one, so a list with a single reference raises both sides by three.
static_assert(std::size(kCharaPartsParamTagNames) + 1 == std::size(g_charaPartsParamRows));
// The class string uses CharaPartsParam, while another section registers BattleCharaParts. Both
// concern parts, but they are separate entries with separate tables, and a lookup has to use the
// full string of the one it wants.
varo::TagCatalogueEntry g_charaPartsParamCatalogue{
    "vesk::GDSCharaPartsParam", &g_charaPartsParamTable, kCharaPartsParamTagNames,
    static_cast<uint16_t>(std::size(kCharaPartsParamTagNames))};
// As with the other sections, the entry has to outlive every use the catalogue makes of it. Being
// a namespace-scope object, it does so without being copied.
const varo::TagCatalogueRegistrar kCharaPartsParamRegistrar(g_charaPartsParamCatalogue);

}  // namespace

// The accessor does not say whether the table has been used or loaded. It returns the object as it
// stands at the time of the call, including any change an earlier caller has made.
varo::TagDispatchTable& GetCharaPartsParamTagTable() {
    return g_charaPartsParamTable;
}

// ---- vesk::GDSCmdEffConfig ----


namespace {

// This section declares no readers itself, so all 49 must be declared in an included header. The
// count is 16 full triples, 48 tags, and the single PHASE_SCRIPT tag; with the closing row there
// are 50 rows. The ARMY_CMD_EFFECT tags end in the same words as the plain CMD_EFFECT ones but
// hash differently, and the ARMY side has no PHASE_SCRIPT row. Four of the rows are wrapped over
// two lines.
constinit std::array g_cmdEffConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"CMD_EFFECT_DEFINE_INFO_LIST_BEG"_h, &ReadCmdEffConfig_CMD_EFFECT_DEFINE_INFO_LIST_BEG},
    {"CMD_EFFECT_DEFINE_INFO"_h, &ReadCmdEffConfig_CMD_EFFECT_DEFINE_INFO},
    {"CMD_EFFECT_DEFINE_INFO_LIST_END"_h, &ReadCmdEffConfig_CMD_EFFECT_DEFINE_INFO_LIST_END},
    {"CMD_EFFECT_DEFINE_INFO_PHASE_LIST_BEG"_h, &ReadCmdEffConfig_CMD_EFFECT_DEFINE_INFO_PHASE_LIST_BEG},
    {"CMD_EFFECT_DEFINE_INFO_PHASE"_h, &ReadCmdEffConfig_CMD_EFFECT_DEFINE_INFO_PHASE},
    {"CMD_EFFECT_DEFINE_INFO_PHASE_LIST_END"_h, &ReadCmdEffConfig_CMD_EFFECT_DEFINE_INFO_PHASE_LIST_END},
    {"CMD_EFFECT_DEFINE_INFO_PHASE_SCRIPT"_h, &ReadCmdEffConfig_CMD_EFFECT_DEFINE_INFO_PHASE_SCRIPT},
    {"CMD_EFF_POS_DEF_INFO_LIST_BEG"_h, &ReadCmdEffConfig_CMD_EFF_POS_DEF_INFO_LIST_BEG},
    {"CMD_EFF_POS_DEF_INFO"_h, &ReadCmdEffConfig_CMD_EFF_POS_DEF_INFO},
    {"CMD_EFF_POS_DEF_INFO_LIST_END"_h, &ReadCmdEffConfig_CMD_EFF_POS_DEF_INFO_LIST_END},
    {"CMD_EFF_POS_KIND_DEF_LIST_BEG"_h, &ReadCmdEffConfig_CMD_EFF_POS_KIND_DEF_LIST_BEG},
    {"CMD_EFF_POS_KIND_DEF"_h, &ReadCmdEffConfig_CMD_EFF_POS_KIND_DEF},
    {"CMD_EFF_POS_KIND_DEF_LIST_END"_h, &ReadCmdEffConfig_CMD_EFF_POS_KIND_DEF_LIST_END},
    {"CMD_EFF_POS_KIND_DEF_INFO_LIST_BEG"_h, &ReadCmdEffConfig_CMD_EFF_POS_KIND_DEF_INFO_LIST_BEG},
    {"CMD_EFF_POS_KIND_DEF_INFO"_h, &ReadCmdEffConfig_CMD_EFF_POS_KIND_DEF_INFO},
    {"CMD_EFF_POS_KIND_DEF_INFO_LIST_END"_h, &ReadCmdEffConfig_CMD_EFF_POS_KIND_DEF_INFO_LIST_END},
    {"CMD_EFF_SCL_KIND_DEF_LIST_BEG"_h, &ReadCmdEffConfig_CMD_EFF_SCL_KIND_DEF_LIST_BEG},
    {"CMD_EFF_SCL_KIND_DEF"_h, &ReadCmdEffConfig_CMD_EFF_SCL_KIND_DEF},
    {"CMD_EFF_SCL_KIND_DEF_LIST_END"_h, &ReadCmdEffConfig_CMD_EFF_SCL_KIND_DEF_LIST_END},
    {"CMD_EFF_SCL_KIND_DEF_INFO_LIST_BEG"_h, &ReadCmdEffConfig_CMD_EFF_SCL_KIND_DEF_INFO_LIST_BEG},
    {"CMD_EFF_SCL_KIND_DEF_INFO"_h, &ReadCmdEffConfig_CMD_EFF_SCL_KIND_DEF_INFO},
    {"CMD_EFF_SCL_KIND_DEF_INFO_LIST_END"_h, &ReadCmdEffConfig_CMD_EFF_SCL_KIND_DEF_INFO_LIST_END},
    {"CMD_EFF_CHARGE_DEF_LIST_BEG"_h, &ReadCmdEffConfig_CMD_EFF_CHARGE_DEF_LIST_BEG},
    {"CMD_EFF_CHARGE_DEF"_h, &ReadCmdEffConfig_CMD_EFF_CHARGE_DEF},
    {"CMD_EFF_CHARGE_DEF_LIST_END"_h, &ReadCmdEffConfig_CMD_EFF_CHARGE_DEF_LIST_END},
    {"CMD_EFF_CHARGE_DEF_INFO_LIST_BEG"_h, &ReadCmdEffConfig_CMD_EFF_CHARGE_DEF_INFO_LIST_BEG},
    {"CMD_EFF_CHARGE_DEF_INFO"_h, &ReadCmdEffConfig_CMD_EFF_CHARGE_DEF_INFO},
    {"CMD_EFF_CHARGE_DEF_INFO_LIST_END"_h, &ReadCmdEffConfig_CMD_EFF_CHARGE_DEF_INFO_LIST_END},
    {"CMD_EFF_BULLET_INFO_LIST_BEG"_h, &ReadCmdEffConfig_CMD_EFF_BULLET_INFO_LIST_BEG},
    {"CMD_EFF_BULLET_INFO"_h, &ReadCmdEffConfig_CMD_EFF_BULLET_INFO},
    {"CMD_EFF_BULLET_INFO_LIST_END"_h, &ReadCmdEffConfig_CMD_EFF_BULLET_INFO_LIST_END},
    {"CMD_EFF_SCRIPT_DEF_LIST_BEG"_h, &ReadCmdEffConfig_CMD_EFF_SCRIPT_DEF_LIST_BEG},
    {"CMD_EFF_SCRIPT_DEF"_h, &ReadCmdEffConfig_CMD_EFF_SCRIPT_DEF},
    {"CMD_EFF_SCRIPT_DEF_LIST_END"_h, &ReadCmdEffConfig_CMD_EFF_SCRIPT_DEF_LIST_END},
    {"CMD_EFF_BULLET_SCRIPT_DEF_LIST_BEG"_h, &ReadCmdEffConfig_CMD_EFF_BULLET_SCRIPT_DEF_LIST_BEG},
    {"CMD_EFF_BULLET_SCRIPT_DEF"_h, &ReadCmdEffConfig_CMD_EFF_BULLET_SCRIPT_DEF},
    {"CMD_EFF_BULLET_SCRIPT_DEF_LIST_END"_h, &ReadCmdEffConfig_CMD_EFF_BULLET_SCRIPT_DEF_LIST_END},
    {"ARMY_CMD_EFFECT_DEFINE_INFO_LIST_BEG"_h, &ReadCmdEffConfig_ARMY_CMD_EFFECT_DEFINE_INFO_LIST_BEG},
    {"ARMY_CMD_EFFECT_DEFINE_INFO"_h, &ReadCmdEffConfig_ARMY_CMD_EFFECT_DEFINE_INFO},
    {"ARMY_CMD_EFFECT_DEFINE_INFO_LIST_END"_h, &ReadCmdEffConfig_ARMY_CMD_EFFECT_DEFINE_INFO_LIST_END},
    {"ARMY_CMD_EFFECT_DEFINE_INFO_PHASE_LIST_BEG"_h,
     &ReadCmdEffConfig_ARMY_CMD_EFFECT_DEFINE_INFO_PHASE_LIST_BEG},
    {"ARMY_CMD_EFFECT_DEFINE_INFO_PHASE"_h, &ReadCmdEffConfig_ARMY_CMD_EFFECT_DEFINE_INFO_PHASE},
    {"ARMY_CMD_EFFECT_DEFINE_INFO_PHASE_LIST_END"_h,
     &ReadCmdEffConfig_ARMY_CMD_EFFECT_DEFINE_INFO_PHASE_LIST_END},
    {"ARMY_STATUS_EFFECT_DEFINE_INFO_LIST_BEG"_h, &ReadCmdEffConfig_ARMY_STATUS_EFFECT_DEFINE_INFO_LIST_BEG},
    {"ARMY_STATUS_EFFECT_DEFINE_INFO"_h, &ReadCmdEffConfig_ARMY_STATUS_EFFECT_DEFINE_INFO},
    {"ARMY_STATUS_EFFECT_DEFINE_INFO_LIST_END"_h, &ReadCmdEffConfig_ARMY_STATUS_EFFECT_DEFINE_INFO_LIST_END},
    {"ARMY_STATUS_EFFECT_DEFINE_INFO_PHASE_LIST_BEG"_h,
     &ReadCmdEffConfig_ARMY_STATUS_EFFECT_DEFINE_INFO_PHASE_LIST_BEG},
    {"ARMY_STATUS_EFFECT_DEFINE_INFO_PHASE"_h, &ReadCmdEffConfig_ARMY_STATUS_EFFECT_DEFINE_INFO_PHASE},
    {"ARMY_STATUS_EFFECT_DEFINE_INFO_PHASE_LIST_END"_h,
     &ReadCmdEffConfig_ARMY_STATUS_EFFECT_DEFINE_INFO_PHASE_LIST_END},
    {0, nullptr},
}));
// Tags with the CMD_EFF, CMD_EFFECT and ARMY prefixes are all reached through this one table.
// Moving a family into a table of its own would also need new names, an entry, a registrar and an
// accessor for it.
constinit varo::TagDispatchTable g_cmdEffConfigTable = varo::MakeSortedTagTable(g_cmdEffConfigRows);
// CMD_EFF_ and CMD_EFFECT_ are both valid prefixes here and are not interchangeable: the
// definition tags use the long form and the rest of the CMD_EFF lists the short one. A name
// corrected to the other form would no longer describe its row, and the build would not report it.
const char* const kCmdEffConfigTagNames[] = {
    "CMD_EFFECT_DEFINE_INFO_LIST_BEG",
    "CMD_EFFECT_DEFINE_INFO",
    "CMD_EFFECT_DEFINE_INFO_LIST_END",
    "CMD_EFFECT_DEFINE_INFO_PHASE_LIST_BEG",
    "CMD_EFFECT_DEFINE_INFO_PHASE",
    "CMD_EFFECT_DEFINE_INFO_PHASE_LIST_END",
    "CMD_EFFECT_DEFINE_INFO_PHASE_SCRIPT",
    "CMD_EFF_POS_DEF_INFO_LIST_BEG",
    "CMD_EFF_POS_DEF_INFO",
    "CMD_EFF_POS_DEF_INFO_LIST_END",
    "CMD_EFF_POS_KIND_DEF_LIST_BEG",
    "CMD_EFF_POS_KIND_DEF",
    "CMD_EFF_POS_KIND_DEF_LIST_END",
    "CMD_EFF_POS_KIND_DEF_INFO_LIST_BEG",
    "CMD_EFF_POS_KIND_DEF_INFO",
    "CMD_EFF_POS_KIND_DEF_INFO_LIST_END",
    "CMD_EFF_SCL_KIND_DEF_LIST_BEG",
    "CMD_EFF_SCL_KIND_DEF",
    "CMD_EFF_SCL_KIND_DEF_LIST_END",
    "CMD_EFF_SCL_KIND_DEF_INFO_LIST_BEG",
    "CMD_EFF_SCL_KIND_DEF_INFO",
    "CMD_EFF_SCL_KIND_DEF_INFO_LIST_END",
    "CMD_EFF_CHARGE_DEF_LIST_BEG",
    "CMD_EFF_CHARGE_DEF",
    "CMD_EFF_CHARGE_DEF_LIST_END",
    "CMD_EFF_CHARGE_DEF_INFO_LIST_BEG",
    "CMD_EFF_CHARGE_DEF_INFO",
    "CMD_EFF_CHARGE_DEF_INFO_LIST_END",
    "CMD_EFF_BULLET_INFO_LIST_BEG",
    "CMD_EFF_BULLET_INFO",
    "CMD_EFF_BULLET_INFO_LIST_END",
    "CMD_EFF_SCRIPT_DEF_LIST_BEG",
    "CMD_EFF_SCRIPT_DEF",
    "CMD_EFF_SCRIPT_DEF_LIST_END",
    "CMD_EFF_BULLET_SCRIPT_DEF_LIST_BEG",
    "CMD_EFF_BULLET_SCRIPT_DEF",
    "CMD_EFF_BULLET_SCRIPT_DEF_LIST_END",
    "ARMY_CMD_EFFECT_DEFINE_INFO_LIST_BEG",
    "ARMY_CMD_EFFECT_DEFINE_INFO",
    "ARMY_CMD_EFFECT_DEFINE_INFO_LIST_END",
    "ARMY_CMD_EFFECT_DEFINE_INFO_PHASE_LIST_BEG",
    "ARMY_CMD_EFFECT_DEFINE_INFO_PHASE",
    "ARMY_CMD_EFFECT_DEFINE_INFO_PHASE_LIST_END",
    "ARMY_STATUS_EFFECT_DEFINE_INFO_LIST_BEG",
    "ARMY_STATUS_EFFECT_DEFINE_INFO",
    "ARMY_STATUS_EFFECT_DEFINE_INFO_LIST_END",
    "ARMY_STATUS_EFFECT_DEFINE_INFO_PHASE_LIST_BEG",
    "ARMY_STATUS_EFFECT_DEFINE_INFO_PHASE",
    "ARMY_STATUS_EFFECT_DEFINE_INFO_PHASE_LIST_END",
};
// The lengths are 49 names and 50 rows. Forgetting the end tag of a new list in the names alone,
// for example, gives 51 + 1 = 52 against 53 rows and stops the build.
static_assert(std::size(kCmdEffConfigTagNames) + 1 == std::size(g_cmdEffConfigRows));
// The 49 names fit easily in the 16-bit count. The cast would cut off a larger value without a
// message, so the limit of 65535 names is one the author of a new list has to respect.
varo::TagCatalogueEntry g_cmdEffConfigCatalogue{"vesk::GDSCmdEffConfig", &g_cmdEffConfigTable,
                                                kCmdEffConfigTagNames,
                                                static_cast<uint16_t>(std::size(kCmdEffConfigTagNames))};
// This is the last registrar in the file, and initialisation follows definition order, so where
// these constructors run at start-up, the entries of the sections above are handed over before
// this one.
const varo::TagCatalogueRegistrar kCmdEffConfigRegistrar(g_cmdEffConfigCatalogue);

}  // namespace

// All access from outside ends at the table object itself. The rows, names and entry behind it
// stay private to this file and can be rearranged as long as this function and the catalogue entry
// keep pointing to the same table.
varo::TagDispatchTable& GetCmdEffConfigTagTable() {
    return g_cmdEffConfigTable;
}

}  // namespace vesk
