// The "funcLuaBattleCommand" commands that start, read and steer a battle character's running
// command and its battle AI, and that read and switch the values a command-object model's script
// polls on its model param. They act at once and never wait: scripts poll the query commands.
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/command/battle/lua_command_battle_handlers.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk::cmd_battle {

namespace battle_cmd_detail {

BtlCharaWork* CmdArgChara(CBattleManager* battle, const varo::LuaCommandContext* context, uint32_t index) {
    return battle != nullptr ? battle->GetChara(context->GetNumber(index)) : nullptr;
}

// The AI record of the character named by argument `index`, or null.
BtlAiChara* CmdArgAi(CBattleManager* battle, const varo::LuaCommandContext* context, uint32_t index) {
    const BtlCharaWork* chara = CmdArgChara(battle, context, index);
    return chara != nullptr && chara->aiHandle != 0 ? battle->m_aiTable.Get(chara->aiHandle) : nullptr;
}

// The running command of a character, or null.
BTL_CMD_INFO* CmdRunningCmd(CBattleManager& battle, const BtlCharaWork* chara) {
    return chara != nullptr && chara->lastCmd != 0 ? battle.GetCmdInfo(chara->lastCmd) : nullptr;
}

varo::CObject* CmdArgObject(const varo::LuaCommandContext* context, uint32_t index) {
    varo::IObjectSearch* search = varo::GetObjectSearch();
    const uint32_t handle = context->GetNumber(index);
    return search != nullptr && handle != 0 ? search->Get(handle) : nullptr;
}

// The model param of the object of argument 0; null for no arguments, no object or no param.
CBattleCmdObjModelParam* CmdArgModelParam(const varo::LuaCommandContext* context, uint32_t argumentCount) {
    return argumentCount >= 1 ? FindCmdObjModelParam(CmdArgObject(context, 0)) : nullptr;
}

// The same, only while a battle runs.
CBattleCmdObjModelParam* CmdArgBattleModelParam(const varo::LuaCommandContext* context, uint32_t argumentCount) {
    return GetBattleManager() != nullptr ? CmdArgModelParam(context, argumentCount) : nullptr;
}

const MapObject* FieldRecord(uint32_t handle) {
    CScnGameWorld* world = handle != 0 ? GetScnGameWorld() : nullptr;
    return world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(handle) : nullptr;
}

// A command request for a character and command id: no target, its sub-entries empty.
BtlCmdRequest MakeRequest(uint32_t actor, uint32_t cmdId) {
    BtlCmdRequest request;
    InitBtlCmdRequest(request);
    request.actor = actor;
    request.cmdId = cmdId;
    return request;
}

// An action reserved on the AI: a battle command when `mode` is set, else an AI action record;
// the sixth word travels as a float's bits.
BtlAiActionRequest MakeAiRequest(uint32_t id, bool mode, const BTL_CHARA_TARGET* target, float value, bool force) {
    BtlAiActionRequest request;
    request.action.id = id;
    request.action.kind = mode ? 1 : 0;
    if (target != nullptr) {
        request.action.targetHandle = target->handle;
        request.action.targetPart = target->part;
        request.action.targetKind = target->kind;
    }
    request.action.param = std::bit_cast<uint32_t>(value);
    request.action.force = force ? 1 : 0;
    request.forced = force ? 1 : 0;
    return request;
}

}  // namespace battle_cmd_detail

using battle_cmd_detail::CmdArgBattleModelParam;
using battle_cmd_detail::CmdArgChara;
using battle_cmd_detail::CmdArgModelParam;
using battle_cmd_detail::CmdRunningCmd;

// ---- Starting commands.

// (btl, command id, btl target) → the new running command's handle, 0 when the character may not
// use the command now.
bool CMND_BTL_REGIST_CMD_GENERAL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || argumentCount < 1) return false;
    const BtlCharaWork* chara = CmdArgChara(battle, context, 0);
    if (chara == nullptr) return context->PushUnsigned(0);
    BtlCmdRequest request = battle_cmd_detail::MakeRequest(chara->inUse, context->GetNumber(1));
    request.target.handle = context->GetNumber(2);
    request.target.part = 0;
    request.target.kind = 1;
    request.targetCount = 1;
    uint32_t handle = 0;
    if (!battle->CheckCmdRequest(&handle, request)) handle = 0;
    return context->PushUnsigned(handle);
}

