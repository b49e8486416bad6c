// The "funcLuaBattleCommand" commands that switch how the battle core treats one battle character
// (its death, its disappearing, whether it can be aimed at, NPC attacks on it, its damage, popups,
// reactions, drops, HP bar and find action) and that put on, take off and ask about its added
// statuses, store the values it carries for the battle core (escape command, death summon, sub
// camera target), read its steals, and the battle-wide switches scripts reach (the battle camera,
// the camera target, the target range). They only set and read values, except the death of every
// character of a parameter.
#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/hits/btl_reaction.h"
#include "game/chara/chara_collision.h"
#include "game/command/battle/lua_command_battle_handlers.h"
#include "game/data/battle/battle_global_param.h"
#include "game/effect/status_eff_component.h"
#include "game/menu/battle/battle_popups.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/world_tables.h"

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

// ---- The remaining switches of a battle character and the values scripts store in it.

namespace vesk::cmd_battle {

namespace battle_flag_detail {

// (btl, int) into one word of the character; false for too few arguments or no character.
bool SetCharaWord(varo::LuaCommandContext* context, uint32_t argumentCount, uint32_t BtlCharaWork::*word) {
    if (argumentCount < 2) return false;
    BtlCharaWork* chara = FindArgChara(context);
    if (chara == nullptr) return false;
    chara->*word = context->GetNumber(1);
    return true;
}

// (btl, bool) into one of the options the character carries from its generate slot.
bool SetCharaOption(varo::LuaCommandContext* context, uint32_t argumentCount, uint8_t BTL_GENERATE_OPTIONS::*option) {
    if (argumentCount < 2) return false;
    BtlCharaWork* chara = FindArgChara(context);
    if (chara == nullptr) return false;
    chara->generateOptions.*option = context->GetBool(1) ? 1 : 0;
    return true;
}

}  // namespace battle_flag_detail

using battle_flag_detail::SetCharaByte;
using battle_flag_detail::SetCharaOption;
using battle_flag_detail::SetCharaWord;

bool CMND_SET_NO_DAMAGE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return SetCharaOption(context, argumentCount, &BTL_GENERATE_OPTIONS::noDamage);
}
bool CMND_BTL_SET_PLAY_HIT_EFF_ON_NO_DAMAGE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return SetCharaOption(context, argumentCount, &BTL_GENERATE_OPTIONS::hitEffectOnNoDamage);
}
bool CMND_BTL_SET_NO_HP_BAR(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return SetCharaOption(context, argumentCount, &BTL_GENERATE_OPTIONS::noHpBar);
}
bool CMND_BTL_SET_NO_DEATH_MOTION_NO_USE_GEN_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return SetCharaOption(context, argumentCount, &BTL_GENERATE_OPTIONS::noDeathMotion);
}
bool CMND_BTL_SET_ATK_NO_DAMAGE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return SetCharaByte(context, argumentCount, &BtlCharaWork::atkNoDamage);
}
bool CMND_BTL_SET_ATK_NO_POPUP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return SetCharaByte(context, argumentCount, &BtlCharaWork::atkNoPopup);
}
bool CMND_BTL_SET_POPUP_HIT_POS_FLAG(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return SetCharaByte(context, argumentCount, &BtlCharaWork::popupAtHitPos);
}
bool CMND_BTL_SET_NO_LARGE_REACTION(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return SetCharaByte(context, argumentCount, &BtlCharaWork::noLargeReaction);
}
bool CMND_BTL_SET_ACT_NO_REACTION(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return SetCharaByte(context, argumentCount, &BtlCharaWork::actNoReaction);
}
bool CMND_BTL_SET_INVALID_BAD_STATUS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return SetCharaByte(context, argumentCount, &BtlCharaWork::invalidBadStatus);
}
bool CMND_BTL_SET_DISABLE_ITEM_DROP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return SetCharaByte(context, argumentCount, &BtlCharaWork::disableItemDrop);
}
bool CMND_BTL_SET_DISP_HP_BAR_ONLY(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return SetCharaByte(context, argumentCount, &BtlCharaWork::hpBarOnly);
}
bool CMND_BTL_SET_FORCE_FIND_ACT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return SetCharaByte(context, argumentCount, &BtlCharaWork::forceFindAct);
}
bool CMND_BTL_SET_NO_FIND_ACT_NO_USE_GEN_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return SetCharaByte(context, argumentCount, &BtlCharaWork::noFindAct);
}
bool CMND_BTL_SET_ESCAPE_RUN_CMD(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return SetCharaWord(context, argumentCount, &BtlCharaWork::escapeRunCmd);
}
bool CMND_BTL_SET_DEATH_SUMMON_FUNYA(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return SetCharaWord(context, argumentCount, &BtlCharaWork::deathSummonFunya);
}

// (btl, type): the collision-skip type on the character's field record and on its part-collision
// entry. False without the record or the field's tables; a record without an entry keeps the
// type alone.
bool CMND_BTL_SET_COL_SKIP_TYPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const BtlCharaWork* chara = battle_flag_detail::FindArgChara(context);
    CScnGameWorld* world = chara != nullptr ? GetScnGameWorld() : nullptr;
    MapObject* object = world != nullptr ? GetBtlCharaMapObject(*chara) : nullptr;
    if (object == nullptr) return false;
    const uint32_t type = context->GetNumber(1);
    object->colSkipType = type;
    if (PART_COL_ENTRY* entry = world->GetPartCollisions().Find(object->colEntry)) entry->colSkipType = type;
    return true;
}

