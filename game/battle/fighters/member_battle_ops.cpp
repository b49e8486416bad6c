// Party members' battle slots and weapons: switches, charges, hit and magic points, and the
// equipment changes made around a write-back and a rebuild of the member's slot.
#include "game/battle/fighters/member_battle_ops.h"

#include <algorithm>

#include "engine/foundation/float_convert.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/data/battle/battle_global_param.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/party_operations.h"
#include "game/save/game_data_container.h"
#include "game/save/items/inventory_status.h"
#include "game/save/items/item_status.h"

namespace vesk {
namespace member_battle_ops_detail {

// Null while there is no game data container, which is why the callers test the result before use.
CGDDCharaStatus* Charas() {
    GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? &data->charaStatus : nullptr;
}

// The equipment record of a handle of the equipment collection whose entry repeats it.
VS_INVINFO_EQUIPMENT_P* Piece(ItemHandle handle) {
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr || handle.Kind() != 1) return nullptr;
    VS_INVINFO_EQUIPMENT_P* piece = data->inventoryStatus.GetEquipmentRecordOfHandle(handle);
    // The record must carry the same handle, so an outdated handle gives null instead of another
    // item's data.
    return piece != nullptr && piece->handle == handle ? piece : nullptr;
}

// Accepts handles of kinds 0 and 1, where Piece takes kind 1 only. An empty handle or a record
// that carries another handle gives 0.
uint32_t ItemIdOf(ItemHandle handle) {
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr || !handle || handle.Kind() > 1) return 0;
    const VS_INVINFO_BASE_P* record = data->inventoryStatus.GetRecordOfHandle(handle);
    return record != nullptr && record->handle == handle ? record->item_id_crc : 0;
}

// Writes the member's slot back, makes the change, rebuilds the slot; false without the battle
// character data (nothing is changed then).
template <class F>
bool AroundMemberSlot(CharaHandle handle, F change) {
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    if (table == nullptr) return false;
    const uint32_t slot = GetMemberBattleSlot(handle);
    // The write-back has to come first: the rebuild at the end would otherwise replace battle
    // values that were not yet saved.
    table->WriteBackBtlCharaData(slot);
    change(*table, slot);
    table->SetupBtlCharaData(slot);
    // True says that the change was run, not that it succeeded; a change that can fail has to
    // report through a captured variable, as SwitchWeapon does.
    return true;
}

// Hands the callback each main weapon's status by reference, so its writes land in the inventory
// record itself. Empty positions are skipped, and the battle slot is neither written back nor
// rebuilt here.
template <class F>
void ForEachWeaponOfSetA(CharaHandle handle, F f) {
    if (GetBtlCharaDataTable() == nullptr) return;
    const CharaListEntry* entry = GetCharaStatus(handle);
    if (entry == nullptr) return;
    for (const ItemHandle weapon : entry->status->wepon_slotHdl_main) {
        if (VS_INVINFO_EQUIPMENT_P* piece = Piece(weapon)) f(piece->status);
    }
}

}  // namespace member_battle_ops_detail

using namespace member_battle_ops_detail;

// Unlike AroundMemberSlot, this saves nothing from the battle slot before rebuilding it.
bool RebuildMemberBattleData(CharaHandle handle) {
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    if (table == nullptr) return false;
    table->SetupBtlCharaData(GetMemberBattleSlot(handle));
    return true;
}

bool SwitchWeapon(CharaHandle handle, int32_t set, int32_t index) {
    if (NormalizeWeaponSet(set) < 0) return false;
    // An index out of range is moved to the nearest end, 5 to 2 and -1 to 0, whereas a bad set is
    // refused above.
    const uint32_t clamped = static_cast<uint32_t>(std::clamp(index, 0, 2));
    // Stays false when the battle character data is missing, because the change is then never run;
    // the helper's own result is therefore not needed.
    bool switched = false;
    AroundMemberSlot(handle, [&](CBtlCharaDataTable& table, uint32_t slot) {
        CGDDCharaStatus* charas = Charas();
        switched = charas != nullptr && charas->SelectCharaWeaponSet(handle, static_cast<uint32_t>(set), clamped);
        if (!switched) return;
        // Only a successful switch starts the weapon recast time, so a refused one costs the
        // member nothing.
        if (BtlCharaData* data = table.GetBtlCharaData(slot)) data->weaponRecast = GetBattleGlobalParam().changeWeaponRecastTime;
    });
    return switched;
}

