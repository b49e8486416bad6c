// Item records, inventory forwards and key item values through the game-data root.
#include "game/save/access/item_queries.h"

#include <algorithm>

#include "game/save/access/item_checks.h"
#include "game/data/loaded_table.h"
#include "game/save/game_data_container.h"
#include "game/save/flags/flag_queries.h"
#include "game/data/items/item_config.h"
#include "game/data/kingdom/kingdom_mode_config.h"
#include "game/save/items/inventory_status.h"
#include "game/save/items/item_status.h"
#include "game/save/kingdom/kingdom_status.h"

namespace vesk {
namespace item_queries_detail {

// Answers item questions by fetching the game-data root again on each call and passing the work to
// the item table or the inventory; no pointer is cached here. Questions about a handle take two
// steps: the inventory turns the handle into a record, and the item id in that record goes to the
// lookup by id. A missing container, table or record ends as null, 0, false or an empty handle, so
// callers need no check of their own first. Developing a kingdom ability is the exception to the
// item theme: it writes a global flag, the kingdom status and a play counter.
const GDSItemConfig* Items() {
    return LoadedGameTable<GDSItemConfig>(GameDataSlot::ItemConfig);
}

// An unknown handle gives id 0, and the lookups by handle pass that 0 on to the item table instead
// of stopping here.
uint32_t ItemIdOf(ItemHandle handle) {
    const CGDDInventoryStatus* inv = GetInventory();
    const VS_INVINFO_BASE_P* record = inv != nullptr ? inv->GetRecordOfHandle(handle) : nullptr;
    return record != nullptr ? record->item_id_crc : 0u;
}

// The extra parameter record of an item of the given sub-kind.
const ItemExParamRecord* SideRecord(uint32_t itemId, uint8_t subKind) {
    const GDSItemConfig* items = Items();
    const ItemHeader* item = items != nullptr ? items->FindItem(itemId) : nullptr;
    // The sub-kind is compared before the extra record is fetched, because the same value
    // positions mean different things for different sub-kinds: values[2] and values[3] are read
    // for 42 but not for 43 or 44.
    if (item == nullptr || item->category != subKind) return nullptr;
    return items->FindItemExParam(itemId);
}

}  // namespace item_queries_detail

// The inventory is a member of the container, so the pointer belongs to the container: never
// delete it, and fetch it again rather than store it.
CGDDInventoryStatus* GetInventory() {
    GameDataTableSet* container = GetGameDataContainer();
    return container != nullptr ? &container->inventoryStatus : nullptr;
}

const ItemHeader* GetItemRecord(uint32_t itemId) {
    const GDSItemConfig* items = item_queries_detail::Items();
    return items != nullptr ? items->FindItem(itemId) : nullptr;
}

// Use this where a unique piece should answer with its base item's record; GetItemRecord looks up
// the id exactly as given.
const ItemHeader* GetItemRecordResolved(uint32_t itemId) {
    return GetItemRecord(CGDDInventoryStatus::ResolveUniqueItem(itemId));
}

const ItemEquipmentRecord* GetKind30ItemRecord(uint32_t itemId) {
    const GDSItemConfig* items = item_queries_detail::Items();
    return items != nullptr ? items->FindEquipmentItem(itemId, true) : nullptr;
}

const ItemUniqueRecord* GetKind40ItemRecord(uint32_t itemId) {
    const GDSItemConfig* items = item_queries_detail::Items();
    return items != nullptr ? items->FindKind40Item(itemId) : nullptr;
}

const ItemHeader* GetItemRecordOfHandle(ItemHandle handle) {
    return GetItemRecord(item_queries_detail::ItemIdOf(handle));
}
const ItemHeader* GetItemRecordResolvedOfHandle(ItemHandle handle) {
    return GetItemRecordResolved(item_queries_detail::ItemIdOf(handle));
}
const ItemEquipmentRecord* GetKind30RecordOfHandle(ItemHandle handle) {
    return GetKind30ItemRecord(item_queries_detail::ItemIdOf(handle));
}
const ItemUniqueRecord* GetKind40RecordOfHandle(ItemHandle handle) {
    return GetKind40ItemRecord(item_queries_detail::ItemIdOf(handle));
}

// The record comes back writable although the inventory is only read here, so a caller can change
// it without going through the inventory's own methods.
VS_INVINFO_BASE_P* GetInventoryRecordOfHandle(ItemHandle handle) {
    const CGDDInventoryStatus* inv = GetInventory();
    return inv != nullptr ? inv->GetRecordOfHandle(handle) : nullptr;
}

VS_INVINFO_EQUIPMENT_P* GetEquipmentRecordOfHandle(ItemHandle handle) {
    const CGDDInventoryStatus* inv = GetInventory();
    return inv != nullptr ? inv->GetEquipmentRecordOfHandle(handle) : nullptr;
}

uint8_t GetWeaponSubKind(uint32_t itemId) {
    const ItemHeader* item = GetItemRecord(itemId);
    // The kind is tested before the range, so an item of another kind never counts as a weapon,
    // whatever its category number is.
    if (item == nullptr || (item->kind != kItemEquipment && item->kind != kItemUnique)) return 0;
    return item->category >= 60 && item->category <= 65 ? item->category : 0;
}

uint8_t GetWeaponSubKindOfHandle(ItemHandle handle) {
    return GetWeaponSubKind(item_queries_detail::ItemIdOf(handle));
}

// This and the two tests below take a sub-kind and map it through GetItemCategory first; passing a
// category number such as 1 asks about the wrong thing.
bool IsWeaponCategory(uint8_t subKind) {
    const uint8_t c = GetItemCategory(subKind);
    return c == 1 || c == 2;
}
bool IsCategory3Or4(uint8_t subKind) {
    const uint8_t c = GetItemCategory(subKind);
    return c == 3 || c == 4;
}
bool IsAccessoryCategory(uint8_t subKind) {
    const uint8_t c = GetItemCategory(subKind);
    return c == 5 || c == 6;
}

ItemHandle AddItemToInventory(uint32_t itemId, uint32_t count, const ITEM_STATUS* status) {
    CGDDInventoryStatus* inv = GetInventory();
    return inv != nullptr ? inv->AddItem(itemId, count, status) : ItemHandle{};
}
bool CanAddItemToInventory(uint32_t itemId, uint32_t count) {
    const CGDDInventoryStatus* inv = GetInventory();
    return inv != nullptr && inv->CanAddItem(itemId, count);
}
// Without an inventory the answer is 0, which callers see as no room left.
uint32_t GetItemFreeSpaceOf(uint32_t itemId) {
    const CGDDInventoryStatus* inv = GetInventory();
    return inv != nullptr ? inv->GetItemFreeSpace(itemId) : 0u;
}
// A unique id counts its base item unless doNotResolve is set. Mind the parameter order:
// doNotResolve stands between the two leave-out flags, which go on to GetItemCount side by side.
uint32_t GetItemCountResolved(uint32_t itemId, bool leaveOutHeld, bool doNotResolve, bool leaveOutLocked) {
    const CGDDInventoryStatus* inv = GetInventory();
    if (inv == nullptr) return 0;
    const uint32_t id = doNotResolve ? itemId : CGDDInventoryStatus::ResolveUniqueItem(itemId);
    return inv->GetItemCount(id, leaveOutHeld, leaveOutLocked);
}
bool HasItemResolved(uint32_t itemId) {
    const CGDDInventoryStatus* inv = GetInventory();
    return inv != nullptr && inv->HasItem(CGDDInventoryStatus::ResolveUniqueItem(itemId));
}
// The id is searched as given, without the step to the base item that HasItemResolved takes, so
// the two can answer differently for a unique id.
ItemHandle FindFirstHandleOf(uint32_t itemId) {
    const CGDDInventoryStatus* inv = GetInventory();
    return inv != nullptr ? inv->FindFirstHandleOfItem(itemId) : ItemHandle{};
}
bool RemoveItemCount(ItemHandle handle, uint32_t count) {
    CGDDInventoryStatus* inv = GetInventory();
    return inv != nullptr && inv->RemoveItem(handle, count);
}
bool RemoveEquipmentPiece(ItemHandle handle) {
    CGDDInventoryStatus* inv = GetInventory();
    // RemoveItem takes handles of other items too (RemoveItemCount passes on whatever it gets), so
    // this lookup is what limits the removal to equipment.
    if (inv == nullptr || inv->GetEquipmentRecordOfHandle(handle) == nullptr) return false;
    return inv->RemoveItem(handle, 1);
}
bool IsNewItem(ItemHandle handle) {
    const VS_INVINFO_BASE_P* record = GetInventoryRecordOfHandle(handle);
    return record != nullptr && record->is_new;
}
void ClearNewItemFlag(ItemHandle handle) {
    if (CGDDInventoryStatus* inv = GetInventory()) inv->ClearNewFlag(handle);
}
bool GetItemLockOfHandle(ItemHandle handle) {
    const CGDDInventoryStatus* inv = GetInventory();
    return inv != nullptr && inv->GetItemLock(handle);
}
bool SetItemLockOfHandle(ItemHandle handle, bool value) {
    CGDDInventoryStatus* inv = GetInventory();
    return inv != nullptr && inv->SetItemLock(handle, value);
}
bool IsItemHeldOfHandle(ItemHandle handle) {
    const CGDDInventoryStatus* inv = GetInventory();
    return inv != nullptr && inv->IsEquipItemHeld(handle);
}
bool IsItemKeepFlagged(ItemHandle handle) {
    const VS_INVINFO_EQUIPMENT_P* piece = GetEquipmentRecordOfHandle(handle);
    // The lookup goes by the unique id kept in the piece's status, not by the record's item_id_crc
    // as in GetKind40RecordOfHandle.
    const ItemUniqueRecord* unique = piece != nullptr ? GetKind40ItemRecord(piece->status.uniqItemId) : nullptr;
    // The unique record's flag 3 is its keep flag.
    return unique != nullptr && unique->flag3 != 0;
}
// A result of 0 does not tell a piece with total 0 from a handle that is not equipment.
uint32_t GetItemQualityTotalOfHandle(ItemHandle handle) {
    const VS_INVINFO_EQUIPMENT_P* piece = GetEquipmentRecordOfHandle(handle);
    return piece != nullptr ? GetItemQualityTotal(piece->status) : 0u;
}
uint8_t GetItemRarityOfHandle(ItemHandle handle) {
    const VS_INVINFO_EQUIPMENT_P* piece = GetEquipmentRecordOfHandle(handle);
    return piece != nullptr ? piece->status.rarity : 6;
}
uint8_t GetItemRareQualityOfHandle(ItemHandle handle) {
    const VS_INVINFO_EQUIPMENT_P* piece = GetEquipmentRecordOfHandle(handle);
    return piece != nullptr ? piece->status.rareQuality : 6;
}

bool HasCursedPiece() {
    const CGDDInventoryStatus* inv = GetInventory();
    if (inv == nullptr) return false;
    return std::any_of(std::begin(inv->invEquip), std::end(inv->invEquip), [](const VS_INVINFO_EQUIPMENT_P& r) {
        // The scan runs over the whole array, so the handle is tested first: a slot with an empty
        // handle must not count through whatever its status holds.
        return r.handle && (r.status.bCurce || r.status.bDLCCurce);
    });
}

bool HasPieceOfQualityTotal(int32_t minimum) {
    const CGDDInventoryStatus* inv = GetInventory();
    if (inv == nullptr) return false;
    return std::any_of(std::begin(inv->invEquip), std::end(inv->invEquip), [minimum](const VS_INVINFO_EQUIPMENT_P& r) {
        // Both sides are compared as 64-bit signed values so that a negative minimum accepts every
        // piece; as 32-bit unsigned, -1 would turn into 4294967295.
        return r.handle && int64_t{GetItemQualityTotal(r.status)} >= minimum;
    });
}

bool HasEquipmentOfLevel(uint32_t threshold) {
    const CGDDInventoryStatus* inv = GetInventory();
    if (inv == nullptr) return false;
    return std::any_of(std::begin(inv->invEquip), std::end(inv->invEquip), [threshold](const VS_INVINFO_EQUIPMENT_P& r) {
        return r.handle && !r.status.bCurce && !r.status.bDLCCurce && GetItemQualityTotal(r.status) >= threshold;
    });
}

// The output is written only on success; on false it keeps what the caller had in it.
bool FindOverPieceOfCategory(OVER_PIECE& out, uint8_t category) {
    const CGDDInventoryStatus* inv = GetInventory();
    const ItemHandle handle = inv != nullptr ? inv->FindFirstOverPiece(category) : ItemHandle{};
    if (!handle) return false;
    out.handle = handle;
    out.itemId = item_queries_detail::ItemIdOf(handle);
    return true;
}

void OnBattleItemGainedOf(uint32_t itemId) {
    if (CGDDInventoryStatus* inv = GetInventory()) inv->OnBattleItemGained(itemId);
}

// Only the first overflow is reported, consumables before equipment, so a caller that resolves one
// has to ask again to learn of the next.
bool GetInventoryOverflow(INVENTORY_OVERFLOW& out) {
    const CGDDInventoryStatus* inv = GetInventory();
    if (inv == nullptr) return false;
    const uint32_t consumes = inv->m_consumeCollection.GetCount();
    // Holding exactly the capacity is still allowed; the excess starts at 1.
    if (consumes > CGDDInventoryStatus::kConsumeCapacity) {
        out.collectionKind = 0;
        out.excess = consumes - CGDDInventoryStatus::kConsumeCapacity;
        return true;
    }
    // One sub-kind stands for each category, and its position plus one is the category reported:
    // index 2, sub-kind 90, is category 3. Reordering the array would change the reported numbers.
    static constexpr uint8_t kFirstSubKind[6] = {60, 63, 90, 91, 92, 93};
    for (uint8_t i = 0; i < 6; ++i) {
        const int64_t count = inv->GetCategoryCount(kFirstSubKind[i]);
        const int64_t cap = CGDDInventoryStatus::GetCategoryCap(kFirstSubKind[i]);
        if (count > cap) {
            out.collectionKind = 1;
            out.category = static_cast<uint8_t>(i + 1);
            // The subtraction is reached only when count is above cap, so the cast never sees a
            // negative value: 103 pieces under a cap of 100 give an excess of 3.
            out.excess = static_cast<uint32_t>(count - cap);
            return true;
        }
    }
    return false;
}

// The output order is rotated against the record: side values 7, 2, 9 after the key come out as
// {9, 7, 2}.
bool GetKeyItemInfo(uint32_t itemId, uint32_t out[3]) {
    const ItemExParamRecord* side = item_queries_detail::SideRecord(itemId, 42);
    if (side == nullptr || out == nullptr) return false;
    // The side record's values after its key: the first, second and third.
    out[0] = static_cast<uint32_t>(side->values[3]);
    out[1] = static_cast<uint32_t>(side->values[1]);
    out[2] = static_cast<uint32_t>(side->values[2]);
    return true;
}

bool GetCostumeRecord(uint32_t itemId, COSTUME_RECORD& out) {
    uint32_t info[3] = {};
    if (!GetKeyItemInfo(itemId, info)) return false;
    // Undoes the rotation of GetKeyItemInfo: side values 7, 2, 9 give flag 7, number 2 and
    // character 9.
    out.flagId = info[1];
    out.number = info[2];
    out.charaBaseId = info[0];
    return true;
}

// Only hands out the flag's id and neither reads nor sets the flag. GetKeyItemFlagB works the same
// way for sub-kind 43; on false both leave flagId untouched.
bool GetKeyItemByteFlag(uint32_t itemId, uint32_t& flagId) {
    const ItemExParamRecord* side = item_queries_detail::SideRecord(itemId, 44);
    if (side == nullptr) return false;
    flagId = static_cast<uint32_t>(side->values[1]);
    return true;
}

bool GetKeyItemFlagB(uint32_t itemId, uint32_t& flagId) {
    const ItemExParamRecord* side = item_queries_detail::SideRecord(itemId, 43);
    if (side == nullptr) return false;
    flagId = static_cast<uint32_t>(side->values[1]);
    return true;
}

// Call it once per ability: the counter rises on each call that finds the record, whether or not
// the flag was set before.
bool DevelopKingdomAbility(uint32_t abilityId) {
    const GDSKingdomModeConfig* kingdom = LoadedGameTable<GDSKingdomModeConfig>(GameDataSlot::KingdomModeConfig);
    const KingdomAbilityRecord* ability = abilityId != 0 && kingdom != nullptr ? kingdom->FindAbility(abilityId) : nullptr;
    // Everything that can be refused is refused before the first write, so false means that
    // nothing changed.
    if (ability == nullptr) return false;
    SetGlobalBitFlag(&ability->hash2, 1);
    // The learned ability's kingdom power counts towards its building's function.
    if (CGDDKingdomStatus* status = GetKingdomStatus()) status->AddDevelopedAbilityPower(*ability);
    GameDataTableSet* container = GetGameDataContainer();
    if (container != nullptr) {
        uint16_t& count = container->playData.m_Permanent.m_DevelopAbilityCnt;
        // The count stops at 999, while the flag and the power are still applied to later
        // abilities.
        if (count < 999) ++count;
    }
    // True says that the ability's record was found; a missing kingdom status or container skips
    // that step without changing the result.
    return true;
}

}  // namespace vesk
