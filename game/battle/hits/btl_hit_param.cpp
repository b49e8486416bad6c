// The hit parameter block's command record and the collision mask its volumes take.
#include "game/battle/hits/btl_hit_param.h"

#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/data/battle/battle_cmd.h"
#include "game/save/game_data_container.h"

namespace vesk {

uint8_t GetBtlHitFirstFilter(const BtlHitParam& block) {
    return block.steffs != nullptr && block.steffCount != 0 ? block.steffs->byteValue : 0;
}

uint32_t GetCmdObjCollisionMask(const BtlHitParam& block, uint32_t sideFlags) {
    // Bits 0, 1 and 3 mark the party side. Flags of 2 make the enemy mask 41 the opposing one,
    // while flags of 4 make it the party mask 18.
    const bool partySide = (sideFlags & 0x0Bu) != 0;
    const uint32_t opposing = partySide ? kCmdObjMaskEnemySide : kCmdObjMaskPartySide;
    const uint32_t own = partySide ? kCmdObjMaskPartySide : kCmdObjMaskEnemySide;
    // Checked apart from the switch because the filter reads 0 both for a missing entry and for an
    // entry holding 0; the first hits the opposing side, the second nothing.
    if (block.steffs == nullptr || block.steffCount == 0) return opposing;
    switch (GetBtlHitFirstFilter(block)) {
    case 1: case 2: case 4: case 6: case 10: return opposing;
    case 3: case 5: case 7: return own;
    case 8: case 9: return kCmdObjMaskBothSides;
    default: return 0;
    }
}

void SetBtlHitParamCommand(BtlHitParam& block, uint32_t cmdId) {
    // Emptied before any early return, so a block used before does not keep the previous command's
    // records. The kinds are not reset and keep their old values when no record is found.
    block.cmd = nullptr;
    block.attr = nullptr;
    block.attrFlags = 0;
    block.steffs = nullptr;
    block.steffCount = 0;
    const GameDataRoot* root = GetGameDataRoot();
    const GDSBattleCmd* table = root != nullptr ? root->GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd) : nullptr;
    if (table == nullptr || !table->IsLoaded() || cmdId == 0) return;
    const BtlCmdRecord* cmd = table->FindBattleCmdRecord(cmdId);
    if (cmd == nullptr) return;
    block.cmd = cmd;
    ReadBtlCmdKinds(*cmd, block.kinds);
    block.attr = table->GetHitAttr(*cmd);
    block.attrFlags = block.attr != nullptr ? block.attr->flags : 0u;
    // A run that does not lie wholly in the loaded list reads as none (and is reported).
    block.steffCount = static_cast<uint8_t>(GetBtlCmdSteffRun(*table, *cmd, &block.steffs));
}

BtlHitParam* BuildBtlHitParam(uint32_t cmdId, const BtlHitParam& templateBlock, BtlHitParam& out) {
    // The template is copied first, since copying it later would overwrite the command's records.
    out = templateBlock;
    SetBtlHitParamCommand(out, cmdId);
    return &out;
}

void CalcAttackerParams(uint32_t, uint32_t attackerHandle, BtlHitParam& out) {
    CBattleManager* manager = GetBattleManager();
    const BtlCharaWork* attacker = manager != nullptr ? manager->GetChara(attackerHandle) : nullptr;
    const CBtlCharaDataTable* table = GetBtlCharaDataTable();
    const BtlCharaData* data = attacker != nullptr && table != nullptr ? table->GetBtlCharaData(attacker->dataHandle) : nullptr;
    // Leaves the block untouched, so the caller's earlier values or defaults stay in force.
    if (data == nullptr) return;
    // A negative stat becomes 0; cast directly, -5 would turn into a power of over four billion.
    const auto power = [](int32_t stat) { return stat > 0 ? static_cast<uint32_t>(stat) : 0u; };
    out.physPower = power(CalcBtlCharaStat2(*data));
    out.magicPower = power(CalcBtlCharaStat4(*data));
    out.thirdPower = power(CalcBtlCharaStat3(*data));
    out.level = data->level;
    const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    const varo::Bits128 set = statuses != nullptr && data->addStatusSlot != 0 ? statuses->GetStatusSet(data->addStatusSlot)
                                                                              : varo::Bits128{};
    // Splits each 64-bit word into two 32-bit ones, low half first. Status 70 is bit 6 of the
    // second word and lands in attackerStatus[2] bit 6, where BtlHitHadStatus looks for it.
    for (uint32_t i = 0; i < 4; ++i) out.attackerStatus[i] = static_cast<uint32_t>(set.word[i / 2] >> (32 * (i % 2)));
}

}  // namespace vesk
