// The "funcLuaBattleCommand" commands that switch how the battle core treats one battle character
// (its death, its disappearing, whether it can be aimed at, NPC attacks on it) and that put on,
// take off and ask about its added statuses, and the one battle-wide switch scripts reach (whether
// the battle camera runs). They only set and read values.
#include <cstdint>

#include "game/battle/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_add_status_table.h"
#include "game/command/lua_command_battle_handlers.h"
#include "game/data/battle_global_param.h"

namespace vesk::cmd_battle {

namespace battle_flag_detail {

// The running battle's character named by argument 0; null without a battle or for a handle that
// names no character.
BtlCharaWork* FindArgChara(const varo::LuaCommandContext* context) {
    CBattleManager* battle = GetBattleManager();
    return battle != nullptr ? battle->GetChara(context->GetNumber(0)) : nullptr;
}

// (btl, bool) into one byte of the character; false for too few arguments or no character.
bool SetCharaByte(varo::LuaCommandContext* context, uint32_t argumentCount, uint8_t BtlCharaWork::*flag) {
    if (argumentCount < 2) return false;
    BtlCharaWork* chara = FindArgChara(context);
    if (chara == nullptr) return false;
    chara->*flag = context->GetBool(1) ? 1 : 0;
    return true;
}

// The added-status slot of the character of argument 0 (0 when its battle data has none), and the
// status table; `chara` is null for a handle that names no character.
struct StatusTarget {
    const BtlCharaWork* chara = nullptr;
    uint32_t slot = 0;
};
StatusTarget FindStatusTarget(const varo::LuaCommandContext* context) {
    StatusTarget target;
    target.chara = FindArgChara(context);
    const CBtlCharaDataTable* table = target.chara != nullptr ? GetBtlCharaDataTable() : nullptr;
    const BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(target.chara->dataHandle) : nullptr;
    target.slot = data != nullptr ? data->addStatusSlot : 0;
    return target;
}

}  // namespace battle_flag_detail

bool CMND_BTL_SET_NO_DEAD_NPC_ATTACK(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return battle_flag_detail::SetCharaByte(context, argumentCount, &BtlCharaWork::noDeadNpcAttack);
}

bool CMND_BTL_SET_NO_DEATH_NO_USE_GEN_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return battle_flag_detail::SetCharaByte(context, argumentCount, &BtlCharaWork::cannotDie);
}

bool CMND_BTL_SET_NO_DISAPPER_DEATH_NO_USE_GEN_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return battle_flag_detail::SetCharaByte(context, argumentCount, &BtlCharaWork::noDisappear);
}

bool CMND_BTL_SET_NO_TARGET_NO_USE_GEN_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return battle_flag_detail::SetCharaByte(context, argumentCount, &BtlCharaWork::untargetable);
}

// (btl, status id) → whether the status went on; the character itself is named as its giver.
bool CMND_BTL_CHARA_SET_ADD_STATUS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2 || GetBattleManager() == nullptr) return false;
    BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    if (statuses == nullptr) return false;
    const battle_flag_detail::StatusTarget target = battle_flag_detail::FindStatusTarget(context);
    if (target.chara == nullptr || target.slot == 0) return context->PushBool(false);
    BTL_ADD_STATUS_REQ request;
    request.addStatusId = context->GetNumber(1);
    request.giver = context->GetNumber(0);
    return context->PushBool(statuses->AddStatus(target.slot, request, true));
}

// (btl, status group) → whether anything came off.
bool CMND_BTL_CHARA_DEL_ADD_STATUS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2 || GetBattleManager() == nullptr) return false;
    BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    if (statuses == nullptr) return false;
    const battle_flag_detail::StatusTarget target = battle_flag_detail::FindStatusTarget(context);
    if (target.chara == nullptr || target.slot == 0) return context->PushBool(false);
    return context->PushBool(statuses->RemoveStatusGroup(target.slot, context->GetNumber(1), false));
}

// (btl, entry id, status id optional): an entry id asks for an entry of that record that is not
// ending; entry id 0 asks for the status id instead.
bool CMND_CHECK_BTL_CHARA_ADD_STATUS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2 || GetBattleManager() == nullptr) return false;
    const battle_flag_detail::StatusTarget target = battle_flag_detail::FindStatusTarget(context);
    if (target.chara == nullptr) return context->PushBool(false);
    const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    if (statuses == nullptr) return false;
    if (target.slot == 0) return context->PushBool(false);
    const uint32_t entryId = context->GetNumber(1);
    if (entryId != 0) return context->PushBool(statuses->HasStatusEntry(target.slot, entryId));
    if (argumentCount < 3) return context->PushBool(false);
    return context->PushBool(statuses->HasStatus(target.slot, context->GetInt(2)));
}

}  // namespace vesk::cmd_battle

namespace vesk::cmd_battle {

// (parameter id, bool): id 0 is whether the battle camera runs; any other id is refused.
bool CMND_SET_BTL_GLOBAL_PARAM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2 || context->GetInt(0) != 0) return false;
    GetBattleGlobalParam().isBattleCameraEnable = context->GetBool(1);
    return context->PushBool(true);
}

bool CMND_GET_BTL_GLOBAL_PARAM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1 || context->GetInt(0) != 0) return false;
    return context->PushBool(GetBattleGlobalParam().isBattleCameraEnable);
}

}  // namespace vesk::cmd_battle
