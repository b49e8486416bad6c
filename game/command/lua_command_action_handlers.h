// The handlers of the "funcLuaActionCommand" commands, one per command and named after it; the subsystem of
// general, action, battle, camera and effect commands serves them. A handler tests its argument count first
// and answers false when arguments or its target are missing; values it pushes are what the script receives.
#pragma once

#include <cstdint>

#include "engine/script/command_table.h"

namespace vesk::cmd_action {

// Declares the functions whose addresses fill the action entry table, which is why they all share
// one signature. A handler reads arguments from the context by position, counted from 0, and
// argumentCount says which positions exist: with a count of 2 they are 0 and 1. Results are pushed
// through the same context, and the bool goes back to the code that runs the entry. A declaration,
// its definition and its table entry belong together.
bool CMND_ACT_PLAY_ANIME(varo::LuaCommandContext* context, uint32_t argumentCount);
// For an optional argument, compare the count with the position plus one before reading. The
// argument at position 3 exists from a count of 4, as in argumentCount >= 4 &&
// context->GetBool(3).
bool CMND_ACT_PLAY_ANIME_MULTI_MOTION(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_ACT_SET_MULTI_MOTION_WEIGHT(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_ACT_GET_PLAY_ANIME_HDL(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_ACT_GET_ANIME_INFO(varo::LuaCommandContext* context, uint32_t argumentCount);
// A no and a refusal take different routes. The battle commands push a real no with
// PushBool(false) and refuse with a plain return false, although the script sees false in both
// cases.
bool CMND_ACT_CHECK_END_ANIME(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_ACT_PAUSE_ANIME(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_ACT_SEARCH_PLAY_ANIME_HDL_BY_NAME_CRC(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_ACT_CHECK_TEMINATE_SCRIPT(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_ACT_SET_MOVE_SPEED(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_ACT_SET_MOVE_DIR(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_ACT_SET_MOVE_TRG_POS(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_ACT_SET_MOVE_ROT(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_ACT_SET_MOT_ROT_TURN_RATE(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_ACT_GET_NUM_ROT(varo::LuaCommandContext* context, uint32_t argumentCount);
// Easily confused with CMND_ACT_SET_MOT_MOVE_Y below: the names differ only in word order, yet
// they are separate entries with separate hashes. Swapping the two handlers in the table would
// still compile, because the signatures match.
bool CMND_ACT_SET_MOVE_MOT_Y(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_ACT_SET_ADD_MOTION_MOVE(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_ACT_SET_INTERP_FORCE_MOVE(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_ACT_SET_FORCE_MOVE_SPEED(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_ACT_SET_FP_MODE(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_ACT_GET_FP_MODE(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_ACT_SET_FORCE_FP_MODE(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_ACT_SET_NOW_MAP_AREA(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_ACT_GET_NOW_MAP_AREA(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_ACT_SET_MOT_MOVE_Y(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_ACT_GET_MAP_TEMP_BYTE_FLAG(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_ACT_SET_JUMP(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_ACT_SET_COL_OFF(varo::LuaCommandContext* context, uint32_t argumentCount);
// A third command close to the two MOT ones, again with its own entry. The whole name is hashed,
// so a shared beginning or ending links nothing.
bool CMND_ACT_SET_MOVE_Y(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_ACT_SET_FLY_HEIGHT(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_ACT_SET_FLY_HEIGHT_DIRECT(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_ACT_SET_VISIBLE(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_ACT_SET_WARP(varo::LuaCommandContext* context, uint32_t argumentCount);
// From here on most names lack the ACT_ part, but they belong to the same table. The prefix plays
// no role in finding a command, so do not sort handlers into tables by it.
bool CMND_GET_IS_DOWN(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_GET_REST_DOWN_TIME(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_SET_SCRIPT_END_IS_ACT_END(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_SET_REG_HIT(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_PLAY_FREE_ACTION(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_GET_SUMMON_CHARA_IDX(varo::LuaCommandContext* context, uint32_t argumentCount);
// Differs from the declaration above only in its last three letters, and the compiler would accept
// either function in the other's entry.
bool CMND_GET_SUMMON_CHARA_NUM(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_ACT_CHECK_CONDITION(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_SET_ACT_CHANGE_UPDATE_FUNE(varo::LuaCommandContext* context, uint32_t argumentCount);

}  // namespace vesk::cmd_action
