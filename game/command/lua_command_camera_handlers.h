// The handlers of the "funcLuaCameraCommand" commands, one per command and named after it; the subsystem of
// general, action, battle, camera and effect commands serves them. A handler tests its argument count first
// and answers false when arguments or its target are missing; values it pushes are what the script receives.
#pragma once

#include <cstdint>

#include "engine/script/command_table.h"

namespace vesk::cmd_camera {

// Declares one function per camera command, all with the same signature, so that the command table
// can hold them as plain function pointers. The table's runner picks an entry by name hash and
// calls its handler with the script's context and argument count. The order here is that of the
// table and its name list. A new command needs a declaration, a definition, a table row, a name
// and a raised count.
bool CMND_CAM_USER_ENABLE(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_CAM_WARP(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_CAM_RECALC(varo::LuaCommandContext* context, uint32_t argumentCount);
// Values for the script go out through the context, since the bool only tells whether the command
// succeeded. Handlers that give several values chain their pushes with &&, so the first failed
// push ends the chain and makes the answer false.
bool CMND_CAM_GET_CAM_POS(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_CAM_GET_CAM_REF(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_CAM_GET_CAM_FOV(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_CAM_GET_CAM_ROLL(varo::LuaCommandContext* context, uint32_t argumentCount);
// Arguments are read by zero-based index, so the count must be greater than the highest index
// read: a count of 1 allows index 0 only, and index 1 needs a count of at least 2.
bool CMND_CAM_SET_CAM_POS(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_CAM_SET_CAM_REF(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_CAM_SET_CAM_FOV(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_CAM_SET_CAM_ROLL(varo::LuaCommandContext* context, uint32_t argumentCount);
// A query has two ways to say no: pushing false and returning true, or returning false without a
// push. The script sees false either way, but only the first reports a successful command.
bool CMND_CAM_CTRL_IS_REGISTERED(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_CAM_CTRL_REGIST(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_CAM_CTRL_UNREGIST(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_CAM_CTRL_SET_ENABLE(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_CAM_CTRL_GET_ENABLE(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_CAM_CTRL_SET_PRIORITY(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_CAM_CTRL_SET_RES_PROP(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_CHASE_CAM_RESET(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_BATTLE_CAM_SET_REF_LENGTH(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_BATTLE_CAM_SET_LIMIT_ROT_X(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_BATTLE_CAM_SET_REF_PARAM(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EVENT_CAM_SET_POS(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EVENT_CAM_SET_REF(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EVENT_CAM_SET_ROLL(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EVENT_CAM_SET_FOV(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_PICKUP_CAM_PLAY(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_PICKUP_CAM_STOP(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_PICKUP_CAM_END(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_OFFSET_CAM_PLAY(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_OFFSET_CAM_HOLD(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_PLAY_SLOW(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_SAIYA_CAM_BEGIN(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_SAIYA_CAM_PARAM(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_SAIYA_CAM_END(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_SAIYA_CAM_BTL_CTRL_STOP(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_CAM_RAIL_CAMERA_SETTING(varo::LuaCommandContext* context, uint32_t argumentCount);
// Being last here matches being last in the table, at index 37.
bool CMND_CAM_RAIL_CAMERA_DISABLE_FLAG(varo::LuaCommandContext* context, uint32_t argumentCount);

}  // namespace vesk::cmd_camera