bool ApplyCharaWeaponSelection(CharaHandle handle) {
    CGDDCharaStatus* charas = Charas();
    const CharaListEntry* entry = GetCharaStatus(handle);
    if (charas == nullptr || entry == nullptr || entry->work == nullptr) return false;
    const uint32_t current = charas->GetCharaEquipSlotIndex(handle, 0);
    const uint32_t selection = entry->work->currentMainSet;
    // Nothing happens when the selection is already in use. With 0 in use and 2 selected, the call
    // below switches set 0 to index 2.
    if (current > 2 || current == selection) return false;
    const bool switched = SwitchWeapon(handle, 0, static_cast<int32_t>(selection));
    // Stored after the switch, so that it records the state the switch left behind; this also runs
    // when the switch was refused.
    charas->StoreCharaWeaponSet(handle, 0);
    return switched;
}

// Changes the stored choice only, without touching the battle slot. A mode above 2 is refused, not
// clamped as in SwitchWeapon.
bool SetMemberWeaponMode(CharaHandle handle, uint32_t mode) {
    CGDDCharaStatus* charas = Charas();
    if (charas == nullptr || mode > 2 || GetCharaStatus(handle) == nullptr) return false;
    charas->SetStoredCharaWeaponSet(handle, 0, mode);
    return true;
}

// 255 stands for no game data or an unknown member, so callers must test for it before using the
// result as an index.
uint8_t GetMemberWeaponMode(CharaHandle handle, uint32_t which) {
    const CGDDCharaStatus* charas = Charas();
    if (charas == nullptr || GetCharaStatus(handle) == nullptr) return 255;
    return static_cast<uint8_t>(charas->GetCharaEquipSlotIndex(handle, which));
}

void RecomputeMemberWeaponMode(CharaHandle handle) {
    if (CGDDCharaStatus* charas = Charas()) charas->StoreCharaWeaponSet(handle, 0);
}

// The set is checked before the cast, since a negative one would become a huge unsigned index.
bool IsWeaponChoiceChanged(CharaHandle handle, int32_t set) {
    const CGDDCharaStatus* charas = Charas();
    return NormalizeWeaponSet(set) >= 0 && charas != nullptr &&
           charas->IsCharaWeaponSetChanged(handle, static_cast<uint32_t>(set));
}

void StoreWeaponChoice(CharaHandle handle, int32_t set) {
    CGDDCharaStatus* charas = Charas();
    if (NormalizeWeaponSet(set) >= 0 && charas != nullptr) charas->StoreCharaWeaponSet(handle, static_cast<uint32_t>(set));
}

void ResetWeaponCharges(CharaHandle handle) {
    ForEachWeaponOfSetA(handle, [](ITEM_STATUS& s) {
        float current = 0.0f;
        const float start = static_cast<float>(s.powerRate[4]);
        const float maximum = static_cast<float>(s.powerRate[0]);
        // The starting charge counts only when positive and is capped by the maximum: a start of
        // 50 with a maximum of 30 gives 30, and a start of -5 gives 0.
        if (start > 0.0f) current = start;
        if (maximum < current) current = maximum;
        s.powerVal = current;
    });
}

void SetWeaponChargeRatio(CharaHandle handle, float ratio) {
    ForEachWeaponOfSetA(handle, [ratio](ITEM_STATUS& s) { SetItemStatusPowerRatio(&s, ratio); });
}

void ChargeWeaponGauges(CharaHandle handle, float units) {
    ForEachWeaponOfSetA(handle, [units](ITEM_STATUS& s) { ChargeItemStatusPower(&s, units); });
}

// A negative index reads the equipment handle of the set itself, 0 to 2 one of its weapon
// positions. Set 0 with -1 reads equip_hadle[0]; set 1 with 2 reads wepon_slotHdl_sub[2].
uint32_t GetEquippedItemId(CharaHandle handle, int32_t set, int32_t index) {
    const CharaListEntry* entry = GetCharaStatus(handle);
    if (NormalizeWeaponSet(set) < 0 || index > 2 || entry == nullptr) return 0;
    const VS_CHARA_STATUS_P& s = *entry->status;
    ItemHandle weapon;
    if (index < 0) {
        weapon = s.equip_hadle[set];
    } else {
        weapon = set == 0 ? s.wepon_slotHdl_main[index] : s.wepon_slotHdl_sub[index];
    }
    return ItemIdOf(weapon);
}

void GetSlot2And3ItemIds(CharaHandle handle, uint32_t (&out)[5]) {
    // Cleared before the lookup, so an unknown member yields five zeros. Only positions 2 and 4
    // are ever filled.
    std::fill(std::begin(out), std::end(out), 0u);
    const CharaListEntry* entry = GetCharaStatus(handle);
    if (entry == nullptr) return;
    out[2] = ItemIdOf(entry->status->equip_hadle[2]);
    out[4] = ItemIdOf(entry->status->equip_hadle[3]);
}

