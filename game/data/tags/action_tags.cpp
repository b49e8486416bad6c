// The tag tables of the files that describe how characters act and move: action sets,
// simple actions and simple routes (the NPC files' table is the NPC controller's, game/field).
// Rows are in binding order with hashes computed by the compiler, so every table is ready before
// any code runs. A reader that its table class does not provide yet is a pending reader: it
// accepts the entry and reports it, and the table class later gives it its body in place.
#include "game/data/tags/action_tags.h"

#include <array>
#include <cstdint>
#include <iterator>

#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "engine/foundation/hash.h"
#include "game/data/battle/act_cfg.h"
#include "game/data/chara/easy_action.h"

namespace vesk {

using varo::operator""_h;

// ---- vesk::CActCfg ----

// The readers are the action set's own (act_cfg.h).

namespace {

// Each row ties the hash of a tag to the function that reads that entry, so the spelling in quotes
// is the key itself. MUTL_MOT_NAME has to stay as it is: another spelling gives another hash, and
// files that use the tag would no longer reach its reader. Six readers are bound twice: ACT_LIST_
// and ACT_LIST_BEGIN both lead to ReadActCfg_ACT_LIST_BEGIN, and the ACT_SEQ_LIST and
// ACT_INTERP_LIST tags pair up the same way. That makes 74 tags for 68 functions. The {0, nullptr}
// row is the end mark, not a tag.
constinit std::array g_actCfgRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"ACT_LIST_"_h, &ReadActCfg_ACT_LIST_BEGIN},
    {"_ACT_LIST"_h, &ReadActCfg_ACT_LIST_END},
    {"BASE_ACT_CFG"_h, &ReadActCfg_BASE_ACT_CFG},
    {"ACT_LIST_BEGIN"_h, &ReadActCfg_ACT_LIST_BEGIN},
    {"ACT_LIST_END"_h, &ReadActCfg_ACT_LIST_END},
    {"SET_ACT_BEGIN"_h, &ReadActCfg_SET_ACT_BEGIN},
    {"MOT_NAME"_h, &ReadActCfg_MOT_NAME},
    {"MOVE_SPEED"_h, &ReadActCfg_MOVE_SPEED},
    {"MOVE_ROT_SPEED"_h, &ReadActCfg_MOVE_ROT_SPEED},
    {"ACT_ATTR"_h, &ReadActCfg_ACT_ATTR},
    {"SET_UPDATE_TIME"_h, &ReadActCfg_SET_UPDATE_TIME},
    {"IS_LOOP"_h, &ReadActCfg_IS_LOOP},
    {"IS_LOCK_MOVE"_h, &ReadActCfg_IS_LOCK_MOVE},
    {"IS_RESTART"_h, &ReadActCfg_IS_RESTART},
    {"ACT_VISIBLE"_h, &ReadActCfg_ACT_VISIBLE},
    {"SET_FP_MODE"_h, &ReadActCfg_SET_FP_MODE},
    {"MESH_SWITCH"_h, &ReadActCfg_MESH_SWITCH},
    {"ACT_MOT_MOVE_RATE"_h, &ReadActCfg_ACT_MOT_MOVE_RATE},
    {"SET_LOOK_AT"_h, &ReadActCfg_SET_LOOK_AT},
    {"SET_LOOK_AT_POS"_h, &ReadActCfg_SET_LOOK_AT_POS},
    {"KNOCK_BACK"_h, &ReadActCfg_KNOCK_BACK},
    {"ACT_JUMP"_h, &ReadActCfg_ACT_JUMP},
    {"ACT_JUMP_RATE"_h, &ReadActCfg_ACT_JUMP_RATE},
    {"ACT_FLY"_h, &ReadActCfg_ACT_FLY},
    {"ACT_FORCE_TURN"_h, &ReadActCfg_ACT_FORCE_TURN},
    {"ADD_DOWN_SPEED"_h, &ReadActCfg_ADD_DOWN_SPEED},
    {"DOWN_TIME"_h, &ReadActCfg_DOWN_TIME},
    {"CONDITION"_h, &ReadActCfg_CONDITION},
    {"SET_ACT_END"_h, &ReadActCfg_SET_ACT_END},
    {"ACT_SEQ_LIST_"_h, &ReadActCfg_ACT_SEQ_LIST_BEGIN},
    {"_ACT_SEQ_LIST"_h, &ReadActCfg_ACT_SEQ_LIST_END},
    {"ACT_SEQ_LIST_BEGIN"_h, &ReadActCfg_ACT_SEQ_LIST_BEGIN},
    {"ACT_SEQ_LIST_END"_h, &ReadActCfg_ACT_SEQ_LIST_END},
    {"ACT_SEQ_BEGIN"_h, &ReadActCfg_ACT_SEQ_BEGIN},
    {"PLAY_ACT"_h, &ReadActCfg_PLAY_ACT},
    {"SET_VISIBLE"_h, &ReadActCfg_SET_VISIBLE},
    {"ADD_ATTR"_h, &ReadActCfg_ADD_ATTR},
    {"ACT_SEQ_END"_h, &ReadActCfg_ACT_SEQ_END},
    {"ACT_INTERP_LIST_"_h, &ReadActCfg_ACT_INTERP_LIST_BEGIN},
    {"_ACT_INTERP_LIST"_h, &ReadActCfg_ACT_INTERP_LIST_END},
    {"ACT_INTERP_LIST_BEGIN"_h, &ReadActCfg_ACT_INTERP_LIST_BEGIN},
    {"ACT_INTERP_LIST_END"_h, &ReadActCfg_ACT_INTERP_LIST_END},
    {"ACT_INTERP_ACT"_h, &ReadActCfg_ACT_INTERP_ACT},
    {"ACT_INTERP_MOT"_h, &ReadActCfg_ACT_INTERP_MOT},
    {"ACT_INTERP_BETWEEN_MOT"_h, &ReadActCfg_ACT_INTERP_BETWEEN_MOT},
    {"ACT_KNOCK_BACK_PARAM_BEGIN"_h, &ReadActCfg_ACT_KNOCK_BACK_PARAM_BEGIN},
    {"ACT_KNOCK_BACK_PARAM"_h, &ReadActCfg_ACT_KNOCK_BACK_PARAM},
    {"ACT_KNOCK_BACK_PARAM_END"_h, &ReadActCfg_ACT_KNOCK_BACK_PARAM_END},
    {"ACT_MULTI_MOT_INFO_LIST_BEGIN"_h, &ReadActCfg_ACT_MULTI_MOT_INFO_LIST_BEGIN},
    {"ACT_MULTI_MOT_INFO_LIST_END"_h, &ReadActCfg_ACT_MULTI_MOT_INFO_LIST_END},
    {"SET_MULTI_MOT_INFO_BEGIN"_h, &ReadActCfg_SET_MULTI_MOT_INFO_BEGIN},
    {"SET_MULTI_MOT_INFO_END"_h, &ReadActCfg_SET_MULTI_MOT_INFO_END},
    {"MUTL_MOT_NAME"_h, &ReadActCfg_MUTL_MOT_NAME},
    {"MUTL_MOT_ATTR"_h, &ReadActCfg_MUTL_MOT_ATTR},
    {"ACT_SCRIPT_INFO_LIST_BEGIN"_h, &ReadActCfg_ACT_SCRIPT_INFO_LIST_BEGIN},
    {"ACT_SCRIPT_INFO_LIST_END"_h, &ReadActCfg_ACT_SCRIPT_INFO_LIST_END},
    {"SET_SCRIPT_NAME"_h, &ReadActCfg_SET_SCRIPT_NAME},
    {"ACT_MAX_MOVE_LEVEL"_h, &ReadActCfg_ACT_MAX_MOVE_LEVEL},
    {"ACT_DEFAULT_INTERP_FRAME"_h, &ReadActCfg_ACT_DEFAULT_INTERP_FRAME},
    {"ACT_DEFAULT_MOVE_ROT_SPEED"_h, &ReadActCfg_ACT_DEFAULT_MOVE_ROT_SPEED},
    {"ACT_TURN_ROT_MIN_ANGLE"_h, &ReadActCfg_ACT_TURN_ROT_MIN_ANGLE},
    {"ACT_THRESHOLD_TURN_WALK_ANGLE"_h, &ReadActCfg_ACT_THRESHOLD_TURN_WALK_ANGLE},
    {"SET_ACT_FLAG"_h, &ReadActCfg_SET_ACT_FLAG},
    {"ACT_CIRCLE_ROT_MIN_ANGLE"_h, &ReadActCfg_ACT_CIRCLE_ROT_MIN_ANGLE},
    {"ACT_MOVE_SIDE_PARAM"_h, &ReadActCfg_ACT_MOVE_SIDE_PARAM},
    {"ACT_MOVE_FRONT_PARAM"_h, &ReadActCfg_ACT_MOVE_FRONT_PARAM},
    {"ACT_MOVE_TOTAL_PARAM"_h, &ReadActCfg_ACT_MOVE_TOTAL_PARAM},
    {"ACT_IDLE_TIME"_h, &ReadActCfg_ACT_IDLE_TIME},
    {"ACT_ATTACK_ANGLE"_h, &ReadActCfg_ACT_ATTACK_ANGLE},
    {"ACT_QUICK_TURN_ROT_SPEED"_h, &ReadActCfg_ACT_QUICK_TURN_ROT_SPEED},
    {"ACT_CHARGE_EFFECT_SCALE"_h, &ReadActCfg_ACT_CHARGE_EFFECT_SCALE},
    {"ACT_MODE_TEX_CHANGE"_h, &ReadActCfg_ACT_MODE_TEX_CHANGE},
    {"ACT_PLAY_EXT_MOT_NAME"_h, &ReadActCfg_ACT_PLAY_EXT_MOT_NAME},
    {"ACT_MOVE_ACCEL"_h, &ReadActCfg_ACT_MOVE_ACCEL},
    {0, nullptr},
}));
// The rows are not const, so a constant initializer may use their address and size but cannot read
// their contents. MakeSortedTagTable therefore cannot check the order at this point; it relies on
// the SortTagRows call above having set it. constinit makes the build fail if the table ever needs
// run-time set-up.
constinit varo::TagDispatchTable g_actCfgTable = varo::MakeSortedTagTable(g_actCfgRows);
// The rows keep only hashes, so the text of the tags is held here for the catalogue. The names
// follow the order in which the rows are written, while SortTagRows may move the rows, so an index
// into this list must not be used as an index into g_actCfgRows.
const char* const kActCfgTagNames[] = {
    "ACT_LIST_",
    "_ACT_LIST",
    "BASE_ACT_CFG",
    "ACT_LIST_BEGIN",
    "ACT_LIST_END",
    "SET_ACT_BEGIN",
    "MOT_NAME",
    "MOVE_SPEED",
    "MOVE_ROT_SPEED",
    "ACT_ATTR",
    "SET_UPDATE_TIME",
    "IS_LOOP",
    "IS_LOCK_MOVE",
    "IS_RESTART",
    "ACT_VISIBLE",
    "SET_FP_MODE",
    "MESH_SWITCH",
    "ACT_MOT_MOVE_RATE",
    "SET_LOOK_AT",
    "SET_LOOK_AT_POS",
    "KNOCK_BACK",
    "ACT_JUMP",
    "ACT_JUMP_RATE",
    "ACT_FLY",
    "ACT_FORCE_TURN",
    "ADD_DOWN_SPEED",
    "DOWN_TIME",
    "CONDITION",
    "SET_ACT_END",
    "ACT_SEQ_LIST_",
    "_ACT_SEQ_LIST",
    "ACT_SEQ_LIST_BEGIN",
    "ACT_SEQ_LIST_END",
    "ACT_SEQ_BEGIN",
    "PLAY_ACT",
    "SET_VISIBLE",
    "ADD_ATTR",
    "ACT_SEQ_END",
    "ACT_INTERP_LIST_",
    "_ACT_INTERP_LIST",
    "ACT_INTERP_LIST_BEGIN",
    "ACT_INTERP_LIST_END",
    "ACT_INTERP_ACT",
    "ACT_INTERP_MOT",
    "ACT_INTERP_BETWEEN_MOT",
    "ACT_KNOCK_BACK_PARAM_BEGIN",
    "ACT_KNOCK_BACK_PARAM",
    "ACT_KNOCK_BACK_PARAM_END",
    "ACT_MULTI_MOT_INFO_LIST_BEGIN",
    "ACT_MULTI_MOT_INFO_LIST_END",
    "SET_MULTI_MOT_INFO_BEGIN",
    "SET_MULTI_MOT_INFO_END",
    "MUTL_MOT_NAME",
    "MUTL_MOT_ATTR",
    "ACT_SCRIPT_INFO_LIST_BEGIN",
    "ACT_SCRIPT_INFO_LIST_END",
    "SET_SCRIPT_NAME",
    "ACT_MAX_MOVE_LEVEL",
    "ACT_DEFAULT_INTERP_FRAME",
    "ACT_DEFAULT_MOVE_ROT_SPEED",
    "ACT_TURN_ROT_MIN_ANGLE",
    "ACT_THRESHOLD_TURN_WALK_ANGLE",
    "SET_ACT_FLAG",
    "ACT_CIRCLE_ROT_MIN_ANGLE",
    "ACT_MOVE_SIDE_PARAM",
    "ACT_MOVE_FRONT_PARAM",
    "ACT_MOVE_TOTAL_PARAM",
    "ACT_IDLE_TIME",
    "ACT_ATTACK_ANGLE",
    "ACT_QUICK_TURN_ROT_SPEED",
    "ACT_CHARGE_EFFECT_SCALE",
    "ACT_MODE_TEX_CHANGE",
    "ACT_PLAY_EXT_MOT_NAME",
    "ACT_MOVE_ACCEL",
};
// 74 names and the end mark make 75 rows. A tag added to one list alone stops the build, but only
// the lengths are compared: a misspelt name, or two names swapped, still passes.
static_assert(std::size(kActCfgTagNames) + 1 == std::size(g_actCfgRows));
// The name array is passed as a bare pointer and loses its length, so the count goes with it: 74,
// without the end mark. The explicit cast to 16 bits would cut a count above 65535 without a
// warning.
varo::TagCatalogueEntry g_actCfgCatalogue{"vesk::CActCfg", &g_actCfgTable, kActCfgTagNames,
                                          static_cast<uint16_t>(std::size(kActCfgTagNames))};
