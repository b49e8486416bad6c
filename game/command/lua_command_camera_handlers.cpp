// Handlers of the "funcLuaCameraCommand" commands. A handler whose subsystem is not built yet answers false
// (the script receives false); the subsystem completes it here in place, or moves its definition
// to its own file and deletes the line here. The declaration in the header is the contract.
#include "game/command/lua_command_camera_handlers.h"

namespace vesk::cmd_camera {

// Answers false for each of the camera commands without touching the context: no argument is read,
// no value is pushed and no camera state changes. The handlers share nothing and do not call one
// another, so they can be called in any order and completed one at a time. The parameters are
// unnamed because the bodies do not use them; a body that needs them has to name them first.
bool CMND_CAM_USER_ENABLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CAM_WARP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CAM_RECALC(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Nothing is pushed before the return, so a script that assigns the result to x, y, z gets false
// in x and nil in y and z.
bool CMND_CAM_GET_CAM_POS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CAM_GET_CAM_REF(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CAM_GET_CAM_FOV(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CAM_GET_CAM_ROLL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// The arguments are ignored, so a set followed by the matching get still gives false.
bool CMND_CAM_SET_CAM_POS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CAM_SET_CAM_REF(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CAM_SET_CAM_FOV(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CAM_SET_CAM_ROLL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// A script cannot tell this false from a real "not registered", and registering through
// CMND_CAM_CTRL_REGIST does not change it.
bool CMND_CAM_CTRL_IS_REGISTERED(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CAM_CTRL_REGIST(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CAM_CTRL_UNREGIST(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CAM_CTRL_SET_ENABLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Independent of CMND_CAM_CTRL_SET_ENABLE: the answer is the same after enabling and after
// disabling.
bool CMND_CAM_CTRL_GET_ENABLE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CAM_CTRL_SET_PRIORITY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CAM_CTRL_SET_RES_PROP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CHASE_CAM_RESET(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BATTLE_CAM_SET_REF_LENGTH(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BATTLE_CAM_SET_LIMIT_ROT_X(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_BATTLE_CAM_SET_REF_PARAM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_EVENT_CAM_SET_POS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_EVENT_CAM_SET_REF(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_EVENT_CAM_SET_ROLL(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_EVENT_CAM_SET_FOV(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_PICKUP_CAM_PLAY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_PICKUP_CAM_STOP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_PICKUP_CAM_END(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_OFFSET_CAM_PLAY(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_OFFSET_CAM_HOLD(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_PLAY_SLOW(varo::LuaCommandContext*, uint32_t) {
    return false;
}
// Begin, param and end keep no record of one another, so a begin without an end leaves nothing
// open.
bool CMND_SAIYA_CAM_BEGIN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SAIYA_CAM_PARAM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SAIYA_CAM_END(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SAIYA_CAM_BTL_CTRL_STOP(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CAM_RAIL_CAMERA_SETTING(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_CAM_RAIL_CAMERA_DISABLE_FLAG(varo::LuaCommandContext*, uint32_t) {
    return false;
}

}  // namespace vesk::cmd_camera
