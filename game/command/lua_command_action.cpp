// The "funcLuaActionCommand" table: 42 entries in declaration order, each a handler and the CRC-32 of its
// name computed by the compiler; the pointer index is sorted at the first registration.
#include "game/command/lua_command_action.h"

#include <iterator>

#include "engine/foundation/hash.h"
#include "game/command/lua_command_action_handlers.h"

namespace vesk {
using varo::operator""_h;

namespace cmd_action {

// Connects the names that scripts call to C++ handlers. kEntries pairs each handler with a hash,
// and gFuncLuaActionCommandTable joins that list to gIndex, the count, the table name and the
// entry point for Lua. funcLuaActionCommand hands the table to RegisterLuaCommandTable, and
// CallLuaActionCommand later passes each call from a script to RunLuaCommandEntry with the same
// table. Registration has to come first, because gIndex holds only null pointers until then. A new
// command needs its entry, its text in the name list, a handler declaration and a raised count.
constexpr varo::LuaCommandEntry kEntries[] = {
    {CMND_ACT_PLAY_ANIME, "CMND_ACT_PLAY_ANIME"_h},
    {CMND_ACT_PLAY_ANIME_MULTI_MOTION, "CMND_ACT_PLAY_ANIME_MULTI_MOTION"_h},
    {CMND_ACT_SET_MULTI_MOTION_WEIGHT, "CMND_ACT_SET_MULTI_MOTION_WEIGHT"_h},
    {CMND_ACT_GET_PLAY_ANIME_HDL, "CMND_ACT_GET_PLAY_ANIME_HDL"_h},
    {CMND_ACT_GET_ANIME_INFO, "CMND_ACT_GET_ANIME_INFO"_h},
    {CMND_ACT_CHECK_END_ANIME, "CMND_ACT_CHECK_END_ANIME"_h},
    {CMND_ACT_PAUSE_ANIME, "CMND_ACT_PAUSE_ANIME"_h},
    {CMND_ACT_SEARCH_PLAY_ANIME_HDL_BY_NAME_CRC, "CMND_ACT_SEARCH_PLAY_ANIME_HDL_BY_NAME_CRC"_h},
    {CMND_ACT_CHECK_TEMINATE_SCRIPT, "CMND_ACT_CHECK_TEMINATE_SCRIPT"_h},
    {CMND_ACT_SET_MOVE_SPEED, "CMND_ACT_SET_MOVE_SPEED"_h},
    {CMND_ACT_SET_MOVE_DIR, "CMND_ACT_SET_MOVE_DIR"_h},
    {CMND_ACT_SET_MOVE_TRG_POS, "CMND_ACT_SET_MOVE_TRG_POS"_h},
    {CMND_ACT_SET_MOVE_ROT, "CMND_ACT_SET_MOVE_ROT"_h},
    {CMND_ACT_SET_MOT_ROT_TURN_RATE, "CMND_ACT_SET_MOT_ROT_TURN_RATE"_h},
    {CMND_ACT_GET_NUM_ROT, "CMND_ACT_GET_NUM_ROT"_h},
    {CMND_ACT_SET_MOVE_MOT_Y, "CMND_ACT_SET_MOVE_MOT_Y"_h},
    {CMND_ACT_SET_ADD_MOTION_MOVE, "CMND_ACT_SET_ADD_MOTION_MOVE"_h},
    {CMND_ACT_SET_INTERP_FORCE_MOVE, "CMND_ACT_SET_INTERP_FORCE_MOVE"_h},
    {CMND_ACT_SET_FORCE_MOVE_SPEED, "CMND_ACT_SET_FORCE_MOVE_SPEED"_h},
    {CMND_ACT_SET_FP_MODE, "CMND_ACT_SET_FP_MODE"_h},
    {CMND_ACT_GET_FP_MODE, "CMND_ACT_GET_FP_MODE"_h},
    {CMND_ACT_SET_FORCE_FP_MODE, "CMND_ACT_SET_FORCE_FP_MODE"_h},
    {CMND_ACT_SET_NOW_MAP_AREA, "CMND_ACT_SET_NOW_MAP_AREA"_h},
    {CMND_ACT_GET_NOW_MAP_AREA, "CMND_ACT_GET_NOW_MAP_AREA"_h},
    {CMND_ACT_SET_MOT_MOVE_Y, "CMND_ACT_SET_MOT_MOVE_Y"_h},
    {CMND_ACT_GET_MAP_TEMP_BYTE_FLAG, "CMND_ACT_GET_MAP_TEMP_BYTE_FLAG"_h},
    {CMND_ACT_SET_JUMP, "CMND_ACT_SET_JUMP"_h},
    {CMND_ACT_SET_COL_OFF, "CMND_ACT_SET_COL_OFF"_h},
    {CMND_ACT_SET_MOVE_Y, "CMND_ACT_SET_MOVE_Y"_h},
    {CMND_ACT_SET_FLY_HEIGHT, "CMND_ACT_SET_FLY_HEIGHT"_h},
    {CMND_ACT_SET_FLY_HEIGHT_DIRECT, "CMND_ACT_SET_FLY_HEIGHT_DIRECT"_h},
    {CMND_ACT_SET_VISIBLE, "CMND_ACT_SET_VISIBLE"_h},
    {CMND_ACT_SET_WARP, "CMND_ACT_SET_WARP"_h},
    {CMND_GET_IS_DOWN, "CMND_GET_IS_DOWN"_h},
    {CMND_GET_REST_DOWN_TIME, "CMND_GET_REST_DOWN_TIME"_h},
    {CMND_SET_SCRIPT_END_IS_ACT_END, "CMND_SET_SCRIPT_END_IS_ACT_END"_h},
    {CMND_SET_REG_HIT, "CMND_SET_REG_HIT"_h},
    {CMND_PLAY_FREE_ACTION, "CMND_PLAY_FREE_ACTION"_h},
    {CMND_GET_SUMMON_CHARA_IDX, "CMND_GET_SUMMON_CHARA_IDX"_h},
    {CMND_GET_SUMMON_CHARA_NUM, "CMND_GET_SUMMON_CHARA_NUM"_h},
    {CMND_ACT_CHECK_CONDITION, "CMND_ACT_CHECK_CONDITION"_h},
    {CMND_SET_ACT_CHANGE_UPDATE_FUNE, "CMND_SET_ACT_CHANGE_UPDATE_FUNE"_h},
};
// Ties the list to the count that also sizes gIndex and the name list. An entry added without
// raising the count, 43 against 42, stops the build here, and so does a raised count without an
// entry.
static_assert(std::size(kEntries) == kFuncLuaActionCommandCount);
// An entry carries a hash and not the text, so two names with one hash could not be told apart
// when a call is matched. A clash, or a line pasted twice, fails the build instead of reaching the
// wrong handler.
static_assert(varo::LuaCommandHashesDistinct(kEntries));

// The pointers are writable but the entries behind them are const: sorting moves pointers and
// leaves kEntries in declaration order, in step with the name list.
constinit const varo::LuaCommandEntry* gIndex[kFuncLuaActionCommandCount] = {};

}  // namespace cmd_action

// Keeps the order of kEntries, so position i means the same command in both: position 0 is
// CMND_ACT_PLAY_ANIME in each. The compiler does not compare the two lists. A 43rd string is
// rejected by the array bound, but a string left out leaves a null pointer at the end and two
// swapped strings pass unnoticed, so edit both lists together.
const char* const kFuncLuaActionCommandNames[kFuncLuaActionCommandCount] = {
    "CMND_ACT_PLAY_ANIME",
    "CMND_ACT_PLAY_ANIME_MULTI_MOTION",
    "CMND_ACT_SET_MULTI_MOTION_WEIGHT",
    "CMND_ACT_GET_PLAY_ANIME_HDL",
    "CMND_ACT_GET_ANIME_INFO",
    "CMND_ACT_CHECK_END_ANIME",
    "CMND_ACT_PAUSE_ANIME",
    "CMND_ACT_SEARCH_PLAY_ANIME_HDL_BY_NAME_CRC",
    "CMND_ACT_CHECK_TEMINATE_SCRIPT",
    "CMND_ACT_SET_MOVE_SPEED",
    "CMND_ACT_SET_MOVE_DIR",
    "CMND_ACT_SET_MOVE_TRG_POS",
    "CMND_ACT_SET_MOVE_ROT",
    "CMND_ACT_SET_MOT_ROT_TURN_RATE",
    "CMND_ACT_GET_NUM_ROT",
    "CMND_ACT_SET_MOVE_MOT_Y",
    "CMND_ACT_SET_ADD_MOTION_MOVE",
    "CMND_ACT_SET_INTERP_FORCE_MOVE",
    "CMND_ACT_SET_FORCE_MOVE_SPEED",
    "CMND_ACT_SET_FP_MODE",
    "CMND_ACT_GET_FP_MODE",
    "CMND_ACT_SET_FORCE_FP_MODE",
    "CMND_ACT_SET_NOW_MAP_AREA",
    "CMND_ACT_GET_NOW_MAP_AREA",
    "CMND_ACT_SET_MOT_MOVE_Y",
    "CMND_ACT_GET_MAP_TEMP_BYTE_FLAG",
    "CMND_ACT_SET_JUMP",
    "CMND_ACT_SET_COL_OFF",
    "CMND_ACT_SET_MOVE_Y",
    "CMND_ACT_SET_FLY_HEIGHT",
    "CMND_ACT_SET_FLY_HEIGHT_DIRECT",
    "CMND_ACT_SET_VISIBLE",
    "CMND_ACT_SET_WARP",
    "CMND_GET_IS_DOWN",
    "CMND_GET_REST_DOWN_TIME",
    "CMND_SET_SCRIPT_END_IS_ACT_END",
    "CMND_SET_REG_HIT",
    "CMND_PLAY_FREE_ACTION",
    "CMND_GET_SUMMON_CHARA_IDX",
    "CMND_GET_SUMMON_CHARA_NUM",
    "CMND_ACT_CHECK_CONDITION",
    "CMND_SET_ACT_CHANGE_UPDATE_FUNE"};

// constinit makes the table complete before any dynamic initialisation runs, so registering from
// another static object cannot find it half built. It is not const, unlike the entries it refers
// to.
constinit varo::LuaCommandTable gFuncLuaActionCommandTable{cmd_action::kEntries,       cmd_action::gIndex,
                                                           kFuncLuaActionCommandCount, false,
                                                           "funcLuaActionCommand",     &CallLuaActionCommand};

// The index belongs to the table and not to the Lua state, so registering into a second state
// works on the same index.
void funcLuaActionCommand(lua_State* L) {
    varo::RegisterLuaCommandTable(gFuncLuaActionCommandTable, L);
}

// Has the signature Lua requires of a C function. The int is the number of results on top of the
// Lua stack that go to the script, so it must be passed on unchanged. Lua supplies only the state,
// which is why the table is a global named here and not a parameter.
int CallLuaActionCommand(lua_State* L) {
    return varo::RunLuaCommandEntry(gFuncLuaActionCommandTable, L);
}

}  // namespace vesk