// (btl, handle): 0 clears the sub camera target.
bool CMND_STE_BTL_CHARA_SUB_CAMERA_TRG_NULL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    BtlCharaWork* chara = battle_flag_detail::FindArgChara(context);
    if (chara == nullptr) return false;
    chara->subCameraTarget = context->GetNumber(1);
    chara->subCameraSet = chara->subCameraTarget != 0 ? 1 : 0;
    return true;
}

// (btl, bool): a handle that names no character changes nothing but still answers true.
bool CMND_SET_BTL_DATA_COL_FLG(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2 || GetBattleManager() == nullptr) return false;
    BtlCharaWork* chara = battle_flag_detail::FindArgChara(context);
    if (chara == nullptr) return true;
    const bool on = context->GetBool(1);
    chara->dataCol = on ? 1 : 0;
    chara->noCol = on ? 0 : 1;
    return true;
}

// Outside a battle there is no camera target to keep: false.
bool CMND_SET_CAMERA_TARGET_ALWAYS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (argumentCount < 1 || battle == nullptr) return false;
    battle->cameraTargetAlways = context->GetNumber(0) != 0 ? 1 : 0;
    return true;
}

bool CMND_GET_CAMERA_TARGET_ALWAYS(varo::LuaCommandContext* context, uint32_t) {
    const CBattleManager* battle = GetBattleManager();
    if (battle == nullptr) return false;
    return context->PushInt(battle->cameraTargetAlways != 0 ? 1 : 0);
}

bool CMND_BTL_SET_TARGET_ENABLE_RANGE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (argumentCount < 1 || battle == nullptr) return false;
    battle->targetRange = context->GetFloat(0);
    return true;
}

// ---- Steals: what the last steal of the character left.

bool CMND_GET_STEAL_SUCCESS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const BtlCharaWork* chara = argumentCount >= 1 ? battle_flag_detail::FindArgChara(context) : nullptr;
    if (chara == nullptr) return false;
    return context->PushBool(chara->stealSuccess != 0);
}

bool CMND_RESET_STEAL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    BtlCharaWork* chara = argumentCount >= 1 ? battle_flag_detail::FindArgChara(context) : nullptr;
    if (chara == nullptr) return false;
    chara->stealSuccess = 0;
    chara->stealDone = 0;
    return true;
}

// A steal that was tried and failed shows the item-get popup over the thief's head.
bool CMND_STEAL_FAIL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    using varo::operator""_h;
    const BtlCharaWork* chara = argumentCount >= 1 ? battle_flag_detail::FindArgChara(context) : nullptr;
    if (chara == nullptr) return false;
    if (chara->stealDone != 0 && chara->objectHandle != 0) {
        AddBattlePopup(kPopupItemGet, MakeBonePopupRequest(chara->objectHandle, "c_head"_h, 0.5f));
    }
    return true;
}

// (obj, btl, effect id) → whether the object's status visual was started and held.
bool CMND_STATUS_EFFECT_HOLD(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr) return false;
    varo::IObjectSearch* search = varo::GetObjectSearch();
    const uint32_t handle = context->GetNumber(0);
    varo::CObject* object = search != nullptr && handle != 0 ? search->Get(handle) : nullptr;
    if (object == nullptr) return context->PushBool(false);
    const BtlCharaWork* chara = battle->GetChara(context->GetNumber(1));
    CStatusEffComponent* status = varo::FindComponent<CStatusEffComponent>(object);
    if (chara == nullptr || chara->active == 0 || status == nullptr) return context->PushBool(false);
    uint32_t visual = CStatusEffComponent::kNoHandle;
    status->Start(&visual, context->GetNumber(2), 1);
    if (visual != CStatusEffComponent::kNoHandle && (visual >> 16) < 2) status->KeepAlive(visual);
    return context->PushBool(true);
}

// (obj): the character collision's controller is put where the object stands.
bool CMND_BTL_SET_COL_POS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    varo::IObjectSearch* search = varo::GetObjectSearch();
    const uint32_t handle = context->GetNumber(0);
    varo::CObject* object = search != nullptr && handle != 0 ? search->Get(handle) : nullptr;
    if (object == nullptr) return context->PushBool(false);
    if (CCharaCollision* collision = varo::FindComponent<CCharaCollision>(object)) collision->RequestWarpToOwner();
    return context->PushBool(true);
}

// (parameter id): every live character of the parameter dies; its death reaction is queued when
// its request queue has room (a full queue still leaves it dead).
bool CMND_EXEC_DEATH_TO_SELECT_PARAM_CHARA(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (argumentCount < 1 || battle == nullptr) return false;
    const uint32_t paramId = context->GetNumber(0);
    for (uint32_t slot = 0; slot < kBtlCharaCount; ++slot) {
        BtlCharaWork& chara = battle->m_charas[slot];
        if (chara.inUse == 0 || chara.dead != 0 || chara.erased != 0 || chara.charaId != paramId) continue;
        chara.dead = 1;
        if (chara.objectHandle == 0) continue;
        BTL_REACTION_REQUEST death;
        death.fall = 1;
        death.shown = 1;
        death.lethal = 1;
        death.playerSide = (chara.sideFlags & kBtlSidePartyMask) != 0 ? 1 : 0;
        QueueBtlReactionRequest(battle->m_reactionQueues[slot], death);
    }
    return true;
}

}  // namespace vesk::cmd_battle
