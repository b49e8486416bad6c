// Handlers of the "funcLuaActionCommand" commands. A handler whose subsystem is not built yet answers false
// (the script receives false); the subsystem completes it here in place, or moves its definition
// to its own file and deletes the line here. The declaration in the header is the contract.
#include "game/command/lua_command_action_handlers.h"

namespace vesk::cmd_action {

// Answers every action command with false and does nothing else: no argument is read, no value is
// pushed and no state changes. Control arrives through the entry table, which stores the address
// of each function, so the signatures have to stay identical to the header's. Both parameters are
// unnamed because the bodies do not use them. The functions share nothing and can be called in any
// order.
bool CMND_ACT_PLAY_ANIME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACT_PLAY_ANIME_MULTI_MOTION(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACT_SET_MULTI_MOTION_WEIGHT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The script gets a boolean and not a handle. In Lua false is not equal to 0, so a test such as
// hdl ~= 0 succeeds, while a plain if hdl then does not.
bool CMND_ACT_GET_PLAY_ANIME_HDL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACT_GET_ANIME_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// A script loop that waits for true from this command keeps waiting, since the answer is the same
// on each call.
bool CMND_ACT_CHECK_END_ANIME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACT_PAUSE_ANIME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACT_SEARCH_PLAY_ANIME_HDL_BY_NAME_CRC(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The spelling TEMINATE is part of the command. The table hashes this exact text, so another
// spelling gives another hash and scripts that use the present name would no longer reach the
// handler.
bool CMND_ACT_CHECK_TEMINATE_SCRIPT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACT_SET_MOVE_SPEED(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACT_SET_MOVE_DIR(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACT_SET_MOVE_TRG_POS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACT_SET_MOVE_ROT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACT_SET_MOT_ROT_TURN_RATE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Arithmetic on the answer raises a Lua error: false + 1 is not read as 0 + 1.
bool CMND_ACT_GET_NUM_ROT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACT_SET_MOVE_MOT_Y(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACT_SET_ADD_MOTION_MOVE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACT_SET_INTERP_FORCE_MOVE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACT_SET_FORCE_MOVE_SPEED(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACT_SET_FP_MODE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACT_GET_FP_MODE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACT_SET_FORCE_FP_MODE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACT_SET_NOW_MAP_AREA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACT_GET_NOW_MAP_AREA(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACT_SET_MOT_MOVE_Y(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACT_GET_MAP_TEMP_BYTE_FLAG(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACT_SET_JUMP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACT_SET_COL_OFF(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACT_SET_MOVE_Y(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACT_SET_FLY_HEIGHT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACT_SET_FLY_HEIGHT_DIRECT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACT_SET_VISIBLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACT_SET_WARP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// In a script's if, this takes the same branch as a real no, so the script cannot tell the two
// apart.
bool CMND_GET_IS_DOWN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// An ordered comparison such as time > 0 raises a Lua error, because Lua does not order a boolean
// against a number.
bool CMND_GET_REST_DOWN_TIME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_SCRIPT_END_IS_ACT_END(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_REG_HIT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_PLAY_FREE_ACTION(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_SUMMON_CHARA_IDX(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Used as a loop limit, as in for i = 1, n, the answer raises a Lua error; the loop is not merely
// skipped.
bool CMND_GET_SUMMON_CHARA_NUM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ACT_CHECK_CONDITION(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The ending FUNE appears in the entry table, the name list, the header and here. A rename has to
// change all four, and the scripts as well, because the hash changes with the text.
bool CMND_SET_ACT_CHANGE_UPDATE_FUNE(varo::LuaCommandContext*, uint32_t) {
    return false;
}

}  // namespace vesk::cmd_action
