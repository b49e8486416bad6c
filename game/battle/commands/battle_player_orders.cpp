// The battle manager's side of the player's battle orders (see battle_player_orders.h).
#include "game/battle/commands/battle_player_orders.h"

#include "game/battle/battle_manager.h"
#include "game/data/battle/battle_cmd.h"
#include "game/save/game_data_container.h"

namespace vesk {

// The lock lives in the controlled character's target record: kind 0 there means nothing is
// locked. Without a controlled character the answer is also false.
bool IsBtlTargetLocked(const CBattleManager& manager) {
    const BtlCharaWork* chara = manager.m_targetManager.controlled;
    return chara != nullptr && chara->target.kind != 0;
}

bool SearchBattleTarget(CBattleManager& manager, uint32_t command) {
    return manager.m_targetManager.SearchBattleTarget(command);
}

// The list answers with the lowest occupied slot of the character whatever its state, so a record
// that is still waiting, held or ending counts too. The pointer leads into the list itself and is
// good only until that record is deleted.
BTL_CMD_INFO* FindRunningBtlCmd(CBattleManager& manager, uint32_t chara) {
    return manager.m_cmdList.FindCmdOfChara(chara);
}

BTL_CMD_INFO* FindBtlCmdOfCharaById(CBattleManager& manager, uint32_t chara, uint32_t cmdId, bool waitingOnly) {
    if (chara == 0 || cmdId == 0) return nullptr;
    for (BTL_CMD_INFO& cmd : manager.m_cmds) {
        // A record marked to end keeps its slot until the next list update, so it has to be passed
        // over here.
        if (cmd.handle == 0 || cmd.owner != chara || cmd.cmdId != cmdId || cmd.endRequested != 0) continue;
        if (waitingOnly && cmd.state != kBtlCmdWaiting) continue;
        return &cmd;
    }
    return nullptr;
}

// Callers can tell "no command" (-1) from "type unknown" (0); the latter also covers a table that
// is not loaded yet.
int32_t GetRunningBtlCmdKind(CBattleManager& manager, uint32_t chara) {
    const BTL_CMD_INFO* running = FindRunningBtlCmd(manager, chara);
    if (running == nullptr) return -1;
    const GameDataRoot* root = GetGameDataRoot();
    const GDSBattleCmd* table = root != nullptr ? root->GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd) : nullptr;
    const BtlCmdRecord* cmd =
        table != nullptr && table->IsLoaded() ? table->FindBattleCmdRecord(running->cmdId) : nullptr;
    return cmd != nullptr ? cmd->cmdType : 0;
}

void InitBtlCmdRequest(BtlCmdRequest& request) {
    request = BtlCmdRequest{};
}

// Any occupied record of a living owner counts, including one still waiting to start or already
// marked to end.
bool CBattleManager::IsAnyCharaRunningCmd(uint32_t cmdId) const {
    if (cmdId == 0) return false;
    for (const BTL_CMD_INFO& cmd : m_cmds) {
        // The low 16 bits of a character handle are its slot. Comparing the whole handle with the
        // slot's occupant rejects a command whose owner has left, even when another character has
        // since taken that slot.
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
    // Looked up before anything is written, so a failed handover leaves the flags and the recorded
    // change untouched.
    BtlCharaWork* now = manager.FindCharaByObject(newObject);
    if (now == nullptr) return false;
    // The old character loses only this one bit; its other side flags stay.
    if (BtlCharaWork* before = manager.FindCharaByObject(oldObject); before != nullptr && before != now)
        before->sideFlags &= ~static_cast<uint32_t>(kBtlSideControlled);
    // The battle's leader missions belong to the character it began with.
    if (oldObject != newObject && manager.orbMarks.running != 0) manager.orbMarks.leaderChange = 1;
    now->sideFlags |= kBtlSideControlled;
    manager.charaChangeDirection = direction;
    manager.charaChangeChara = now->inUse;
    manager.charaChangeGround[0] = ground.x;
    manager.charaChangeGround[1] = ground.y;
    manager.charaChangeGround[2] = ground.z;
    return true;
}

}  // namespace vesk