// (btl, command id): the command is asked for with the status check; its answer is not reported.
bool CMND_ADD_CMD_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || argumentCount < 1) return false;
    const BtlCharaWork* chara = CmdArgChara(battle, context, 0);
    if (chara == nullptr) return false;
    BtlCmdRequest request = battle_cmd_detail::MakeRequest(chara->inUse, context->GetNumber(1));
    request.checkStatus = 1;
    request.option = 1;
    uint32_t handle = 0;
    battle->CheckCmdRequest(&handle, request);
    return true;
}

// ---- The running command.

bool CMND_CANCEL_BTL_CMD(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || argumentCount < 1) return false;
    BTL_CMD_INFO* cmd = CmdRunningCmd(*battle, CmdArgChara(battle, context, 0));
    if (cmd == nullptr) return context->PushBool(false);
    cmd->endRequested = 1;
    return context->PushBool(true);
}

bool CMND_GET_BTL_CMD_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || argumentCount < 1) return false;
    const BTL_CMD_INFO* cmd = CmdRunningCmd(*battle, CmdArgChara(battle, context, 0));
    if (cmd == nullptr) return context->PushBool(false);
    return context->PushBool(true) && context->PushUnsigned(cmd->cmdId);
}

bool CMND_GET_BTL_CMD_INFO_BY_PLAY_CMD_HDL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || argumentCount < 1) return false;
    const uint32_t handle = context->GetNumber(0);
    const BTL_CMD_INFO* cmd = handle != 0 ? battle->GetCmdInfo(handle) : nullptr;
    if (cmd == nullptr) return context->PushBool(false);
    return context->PushBool(true) && context->PushUnsigned(cmd->cmdId);
}

bool CMND_SEARCH_CMD_ID_BY_PLAY_CMD_HDL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || argumentCount < 1) return false;
    const uint32_t handle = context->GetNumber(0);
    const BTL_CMD_INFO* cmd = handle != 0 ? battle->GetCmdInfo(handle) : nullptr;
    return cmd != nullptr ? context->PushUnsigned(cmd->cmdId) : context->PushInt(0);
}

// (btl) → true and the command-kind byte of the running command's record: the kind a funya
// support of that command gives. False alone without a running command or its record.
bool CMND_GET_BTL_CMD_INFO_FUNYA_SUPPORT_TYPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || argumentCount < 1) return false;
    const BTL_CMD_INFO* cmd = CmdRunningCmd(*battle, CmdArgChara(battle, context, 0));
    const BtlCmdRecord* record = cmd != nullptr ? cmd->hitParam.cmd : nullptr;
    if (record == nullptr) return context->PushBool(false);
    return context->PushBool(true) && context->PushInt(record->cmdType);
}

// (btl) → the running command's handle, 0 when it runs none (a finished one is gone).
bool CMND_GET_PLAY_CMD_HDL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || argumentCount < 1) return false;
    const BtlCharaWork* chara = CmdArgChara(battle, context, 0);
    if (chara == nullptr) return false;
    const BTL_CMD_INFO* cmd = CmdRunningCmd(*battle, chara);
    return context->PushUnsigned(cmd != nullptr ? cmd->handle : 0);
}

// ---- The battle AI.

