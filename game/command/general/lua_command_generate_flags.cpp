// The "funcLuaBattleCommand" commands that set a generated enemy's battle options through its slot
// of the enemy generate manager, so that the value stays with the slot and reaches the next enemy
// spawned from it. A battle character names its slot by its generate id.
#include <cstdint>

#include "game/battle/battle_manager.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/command/battle/lua_command_battle_handlers.h"

namespace vesk::cmd_battle {

namespace generate_flag_detail {

// The generate id of the battle character of argument 0 with the manager; false when an argument,
// the battle, the character or the manager is missing.
bool FindGenerateTarget(const varo::LuaCommandContext* context, uint32_t argumentCount,
                        EnemyGenerateManager** manager, uint32_t* generateId) {
    CBattleManager* battle = argumentCount >= 2 ? GetBattleManager() : nullptr;
    const BtlCharaWork* chara = battle != nullptr ? battle->GetChara(context->GetNumber(0)) : nullptr;
    *manager = chara != nullptr ? GetEnemyGenerateManager() : nullptr;
    if (*manager == nullptr) return false;
    *generateId = chara->generateId;
    return true;
}

}  // namespace generate_flag_detail

using generate_flag_detail::FindGenerateTarget;

bool CMND_BTL_SET_NO_DEATH(varo::LuaCommandContext* context, uint32_t argumentCount) {
    EnemyGenerateManager* manager = nullptr;
    uint32_t id = 0;
    if (!FindGenerateTarget(context, argumentCount, &manager, &id)) return false;
    manager->SetCharaNoDeath(id, context->GetBool(1));
    return true;
}

bool CMND_BTL_SET_NO_DISAPPER_DEATH(varo::LuaCommandContext* context, uint32_t argumentCount) {
    EnemyGenerateManager* manager = nullptr;
    uint32_t id = 0;
    if (!FindGenerateTarget(context, argumentCount, &manager, &id)) return false;
    manager->SetCharaValue(id, context->GetBool(1));
    return true;
}

bool CMND_BTL_SET_NO_DEATH_MOTION(varo::LuaCommandContext* context, uint32_t argumentCount) {
    EnemyGenerateManager* manager = nullptr;
    uint32_t id = 0;
    if (!FindGenerateTarget(context, argumentCount, &manager, &id)) return false;
    manager->SetCharaNoDeathMotion(id, context->GetBool(1));
    return true;
}

bool CMND_BTL_SET_NO_TARGET(varo::LuaCommandContext* context, uint32_t argumentCount) {
    EnemyGenerateManager* manager = nullptr;
    uint32_t id = 0;
    if (!FindGenerateTarget(context, argumentCount, &manager, &id)) return false;
    manager->SetGroupCharaFlag(manager->GetCharaGroupId(id), context->GetBool(1), id);
    return true;
}

// (generate id, bool): the no-target value of that slot of its group.
bool CMND_SET_NO_TARGET_BY_GENERATE_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    EnemyGenerateManager* manager = argumentCount >= 2 ? GetEnemyGenerateManager() : nullptr;
    if (manager == nullptr) return false;
    const uint32_t id = context->GetNumber(0);
    if (const GENERATE_CHARA_INFO* slot = manager->FindChara(id)) {
        manager->SetGroupCharaFlag(slot->groupId, context->GetBool(1), id);
    }
    return true;
}

// (generate id, bool): the slot's no-HP-bar value.
bool CMND_SET_NO_HP_BAR_DISP_BY_GENERATE_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    EnemyGenerateManager* manager = argumentCount >= 2 ? GetEnemyGenerateManager() : nullptr;
    if (manager == nullptr) return false;
    manager->SetCharaNoHpBar(context->GetNumber(0), context->GetBool(1));
    return true;
}

// (generate id, bool = true): the slot's summon-command-out value.
bool CMND_GENERATOR_SET_SUMMON_CMD_OUT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1 || GetBattleManager() == nullptr) return false;
    if (EnemyGenerateManager* manager = GetEnemyGenerateManager()) {
        manager->SetCharaSummonCmdOut(context->GetNumber(0), argumentCount < 2 || context->GetBool(1) ? 1 : 0);
    }
    return true;
}

// (generate id) → whether the slot's enemy is spawned with a battle character, and its handle.
bool CMND_GET_POP_MONSTER_CHARA_HDL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    EnemyGenerateManager* manager = GetBattleManager() != nullptr ? GetEnemyGenerateManager() : nullptr;
    const GENERATE_CHARA_INFO* slot =
        manager != nullptr && argumentCount >= 1 ? manager->FindChara(context->GetNumber(0)) : nullptr;
    if (slot == nullptr) return false;
    const bool popped = slot->state == kGenerateSpawned && slot->battleChara != 0;
    return context->PushBool(popped) && context->PushUnsigned(popped ? slot->battleChara : 0);
}

// (btl) → how many extra enemies of the character's group are alive (0 without a group).
bool CMND_GET_NUM_SUMMON_MONSTER(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    EnemyGenerateManager* manager = battle != nullptr ? GetEnemyGenerateManager() : nullptr;
    if (manager == nullptr) return false;
    const BtlCharaWork* chara = argumentCount >= 1 ? battle->GetChara(context->GetNumber(0)) : nullptr;
    const GENERATE_GROUP_INFO* group =
        chara != nullptr ? manager->FindEncounter(manager->GetCharaGroupId(chara->generateId)) : nullptr;
    return context->PushInt(group != nullptr ? group->extraAlive : 0);
}

}  // namespace vesk::cmd_battle

namespace vesk::cmd_battle {

// (btl) → true and where the generate slot of a character off the party side first stood; false
// and the zero point for a party member or a character without a slot.
bool CMND_GET_GENERATE_INIT_POS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    const EnemyGenerateManager* manager = battle != nullptr ? GetEnemyGenerateManager() : nullptr;
    if (manager == nullptr) return false;
    const BtlCharaWork* chara = argumentCount >= 1 ? battle->GetChara(context->GetNumber(0)) : nullptr;
    const GENERATE_CHARA_INFO* slot =
        chara != nullptr && (chara->sideFlags & kBtlSidePartyAiMask) == 0 ? manager->FindChara(chara->generateId) : nullptr;
    if (slot == nullptr) {
        return context->PushBool(false) && context->PushFloat(0.0f) && context->PushFloat(0.0f) && context->PushFloat(0.0f);
    }
    return context->PushBool(true) && context->PushFloat(slot->position[0]) && context->PushFloat(slot->position[1]) &&
           context->PushFloat(slot->position[2]);
}

// (btl) → true, the centre and radius of its generate group's territory (area B).
bool CMND_GET_BATTLE_TERRITORY(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    EnemyGenerateManager* manager = battle != nullptr ? GetEnemyGenerateManager() : nullptr;
    if (manager == nullptr) return false;
    const BtlCharaWork* chara = argumentCount >= 1 ? battle->GetChara(context->GetNumber(0)) : nullptr;
    const GENERATE_GROUP_INFO* group =
        chara != nullptr ? manager->FindEncounter(manager->GetCharaGroupId(chara->generateId)) : nullptr;
    if (group == nullptr) return context->PushBool(false);
    return context->PushBool(true) && context->PushFloat(group->areaB.x) && context->PushFloat(group->areaB.y) &&
           context->PushFloat(group->areaB.z) && context->PushFloat(group->areaB.a);
}

}  // namespace vesk::cmd_battle
