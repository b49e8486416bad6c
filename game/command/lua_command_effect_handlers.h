// The handlers of the "funcLuaEffectCommand" commands, one per command and named after it; the subsystem of
// general, action, battle, camera and effect commands serves them. A handler tests its argument count first
// and answers false when arguments or its target are missing; values it pushes are what the script receives.
#pragma once

#include <cstdint>

#include "engine/script/command_table.h"

namespace vesk::cmd_effect {

// Declares the effect command handlers under one common signature, the form in which command
// tables store and call them. Input comes from the context, with the argument count beside it, and
// results go back through the same context, while the returned bool reports success. The namespace
// keeps these functions apart from the general and camera handlers, so a name may occur in more
// than one list without a clash at link time.
bool CMND_EFF_PLAY_EFFECT(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_HOLD(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_ACT_WEARABLE_REPAIR_PHASE(varo::LuaCommandContext* context, uint32_t argumentCount);
// The bool cannot carry a phase or a handle. Such a value has to be pushed on the context before
// the handler returns true.
bool CMND_EFF_GET_CMD_EFF_DEF_PHASE(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_GET_CMD_ID_BY_EFF_HDL(varo::LuaCommandContext* context, uint32_t argumentCount);
// This command and its BY_CMD_ID and BY_CHARA_ID forms are separate names because overloading
// cannot separate them: all three take the same C++ parameters, and a script picks a command by
// name.
bool CMND_EFF_ATTACH_CMD_OBJ(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_ATTACH_CMD_OBJ_BY_CMD_ID(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_ATTACH_CMD_OBJ_BY_CHARA_ID(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_GET_CMD_POS_INFO(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_GET_CMD_POS_INFO_BY_SCN_CHARA(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_GET_CMD_ROT_INFO_BY_SCN_CHARA(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_GET_CMD_POS_KIND_BY_DEF_ID(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_GET_CMD_MOVE_POINT(varo::LuaCommandContext* context, uint32_t argumentCount);
// When a handler pushes several values, their order is part of what scripts rely on. Swapping two
// pushes still compiles but hands the script its values in the wrong variables.
bool CMND_EFF_GET_ATTACH_EFF_POS_AND_BONE(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_DIR_VEC_CHANGE_ROT_Y(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_SET_POS(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_SET_ROTATE(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_FADE_OUT_START(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_SET_GROUND_PROP(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_PLAY_CMD_TRG_NUM(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_CHOICE_TRG_IDX(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_GET_CHARGE_EFFECT(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_IS_CANCEL_CHARGE_EFFECT(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_TERMINATE_CHARGE_EFFECT(varo::LuaCommandContext* context, uint32_t argumentCount);
// The variants that follow share this name as a prefix, so a text search for it finds them as
// well. Each is a command of its own with its own handler.
bool CMND_EFF_PLAY_BULLET_EFFECT(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_PLAY_BULLET_EFFECT_PLAYCMDHDL(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_PLAY_BULLET_EFFECT_FORCE_POS(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_PLAY_BULLET_EFFECT_FORCE_ROT(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_PLAY_BULLET_EFFECT_FORCE_ROT_QUAT(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_PLAY_BULLET_EFFECT_FORCE_SCALE(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_PLAY_BULLET_EFFECT_FORCE_END_POS(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_PLAY_BULLET_TURN_USE_EFF(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_PLAY_BULLET_BY_BULLET_DEF_ID(varo::LuaCommandContext* context, uint32_t argumentCount);
// The bullet forms of the attach commands repeat the naming of the CMD_OBJ group above but are
// separate functions, so a change to one group does not reach the other.
bool CMND_EFF_ATTACH_BULLET_CMD_OBJ(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_ATTACH_BULLET_CMD_OBJ_BY_CMD_ID(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_ATTACH_BULLET_CMD_OBJ_BY_BULLET_DEF_ID(varo::LuaCommandContext* context,
                                                     uint32_t argumentCount);
bool CMND_EFF_ATTACH_BULLET_CMD_OBJ_BY_BTL_CHARA_ID(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_BULLET_RAYCAST_FUNC(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_BULLET_ROTATE_FORWARD(varo::LuaCommandContext* context, uint32_t argumentCount);
// A false return is also the failure answer, so a handler that has found the answer "no" pushes
// false and returns true to keep the two apart.
bool CMND_EFF_BULLET_IS_TERMINATE(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_GET_BULLET_DEF(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_SET_AVOID_AREA_COL(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_ALL_BREAK_MAGMA_BULLET_EFFECT(varo::LuaCommandContext* context, uint32_t argumentCount);
// The name is spelled ALWAY. Where a command is looked up by the hash of its name, as in the
// camera table, correcting one letter gives another hash and scripts using the old spelling no
// longer find it.
bool CMND_EFF_CHR_ALWAY_HOLD(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_PROJ_SET_LSPSM_PARAM(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_EFF_PROJ_RESET_LSPSM_PARAM(varo::LuaCommandContext* context, uint32_t argumentCount);
// From here to the end the names lack the EFF part, yet the commands belong to this namespace and
// list. A search for CMND_EFF misses these five.
bool CMND_GET_SCN_CHARA_OBJ_HDL(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_GET_SCN_CHARA_BTL_HDL(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_GET_SCN_CHARA_ROTATE(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_GET_TARGET_CHARA_POS(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_GET_BATTLEFIELD_CENTER_POS(varo::LuaCommandContext* context, uint32_t argumentCount);

}  // namespace vesk::cmd_effect
