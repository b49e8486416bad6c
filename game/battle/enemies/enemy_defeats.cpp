// The enemy generate manager's defeats reported by the battle core, the delayed triggers on the
// battle timers, an enemy made to defeat itself and the hand-backs at the end of a battle scene.
#include "game/battle/enemies/enemy_defeats.h"

#include "engine/foundation/hash.h"
#include "game/battle/battle_manager.h"
#include "game/battle/hits/btl_hit_info.h"
#include "game/battle/hits/btl_hit_param.h"
#include "game/battle/enemies/enemy_generate_internal.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/data/battle/encount_config.h"
#include "game/data/loaded_table.h"
#include "game/system/seam.h"
#include "game/timer/timer_list.h"

namespace vesk {
using varo::operator""_h;

namespace enemy_defeats_detail {

// Turns an enemy's defeat into generator triggers and takes enemies out after a battle.
// StartCharaDeathDelay fires one trigger at once and starts a battle timer whose callback fires
// the delayed one, with the ids carried in the timer's arguments. Suicide defeats an enemy by
// registering a hit from the character on itself. The two after-battle passes only mark slots with
// kGenerateRemove and clear the character's object handle, leaving the deletion to the generator.
constexpr uint32_t kDeadDelayTimerId = "EnemyDeadDelayTriggerTimer"_h;
constexpr uint32_t kSuicideCmd = "common_suicide"_h;
constexpr float kDefaultDeathDelay = 3.0f;
constexpr uint8_t kEnemyDeadTrigger = 154;
constexpr uint8_t kEnemyDeadDelayedTrigger = 155;
constexpr uint8_t kGroupDelayedTrigger = 153;

// Handle 0 means no battle character and gives null without asking for the manager. Outside a
// battle manager's life the result is null too.
BtlCharaWork* DefeatBattleChara(uint32_t handle) {
    CBattleManager* battle = handle != 0 ? GetBattleManager() : nullptr;
    return battle != nullptr ? battle->GetChara(handle) : nullptr;
}

// An enemy trigger fires for the slot id, and once more for the parameter id when no row took
// the slot id.
void FireEnemyTrigger(uint8_t kind, uint32_t slotId, uint32_t charaParamId) {
    if (!enemy_generate_detail::FireGenerateTrigger(kind, slotId)) enemy_generate_detail::FireGenerateTrigger(kind, charaParamId);
}

// The slot the battle character stands for goes to state 4; the character forgets its object,
// which the generator's removal deletes.
void HandBackAfterBattle(EnemyGenerateManager& manager, BtlCharaWork& chara) {
    // The slot is found through the character's generateId. When no slot has that id, the object
    // handle is still cleared below.
    if (GENERATE_CHARA_INFO* slot = manager.FindChara(chara.generateId)) slot->state = kGenerateRemove;
    chara.objectHandle = 0;
}

}  // namespace enemy_defeats_detail

namespace enemy_generate_detail {

// False when there is no battle, no timer list, or no room for the timer. The two words come back
// to the callback as args[0] and args[1].
bool StartDeadDelayTimer(float seconds, int32_t (*callback)(uint32_t*, uintptr_t), uint32_t first, uint32_t second) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || !battle->GetTimers().IsCreated()) return false;
    TimerList& timers = battle->GetTimers();
    TIMER_PARAM param;
    param.handle.id = enemy_defeats_detail::kDeadDelayTimerId;
    param.duration = seconds;
    param.args[0] = first;
    param.args[1] = second;
    param.endCallback = callback;
    // A new timer each time: two defeats in a row keep two timers. A full list drops it.
    const TimerHandle timer = timers.Set(param, false);
    if (timer == kInvalidTimerHandle) return false;
    return timers.Start(timer);
}

}  // namespace enemy_generate_detail

using namespace enemy_defeats_detail;

void EnemyGenerateManager::StartCharaDeathDelay(uint32_t slotId, uint32_t charaParamId) {
    FireEnemyTrigger(kEnemyDeadTrigger, slotId, charaParamId);
    const GENERATE_CHARA_INFO* slot = FindChara(slotId);
    // A delay of 1.5 on the slot is used as it is. A delay of 0 or below, or a slot that is gone,
    // gives 3 seconds, so 0 does not mean an immediate trigger.
    const float delay = slot != nullptr && slot->deathTriggerDelay > 0.0f ? slot->deathTriggerDelay : kDefaultDeathDelay;
    // The result is ignored: if no timer can be started, the first trigger has fired but the
    // delayed one never comes.
    enemy_generate_detail::StartDeadDelayTimer(delay, &EnemyGenerateManager::OnCharaDelayTimer, slotId, charaParamId);
}

