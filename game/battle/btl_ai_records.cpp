// The battle AI records and the battle manager's AI services over them.
#include "game/battle/btl_ai_records.h"

#include "game/battle/battle_manager.h"
#include "game/battle/btl_ai_config_list.h"
#include "game/data/chara_tables.h"
#include "game/world/game_world.h"
#include "game/world/map_object.h"

namespace vesk {
namespace btl_ai_records_detail {

// Holds the AI records of the battle characters and lets the battle manager reset decisions,
// reserve actions and query values by character handle. The low 16 bits of a handle pick the slot,
// and the full handle kept in the record must match, so a handle from an earlier occupant finds
// nothing. Setting up an enemy creates its record on demand and takes a reference to its AI
// settings; clearing the record gives that reference back.
BtlAiManager g_aiTable;
BtlCharaQueryFn g_charaQuery = nullptr;

// The record emptied, giving back the AI settings reference it held.
void ClearRecord(BtlAiChara& record) {
    // The key has to be given back before the record is overwritten below, or the reference could
    // no longer be released.
    if (record.aiConfigKey != 0) {
        if (BtlAiConfigList* list = GetBtlAiConfigList()) list->Release(record.aiConfigKey);
    }
    record.move.ReleasePath();  // the navigation request slot goes back too
    record = BtlAiChara{};
}

}  // namespace btl_ai_records_detail

bool BtlAiChara::ReserveAction(const BTL_AI_ACTION& action) {
    // With one action pending, a second with force 0 is refused and the first stays; with force 1
    // it overwrites the first, which is lost.
    if (reservedPending != 0 && action.force == 0) return false;
    reserved = action;
    reservedPending = 1;
    return true;
}

void BtlAiChara::ResetThink() {
    selectedCmd = 0;
    thinkState = 0;
    phase = 0;
    moveValue = 0.0f;
    forcePhaseSelect = 0;
}

// The stored action, the move unit and the AI settings key are left alone, so the enemy keeps its
// settings and can still reserve the stored action again.
void BtlAiChara::ResetState() {
    ResetThink();
    engaged = 0;
    forced = 0;
    reserved = BTL_AI_ACTION{};
    reservedPending = 0;
    current = BTL_AI_ACTION{};
    lastAttacker = 0;
    hitCount = 0;
}

void NoteAiHitBy(BtlAiChara& record, uint32_t attacker) {
    // The comparison needs the previous attacker, so it comes before the update. Hits by 5, 5, 7,
    // 5 give counts of 1, 2, 1, 1.
    record.hitCount = record.lastAttacker == attacker ? record.hitCount + 1 : 1;
    record.lastAttacker = attacker;
}

BtlAiChara* BtlAiManager::CreateRecord(uint32_t battleHandle) {
    // Handle 0x00020005 selects record 5. A low half of 195 or more has no record.
    const uint32_t index = battleHandle & 0xFFFFu;
    if (battleHandle == 0 || index >= kRecordCount) return nullptr;
    // A former occupant of the slot is cleared first, which also returns its settings reference.
    btl_ai_records_detail::ClearRecord(m_records[index]);
    m_records[index].handle = battleHandle;
    m_records[index].move.Setup(battleHandle, battleHandle);
    return &m_records[index];
}

void BtlAiManager::ReleaseRecord(uint32_t battleHandle) {
    if (BtlAiChara* record = GetRecord(battleHandle)) btl_ai_records_detail::ClearRecord(*record);
}

BtlAiChara* BtlAiManager::GetRecord(uint32_t battleHandle) {
    const uint32_t index = battleHandle & 0xFFFFu;
    if (battleHandle == 0 || index >= kRecordCount || m_records[index].handle != battleHandle) return nullptr;
    return &m_records[index];
}

void BtlAiManager::Clear() {
    for (BtlAiChara& record : m_records) btl_ai_records_detail::ClearRecord(record);
}

BtlAiManager& GetBtlAiManager() { return btl_ai_records_detail::g_aiTable; }

void SetupEnemyAi(uint32_t battleHandle, const CHARA_PARAM_INFO& param) {
    BtlAiManager& table = GetBtlAiManager();
    BtlAiChara* record = table.GetRecord(battleHandle);
    // An existing record is reused, since creating it afresh would drop its settings reference and
    // its decision state.
    if (record == nullptr) record = table.CreateRecord(battleHandle);
    if (record == nullptr) return;
    record->paramWord = param.charaBaseId;
    // Until its read has ended the lookups find nothing in it and use the common table.
    BtlAiConfigList* list = GetBtlAiConfigList();
    // Without a list the tried mark stays 0, so a later set-up can still load the settings. Once
    // Acquire has been called it is not repeated, even if it answered 0.
    if (record->aiConfigTried != 0 || list == nullptr) return;
    record->aiConfigTried = 1;
    record->aiConfigKey = list->Acquire(&param);
}

// The former query is returned so that the caller can put it back.
BtlCharaQueryFn SetBtlCharaQuery(BtlCharaQueryFn query) {
    const BtlCharaQueryFn previous = btl_ai_records_detail::g_charaQuery;
    btl_ai_records_detail::g_charaQuery = query;
    return previous;
}

bool CBattleManager::ResetCharaAiThink(uint32_t handle) {
    // The handle must name both a battle character and a matching record; either one missing makes
    // the call answer false.
    BtlAiChara* record = GetChara(handle) != nullptr ? m_aiTable.GetRecord(handle) : nullptr;
    if (record == nullptr) return false;
    record->ResetThink();
    return true;
}

bool CBattleManager::ReserveCharaAction(uint32_t handle, const BTL_AI_ACTION& action) {
    BtlAiChara* record = GetChara(handle) != nullptr ? m_aiTable.GetRecord(handle) : nullptr;
    return record != nullptr && record->ReserveAction(action);
}

void CBattleManager::ResetActiveEnemyAi() {
    for (BtlCharaWork& chara : m_charas) {
        if (chara.inUse == 0 || (chara.sideFlags & kBtlSideEnemyMask) == 0 || chara.active == 0) continue;
        // inUse doubles as the character's handle here, with 0 marking a free slot.
        if (BtlAiChara* record = m_aiTable.GetRecord(chara.inUse)) record->ResetState();
    }
}

bool CBattleManager::ResetAiAndReserve(uint32_t handle) {
    BtlAiChara* record = GetChara(handle) != nullptr ? m_aiTable.GetRecord(handle) : nullptr;
    if (record == nullptr) return false;
    record->ResetThink();
    // The stored action goes in whatever is pending.
    BTL_AI_ACTION again = record->stored;
    // The force byte is set on a copy, so the stored action keeps its own. Being forced, the
    // reservation cannot be refused.
    again.force = 1;
    return record->ReserveAction(again);
}

uint32_t CBattleManager::QueryCharaValue(uint32_t handle, uint32_t value) {
    BtlCharaWork* chara = GetChara(handle);
    const BtlCharaQueryFn query = btl_ai_records_detail::g_charaQuery;
    if (chara == nullptr || query == nullptr) return value;
    CScnGameWorld* world = GetScnGameWorld();
    const MapObject* object =
        world != nullptr && chara->objectHandle != 0 ? world->GetMapObjects().FindMapObjectByHandle(chara->objectHandle) : nullptr;
    // The object may be null here, so an installed query has to cope with a character that has no
    // map object.
    return query(*chara, object, value);
}

}  // namespace vesk