void SetMemberHpMp(uint32_t slot, uint32_t hp, uint32_t mp) {
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    if (table == nullptr) return;
    if (BtlCharaData* data = table->GetBtlCharaData(slot)) {
        const uint32_t newHp = std::min(hp, data->maxHp);
        const bool hpChanged = newHp != data->curHp;
        data->curHp = newHp;
        // Passives are recalculated only on a real change, and before the MP step, so the MP limit
        // is read as it stands after the HP change.
        if (hpChanged) table->RecalcBtlCharaPassives(slot);
        const float newMp = std::min(static_cast<float>(mp), static_cast<float>(data->maxMp));
        const bool mpChanged = newMp != data->curMp;
        data->curMp = newMp;
        if (mpChanged) table->RecalcBtlCharaPassives(slot);
    }
    // The new values must be written back before the rebuild, or the rebuild would start from the
    // old ones.
    table->WriteBackBtlCharaData(slot);
    table->SetupBtlCharaData(slot);
}

// Percentages are of the maximum, not of the current value, and negative ones take points away,
// down to 0 at the lowest.
void HealMemberPercent(CharaHandle handle, int32_t hpPercent, int32_t mpPercent) {
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    const uint32_t slot = GetMemberBattleSlot(handle);
    const BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(slot) : nullptr;
    if (data == nullptr) return;
    const int64_t hpAdd = varo::TruncToI32(static_cast<float>(data->maxHp) * static_cast<float>(hpPercent) * 0.01f);
    const int64_t mpAdd = varo::TruncToI32(static_cast<float>(data->maxMp) * static_cast<float>(mpPercent) * 0.01f);
    // With a maximum of 800 and 700 left, 25 percent adds 200 and the sum of 900 is cut to 800.
    // The 64-bit sum can neither wrap nor go wrong below zero.
    const int64_t hp = std::clamp<int64_t>(int64_t{data->curHp} + hpAdd, 0, data->maxHp);
    // Current MP is a float and loses its fraction before the addition: 12.7 counts as 12.
    const int64_t mp = std::clamp<int64_t>(int64_t{varo::TruncToI32(data->curMp)} + mpAdd, 0, data->maxMp);
    SetMemberHpMp(slot, static_cast<uint32_t>(hp), static_cast<uint32_t>(mp));
}

void WriteBackAllMembers() {
    GameDataTableSet* data = GetGameDataContainer();
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    if (data == nullptr || table == nullptr) return;
    for (const CharaHandle member : data->partyStatus.m_Collection.handles) {
        // Empty party positions are skipped. The battle slots are only saved, not rebuilt, so they
        // keep their present contents.
        if (member) table->WriteBackBtlCharaData(GetMemberBattleSlot(member));
    }
}

void UnequipMemberSlot(CharaHandle handle, uint32_t column, int8_t index) {
    CGDDCharaStatus* charas = Charas();
    if (charas == nullptr) return;
    // The id is read before the change, because afterwards the position no longer leads to the
    // removed item.
    const uint32_t itemId = ItemIdOf(charas->GetCharaEquipItem(handle, column, index));
    if (AroundMemberSlot(handle, [&](CBtlCharaDataTable&, uint32_t) { charas->UnequipCharaColumn(handle, column, index); }))
        PostRpgInfoWindow(kInfoMessageEquipment, itemId);
}

bool SetMemberWeaponPair(CharaHandle handle, uint32_t set, ItemHandle h1, uint8_t p1, ItemHandle h2, uint8_t p2) {
    GameDataTableSet* data = GetGameDataContainer();
    // Only members with a party entry are accepted; the check comes before the write-back, so a
    // refused call leaves the slot untouched.
    if (data == nullptr || !handle || data->partyStatus.FindMemberWork(handle) == nullptr) return false;
    if (!AroundMemberSlot(handle, [&](CBtlCharaDataTable&, uint32_t) { SetCharaWeaponSetPair(handle, set, h1, p1, h2, p2); }))
        return false;
    // The window is given the first handle's item only, even when the second position was filled
    // as well.
    PostRpgInfoWindow(kInfoMessageEquipment, ItemIdOf(h1));
    return true;
}

// Finds the piece by its handle instead of by column and index; the message is posted only if the
// change was run.
void UnequipMemberItem(CharaHandle handle, ItemHandle item) {
    CGDDCharaStatus* charas = Charas();
    if (charas == nullptr) return;
    const uint32_t itemId = ItemIdOf(item);
    if (AroundMemberSlot(handle, [&](CBtlCharaDataTable&, uint32_t) { charas->UnequipCharaItem(handle, item); }))
        PostRpgInfoWindow(kInfoMessageEquipment, itemId);
}

}  // namespace vesk