// (btl, mode, action id, [btl target], [value], [force], [unused]) → whether the AI took it.
bool CMND_BTL_AI_CMD_SET(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || argumentCount < 3) return false;
    BtlAiChara* ai = battle_cmd_detail::CmdArgAi(battle, context, 0);
    if (ai == nullptr) return context->PushBool(false);
    BTL_CHARA_TARGET target;
    const bool hasTarget = argumentCount >= 4;
    if (hasTarget) {
        target.handle = context->GetNumber(3);
        target.kind = 1;
    }
    const float value = argumentCount >= 5 ? context->GetFloat(4) : 0.0f;
    const bool force = argumentCount >= 6 && context->GetBool(5);
    const BtlAiActionRequest request = battle_cmd_detail::MakeAiRequest(context->GetNumber(2), context->GetInt(1) != 0,
                                                                        hasTarget ? &target : nullptr, value, force);
    return context->PushBool(ai->ReserveAction(request));
}

// (btl) → the AI's chosen action, its phase, and the step that action is on while that step is a
// command or an action record (0 otherwise or when it has none).
bool CMND_GET_BTL_AI_CMD_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || argumentCount < 1) return false;
    const BtlAiChara* ai = battle_cmd_detail::CmdArgAi(battle, context, 0);
    if (ai == nullptr) return false;
    uint32_t step = 0;
    uint32_t kind = 0;
    if (!ai->think.GetStep(&step, &kind) || kind > 1) step = 0;
    return context->PushUnsigned(ai->think.CurrentActionId()) && context->PushUnsigned(ai->phase) &&
           context->PushUnsigned(step);
}

// (btl) → the move commands of the AI: the running one, the one waiting and the one before.
bool CMND_GET_BTL_MOVE_AI_CMD_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || argumentCount < 1) return false;
    const BtlAiChara* ai = battle_cmd_detail::CmdArgAi(battle, context, 0);
    if (ai == nullptr) return false;
    return context->PushUnsigned(ai->move.current.id) && context->PushUnsigned(ai->move.pending.id) &&
           context->PushUnsigned(ai->move.previous.id);
}

// (parameter id, action id): every live character of the parameter with an AI is made to act at
// its current target, forced.
bool CMND_EXEC_CMD_TO_SELECT_PARAM_CHARA(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || argumentCount < 2) return false;
    const uint32_t paramId = context->GetNumber(0);
    const uint32_t actionId = context->GetNumber(1);
    for (BtlCharaWork& chara : battle->m_charas) {
        if (chara.inUse == 0 || chara.dead != 0 || chara.erased != 0 || chara.charaId != paramId) continue;
        BtlAiChara* ai = chara.aiHandle != 0 ? battle->m_aiTable.Get(chara.aiHandle) : nullptr;
        if (ai == nullptr) continue;
        ai->ReserveAction(battle_cmd_detail::MakeAiRequest(actionId, false, &chara.target, 0.0f, true));
    }
    return true;
}

bool CMND_SET_BTL_AI_FORCE_PHASE_SELECT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || argumentCount < 2) return false;
    BtlAiChara* ai = battle_cmd_detail::CmdArgAi(battle, context, 0);
    if (ai == nullptr) return false;
    ai->forcePhaseCheck = context->GetBool(1) ? 1 : 0;
    return true;
}

// ---- What a command-object model's script polls on its model param.

bool CMND_BTL_CMD_OBJ_MODEL_SET_COL_ENABLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleCmdObjModelParam* param = argumentCount >= 2 ? CmdArgModelParam(context, argumentCount) : nullptr;
    if (param == nullptr) return false;
    param->m_colEnable = context->GetBool(1) ? 1 : 0;
    return true;
}

// A script can switch the hit on but never off again.
bool CMND_BTL_CMD_OBJ_ENABLE_HIT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleCmdObjModelParam* param = CmdArgBattleModelParam(context, argumentCount);
    if (param == nullptr) return false;
    param->m_hitEnable |= argumentCount >= 2 && context->GetInt(1) != 0 ? 1 : 0;
    return true;
}

// The three flags answer the integers 0 and 1 (both true in a Lua test).
bool CMND_BTL_CMD_OBJ_CHECK_HIT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CBattleCmdObjModelParam* param = CmdArgBattleModelParam(context, argumentCount);
    return param != nullptr && context->PushInt(param->m_landed != 0 ? 1 : 0);
}