int32_t EnemyGenerateManager::OnGroupDelayTimer(uint32_t* args, uintptr_t) {
    // The group trigger has a single id and no second try, unlike the enemy triggers.
    if (args != nullptr) enemy_generate_detail::FireGenerateTrigger(kGroupDelayedTrigger, args[0]);
    return kTimerEndRemove;
}

// Works from the two ids alone, so it needs neither the manager nor the slot, which may have
// changed during the delay.
int32_t EnemyGenerateManager::OnCharaDelayTimer(uint32_t* args, uintptr_t) {
    if (args != nullptr) FireEnemyTrigger(kEnemyDeadDelayedTrigger, args[0], args[1]);
    return kTimerEndRemove;
}

void EnemyGenerateManager::Suicide(uint32_t slotId) {
    const GENERATE_CHARA_INFO* slot = FindChara(slotId);
    BtlCharaWork* chara = slot != nullptr ? DefeatBattleChara(slot->battleChara) : nullptr;
    // A character already dead or dying gets no further hit.
    if (chara == nullptr || chara->dead != 0 || chara->dying != 0) return;
    BtlHitRequest hit;
    InitBtlHitReq(hit);
    hit.cmdId = kSuicideCmd;
    // Attacker and target are the same character, so the hit needs no other participant.
    hit.attacker = chara->inUse;
    hit.targetId = chara->inUse;
    hit.targetKind = kHitTargetChara;
    // The order matters: the attacker's values are put into hitParam first, and BuildBtlHitParam
    // then takes that same block as both input and output.
    CalcAttackerParams(kSuicideCmd, chara->inUse, hit.hitParam);
    BuildBtlHitParam(kSuicideCmd, hit.hitParam, hit.hitParam);
    // The manager needs no null test here, because chara could only be found through it.
    GetBattleManager()->m_hitManager.RegisterBtlHit(hit);
}

// Without wholePlacement the id is a slot id. With it, the id names a placement record, and the id
// of each of its rows is used as a slot id.
void EnemyGenerateManager::SuicidePlacement(uint32_t id, bool wholePlacement) {
    if (!wholePlacement) {
        Suicide(id);
        return;
    }
    const auto* table = LoadedGameTable<GDSEnemyPlacementConfig>(GameDataSlot::EnemyPlacementConfig);
    const EnemyPlacementRecord* record = table != nullptr ? table->FindEnemyPlacementRecord(id) : nullptr;
    if (record == nullptr || record->params == nullptr) return;
    for (uint32_t i = 0; i < record->count; ++i) Suicide(static_cast<uint32_t>(record->params[i].id));
}

void EnemyGenerateManager::RemoveDefeatedAfterBattle() {
    // Without this provider nothing can tell which enemies leave after a battle, so all slots stay
    // as they are.
    const IEnemyNpcEntries* npcs = Seam<IEnemyNpcEntries>::Get();
    if (npcs == nullptr) return;
    for (uint32_t i = 0; i < m_charaListCount; ++i) {
        GENERATE_CHARA_INFO& slot = m_charaList[i];
        if (slot.id == 0 || !npcs->IsRemovedAfterBattle(slot.id)) continue;
        if (BtlCharaWork* chara = DefeatBattleChara(slot.battleChara)) {
            HandBackAfterBattle(*this, *chara);
        } else {
            // With no battle character left there is no object handle to clear, so the slot is
            // marked directly.
            slot.state = kGenerateRemove;
        }
    }
}

void EnemyGenerateManager::RemoveGroupAfterBattle(uint32_t groupId) {
    // Group 0 is refused because it would match each slot whose groupId is 0.
    if (groupId == 0) return;
    for (uint32_t i = 0; i < m_charaListCount; ++i) {
        GENERATE_CHARA_INFO& slot = m_charaList[i];
        if (slot.groupId != groupId) continue;
        // A slot of the group without a live battle character keeps its state here, unlike in
        // RemoveDefeatedAfterBattle.
        if (BtlCharaWork* chara = DefeatBattleChara(slot.battleChara)) HandBackAfterBattle(*this, *chara);
    }
}

}  // namespace vesk
