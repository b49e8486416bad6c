// The published battle manager and its record accessors.
#include "game/battle/battle_manager.h"

namespace vesk {
namespace battle_manager_detail {

CBattleManager* g_manager = nullptr;

}  // namespace battle_manager_detail

CBattleManager* GetBattleManager() {
    return battle_manager_detail::g_manager;
}

CBattleManager* SetBattleManager(CBattleManager* manager) {
    CBattleManager* previous = battle_manager_detail::g_manager;
    battle_manager_detail::g_manager = manager;
    return previous;
}

bool GetBtlRecordHitPoints(const CBattleManager& manager, const BtlCharaWork& record, uint32_t& maxHp,
                           uint32_t& hp) {
    if (record.dataHandle >= CBattleManager::kDataCount) return false;
    const BtlCharaData& data = manager.m_data[record.dataHandle];
    if (data.number != record.dataHandle || data.number == 0) return false;
    maxHp = data.maxHp;
    hp = data.hp;
    return true;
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
