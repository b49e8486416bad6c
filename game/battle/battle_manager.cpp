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

BTL_CMD_INFO* CBattleManager::GetCmdInfo(uint32_t handle) {
    const uint32_t slot = handle & 0xFFFFu;
    if (handle == 0 || slot >= kCmdCount || m_cmds[slot].handle != handle) return nullptr;
    return &m_cmds[slot];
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

}  // namespace vesk
