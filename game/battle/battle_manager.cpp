// The published battle manager and its record accessors.
#include "game/battle/battle_manager.h"

#include "game/battle/battle_chara_data.h"
#include "game/battle/btl_add_status_table.h"
#include "game/data/access/chara_status_queries.h"
#include "game/data/chara_tables.h"

namespace vesk {
namespace battle_manager_detail {

CBattleManager* g_manager = nullptr;
// One generation for every record the managers hand out; never 0 when used.
uint16_t g_generation = 0;

// The added-status record of a battle character's data follows it into and out of its slot
// (only a record that still names this slot is cleared).
void TellAddStatusSlot(uint16_t dataHandle, uint32_t battleHandle, bool entering) {
    const CBtlCharaDataTable* data = GetBtlCharaDataTable();
    const BtlCharaData* slot = data != nullptr ? data->GetBtlCharaData(dataHandle) : nullptr;
    BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    BTL_ADD_STATUS_CHARA* record = slot != nullptr && statuses != nullptr ? statuses->GetChara(slot->addStatusSlot) : nullptr;
    if (record == nullptr) return;
    if (entering) {
        record->battleHandle = battleHandle;
    } else if (record->battleHandle == battleHandle) {
        record->battleHandle = 0;
    }
}

uint32_t NextHandle(uint32_t index) {
    if (g_generation == 0) g_generation = 1;
    const uint32_t handle = static_cast<uint32_t>(g_generation) << 16 | index;
    ++g_generation;
    return handle;
}

}  // namespace battle_manager_detail

CBattleManager* GetBattleManager() {
    return battle_manager_detail::g_manager;
}

CBattleManager* SetBattleManager(CBattleManager* manager) {
    CBattleManager* previous = battle_manager_detail::g_manager;
    battle_manager_detail::g_manager = manager;
    return previous;
}

BTL_CMD_INFO* CBattleManager::GetCmdInfo(uint32_t handle) {
    const uint32_t slot = handle & 0xFFFFu;
    if (handle == 0 || slot >= kCmdCount || m_cmds[slot].handle != handle) return nullptr;
    return &m_cmds[slot];
}

CBattleManager::~CBattleManager() {
    DestroyCmdObjList(*this);
    if (m_colList.IsCreated()) m_colList.Release();
}

bool CBattleManager::CreateLists(uint8_t areaId) {
    return m_colList.IsCreated() || m_colList.Create(areaId, kColListCapacity);
}

void CBattleManager::ClearLists() {
    for (BTL_CMD_INFO& cmd : m_cmds) cmd = BTL_CMD_INFO{};
    ClearCmdObjs(*this, false);
}

void CBattleManager::Update(float dt) {
    ++fieldUpdates;
    UpdateAllCmdObjHitWindows(*this);
    UpdateCmdObjs(*this, dt);
    m_colList.UpdateHits(dt);
}

void UpdateBattleFrame(CBattleManager& manager, float dt) {
    manager.battleTime += dt;
}

void UpdateBattleLate(CBattleManager& manager, float) {
    ++manager.lateUpdates;
}

bool IsBattleLeft(const CBattleManager& manager, const float (&p)[3]) {
    if (manager.escapeFlag != 0) return true;
    if (manager.areaRadius <= 0.0f) return false;
    const float dx = p[0] - manager.areaCentre[0];
    const float dz = p[2] - manager.areaCentre[2];
    const float limit = manager.areaRadius + 1.0f;
    return dx * dx + dz * dz > limit * limit;
}

void EndBattleActions(CBattleManager& manager) {
    for (uint32_t i = 0; i < CBattleManager::kCharaCount; ++i) {
        if (manager.m_charas[i].inUse != 0 && manager.actionRunning[i] != 0) manager.standRequests[i] = 1;
    }
}

void CloseBattle(CBattleManager& manager) {
    manager.closed = 1;
}

bool GetBtlRecordHitPoints(const BtlCharaWork& record, uint32_t& maxHp, uint32_t& hp) {
    const CBtlCharaDataTable* table = GetBtlCharaDataTable();
    const BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(record.dataHandle) : nullptr;
    if (data == nullptr) return false;
    maxHp = data->maxHp;
    hp = data->hp;
    return true;
}

bool AddBtlCharaExp(const CBattleManager& manager, uint32_t handle, uint32_t amount) {
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    if (handle == 0 || table == nullptr) return false;
    for (const BtlCharaWork& record : manager.m_charas) {
        if (record.inUse == handle) return table->AddBtlCharaExp(record.dataHandle, amount);
    }
    return false;
}

uint32_t CBattleManager::AddPartyChara(const BTL_PARTY_CHARA_REQUEST& request) {
    uint32_t index = 0;
    while (index < kCharaCount && m_charas[index].inUse != 0) ++index;
    const CHARA_PARAM_INFO* param = index < kCharaCount ? GetCharaStatusParam(request.charaHandle) : nullptr;
    if (param == nullptr) return 0;
    BtlCharaWork& chara = m_charas[index];
    chara = BtlCharaWork{};
    chara.inUse = battle_manager_detail::NextHandle(index);
    chara.charaHandle = request.charaHandle;
    chara.objectHandle = request.objectHandle;
    chara.dataHandle = static_cast<uint16_t>(request.dataHandle);
    chara.charaId = param->paramId;
    chara.sideFlags = request.controlled != 0 ? kBtlSideControlled : request.role1 != 0 ? kBtlSidePartyRole1 : kBtlSideParty;
    ++m_partyCount;
    battle_manager_detail::TellAddStatusSlot(chara.dataHandle, chara.inUse, true);
    return chara.inUse;
}

uint32_t CBattleManager::AddEnemyChara(uint32_t objectHandle, uint32_t generateId) {
    uint32_t index = 0;
    while (index < kCharaCount && m_charas[index].inUse != 0) ++index;
    if (index >= kCharaCount) return 0;
    BtlCharaWork& chara = m_charas[index];
    chara = BtlCharaWork{};
    chara.inUse = battle_manager_detail::NextHandle(index);
    chara.objectHandle = objectHandle;
    chara.generateId = generateId;
    chara.sideFlags = kBtlSideStandard;
    ++m_enemyCount;
    return chara.inUse;
}

bool CBattleManager::DeleteChara(uint32_t handle) {
    BtlCharaWork* chara = GetChara(handle);
    if (chara == nullptr) return false;
    if ((chara->sideFlags & kBtlSidePartyMask) != 0) {
        if (m_partyCount > 0) --m_partyCount;
    } else if ((chara->sideFlags & kBtlSideEnemyMask) != 0) {
        if (m_enemyCount > 0) --m_enemyCount;
    }
    battle_manager_detail::TellAddStatusSlot(chara->dataHandle, handle, false);
    const uint32_t index = handle & 0xFFFFu;
    actionRunning[index] = 0;
    standRequests[index] = 0;
    *chara = BtlCharaWork{};
    return true;
}

BtlCharaWork* CBattleManager::GetChara(uint32_t handle) {
    const uint32_t index = handle & 0xFFFFu;
    if (handle == 0 || index >= kCharaCount || m_charas[index].inUse != handle) return nullptr;
    return &m_charas[index];
}

BtlCharaWork* CBattleManager::FindCharaByObject(uint32_t objectHandle) {
    if (objectHandle == 0) return nullptr;
    for (BtlCharaWork& chara : m_charas) {
        if (chara.inUse != 0 && chara.objectHandle == objectHandle) return &chara;
    }
    return nullptr;
}

bool QueueBattleDropEffect(CBattleManager* manager, const BtlCharaWork* chara, uint32_t kind, uint32_t itemId) {
    if (manager == nullptr || chara == nullptr || manager->m_dropRequestCount >= CBattleManager::kDropRequestCount) {
        return false;
    }
    manager->m_dropRequests[manager->m_dropRequestCount++] =
        BTL_DROP_REQUEST{++manager->m_dropRequestSerial, kind, chara->charaId, itemId};
    return true;
}

}  // namespace vesk
