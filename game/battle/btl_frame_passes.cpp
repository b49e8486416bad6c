// The automatic weapon switch and the full-force visual (see btl_frame_passes.h).
#include "game/battle/btl_frame_passes.h"

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/data/record_lookups.h"
#include "game/save/game_data_container.h"
#include "game/effect/status_eff_visuals.h"
#include "game/system/seam.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/save/items/item_status.h"

namespace vesk {
using varo::operator""_h;

namespace btl_frame_passes_detail {


// The lookup compares the raw handle value over the party's member list. Empty handles are refused
// on both sides, so an unset character never matches an unused member entry.
const PartyMemberWork* FindPassPartyEntry(const GameDataTableSet& data, CharaHandle handle) {
    if (!handle) return nullptr;
    for (const PartyMemberWork& member : data.partyStatus.work.members) {
        if (member.handle && member.handle.value == handle.value) return &member;
    }
    return nullptr;
}

// Null for a zero handle, without a data container, or when the inventory gives no record. Both
// passes read weapon charge through this lookup.
const VS_INVINFO_EQUIPMENT_P* FindPassWeaponRecord(uint32_t itemHandle) {
    const GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr || itemHandle == 0) return nullptr;
    return data->inventoryStatus.GetEquipmentRecordOfHandle(ItemHandle{itemHandle});
}

}  // namespace btl_frame_passes_detail

using namespace btl_frame_passes_detail;

// A rounded power of 37 gives 0.37. A handle without a record gives 1, so a missing weapon never
// looks drained to the switch pass.
float GetBtlWeaponChargeRate(uint32_t itemHandle) {
    const VS_INVINFO_EQUIPMENT_P* record = FindPassWeaponRecord(itemHandle);
    if (record == nullptr) return 1.0f;
    return static_cast<float>(GetRoundedItemPower(record->status)) / 100.0f;
}

uint32_t ChooseAutoWeaponSlot(const uint32_t (&items)[3], const float (&rates)[3]) {
    uint32_t best = 0;
    float bestRate = 0.0f;
    for (uint32_t i = 0; i < 3; ++i) {
        // An empty slot carries rate 1 from GetBtlWeaponChargeRate, so without this skip it would
        // win: items {11, 0, 12} with rates {0, 1, 0.4} must give slot 2, not slot 1.
        if (items[i] == 0) continue;
        if (rates[i] > bestRate) {
            bestRate = rates[i];
            best = i;
        }
    }
    return best;
}

// For each living party member the AI runs, the current weapon's rate is read and, once it is down
// to 0, the best charged slot is selected. The member the player controls is left alone.
void UpdateAutoWeaponSwitchPass(CBattleManager& manager, float dt) {
    if ((GetBattleFlagWord() & kBattleFlagNoWeaponCharge) != 0) return;
    CScnGameWorld* world = GetScnGameWorld();
    GameDataTableSet* data = GetGameDataContainer();
    if (world == nullptr || data == nullptr) return;
    const MapObject* controlled = FindControlledMember(*world);
    CGDDCharaStatus& statuses = data->charaStatus;
    for (BtlCharaWork& chara : manager.m_charas) {
        if (chara.inUse == 0 || (chara.sideFlags & kBtlSidePartyAiMask) == 0) continue;
        if (chara.dead != 0 || chara.dying != 0) continue;
        const MapObject* object = world->GetMapObjects().FindMapObjectByHandle(chara.objectHandle);
        if (object == nullptr || object == controlled) continue;
        // Counted down before the command check, so the wait also runs out during a command. It
        // may end slightly below 0, which the later test accepts.
        if (chara.weaponSwitchCooldown > 0.0f) chara.weaponSwitchCooldown -= dt;
        // No switch in the middle of a command (one waiting, running or held); an ending one
        // lets it happen.
        const BTL_CMD_INFO* running = manager.m_cmdList.FindCmdOfChara(chara.inUse);
        if (running != nullptr && running->state != 0 && running->state != kBtlCmdEnding) continue;
        const VS_CHARA_STATUS_P* status = statuses.GetCharaStatus(chara.charaHandle);
        if (status == nullptr) continue;
        // 255 stands for a character without a party entry, whose rate is then read from its
        // equipped weapon instead of a slot.
        const uint32_t current = FindPassPartyEntry(*data, chara.charaHandle) != nullptr
                                     ? statuses.GetCharaEquipSlotIndex(chara.charaHandle, 0)
                                     : 255u;
        uint32_t items[3];
        float rates[3];
        for (uint32_t i = 0; i < 3; ++i) {
            items[i] = status->wepon_slotHdl_main[i].value;
            rates[i] = GetBtlWeaponChargeRate(items[i]);
        }
        // Starts as charged, so an empty current slot or an index outside 0 to 2 causes no switch.
        float currentRate = 1.0f;
        if (current == 255) {
            currentRate = GetBtlWeaponChargeRate(status->equip_hadle[0].value);
        } else if (current < 3 && items[current] != 0) {
            currentRate = rates[current];
        }
        if (chara.weaponSwitchCooldown > 0.0f || currentRate > 0.0f) continue;
        const uint32_t best = ChooseAutoWeaponSlot(items, rates);
        // With all three drained the choice is slot 0: a member on slot 2 moves there once, then
        // stops here without starting the cooldown.
        if (best == current) continue;
        if (statuses.SelectCharaWeaponSet(chara.charaHandle, 0, best)) {
            if (const IPartyWeaponModels* models = Seam<IPartyWeaponModels>::Get()) models->SetupWeaponModels(*world);
        }
        // Set even when the selection was refused, so a failed switch is not tried again on the
        // next frame.
        chara.weaponSwitchCooldown = kAutoWeaponSwitchCooldown;
    }
}

// Unlike the switch pass, this one has no test for dead or controlled characters. The visual is
// requested again on each call while the weapon stays full.
void UpdateFullForceVisualPass(CBattleManager& manager) {
    if ((GetScriptFlagWord() & kScriptFlagNoWeaponCharge) != 0 || GetBtlCharaDataTable() == nullptr) return;
    const GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return;
    for (const BtlCharaWork& chara : manager.m_charas) {
        if (chara.inUse == 0 || (chara.sideFlags & kBtlSidePartyAiMask) == 0) continue;
        const PartyMemberWork* entry = FindPassPartyEntry(*data, chara.charaHandle);
        const VS_CHARA_STATUS_P* status = data->charaStatus.GetCharaStatus(chara.charaHandle);
        if (entry == nullptr || status == nullptr) continue;
        const uint32_t weapon = status->equip_hadle[0].value;
        const VS_INVINFO_EQUIPMENT_P* record = FindPassWeaponRecord(weapon);
        if (record == nullptr || GetWeaponSubType(record->status.itemId) == 0) continue;
        // Full means the rounded power equals the weapon's own powerRate[0], not a fixed 100. With
        // a powerRate[0] of 100, a charge of 99.2 rounds to 100 and counts, while 98.5 gives 99
        // and does not.
        if (GetRoundedItemPower(record->status) != record->status.powerRate[0]) continue;
        // The entry's pairs link a weapon handle (other) to the handle that receives the visual
        // (value). The first match ends the search, so one weapon starts one visual per call.
        for (const PartyMemberWork::Pair& pair : entry->pairs) {
            if (pair.other && pair.other.value == weapon) {
                StartCharaStatusEffVisual(pair.value, "statusEff_fullForce"_h);
                break;
            }
        }
    }
}

}  // namespace vesk