bool CMND_BTL_CMD_OBJ_HITED(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CBattleCmdObjModelParam* param = CmdArgBattleModelParam(context, argumentCount);
    return param != nullptr && context->PushInt(param->m_struck != 0 ? 1 : 0);
}

bool CMND_BTL_CMD_OBJ_HITED_TIMING(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CBattleCmdObjModelParam* param = CmdArgBattleModelParam(context, argumentCount);
    return param != nullptr && context->PushInt(param->m_struckThisFrame != 0 ? 1 : 0);
}

bool CMND_BTL_CMD_OBJ_CMD_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CBattleCmdObjModelParam* param = CmdArgBattleModelParam(context, argumentCount);
    return param != nullptr && context->PushUnsigned(param->m_cmdId);
}

bool CMND_GET_BTL_CMD_OBJ_HIT_POS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CBattleCmdObjModelParam* param = CmdArgBattleModelParam(context, argumentCount);
    return param != nullptr && context->PushFloat(param->m_struckPosition[0]) &&
           context->PushFloat(param->m_struckPosition[1]) && context->PushFloat(param->m_struckPosition[2]);
}

bool CMND_GET_BTL_CMD_OBJ_HIT_CMD_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CBattleCmdObjModelParam* param = CmdArgBattleModelParam(context, argumentCount);
    if (param == nullptr) return false;
    const BtlCmdRecord* cmd = param->m_struckHitParam.cmd;
    return context->PushUnsigned(cmd != nullptr ? static_cast<uint32_t>(cmd->cmdId) : 0);
}

// Also outside battles.
bool CMND_GET_BTL_CMD_OBJ_HIT_CMD_TYPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CBattleCmdObjModelParam* param = CmdArgModelParam(context, argumentCount);
    if (param == nullptr) return false;
    const BtlCmdRecord* cmd = param->m_struckHitParam.cmd;
    return context->PushInt(cmd != nullptr ? cmd->cmdType : 0);
}

// Each execute request is seen once: reading it clears it (also outside battles).
bool CMND_IS_ENABLE_EXEC_CMD_OBJ_MODEL_PARAM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleCmdObjModelParam* param = CmdArgModelParam(context, argumentCount);
    if (param == nullptr) return context->PushBool(false);
    const bool requested = param->m_execRequest != 0;
    param->m_execRequest = 0;
    return context->PushBool(requested);
}

// (obj) → where the field character of the param's battle-character target stands.
bool CMND_BTL_CMD_OBJ_TARGET(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    const CBattleCmdObjModelParam* param = CmdArgBattleModelParam(context, argumentCount);
    if (param == nullptr || param->m_target.kind != 1) return false;
    const BtlCharaWork* target = battle->GetChara(param->m_target.id);
    const MapObject* record = target != nullptr ? battle_cmd_detail::FieldRecord(target->objectHandle) : nullptr;
    if (record == nullptr) return false;
    return context->PushFloat(record->position.x) && context->PushFloat(record->position.y) &&
           context->PushFloat(record->position.z);
}

// (obj, distance) → whether the object was put that far in front of the param's owner; an object
// aimed at a battle character stays where it is.
bool CMND_IMPACTCALL_SET_POS_NO_TARGET(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    CBattleManager* battle = GetBattleManager();
    varo::CObject* object = battle_cmd_detail::CmdArgObject(context, 0);
    const CBattleCmdObjModelParam* param = FindCmdObjModelParam(object);
    if (param == nullptr || battle == nullptr || param->m_target.kind == 1) return context->PushBool(false);
    const BtlCharaWork* owner = battle->GetChara(param->m_owner);
    const MapObject* record = owner != nullptr ? battle_cmd_detail::FieldRecord(owner->objectHandle) : nullptr;
    if (record == nullptr) return context->PushBool(false);
    const float distance = context->GetFloat(1);
    const float yaw = record->rotation.y;
    object->SetLocalPos(varo::TVector3(record->position.x + distance * std::sin(yaw), record->position.y,
                                       record->position.z + distance * std::cos(yaw)));
    return context->PushBool(true);
}

}  // namespace vesk::cmd_battle
