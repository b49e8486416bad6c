// The battle's answers to the command palettes of the battle screen (IBattlePalletLink,
// game/menu/battle/battle_pallet_link.h): the controlled character's state, counters and slot commands.
#include "game/menu/battle/battle_pallet_link.h"

#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/hits/btl_hit_param.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/loaded_table.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/item_queries.h"
#include "game/save/party/chara_status.h"
#include "game/save/items/inventory_status.h"
#include "game/system/seam.h"

namespace vesk {
namespace btl_pallet_link_detail {

constexpr uint32_t kPalletStopBit = 0x4;

// A command's requirement list: its funya variants, each a group needing that many funya of its
// kind (the counter of that index), in the order the variants power up.
void ReadRequirements(uint32_t cmdId, PALLET_REQ_LIST& out) {
    out = PALLET_REQ_LIST{};
    const auto* table = LoadedGameTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    const BtlFunyaComboRecord* combo = table != nullptr && cmdId != 0 ? table->FindFunyaCombo(cmdId) : nullptr;
    if (combo == nullptr) return;
    out.id = cmdId;
    for (uint32_t i = 0; i < combo->entryCount && i < kBtlFunyaComboEntries && out.groupCount < kPalletReqGroups; ++i) {
        const BtlFunyaComboEntry& entry = combo->entries[i];
        if (entry.funyaCount == 0 || entry.funyaKind >= kPalletCounterCount) continue;
        PALLET_REQ_GROUP& group = out.groups[out.groupCount++];
        group.pairCount = 1;
        group.pairs[0].counter = static_cast<uint8_t>(entry.funyaKind);
        group.pairs[0].amount = entry.funyaCount;
    }
}

// The variant the counters reach: the command of the last funya variant whose count the
// character's funya of that kind meet; the list id when none does.
uint32_t ResolveCommandVariant(const BTL_PALLET_LEADER& leader, uint32_t listId) {
    const auto* table = LoadedGameTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    const BtlFunyaComboRecord* combo = table != nullptr && listId != 0 ? table->FindFunyaCombo(listId) : nullptr;
    uint32_t variant = listId;
    if (combo == nullptr) return variant;
    for (uint32_t i = 0; i < combo->entryCount && i < kBtlFunyaComboEntries; ++i) {
        const BtlFunyaComboEntry& entry = combo->entries[i];
        if (entry.funyaKind >= kPalletCounterCount || entry.funyaCount == 0) continue;
        const uint32_t need = leader.waive[entry.funyaKind] != 0 ? 1u : entry.funyaCount;
        if (leader.counters[entry.funyaKind] >= need && entry.cmdId != 0) variant = static_cast<uint32_t>(entry.cmdId);
    }
    return variant;
}

// The weapon in the character's hand has its burst gauge full.
bool IsEquipGaugeFull(CharaHandle chara) {
    const CharaListEntry* member = GetCharaStatus(chara);
    if (member == nullptr || member->status == nullptr) return false;
    const ItemHandle weapon = member->status->equip_hadle[0];
    const VS_INVINFO_EQUIPMENT_P* entry = weapon ? GetEquipmentRecordOfHandle(weapon) : nullptr;
    if (entry == nullptr || entry->handle != weapon) return false;
    const uint32_t maximum = entry->status.powerRate[0];
    return maximum != 0 && entry->status.powerVal >= static_cast<float>(maximum);
}

// A slot's command of the palette kind: the skill commands (0) or the second style's (1).
uint32_t SlotCommandOf(const BtlCharaData& data, uint8_t kind, uint32_t slot) {
    if (slot >= kPalletSlotCount) return 0;
    return kind == 0 ? data.skill[slot].cmdId : data.dodiv[slot].cmdId;
}

// The controlled character's battle work and data, or false.
bool FindLeader(const BtlCharaWork*& chara, const BtlCharaData*& data) {
    const CBattleManager* battle = GetBattleManager();
    chara = battle != nullptr ? FindLeaderBattleActor() : nullptr;
    const CBtlCharaDataTable* table = GetBtlCharaDataTable();
    data = chara != nullptr && table != nullptr ? table->GetBtlCharaData(chara->dataHandle) : nullptr;
    return data != nullptr;
}

class CBattlePalletLink final : public IBattlePalletLink {
public:
    bool ReadPalletLeader(uint8_t kind, BTL_PALLET_LEADER& out) const override {
        out = BTL_PALLET_LEADER{};
        CBattleManager* battle = GetBattleManager();
        const BtlCharaWork* chara = nullptr;
        const BtlCharaData* data = nullptr;
        if (!FindLeader(chara, data)) return false;
        out.found = 1;
        out.handle = chara->inUse;
        out.charaHandle = chara->charaHandle.value;
        out.battleActive = chara->active;
        out.cmdFlags = chara->cmdFlags;
        const BTL_CMD_INFO* running = chara->lastCmd != 0 ? battle->GetCmdInfo(chara->lastCmd) : nullptr;
        if (running != nullptr && running->owner != chara->inUse) running = nullptr;
        out.runsCommand = running != nullptr ? 1 : 0;
        // A cut-in command holds the palette until it is let go or ends.
        out.autoLock = running != nullptr && running->isCutIn != 0 && running->released == 0 && running->phase != 3 ? 1 : 0;
        out.equipGaugeFull = IsEquipGaugeFull(chara->charaHandle) ? 1 : 0;
        out.unsealed = chara->unable == 0 ? 1 : 0;
        for (uint32_t i = 0; i < kPalletCounterCount; ++i) {
            out.counters[i] = chara->funyaCounters.engaged[i];
            out.waive[i] = chara->reqWaive[i];
        }
        const uint32_t mp = GetBtlCharaMp(*chara);
        for (uint32_t n = 0; n < kPalletSlotCount; ++n) {
            BTL_PALLET_SLOT_SOURCE& slot = out.slots[n];
            const uint8_t column = static_cast<uint8_t>(n);
            slot.cmdId = SlotCommandOf(*data, kind, n);
            if (kind == 0) {
                slot.skillId = data->skill[n].skillId;
                slot.columnValue = GetCharaStatusColumn(chara->charaHandle, column);
                slot.useCount = 0;
            } else {
                slot.skillId = data->dodiv[n].skillId;
                slot.columnValue = GetCharaDodivSlot(chara->charaHandle, column);
                slot.useCount = data->dodivState[n].charges;
            }
            uint32_t cost = 0;
            if (slot.cmdId != 0) {
                BtlHitParam block;
                SetBtlHitParamCommand(block, slot.cmdId);
                cost = CalcCmdMpCost(block, chara);
            }
            slot.costByte = static_cast<uint8_t>(cost & 0xFFu);
            slot.canAfford = slot.cmdId != 0 && cost <= mp ? 1 : 0;
            ReadRequirements(slot.cmdId, slot.reqs);
            slot.variant = ResolveCommandVariant(out, slot.reqs.id);
        }
        return true;
    }

    // From the character's skills as they stand (its battle data takes them in only at its
    // refreshes): the command of the slot's technique.
    uint32_t ReadSlotCommand(uint8_t kind, uint32_t slot) const override {
        const CBattleManager* battle = GetBattleManager();
        const BtlCharaWork* chara = battle != nullptr ? FindLeaderBattleActor() : nullptr;
        if (chara == nullptr || slot >= kPalletSlotCount) return 0;
        const uint8_t column = static_cast<uint8_t>(slot);
        return TechnicCommandOf(kind == 0 ? GetCharaStatusColumn(chara->charaHandle, column)
                                          : GetCharaDodivSlot(chara->charaHandle, column));
    }

    bool IsPalletStopped() const override {
        const CBattleManager* battle = GetBattleManager();
        return battle != nullptr && (battle->controlFlags & kPalletStopBit) != 0;
    }

    void RaiseCommandLock() const override {
        if (CBattleManager* battle = GetBattleManager()) battle->commandLock = 1;
    }
};

const CBattlePalletLink g_battlePalletLink;
const SeamLink<IBattlePalletLink> g_battlePalletLinkLink(g_battlePalletLink);

}  // namespace btl_pallet_link_detail
}  // namespace vesk
