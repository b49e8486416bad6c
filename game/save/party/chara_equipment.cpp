// A character's equipment columns and weapon sets, kept in step with the inventory: every piece a
// character stores is held in the inventory ("equipment_num" 1), every piece it lets go of is
// released, and a piece another character holds is refused before anything changes.
#include <algorithm>

#include "game/save/game_data_container.h"
#include "game/save/party/chara_status.h"
#include "game/save/items/inventory_status.h"
#include "game/save/items/item_status.h"

namespace vesk {
namespace chara_equipment_detail {

CGDDInventoryStatus* Inventory() {
    GameDataTableSet* container = GetGameDataContainer();
    return container != nullptr ? &container->inventoryStatus : nullptr;
}

// The piece can be stored where `replaced` leaves: it is equipment and nobody else holds it.
bool IsHoldable(const CGDDInventoryStatus& inv, ItemHandle item, ItemHandle replaced) {
    // The second test lets a character put back the piece that already sits in the target place.
    // That piece has equipment_num 1, so without the exception it would be refused as held. An
    // item without an equipment record is refused in either case.
    const VS_INVINFO_EQUIPMENT_P* record = inv.GetEquipmentRecordOfHandle(item);
    return record != nullptr && (record->equipment_num == 0 || item == replaced);
}

// An empty handle is ignored, so callers may pass whatever a set or column held without testing it
// first.
void Release(ItemHandle item, bool restore) {
    if (CGDDInventoryStatus* inv = Inventory(); inv != nullptr && item) inv->ReleaseEquipItem(item, restore);
}

}  // namespace chara_equipment_detail

// Adds the four layers of one stat: layer 0 from the level, 1 from enhancement, 2 from equipment,
// 3 from level skills. The sum is taken in 64 bits and kept at 1 or more, so penalties of -50 on a
// base of 30 give 1, not -20. Only a stat index out of range gives 0.
int32_t GetCharaStatTotal(const CharaWork& work, uint32_t stat) {
    if (stat >= kCharaStatCount) return 0;
    int64_t sum = 0;
    for (uint32_t layer = 0; layer < 4; ++layer) sum += work.stats[layer][stat];
    return static_cast<int32_t>(std::clamp<int64_t>(sum, 1, INT32_MAX));
}

// Finds which of the three sets holds the piece now in the weapon column, by comparing handles.
// 255 means that the column is empty, that no set holds its piece, or that the slot kind is not 0
// (main) or 1 (sub). Callers therefore test for an index up to 2 before using it.
uint32_t CGDDCharaStatus::GetCharaEquipSlotIndex(CharaHandle handle, uint32_t slotKind) const {
    const VS_CHARA_STATUS_P* status = GetCharaStatus(handle);
    if (status == nullptr) return 0;
    if (slotKind > 1 || !status->equip_hadle[slotKind]) return 255;
    const ItemHandle* sets = slotKind == 0 ? status->wepon_slotHdl_main : status->wepon_slotHdl_sub;
    for (uint32_t set = 0; set < 3; ++set) {
        if (sets[set] == status->equip_hadle[slotKind]) return set;
    }
    return 255;
}

// A negative set asks for the piece in use, read from the column, instead of a numbered set.
ItemHandle CGDDCharaStatus::GetCharaWeaponSetItem(CharaHandle handle, uint32_t slotKind, int8_t set) const {
    const VS_CHARA_STATUS_P* status = GetCharaStatus(handle);
    if (status == nullptr || slotKind > 1 || set > 2) return ItemHandle{};
    if (set < 0) return status->equip_hadle[slotKind];
    return slotKind == 0 ? status->wepon_slotHdl_main[set] : status->wepon_slotHdl_sub[set];
}

ItemHandle CGDDCharaStatus::GetCharaEquipItem(CharaHandle handle, uint32_t column, int8_t set) const {
    const VS_CHARA_STATUS_P* status = GetCharaStatus(handle);
    if (status == nullptr || column > 5) return ItemHandle{};
    // Columns 2 to 5 have no weapon sets, so `set` is ignored for them. Columns 0 and 1 double as
    // the slot kinds main and sub.
    if (column >= 2 || set < 0) return status->equip_hadle[column];
    return GetCharaWeaponSetItem(handle, column, set);
}

// Also false for an unknown character or a column above 5, so false alone does not prove that a
// piece is worn.
bool CGDDCharaStatus::IsCharaEquipColumnEmpty(CharaHandle handle, uint32_t column) const {
    const VS_CHARA_STATUS_P* status = GetCharaStatus(handle);
    return status != nullptr && column <= 5 && !status->equip_hadle[column];
}

// Puts a piece into a weapon set, and into the column as well when that set is the one in use. All
// refusals come before the first write, so false means that sets, column and inventory are
// unchanged.
bool CGDDCharaStatus::EquipCharaWeaponSet(CharaHandle handle, ItemHandle item, uint32_t slotKind, int8_t set) {
    VS_CHARA_STATUS_P* status = GetCharaStatus(handle);
    CGDDInventoryStatus* inv = chara_equipment_detail::Inventory();
    if (status == nullptr || inv == nullptr || slotKind > 1 || set > 2) return false;
    ItemHandle* sets = slotKind == 0 ? status->wepon_slotHdl_main : status->wepon_slotHdl_sub;
    ItemHandle& column = status->equip_hadle[slotKind];
    int32_t target = -1;
    bool becomesCurrent = false;
    if (set < 0) {
        // Without a given set the first empty one is taken: any of the three for the main hand,
        // only set 0 for the sub hand. With main sets {A, empty, B} the piece goes to set 1. When
        // none is empty the call fails and replaces nothing.
        const int32_t last = slotKind == 0 ? 2 : 0;
        for (int32_t i = 0; i <= last && target < 0; ++i) {
            if (!sets[i]) target = i;
        }
        if (target < 0) return false;
        becomesCurrent = !column;
    } else {
        target = slotKind == 1 ? 0 : set;
        // True when the target set is the one in use, and also when set and column are both empty,
        // so a first weapon is worn at once. Replacing a set that is not in use leaves the column
        // and the stats alone.
        becomesCurrent = sets[target] == column;
    }
    const ItemHandle replaced = sets[target];
    if (!chara_equipment_detail::IsHoldable(*inv, item, replaced)) return false;
    // Releasing comes before holding because both may be the same piece. In the other order,
    // storing a piece over itself would end with it released.
    if (replaced) inv->ReleaseEquipItem(replaced, true);
    sets[target] = item;
    inv->HoldEquipItem(item);
    if (becomesCurrent) {
        column = item;
        RecalcCharaEquipStatus(handle, false);
    }
    return true;
}

// Empties one set, or the set in use when `set` is negative, and releases its piece. The column is
// cleared and the stats are recalculated only if that piece was the one worn.
void CGDDCharaStatus::UnequipCharaWeaponSet(CharaHandle handle, uint32_t slotKind, int8_t set, bool restore) {
    VS_CHARA_STATUS_P* status = GetCharaStatus(handle);
    if (status == nullptr || slotKind > 1 || set > 2) return;
    ItemHandle* sets = slotKind == 0 ? status->wepon_slotHdl_main : status->wepon_slotHdl_sub;
    ItemHandle& column = status->equip_hadle[slotKind];
    if (set < 0) {
        // A copy, since `column` is a reference and the index search below still needs the column
        // filled. The column is cleared only at the end.
        const ItemHandle current = column;
        if (!current) return;
        const uint32_t index = GetCharaEquipSlotIndex(handle, slotKind);
        // A worn piece that no set holds gives index 255. Then there is no set to clear, but the
        // piece is still released and the column emptied.
        if (index <= 2) sets[index] = ItemHandle{};
        chara_equipment_detail::Release(current, restore);
    } else {
        const ItemHandle held = sets[set];
        sets[set] = ItemHandle{};
        chara_equipment_detail::Release(held, restore);
        if (held != column) return;
    }
    column = ItemHandle{};
    RecalcCharaEquipStatus(handle, false);
}

bool CGDDCharaStatus::SwapCharaWeaponSetItems(CharaHandle handle, uint32_t slotKind, int8_t setA, ItemHandle itemA,
                                              int8_t setB, ItemHandle itemB) {
    // Both sets are emptied first, because an item still held in the other set would be refused by
    // the equip calls. If either set was in use, the column is empty by then, so `itemA` in `setA`
    // becomes the worn piece. If the third set was in use, it stays in use.
    UnequipCharaWeaponSet(handle, slotKind, setA, false);
    UnequipCharaWeaponSet(handle, slotKind, setB, false);
    EquipCharaWeaponSet(handle, itemA, slotKind, setA);
    EquipCharaWeaponSet(handle, itemB, slotKind, setB);
    return true;
}

bool CGDDCharaStatus::EquipCharaColumn(CharaHandle handle, ItemHandle item, uint32_t column, int8_t set) {
    if (column <= 1) return EquipCharaWeaponSet(handle, item, column, set);
    VS_CHARA_STATUS_P* status = GetCharaStatus(handle);
    CGDDInventoryStatus* inv = chara_equipment_detail::Inventory();
    if (status == nullptr || inv == nullptr || column > 5) return false;
    const ItemHandle previous = status->equip_hadle[column];
    // A piece held elsewhere leaves the column as it was, its own piece still held.
    const bool holdable = chara_equipment_detail::IsHoldable(*inv, item, previous);
    if (holdable) {
        if (previous) inv->ReleaseEquipItem(previous, true);
        inv->HoldEquipItem(item);
        status->equip_hadle[column] = item;
    }
    // Runs after a refusal too. With the same pieces worn the bonus difference is 0, so it does
    // not shift HP or MP.
    RecalcCharaEquipStatus(handle, false);
    return holdable;
}

void CGDDCharaStatus::UnequipCharaColumn(CharaHandle handle, uint32_t column, int8_t set) {
    if (column <= 1) {
        UnequipCharaWeaponSet(handle, column, set, true);
        return;
    }
    VS_CHARA_STATUS_P* status = GetCharaStatus(handle);
    if (status == nullptr || column > 5) return;
    chara_equipment_detail::Release(status->equip_hadle[column], true);
    status->equip_hadle[column] = ItemHandle{};
    RecalcCharaEquipStatus(handle, false);
}

void CGDDCharaStatus::UnequipCharaItem(CharaHandle handle, ItemHandle item) {
    const VS_CHARA_STATUS_P* status = GetCharaStatus(handle);
    if (status == nullptr || !item) return;
    // The sets are searched before the columns, because a worn weapon is normally in both places
    // and removal through its set clears the two together. The column search then finds armour and
    // the like, or a weapon that is in no set.
    for (int8_t set = 0; set < 3; ++set) {
        if (status->wepon_slotHdl_main[set] == item) return UnequipCharaWeaponSet(handle, 0, set, true);
        if (status->wepon_slotHdl_sub[set] == item) return UnequipCharaWeaponSet(handle, 1, set, true);
    }
    for (uint32_t column = 0; column < 6; ++column) {
        if (status->equip_hadle[column] == item) return UnequipCharaColumn(handle, column, -1);
    }
}

// Changes the main weapon in use to another filled set. The inventory is not touched, since the
// pieces of all sets are held whether in use or not. Choosing the set already in use succeeds
// without a recalculation.
bool CGDDCharaStatus::SelectCharaWeaponSet(CharaHandle handle, uint32_t slotKind, uint32_t set) {
    VS_CHARA_STATUS_P* status = GetCharaStatus(handle);
    if (status == nullptr || slotKind != 0 || set > 2 || !status->wepon_slotHdl_main[set]) return false;
    if (status->wepon_slotHdl_main[set] != status->equip_hadle[0]) {
        status->equip_hadle[0] = status->wepon_slotHdl_main[set];
        RecalcCharaEquipStatus(handle, false);
    }
    return true;
}

// Remembers the main set in use, for IsCharaWeaponSetChanged to compare with later. When the
// column matches no set, the earlier value stays.
void CGDDCharaStatus::StoreCharaWeaponSet(CharaHandle handle, uint32_t slotKind) {
    const CharaListEntry* entry = GetCharaStatusEntryOfHandle(handle);
    if (entry == nullptr || entry->work == nullptr || slotKind != 0) return;
    const uint32_t index = GetCharaEquipSlotIndex(handle, 0);
    if (index <= 2) entry->work->currentMainSet = static_cast<uint8_t>(index);
}

void CGDDCharaStatus::SetStoredCharaWeaponSet(CharaHandle handle, uint32_t slotKind, uint32_t set) {
    const CharaListEntry* entry = GetCharaStatusEntryOfHandle(handle);
    if (entry != nullptr && entry->work != nullptr && slotKind == 0 && set <= 2) {
        entry->work->currentMainSet = static_cast<uint8_t>(set);
    }
}

bool CGDDCharaStatus::IsCharaWeaponSetChanged(CharaHandle handle, uint32_t slotKind) const {
    const CharaListEntry* entry = GetCharaStatusEntryOfHandle(handle);
    if (entry == nullptr || entry->work == nullptr || slotKind != 0) return false;
    const uint32_t index = GetCharaEquipSlotIndex(handle, 0);
    return index <= 2 && index != entry->work->currentMainSet;
}

// Leaves the sub hand with set 0 alone. Sets 1 and 2 are emptied and their pieces released, and if
// set 0 was empty the first piece found moves there: {empty, A, B} becomes {A, empty, empty} with
// B free again.
void CGDDCharaStatus::ReduceCharaSubWeaponSets(CharaHandle handle) {
    VS_CHARA_STATUS_P* status = GetCharaStatus(handle);
    if (status == nullptr) return;
    const ItemHandle set0 = status->wepon_slotHdl_sub[0];
    ItemHandle first{};
    for (uint32_t set = 1; set < 3; ++set) {
        const ItemHandle c = status->wepon_slotHdl_sub[set];
        if (!c) continue;
        status->wepon_slotHdl_sub[set] = ItemHandle{};
        chara_equipment_detail::Release(c, true);
        if (c == status->equip_hadle[1]) {
            status->equip_hadle[1] = ItemHandle{};
            RecalcCharaEquipStatus(handle, false);
        }
        if (!set0 && !first) first = c;
    }
    // The piece moved into set 0 is held again, so the inventory still sees it worn.
    if (!set0 && first) {
        CGDDInventoryStatus* inv = chara_equipment_detail::Inventory();
        if (inv != nullptr && inv->HoldEquipItem(first)) status->wepon_slotHdl_sub[0] = first;
    }
}

// Brings both stored set indexes in line with the columns. The first matching set wins, and an
// index without a match keeps its value.
void CGDDCharaStatus::UpdateCharaSetIndexes(CharaHandle handle) {
    const CharaListEntry* entry = GetCharaStatusEntryOfHandle(handle);
    if (entry == nullptr || entry->work == nullptr) return;
    const VS_CHARA_STATUS_P& status = *entry->status;
    for (uint8_t set = 0; set < 3; ++set) {
        if (status.wepon_slotHdl_main[set] == status.equip_hadle[0]) {
            entry->work->currentMainSet = set;
            break;
        }
    }
    for (uint8_t set = 0; set < 3; ++set) {
        if (status.wepon_slotHdl_sub[set] == status.equip_hadle[1]) {
            entry->work->currentSubSet = set;
            break;
        }
    }
}

// Rebuilds the equipment layer from the six columns, then moves current HP and MP by the change in
// their bonuses. With `keep` they are not moved, only capped at the new maximum.
void CGDDCharaStatus::RecalcCharaEquipStatus(CharaHandle handle, bool keep) {
    const CharaListEntry* entry = GetCharaStatusEntryOfHandle(handle);
    if (entry == nullptr || entry->work == nullptr) return;
    VS_CHARA_STATUS_P& status = *entry->status;
    CharaWork& work = *entry->work;
    const int64_t oldHp = static_cast<int32_t>(status.nowHp);
    const int64_t oldMp = static_cast<int32_t>(status.nowMp);
    // The old bonuses must be read before the layer is cleared, or the difference below would
    // count the whole new bonus as a gain.
    const int64_t oldHpBonus = work.stats[2][0];
    const int64_t oldMpBonus = work.stats[2][1];
    for (int32_t& v : work.stats[2]) v = 0;
    const CGDDInventoryStatus* inv = chara_equipment_detail::Inventory();
    for (const ItemHandle& item : status.equip_hadle) {
        if (!item || item.Kind() != 1 || inv == nullptr) continue;
        const VS_INVINFO_EQUIPMENT_P* record = inv->GetEquipmentRecordOfHandle(item);
        if (record == nullptr) continue;
        int32_t block[kCharaStatCount] = {};
        if (!CalcItemStatBlock(record->status, block, nullptr)) continue;
        for (uint32_t i = 0; i < kCharaStatCount; ++i) {
            work.stats[2][i] = static_cast<int32_t>(
                std::clamp<int64_t>(int64_t{work.stats[2][i]} + block[i], INT32_MIN, INT32_MAX));
        }
    }
    // With 50 HP and a bonus falling from 20 to 5, HP becomes 35. A living character is never
    // brought to 0 by this: 10 HP with 30 of bonus lost gives 1. MP may fall to 0.
    int64_t newHp = oldHp + (work.stats[2][0] - oldHpBonus);
    if (newHp < 1) newHp = oldHp > 0 ? 1 : 0;
    int64_t newMp = oldMp + (work.stats[2][1] - oldMpBonus);
    if (newMp < 1) newMp = 0;
    if (!keep) {
        status.nowHp = static_cast<uint32_t>(std::min<int64_t>(newHp, INT32_MAX));
        status.nowMp = static_cast<uint32_t>(std::min<int64_t>(newMp, INT32_MAX));
    }
    // The totals are taken after the layer is complete, so the cap already includes the new
    // equipment.
    const uint32_t maxHp = static_cast<uint32_t>(GetCharaStatTotal(work, 0));
    const uint32_t maxMp = static_cast<uint32_t>(GetCharaStatTotal(work, 1));
    status.nowHp = std::min(status.nowHp, maxHp);
    status.nowMp = std::min(status.nowMp, maxMp);
}

}  // namespace vesk
