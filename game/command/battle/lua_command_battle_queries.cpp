// The "funcLuaBattleCommand" queries about battle characters: their HP, their field characters
// in both directions, their type bits, and whether one has fallen.
#include <cstdint>

#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/command/battle/lua_command_battle_handlers.h"

namespace vesk::cmd_battle {

namespace battle_query_detail {

BtlCharaWork* FindArgChara(const varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = argumentCount >= 1 ? GetBattleManager() : nullptr;
    return battle != nullptr ? battle->GetChara(context->GetNumber(0)) : nullptr;
}

}  // namespace battle_query_detail

// (btl) → current HP, maximum HP.
bool CMND_BTL_GET_HP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const BtlCharaWork* chara = battle_query_detail::FindArgChara(context, argumentCount);
    if (chara == nullptr) return false;
    return context->PushUnsigned(GetBtlCharaHp(*chara)) && context->PushInt(static_cast<int32_t>(GetBtlCharaMaxHp(*chara)));
}

// (btl) → current HP over maximum HP; a character without a maximum is refused.
bool CMND_BTL_GET_HP_RATE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const BtlCharaWork* chara = battle_query_detail::FindArgChara(context, argumentCount);
    if (chara == nullptr) return false;
    const uint32_t maximum = GetBtlCharaMaxHp(*chara);
    if (maximum == 0) return false;
    return context->PushFloat(static_cast<float>(GetBtlCharaHp(*chara)) / static_cast<float>(maximum));
}

// (field character) → found, the battle handle of the first slot that stands for it.
bool CMND_SEARCH_BTL_HDL_FROM_SCN_CHARA(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || argumentCount < 1) return false;
    const uint32_t field = context->GetNumber(0);
    for (const BtlCharaWork& chara : battle->m_charas) {
        if (chara.inUse != 0 && chara.objectHandle == field) return context->PushBool(true) && context->PushUnsigned(chara.inUse);
    }
    return context->PushBool(false) && context->PushUnsigned(0);
}

// (btl) → true, its field character.
bool CMND_GET_SCN_CHARA_HDL_BY_BTL_HDL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const BtlCharaWork* chara = battle_query_detail::FindArgChara(context, argumentCount);
    if (chara == nullptr) return false;
    return context->PushBool(true) && context->PushUnsigned(chara->objectHandle);
}

// (btl) → true, its type bits; a handle that names no character answers false alone.
bool CMND_GET_BTL_CHARA_TYPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (GetBattleManager() == nullptr) return false;
    const BtlCharaWork* chara = battle_query_detail::FindArgChara(context, argumentCount);
    if (chara == nullptr) return context->PushBool(false);
    return context->PushBool(true) && context->PushInt(static_cast<int32_t>(chara->sideFlags));
}

// (type mask) → the first character in slot order sharing a bit with the mask.
bool CMND_BTL_GET_BTL_HDL_BY_CHARA_TYPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || argumentCount < 1) return false;
    const uint32_t mask = static_cast<uint32_t>(context->GetInt(0));
    for (const BtlCharaWork& chara : battle->m_charas) {
        if (chara.inUse != 0 && (chara.sideFlags & mask) != 0) return context->PushUnsigned(chara.inUse);
    }
    return false;
}

// (btl) → whether the character is gone: a handle that names no character any more, a dead one
// and one removed from the battle count as fallen; handle 0 names nobody and is no death. Without
// a battle nobody can be asked about: false.
bool CMND_CHECK_BTL_CHARA_DEATH(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t handle = context->GetNumber(0);
    if (handle == 0) return context->PushBool(false);
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr) return false;
    const BtlCharaWork* chara = battle->GetChara(handle);
    return context->PushBool(chara == nullptr || chara->dead != 0 || chara->erased != 0);
}

}  // namespace vesk::cmd_battle
