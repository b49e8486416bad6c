// The battle manager's side of the player's battle orders (see battle_player_orders.h).
#include "game/battle/battle_player_orders.h"

#include "game/battle/battle_manager.h"
#include "game/data/battle_cmd.h"
#include "game/data/game_data_root.h"

namespace vesk {

BTL_CMD_INFO* FindRunningBtlCmd(CBattleManager& manager, uint32_t chara) {
    if (chara == 0) return nullptr;
    for (BTL_CMD_INFO& cmd : manager.m_cmds) {
        if (cmd.handle != 0 && cmd.owner == chara) return &cmd;
    }
    return nullptr;
}

int32_t GetRunningBtlCmdKind(CBattleManager& manager, uint32_t chara) {
    const BTL_CMD_INFO* running = FindRunningBtlCmd(manager, chara);
    if (running == nullptr) return -1;
    const GameDataRoot* root = GetGameDataRoot();
    const GDSBattleCmd* table = root != nullptr ? root->GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd) : nullptr;
    const BtlCmdRecord* cmd =
        table != nullptr && table->IsLoaded() ? table->FindBattleCommand(running->cmdId) : nullptr;
    return cmd != nullptr ? cmd->cmdType : 0;
}

void InitBtlCmdRequest(BtlCmdRequest& request) {
    request = BtlCmdRequest{};
}

bool CBattleManager::CheckCmdRequest(uint32_t* outCmd, const BtlCmdRequest& request) {
    if (outCmd != nullptr) *outCmd = 0;
    const BtlCharaWork* actor = GetChara(request.actor);
    if (request.cmdId == 0 || actor == nullptr || IsBtlCharaIncapacitated(*actor) ||
        FindRunningBtlCmd(*this, request.actor) != nullptr)
        return false;
    for (uint32_t slot = 0; slot < kCmdCount; ++slot) {
        BTL_CMD_INFO& cmd = m_cmds[slot];
        if (cmd.handle != 0) continue;
        // A new generation for each command, never 0, so that a stale handle names no record.
        uint32_t generation = ++m_cmdGeneration & 0xFFFFu;
        if (generation == 0) generation = ++m_cmdGeneration & 0xFFFFu;
        cmd = BTL_CMD_INFO{};
        cmd.handle = (generation << 16) | slot;
        cmd.cmdId = request.cmdId;
        cmd.owner = request.actor;
        cmd.values[0] = request.target.handle;
        cmd.values[1] = static_cast<uint32_t>(request.slot);
        cmd.values[2] = request.flags;
        cmd.byteValue = request.option;
        if (outCmd != nullptr) *outCmd = cmd.handle;
        return true;
    }
    return false;
}

bool CBattleManager::EndCmd(uint32_t cmdHandle, uint32_t) {
    BTL_CMD_INFO* cmd = GetCmdInfo(cmdHandle);
    if (cmd == nullptr || GetChara(cmd->owner) == nullptr) return false;
    *cmd = BTL_CMD_INFO{};
    return true;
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