// Nothing reads this object; it is here for what its constructor does with the entry, so it must
// not be removed as unused. It stands after the entry because objects in one source file are
// initialized in the order they are defined. The constructor may run during start-up, so static
// initializers elsewhere can count on the table but not on the catalogue already listing it.
const varo::TagCatalogueRegistrar kActCfgRegistrar(g_actCfgCatalogue);

}  // namespace

// The table has internal linkage, so other code gets at it through this reference or through the
// catalogue entry, and both lead to the same object. It lives for the whole run and is not const:
// a change made through the reference is seen by every other user.
varo::TagDispatchTable& GetActCfgTagTable() {
    return g_actCfgTable;
}

// ---- vesk::RES_EA_ACT_DATA (readers in game/data/chara/easy_action.cpp) ----

namespace {

// The array length is deduced from the braces, so a new tag needs a row here and a name below, but
// no number to update. The whole tag is hashed, which keeps ACT_TYPE, ACT_TYPE_NUM and
// ACT_TYPE_WEIGHT apart although they share their start. Each of the 21 tags has a reader of its
// own.
constinit std::array g_easyActionRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"ACT_TYPE_NUM"_h, &ReadEasyAction_ACT_TYPE_NUM},
    {"ACT_TYPE_BEGIN"_h, &ReadEasyAction_ACT_TYPE_BEGIN},
    {"ACT_TYPE"_h, &ReadEasyAction_ACT_TYPE},
    {"ACT_TYPE_WEIGHT"_h, &ReadEasyAction_ACT_TYPE_WEIGHT},
    {"ACT_TYPE_END"_h, &ReadEasyAction_ACT_TYPE_END},
    {"ACT_SET_BEGIN"_h, &ReadEasyAction_ACT_SET_BEGIN},
    {"ACT_SET"_h, &ReadEasyAction_ACT_SET},
    {"ACT_ADD_ATTR"_h, &ReadEasyAction_ACT_ADD_ATTR},
    {"ACT_ADD_WEIGHT"_h, &ReadEasyAction_ACT_ADD_WEIGHT},
    {"ACT_ADD_MOT"_h, &ReadEasyAction_ACT_ADD_MOT},
    {"ACT_ADD_INTERP"_h, &ReadEasyAction_ACT_ADD_INTERP},
    {"ACT_LOOP_TIME"_h, &ReadEasyAction_ACT_LOOP_TIME},
    {"ACT_CHANGE_ACT_TYPE"_h, &ReadEasyAction_ACT_CHANGE_ACT_TYPE},
    {"ACT_SET_END"_h, &ReadEasyAction_ACT_SET_END},
    {"ACT_LINK_BEGIN"_h, &ReadEasyAction_ACT_LINK_BEGIN},
    {"ACT_LINK"_h, &ReadEasyAction_ACT_LINK},
    {"ACT_LINK_END"_h, &ReadEasyAction_ACT_LINK_END},
    {"ACT_EXCLUSIVE_BEGIN"_h, &ReadEasyAction_ACT_EXCLUSIVE_BEGIN},
    {"ACT_EXCLUSIVE"_h, &ReadEasyAction_ACT_EXCLUSIVE},
    {"ACT_EXCLUSIVE_END"_h, &ReadEasyAction_ACT_EXCLUSIVE_END},
    {"ACT_ADD_GENERAL_ACT_ATTR"_h, &ReadEasyAction_ACT_ADD_GENERAL_ACT_ATTR},
    {0, nullptr},
}));
// The table can only point at the rows, not copy them, so the row array has to stay in static
// storage for as long as the table is used.
constinit varo::TagDispatchTable g_easyActionTable = varo::MakeSortedTagTable(g_easyActionRows);
const char* const kEasyActionTagNames[] = {
    "ACT_TYPE_NUM",
    "ACT_TYPE_BEGIN",
    "ACT_TYPE",
    "ACT_TYPE_WEIGHT",
    "ACT_TYPE_END",
    "ACT_SET_BEGIN",
    "ACT_SET",
    "ACT_ADD_ATTR",
    "ACT_ADD_WEIGHT",
    "ACT_ADD_MOT",
    "ACT_ADD_INTERP",
    "ACT_LOOP_TIME",
    "ACT_CHANGE_ACT_TYPE",
    "ACT_SET_END",
    "ACT_LINK_BEGIN",
    "ACT_LINK",
    "ACT_LINK_END",
    "ACT_EXCLUSIVE_BEGIN",
    "ACT_EXCLUSIVE",
    "ACT_EXCLUSIVE_END",
    "ACT_ADD_GENERAL_ACT_ATTR",
};
// 21 names plus the end mark against 22 rows.
static_assert(std::size(kEasyActionTagNames) + 1 == std::size(g_easyActionRows));
varo::TagCatalogueEntry g_easyActionCatalogue{"vesk::RES_EA_ACT_DATA", &g_easyActionTable,
                                              kEasyActionTagNames,
                                              static_cast<uint16_t>(std::size(kEasyActionTagNames))};
