// The battle manager's side of the player's battle orders (see battle_player_orders.h).
#include "game/battle/battle_player_orders.h"

#include "game/battle/battle_manager.h"

namespace vesk {

BTL_CMD_INFO* FindRunningBtlCmd(CBattleManager& manager, uint32_t chara) {
    if (chara == 0) return nullptr;
    for (BTL_CMD_INFO& cmd : manager.m_cmds) {
        if (cmd.handle != 0 && cmd.owner == chara) return &cmd;
    }
    return nullptr;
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
