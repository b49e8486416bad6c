// The inventory's rules: adding with stack and category caps, removing, counting, one piece of
// equipment at a time (holding, locks, gauge, enhancement, curses) and the battle use limits.
#include <algorithm>

#include "game/data/events/event_condition.h"
#include "game/save/access/item_checks.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/play_counters.h"
#include "game/save/items/inventory_status.h"
#include "game/save/items/item_fields_internal.h"
#include "game/save/items/item_status.h"

namespace vesk {
namespace inventory_rules_detail {

// A key item has no stored record of its own: holding it means that its condition is true at this
// moment, so the answer can change without an add or a remove. An item without a condition counts
// as held.
bool IsKeyItemHeld(const ItemImportantRecord& item) {
    return item.condition == nullptr || EvaluateCondition(item.condition);
}

// The kind-30 record behind an id (a unique id stands for its base).
const ItemEquipmentRecord* BaseEquipment(const GDSItemConfig& items, uint32_t itemId) {
    return items.FindEquipmentItem(CGDDInventoryStatus::ResolveUniqueItem(itemId), true);
}

}  // namespace inventory_rules_detail

// The looked-up kind picks the collection; a key item, an unknown id or an unloaded table gives an
// empty handle and stores nothing. The category cap does not refuse a piece here: one past the cap
// is stored and marked is_over. A caller that wants the cap to refuse it asks CanAddItem first.
ItemHandle CGDDInventoryStatus::AddItem(uint32_t itemId, uint32_t count, const ITEM_STATUS* status) {
    const GDSItemConfig* items = item_fields::Items();
    const ItemHeader* item = items != nullptr ? items->FindItem(itemId) : nullptr;
    if (item == nullptr) return ItemHandle{};
    CGDDInventoryCollection* collection = nullptr;
    if (item->kind == kInvKindConsume) {
        collection = &m_consumeCollection;
    } else if (item->kind == kInvKindEquipment || item->kind == kInvKindUnique) {
        collection = &m_equipCollection;
    } else {
        return ItemHandle{};
    }
    const ItemHandle handle = collection->Add(itemId, count, status);
    // The new piece already stands in invEquip, so the overflow is asked for 0 further pieces.
    // With a cap of 300 and 301 counted pieces, 301 + 0 - 300 = 1 and the piece is marked; at
    // exactly 300 the result is 0 and it is not.
    if (collection == &m_equipCollection && handle && handle.Kind() == 1) {
        const ItemEquipmentRecord* base = inventory_rules_detail::BaseEquipment(*items, itemId);
        if (base != nullptr && GetOverflowCount(kInvCollectionEquipment, item_fields::SubKind(base->header), 0) > 0) {
            if (VS_INVINFO_EQUIPMENT_P* record = GetEquipmentRecordOfHandle(handle)) record->is_over = true;
        }
    }
    return handle;
}

// For a consumable, count is taken from the stock and the entry goes when the stock reaches 0. For
// equipment count plays no part, since a handle names one piece and the whole piece goes. False
// means that nothing was found to remove.
bool CGDDInventoryStatus::RemoveItem(ItemHandle handle, uint32_t count) {
    CGDDInventoryCollection* collection = GetCollectionOfHandle(handle);
    CIGDDInventory* entry = collection != nullptr ? collection->FindByHandle(handle) : nullptr;
    const GDSItemConfig* items = item_fields::Items();
    if (entry == nullptr || entry->GetRecord() == nullptr || items == nullptr) return false;
    // Looked up while the entry still holds its id; the sub-kind is needed after the entry has
    // been removed.
    const ItemHeader* item = items->FindItem(entry->GetItemId());
    if (VS_INVINFO_CONSUME_P* consume = entry->GetConsumeRecord()) {
        // The comparison comes before the subtraction because the stock is unsigned. A stock of 5
        // less 3 leaves 2 and returns below; 5 less 5, or 5 less 9, gives 0 and goes on to remove
        // the entry.
        consume->stock_num = count < consume->stock_num ? static_cast<uint16_t>(consume->stock_num - count) : 0;
        if (consume->stock_num != 0) return true;
    }
    collection->Remove(handle);
    if (item != nullptr && collection == &m_equipCollection) {
        const uint8_t subKind = item_fields::SubKind(*item);
        // While the category is still above its cap the over marks stay as they are. Once it is at
        // the cap or below, no piece is surplus any more and the marks of the whole category are
        // cleared together.
        if (GetCategoryCount(subKind) > static_cast<int32_t>(GetCategoryCap(subKind))) return true;
        ClearOverFlags(GetItemCategory(subKind));
    }
    return true;
}

// A key item answers 1 or 0 and a consumable its count from the collection; the two leave-out
// flags affect equipment alone, where each matching record counts as one piece.
uint32_t CGDDInventoryStatus::GetItemCount(uint32_t itemId, bool leaveOutHeld, bool leaveOutLocked) const {
    const GDSItemConfig* items = item_fields::Items();
    if (items != nullptr) {
        if (const ItemImportantRecord* key = items->FindImportantItem(itemId)) {
            return inventory_rules_detail::IsKeyItemHeld(*key) ? 1u : 0u;
        }
    }
    const CGDDInventoryCollection* collection = GetCollectionOfItem(itemId);
    if (collection == nullptr) return 0;
    if (collection != &m_equipCollection) return collection->CountItem(itemId, false);
    uint32_t count = 0;
    for (const VS_INVINFO_EQUIPMENT_P& record : invEquip) {
        if (!record.handle || record.item_id_crc != itemId) continue;
        // The lock is a plain field while the held test walks the character lists, so the cheap
        // test goes first.
        if (leaveOutLocked && record.is_lock) continue;
        if (leaveOutHeld && IsEquipItemHeld(record.handle)) continue;
        ++count;
    }
    return count;
}

// Key items are tested first because they have no entry in a collection and the handle search
// below would miss them.
bool CGDDInventoryStatus::HasItem(uint32_t itemId) const {
    const GDSItemConfig* items = item_fields::Items();
    if (items != nullptr) {
        if (const ItemImportantRecord* key = items->FindImportantItem(itemId)) {
            return inventory_rules_detail::IsKeyItemHeld(*key);
        }
    }
    return static_cast<bool>(FindFirstHandleOfItem(itemId));
}

// Asks whether count more would fit without changing anything. Key items answer true whatever the
// count, and an id that is not in the table answers false.
bool CGDDInventoryStatus::CanAddItem(uint32_t itemId, uint32_t count) const {
    const GDSItemConfig* items = item_fields::Items();
    const ItemHeader* item = items != nullptr ? items->FindItem(itemId) : nullptr;
    if (item == nullptr) return false;
    switch (item->kind) {
        case kInvKindConsume: {
            const CIGDDInventory* entry = m_consumeCollection.FindByHandle(m_consumeCollection.FindFirst(itemId));
            if (entry == nullptr) return true;
            // The sum is made in 64 bits so that a huge count cannot wrap round to a small one.
            // With a stack maximum of 99 and 95 in stock, 4 more fit and 5 do not.
            return uint64_t{item->stackMax} >= uint64_t{entry->GetStock()} + count;
        }
        case kInvKindKeyItem: return true;
        case kInvKindEquipment:
        case kInvKindUnique: {
            // A unique id is judged by the sub-kind of its base piece, the same record AddItem
            // uses for its over mark; the item's own header serves when no base is found.
            const ItemEquipmentRecord* base = inventory_rules_detail::BaseEquipment(*items, itemId);
            const uint8_t subKind = item_fields::SubKind(base != nullptr ? base->header : *item);
            // Here the pieces are not stored yet, so count is passed on, where AddItem passes 0
            // after storing.
            return GetOverflowCount(kInvCollectionEquipment, subKind, count) == 0;
        }
        default: return false;
    }
}

// The room left depends on the kind: one place for a key item that is not held, the rest of the
// stack for a consumable, and the rest of the category for equipment.
uint32_t CGDDInventoryStatus::GetItemFreeSpace(uint32_t itemId) const {
    const GDSItemConfig* items = item_fields::Items();
    const ItemHeader* item = items != nullptr ? items->FindItem(itemId) : nullptr;
    if (item == nullptr) return 0;
    if (item->kind == kInvKindKeyItem) return HasItem(itemId) ? 0u : 1u;
    if (item->kind == kInvKindConsume) {
        const uint32_t held = GetItemCount(ResolveUniqueItem(itemId), false, false);
        return held < item->stackMax ? item->stackMax - held : 0u;
    }
    const uint8_t subKind = item_fields::SubKind(*item);
    const int32_t used = GetCategoryCount(subKind);
    // Signed, because a category can stand above its cap: 305 pieces against a cap of 300 give -5,
    // which is answered as 0 rather than as a huge unsigned number.
    const int64_t free = int64_t{GetCategoryCap(subKind)} - used;
    return free > 0 ? static_cast<uint32_t>(free) : 0u;
}

// Answers how many of count further places would not fit: 298 used, a cap of 300 and a count of 5
// give 3. With a count of 0 it tells how far the store is over already. An unknown collection kind
// answers 0, the same as no overflow.
uint32_t CGDDInventoryStatus::GetOverflowCount(int32_t collectionKind, uint8_t subKind, uint32_t count) const {
    int64_t used = 0;
    int64_t cap = 0;
    if (collectionKind == kInvCollectionConsume) {
        // For consumables the measure is entries against the collection's capacity, not the size
        // of a stack; stack limits are checked in CanAddItem.
        used = m_consumeCollection.GetCount();
        cap = m_consumeCollection.GetCapacity();
    } else if (collectionKind == kInvCollectionEquipment) {
        used = GetCategoryCount(subKind);
        cap = GetCategoryCap(subKind);
    } else {
        return 0;
    }
    const int64_t over = used + count - cap;
    return over > 0 ? static_cast<uint32_t>(std::min<int64_t>(over, UINT32_MAX)) : 0u;
}

// Counts by category, so pieces of different sub-kinds that share a category share one total. It
// walks the whole equipment store with table lookups for the occupied records, so avoid calling it
// once per row of a long list.
int32_t CGDDInventoryStatus::GetCategoryCount(uint8_t subKind) const {
    const uint8_t category = GetItemCategory(subKind);
    const GDSItemConfig* items = item_fields::Items();
    if (category == 0 || items == nullptr) return 0;
    int32_t count = 0;
    for (const VS_INVINFO_EQUIPMENT_P& record : invEquip) {
        if (!record.handle) continue;
        const ItemEquipmentRecord* base = inventory_rules_detail::BaseEquipment(*items, record.item_id_crc);
        if (base == nullptr || GetItemCategory(item_fields::SubKind(base->header)) != category) continue;
        // Hidden items take no room in the category. The base and the unique item are tested
        // separately, since either may be the hidden one.
        if (item_fields::IsHidden(base->header)) continue;
        // The record's item_id_crc holds the base id, as Add resolves it before storing; which
        // unique item the piece is stands only in its status.
        if (record.status.uniqItemId != 0) {
            const ItemUniqueRecord* unique = items->FindKind40Item(record.status.uniqItemId);
            if (unique != nullptr && item_fields::IsHidden(unique->header)) continue;
        }
        ++count;
    }
    return count;
}

// The categories share one cap. A sub-kind without a category gets 0, and as its count is 0 too,
// GetOverflowCount reports the full count as overflow: 0 + 1 - 0 = 1, so CanAddItem refuses such a
// piece.
uint32_t CGDDInventoryStatus::GetCategoryCap(uint8_t subKind) {
    return GetItemCategory(subKind) != 0 ? kCategoryCap : 0u;
}

// Matches pieces by the category of their base item, the same grouping GetCategoryCount uses, but
// hidden pieces are not passed over here. Category 0 means no category and clears nothing.
void CGDDInventoryStatus::ClearOverFlags(uint8_t category) {
    const GDSItemConfig* items = item_fields::Items();
    if (items == nullptr || category == 0) return;
    for (VS_INVINFO_EQUIPMENT_P& record : invEquip) {
        if (!record.handle) continue;
        const ItemEquipmentRecord* base = inventory_rules_detail::BaseEquipment(*items, record.item_id_crc);
        if (base != nullptr && GetItemCategory(item_fields::SubKind(base->header)) == category) record.is_over = false;
    }
}

// First means the lowest place in the store, which need not be the piece gained first. An empty
// handle tells that the category has no marked piece.
ItemHandle CGDDInventoryStatus::FindFirstOverPiece(uint8_t category) const {
    const GDSItemConfig* items = item_fields::Items();
    if (items == nullptr || category == 0) return ItemHandle{};
    for (const VS_INVINFO_EQUIPMENT_P& record : invEquip) {
        if (!record.handle || !record.is_over) continue;
        const ItemEquipmentRecord* base = inventory_rules_detail::BaseEquipment(*items, record.item_id_crc);
        if (base != nullptr && GetItemCategory(item_fields::SubKind(base->header)) == category) return record.handle;
    }
    return ItemHandle{};
}

// ---- One piece of equipment ---------------------------------------------------------------------

VS_INVINFO_EQUIPMENT_P* CGDDInventoryStatus::GetEquipmentRecordOfHandle(ItemHandle handle) const {
    // The gate for the piece functions below: a handle of another kind, or one whose entry no
    // longer carries that same handle, gives null. The setters then do nothing and the getters
    // answer a neutral value.
    if (handle.Kind() != 1) return nullptr;
    const CIGDDInventory* entry = m_equipCollection.FindByHandle(handle);
    return entry != nullptr ? entry->GetEquipmentRecord() : nullptr;
}

// The counter works as a single claim, 0 or 1: a second hold fails until ReleaseEquipItem has
// lowered it. It is kept apart from IsEquipItemHeld, which looks at the characters' slots.
bool CGDDInventoryStatus::HoldEquipItem(ItemHandle handle) {
    VS_INVINFO_EQUIPMENT_P* record = GetEquipmentRecordOfHandle(handle);
    if (record == nullptr || record->equipment_num >= 1) return false;
    ++record->equipment_num;
    return true;
}

void CGDDInventoryStatus::ReleaseEquipItem(ItemHandle handle, bool restorePower) {
    VS_INVINFO_EQUIPMENT_P* record = GetEquipmentRecordOfHandle(handle);
    if (record == nullptr) return;
    if (restorePower) {
        // The gauge is set to the smaller of the two rates: with 80 in place 4 and 100 in place 0
        // it becomes 80.
        record->status.powerVal =
            static_cast<float>(std::min(record->status.powerRate[4], record->status.powerRate[0]));
    }
    // A release without a hold before it leaves the counter at 0 instead of going below.
    if (record->equipment_num > 0) --record->equipment_num;
}

// Searches the characters' worn slots and their three weapon sets, main and sub, instead of
// reading equipment_num, so it reflects what the characters refer to now.
bool CGDDInventoryStatus::IsEquipItemHeld(ItemHandle handle) const {
    // This also turns away an empty handle, which would otherwise compare equal to an empty slot
    // and count as held.
    if (GetEquipmentRecordOfHandle(handle) == nullptr) return false;
    const GameDataTableSet* container = GetGameDataContainer();
    if (container == nullptr) return false;
    for (const CharaList& list : container->charaStatus.m_lists) {
        for (uint32_t i = 0; i < list.entryCount; ++i) {
            const VS_CHARA_STATUS_P* chara = list.entries[i].status;
            if (chara == nullptr || !chara->handle) continue;
            for (const ItemHandle& worn : chara->equip_hadle) {
                if (worn == handle) return true;
            }
            for (uint32_t set = 0; set < 3; ++set) {
                if (chara->wepon_slotHdl_main[set] == handle || chara->wepon_slotHdl_sub[set] == handle) return true;
            }
        }
    }
    return false;
}

bool CGDDInventoryStatus::GetItemLock(ItemHandle handle) const {
    const VS_INVINFO_EQUIPMENT_P* record = GetEquipmentRecordOfHandle(handle);
    return record != nullptr && record->is_lock;
}

// The result tells whether the piece was found, not what its lock was before.
bool CGDDInventoryStatus::SetItemLock(ItemHandle handle, bool value) {
    VS_INVINFO_EQUIPMENT_P* record = GetEquipmentRecordOfHandle(handle);
    if (record == nullptr) return false;
    record->is_lock = value;
    return true;
}

// Clears bCurce alone; bDLCCurce is a separate flag that SetItemDlcCurse writes.
void CGDDInventoryStatus::ClearItemCurse(ItemHandle handle) {
    if (VS_INVINFO_EQUIPMENT_P* record = GetEquipmentRecordOfHandle(handle)) record->status.bCurce = false;
}
void CGDDInventoryStatus::SetItemDlcCurse(ItemHandle handle, bool value) {
    if (VS_INVINFO_EQUIPMENT_P* record = GetEquipmentRecordOfHandle(handle)) record->status.bDLCCurce = value;
}
void CGDDInventoryStatus::SetItemDlcFlag(ItemHandle handle, uint8_t value) {
    if (VS_INVINFO_EQUIPMENT_P* record = GetEquipmentRecordOfHandle(handle)) record->status.getDLCFlg = value;
}
void CGDDInventoryStatus::UnlockItemSkill(ItemHandle handle) {
    if (VS_INVINFO_EQUIPMENT_P* record = GetEquipmentRecordOfHandle(handle)) record->status.releaseSkill = true;
}

// The index picks one of two level counters, so it must be 0 or 1; anything larger is ignored.
void CGDDInventoryStatus::EnhanceItem(ItemHandle handle, uint32_t qualityIndex) {
    VS_INVINFO_EQUIPMENT_P* record = GetEquipmentRecordOfHandle(handle);
    if (record == nullptr || qualityIndex > 1) return;
    ITEM_STATUS& status = record->status;
    // Both counters draw on one level limit. With levels 3 and 2 and a limit of 5 the sum is 5,
    // and neither counter can rise further.
    const uint8_t levels = static_cast<uint8_t>(status.lv[0] + status.lv[1]);
    if (levels >= GetEquipLevelMax(record->item_id_crc)) return;
    EnhanceItemStatus(&status, qualityIndex);
}

void CGDDInventoryStatus::SetItemPower(ItemHandle handle, uint32_t value) {
    if (VS_INVINFO_EQUIPMENT_P* record = GetEquipmentRecordOfHandle(handle)) SetItemStatusPower(&record->status, value);
}
void CGDDInventoryStatus::AddItemPower(ItemHandle handle, float amount, float factor) {
    if (VS_INVINFO_EQUIPMENT_P* record = GetEquipmentRecordOfHandle(handle)) {
        AddItemStatusPower(&record->status, amount, factor);
    }
}
void CGDDInventoryStatus::ChargeItemPower(ItemHandle handle, float units) {
    if (VS_INVINFO_EQUIPMENT_P* record = GetEquipmentRecordOfHandle(handle)) ChargeItemStatusPower(&record->status, units);
}
void CGDDInventoryStatus::DrainItemPower(ItemHandle handle, float units) {
    if (VS_INVINFO_EQUIPMENT_P* record = GetEquipmentRecordOfHandle(handle)) DrainItemStatusPower(&record->status, units);
}
void CGDDInventoryStatus::SetItemPowerRatio(ItemHandle handle, float ratio) {
    if (VS_INVINFO_EQUIPMENT_P* record = GetEquipmentRecordOfHandle(handle)) {
        SetItemStatusPowerRatio(&record->status, ratio);
    }
}
// A missing piece answers false here and in IsItemPowerBelow100 as well, so one being false does
// not prove the other true.
bool CGDDInventoryStatus::IsItemPowerFull(ItemHandle handle) const {
    const VS_INVINFO_EQUIPMENT_P* record = GetEquipmentRecordOfHandle(handle);
    return record != nullptr && IsItemStatusPowerFull(record->status);
}
bool CGDDInventoryStatus::IsItemPowerBelow100(ItemHandle handle) const {
    const VS_INVINFO_EQUIPMENT_P* record = GetEquipmentRecordOfHandle(handle);
    return record != nullptr && IsItemStatusPowerBelow100(record->status);
}
float CGDDInventoryStatus::GetItemPowerPercent(ItemHandle handle) const {
    const VS_INVINFO_EQUIPMENT_P* record = GetEquipmentRecordOfHandle(handle);
    return record != nullptr ? GetItemStatusPowerPercent(record->status) : 1.0f;
}
// 1.0 for a missing piece is the same value InitItemStatus gives a fresh status, so a product with
// it is unchanged.
float CGDDInventoryStatus::GetItemDamagePower(ItemHandle handle) const {
    const VS_INVINFO_EQUIPMENT_P* record = GetEquipmentRecordOfHandle(handle);
    return record != nullptr ? record->status.damagePower : 1.0f;
}

// ---- Battle items -------------------------------------------------------------------------------

VS_INVINFO_BATTLE* CGDDInventoryStatus::GetBattleEntry(uint32_t itemId) {
    // Entries are made on first request, so even a query can add one; this is why the battle
    // queries that call it are not const. Before Init has created the list there are no entries
    // and the callers answer 0 or false.
    if (!m_battleList.IsCreated()) return nullptr;
    if (VS_INVINFO_BATTLE* entry = m_battleList.FindByKey(itemId)) return entry;
    const GDSItemConfig* items = item_fields::Items();
    const ItemConsumeRecord* item = items != nullptr ? items->FindConsumeItem(itemId) : nullptr;
    // An id that is no consumable gets sub-kind 0 and so fails the same range test as an
    // unsuitable consumable.
    const uint8_t subKind = item != nullptr ? item_fields::SubKind(item->header) : 0;
    if (subKind < 1 || subKind > 3) return nullptr;
    // The held count is copied from the inventory once. Later gains reach it through
    // OnBattleItemGained, and uses raise the used count instead of lowering held. The clamp keeps
    // a huge count from turning negative in the signed field.
    VS_INVINFO_BATTLE made{itemId, static_cast<int32_t>(std::min<uint32_t>(GetItemCount(itemId, true, false), INT32_MAX)), 0};
    varo::ListNode* node = m_battleList.CopyInsert(made);
    return node != nullptr ? m_battleList.GetElement(node) : nullptr;
}

void CGDDInventoryStatus::OnBattleItemGained(uint32_t itemId) {
    if (!m_battleList.IsCreated()) return;
    if (VS_INVINFO_BATTLE* entry = m_battleList.FindByKey(itemId)) {
        const GDSItemConfig* items = item_fields::Items();
        if (items != nullptr && items->FindConsumeItem(itemId) != nullptr && entry->held < INT32_MAX) ++entry->held;
        return;
    }
    // A new entry takes its count from the inventory as it stands, so no extra one is added. For
    // the gained item to be included it must be in the inventory before this call.
    GetBattleEntry(itemId);
}

// Drops the entries but keeps the list itself, so the next request makes an entry with a fresh
// held count and 0 used.
void CGDDInventoryStatus::ClearBattleItems() {
    if (m_battleList.IsCreated()) m_battleList.Clear();
}

// The smaller of the carry limit with its bonus and the number held. A limit of 3 with a bonus of
// 1 allows 4, but with 2 held the answer is 2. An item missing from the table allows 0, and a
// negative held count is read as 0.
uint32_t CGDDInventoryStatus::GetBattleCarryLimit(const VS_INVINFO_BATTLE& entry) const {
    const GDSItemConfig* items = item_fields::Items();
    const ItemConsumeRecord* item = items != nullptr ? items->FindConsumeItem(entry.itemId) : nullptr;
    const GameDataTableSet* container = GetGameDataContainer();
    const uint32_t difficulty = container != nullptr ? container->playData.m_Permanent.m_GameDifficulty : 0;
    const uint64_t limit = item != nullptr ? uint64_t{item_fields::CarryLimit(*item, difficulty)} + GetBattleItemBonus() : 0;
    const uint64_t held = entry.held > 0 ? static_cast<uint64_t>(entry.held) : 0;
    return static_cast<uint32_t>(std::min(limit, held));
}

uint32_t CGDDInventoryStatus::GetBattleItemLimit(uint32_t itemId) {
    const VS_INVINFO_BATTLE* entry = GetBattleEntry(itemId);
    return entry != nullptr ? GetBattleCarryLimit(*entry) : 0u;
}

uint32_t CGDDInventoryStatus::GetBattleItemRemaining(uint32_t itemId) {
    const VS_INVINFO_BATTLE* entry = GetBattleEntry(itemId);
    if (entry == nullptr) return 0;
    const uint32_t limit = GetBattleCarryLimit(*entry);
    // Held does not fall with use, so the used count is taken off once: a limit of 4 with 1 used
    // leaves 3. The comparison guards the unsigned subtraction when the limit has dropped below
    // what was already used.
    return limit > entry->used ? limit - entry->used : 0u;
}

bool CGDDInventoryStatus::CanUseBattleItem(uint32_t itemId) {
    const VS_INVINFO_BATTLE* entry = GetBattleEntry(itemId);
    return entry != nullptr && entry->used < GetBattleCarryLimit(*entry);
}

bool CGDDInventoryStatus::UseBattleItem(uint32_t itemId) {
    if (!CanUseBattleItem(itemId)) return false;
    // The entry cannot be null here, as CanUseBattleItem has just found or made it. This counts
    // the use only; the stock in the inventory is not lowered here.
    ++GetBattleEntry(itemId)->used;
    return true;
}

}  // namespace vesk
