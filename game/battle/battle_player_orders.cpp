// The battle manager's side of the player's battle orders (see battle_player_orders.h).
#include "game/battle/battle_player_orders.h"

#include "game/battle/battle_manager.h"

namespace vesk {

BTL_CMD_INFO* FindRunningBtlCmd(CBattleManager& manager, uint32_t chara) {
    return manager.m_cmdList.FindCmdOfChara(chara);
}

void InitBtlCmdRequest(BtlCmdRequest& request) {
    request = BtlCmdRequest{};
}

bool CBattleManager::IsAnyCharaRunningCmd(uint32_t cmdId) const {
    if (cmdId == 0) return false;
    for (const BTL_CMD_INFO& cmd : m_cmds) {
        const uint32_t slot = cmd.owner & 0xFFFFu;
        if (cmd.handle != 0 && cmd.cmdId == cmdId && cmd.owner != 0 && slot < kCharaCount &&
            m_charas[slot].inUse == cmd.owner)
            return true;
    }
    return false;
}

void NoteSupportGaugeFilling(CBattleManager& manager, uint32_t chara) {
    manager.supportChara = chara;
    manager.supportCharging = 1;
}

bool HandOverBattleControl(CBattleManager& manager, uint8_t direction, const varo::TVector3& ground,
                           uint32_t oldObject, uint32_t newObject) {
    BtlCharaWork* now = manager.FindCharaByObject(newObject);
    if (now == nullptr) return false;
    if (BtlCharaWork* before = manager.FindCharaByObject(oldObject); before != nullptr && before != now)
        before->sideFlags &= ~static_cast<uint32_t>(kBtlSideControlled);
    now->sideFlags |= kBtlSideControlled;
    manager.charaChangeDirection = direction;
    manager.charaChangeChara = now->inUse;
    manager.charaChangeGround[0] = ground.x;
    manager.charaChangeGround[1] = ground.y;
    manager.charaChangeGround[2] = ground.z;
    return true;
}

}  // namespace vesk