// Must stay below g_easyActionCatalogue, which it receives by name and which has to be initialized
// first.
const varo::TagCatalogueRegistrar kEasyActionRegistrar(g_easyActionCatalogue);

}  // namespace

varo::TagDispatchTable& GetEasyActionTagTable() {
    return g_easyActionTable;
}

// ---- vesk::RES_EASY_ROUTE_DATA (readers in game/data/chara/easy_action.cpp) ----

namespace {

// The table only says which function reads a tag. It sets no order for the entries of a file, so
// whether POINT_MAX has to come before POINT is up to the readers.
constinit std::array g_easyRouteRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"ROUTE_TYPE"_h, &ReadEasyRoute_ROUTE_TYPE},
    {"POINT_MAX"_h, &ReadEasyRoute_POINT_MAX},
    {"POINT"_h, &ReadEasyRoute_POINT},
    {"POINT_LOCK"_h, &ReadEasyRoute_POINT_LOCK},
    {0, nullptr},
}));
constinit varo::TagDispatchTable g_easyRouteTable = varo::MakeSortedTagTable(g_easyRouteRows);
const char* const kEasyRouteTagNames[] = {
    "ROUTE_TYPE",
    "POINT_MAX",
    "POINT",
    "POINT_LOCK",
};
// Four names plus the end mark against five rows; dropping the end mark would fail here as well.
static_assert(std::size(kEasyRouteTagNames) + 1 == std::size(g_easyRouteRows));
varo::TagCatalogueEntry g_easyRouteCatalogue{"vesk::RES_EASY_ROUTE_DATA", &g_easyRouteTable,
                                             kEasyRouteTagNames,
                                             static_cast<uint16_t>(std::size(kEasyRouteTagNames))};
const varo::TagCatalogueRegistrar kEasyRouteRegistrar(g_easyRouteCatalogue);

}  // namespace

// Hands out the table itself, not a copy, so its address equals the one stored in
// g_easyRouteCatalogue.
varo::TagDispatchTable& GetEasyRouteTagTable() {
    return g_easyRouteTable;
}

}  // namespace vesk
