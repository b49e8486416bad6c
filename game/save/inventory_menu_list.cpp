// Filling, sorting and ordering the menus' item list.
#include "game/save/inventory_menu_list.h"

#include <algorithm>
#include <utility>

#include "engine/file/res_text.h"
#include "game/data/event_condition.h"
#include "game/save/access/equipment_names.h"
#include "game/save/access/item_checks.h"
#include "game/save/inventory_status.h"
#include "game/save/item_fields_internal.h"
#include "game/save/item_status.h"

namespace vesk {
namespace inventory_menu_list_detail {

// Builds the menu's rows from the inventory and the important-item table, then puts them in order.
// Collect splits one flag word into passes over consumables, table items and equipment; each pass
// filters its source and appends rows until the list is full. Sort gives each row a 64-bit key and
// merges stably, while OrderByIds pulls chosen ids to the front. The equipment and consumable
// passes and Sort share a small item memo, which they empty before use. Inventory rows carry a
// handle and table rows an item id, and both ordering steps look the item up again from these.
bool InIdList(const INVENTORY_LIST_FILTER* filter, uint32_t id) {
    if (filter == nullptr || filter->idCount == 0) return true;
    if (filter->ids == nullptr) return false;
    return std::find(filter->ids, filter->ids + filter->idCount, id) != filter->ids + filter->idCount;
}

// The sub-kind selection of one weapon group: when some but not all of its three bits are set,
// the piece must be of a selected sub-kind.
bool WeaponGroupAllows(uint32_t flags, uint32_t firstBit, uint8_t firstSubKind, uint8_t subKind) {
    // Multiplying by 7 covers three adjacent bits: 0x10 gives 0x70 and 0x80 gives 0x380. With
    // flags 0x20, firstBit 0x10 and firstSubKind 60 only k = 1 matches, so sub-kind 61 passes. A
    // partly set group refuses every sub-kind outside its selection, pieces of other categories
    // included.
    const uint32_t group = flags & (firstBit * 7);
    if (group == 0 || group == firstBit * 7) return true;
    for (uint32_t k = 0; k < 3; ++k) {
        if ((group & (firstBit << k)) != 0 && subKind == firstSubKind + k) return true;
    }
    return false;
}

// An item without a condition counts as present.
bool ConditionHolds(const ItemImportantRecord& item) {
    return item.condition == nullptr || EvaluateCondition(item.condition);
}

// The inventory record a row's handle names, read straight from the store arrays the
// inventory's collections wrap (the same record their handle search finds, without its calls):
// a key reads it for every row.
const VS_INVINFO_BASE_P* RowRecordOfHandle(const CGDDInventoryStatus& inventory, ItemHandle handle,
                                           const VS_INVINFO_EQUIPMENT_P** piece) {
    *piece = nullptr;
    if (!handle) return nullptr;
    const uint32_t at = handle.Index();
    if (static_cast<int32_t>(handle.Kind()) == kInvCollectionEquipment) {
        // The index is checked before the array is read, and the whole stored handle must match,
        // so a handle whose place was emptied or given another handle finds nothing.
        if (at >= CGDDInventoryStatus::kEquipCapacity || inventory.invEquip[at].handle != handle) return nullptr;
        *piece = &inventory.invEquip[at];
        return *piece;
    }
    if (static_cast<int32_t>(handle.Kind()) == kInvCollectionConsume) {
        if (at >= CGDDInventoryStatus::kConsumeCapacity || inventory.invCosume[at].handle != handle) return nullptr;
        return &inventory.invCosume[at];
    }
    // Other kinds have no direct path here and go through the inventory's own search.
    return inventory.GetRecordOfHandle(handle);
}

// A missing name sorts as number 0.
uint32_t NameSortValue(const varo::NounInfoRecord* name) {
    return name != nullptr ? name->number : 0u;
}

}  // namespace inventory_menu_list_detail

bool InventoryAggregate::AddEquipment(uint32_t flags, const INVENTORY_LIST_FILTER* filter) {
    using namespace inventory_menu_list_detail;
    const GDSItemConfig* items = item_fields::Items();
    // 0x7BF0 is the union of the masks in kCategoryBits, so a call without an equipment bit ends
    // before the scan. A new category needs its bit in both places.
    if (IsFull() || items == nullptr || m_inventory == nullptr || (flags & 0x7BF0u) == 0) return false;
    bool added = false;
    ForgetItemMemos();
    for (const VS_INVINFO_EQUIPMENT_P& piece : m_inventory->invEquip) {
        if (!piece.handle) continue;
        const ItemEquipmentRecord* item = MemoEquipment(*items, MemoOfItem(*items, piece.item_id_crc));
        if (item == nullptr) continue;
        const ItemUniqueRecord* unique =
            piece.status.uniqItemId != 0 ? items->FindKind40Item(piece.status.uniqItemId) : nullptr;
        // A piece with a unique item follows that record's hidden flag instead of the base item's.
        const bool hidden = unique != nullptr ? item_fields::IsHidden(unique->header) : item_fields::IsHidden(item->header);
        if (filter != nullptr && filter->disposableOnly != 0) {
            // A disposable list leaves out pieces that are held, locked or keep-flagged through
            // their unique item.
            if (m_inventory->IsEquipItemHeld(piece.handle) || piece.is_lock) continue;
            if (unique != nullptr && item_fields::IsKeepFlagged(*unique)) continue;
        }
        if (!InIdList(filter, item->header.itemId)) continue;
        if (hidden && (flags & kInvListHidden) == 0) continue;
        if (filter != nullptr) {
            const int64_t total = GetItemQualityTotal(piece.status);
            // Both limits are inclusive, and -1 switches a limit off.
            if (filter->minQualityTotal != -1 && total < filter->minQualityTotal) continue;
            if (filter->maxQualityTotal != -1 && total > filter->maxQualityTotal) continue;
            const bool cursed = piece.status.bCurce || piece.status.bDLCCurce;
            // A cursed piece offers only its curse as a passive. Otherwise the first skill counts,
            // and the second one only once releaseSkill is set. Asking for passive-free pieces
            // refuses cursed ones even when the curse id is 0.
            const uint32_t slot0 = cursed ? GetItemPassiveCurse(piece.status) : piece.status.skillId[0];
            const uint32_t slot1 = !cursed && piece.status.releaseSkill ? piece.status.skillId[1] : 0u;
            if (filter->passiveFreeOnly != 0 && (cursed || slot0 != 0 || slot1 != 0)) continue;
            if (filter->passiveId != 0 && slot0 != filter->passiveId && slot1 != filter->passiveId) continue;
        }
        const uint8_t subKind = item_fields::SubKind(item->header);
        // Indexed by category, with 0 standing for no category, so the table needs an entry for
        // each value GetItemCategory can return.
        static constexpr uint32_t kCategoryBits[7] = {0, 0x70, 0x380, 0x800, 0x1000, 0x2000, 0x4000};
        const uint8_t category = GetItemCategory(subKind);
        if (category == 0 || (flags & kCategoryBits[category]) == 0) continue;
        if (!WeaponGroupAllows(flags, 0x10, 60, subKind) || !WeaponGroupAllows(flags, 0x80, 63, subKind)) continue;
        VS_INVINFO_MENU record{};
        record.handle = piece.handle;
        record.name = GDSItemConfig::GetItemName(item->header);
        record.description = GDSItemConfig::GetItemDescription(item->header);
        // The count is 1 only for a piece nobody holds; held carries the number in use.
        record.count = static_cast<uint16_t>(piece.equipment_num == 0 ? 1 : 0);
        record.held = piece.equipment_num;
        record.isNew = piece.is_new ? 1 : 0;
        Append(record);
        added = true;
        if (IsFull()) break;
    }
    return added;
}

bool InventoryAggregate::AddConsumables(uint32_t flags, const INVENTORY_LIST_FILTER* filter) {
    using namespace inventory_menu_list_detail;
    const GDSItemConfig* items = item_fields::Items();
    if (IsFull() || items == nullptr || m_inventory == nullptr || (flags & 0x6000Cu) == 0) return false;
    bool added = false;
    ForgetItemMemos();
    for (const VS_INVINFO_CONSUME_P& stack : m_inventory->invCosume) {
        if (!stack.handle) continue;
        const ITEM_MEMO* memo = MemoOfItem(*items, stack.item_id_crc);
        const ItemHeader* item = memo != nullptr ? memo->item : nullptr;
        if (item == nullptr || !InIdList(filter, item->itemId)) continue;
        if (item_fields::IsHidden(*item) && (flags & kInvListHidden) == 0) continue;
        const uint8_t subKind = item_fields::SubKind(*item);
        // Each stack needs exactly one selection bit: sub-kinds 1 and 2 share one, 3 and 5 have
        // their own, and the rest fall to the "other" bit.
        uint32_t needed = kInvListConsumeOther;
        if (subKind == 1 || subKind == 2) needed = kInvListConsume12;
        if (subKind == 3) needed = kInvListConsume3;
        if (subKind == 5) needed = kInvListConsume5;
        if ((flags & needed) == 0) continue;
        uint32_t remaining = 0;
        // In a battle list a stack with no uses remaining is dropped; outside battle the row's
        // battleRemaining stays 0.
        if ((flags & kInvListBattle) != 0) {
            remaining = m_inventory->GetBattleItemRemaining(stack.item_id_crc);
            if (remaining == 0) continue;
        }
        if (filter != nullptr && filter->consumeClass != 0 && item_fields::ConsumeClass(*item) != filter->consumeClass) {
            continue;
        }
        VS_INVINFO_MENU record{};
        record.handle = stack.handle;
        record.battleRemaining = remaining;
        record.name = GDSItemConfig::GetItemName(*item);
        record.description = GDSItemConfig::GetItemDescription(*item);
        record.count = stack.stock_num;
        record.isNew = stack.is_new ? 1 : 0;
        Append(record);
        added = true;
        if (IsFull()) break;
    }
    return added;
}

// These rows come from the item table, not from inventory records, so they have no handle and
// itemId is what identifies them later.
bool InventoryAggregate::AddTableItems(uint32_t flags, const INVENTORY_LIST_FILTER* filter) {
    using namespace inventory_menu_list_detail;
    const GDSItemConfig* items = item_fields::Items();
    if (IsFull() || items == nullptr || (flags & kInvListKeyItems) == 0) return false;
    const ItemImportantRecord* keys = items->m_lists.important.Data();
    const uint32_t n = keys != nullptr ? items->m_lists.important.GetCount() : 0;
    bool added = false;
    for (uint32_t i = 0; i < n && !IsFull(); ++i) {
        const ItemImportantRecord& key = keys[i];
        if (!InIdList(filter, key.header.itemId)) continue;
        if (item_fields::IsHidden(key.header) && (flags & kInvListHidden) == 0) continue;
        if (!ConditionHolds(key)) continue;
        if ((flags & kInvListKeySubKind42) != 0 && item_fields::SubKind(key.header) != 42) continue;
        uint16_t count = 1;
        const uint16_t sort = item_fields::SortNumber(key.header);
        // Three ranges of sort numbers, 16 wide, each collapse into one row. Sort number 2242, for
        // example, gives groupEnd 2255. Members whose condition fails are skipped above, so the
        // first one that passes supplies the row's name and id.
        uint32_t groupEnd = 0;
        if (sort >= 2220 && sort <= 2235) groupEnd = 2235;
        if (sort >= 2240 && sort <= 2255) groupEnd = 2255;
        if (sort >= 2260 && sort <= 2275) groupEnd = 2275;
        if (groupEnd != 0) {
            // The group's members follow it (at most 15); each one present and held adds one.
            uint32_t k = i + 1;
            // Counting relies on group members standing next to each other in the table. If entry
            // 40 has sort number 2220, entries 41 and 42 hold, 43 does not and 44 has 2240, the
            // scan stops at k = 44 with a count of 3. Unlike the leading entry, a follower without
            // a condition is not counted.
            for (; k < n && k <= i + 15 && item_fields::SortNumber(keys[k].header) <= groupEnd; ++k) {
                if (keys[k].condition != nullptr && EvaluateCondition(keys[k].condition)) ++count;
            }
            // The loop's own increment then moves on to k, the first entry after the group.
            i = k - 1;
        }
        VS_INVINFO_MENU record{};
        record.itemId = key.header.itemId;
        record.name = GDSItemConfig::GetItemName(key.header);
        record.description = GDSItemConfig::GetItemDescription(key.header);
        record.count = count;
        Append(record);
        added = true;
    }
    return added;
}

// Id 0 marks an entry as empty. Resetting the id is enough, since MemoOfItem rebuilds the whole
// entry when the id differs.
void InventoryAggregate::ForgetItemMemos() {
    for (ITEM_MEMO& memo : m_itemMemo) memo.id = 0;
}

// Each id maps to one entry, and a colliding id overwrites it, so the returned pointer is good
// only until the next call with another id. A failed search is remembered too, as a null item
// under its id. Id 0 gives null because it means an empty entry.
InventoryAggregate::ITEM_MEMO* InventoryAggregate::MemoOfItem(const GDSItemConfig& items, uint32_t id) {
    if (id == 0) return nullptr;
    ITEM_MEMO& memo = m_itemMemo[(id ^ id >> 8 ^ id >> 16) % kItemMemoSize];
    if (memo.id == id) return &memo;
    memo = ITEM_MEMO{};
    memo.id = id;
    memo.item = items.FindItem(id);
    memo.index = memo.item != nullptr && memo.item->itemId != 0 ? items.FindItemIndex(memo.item->itemId) : nullptr;
    memo.important = items.FindImportantItem(id) != nullptr;
    return &memo;
}

// The equipment search runs on first demand. The separate flag lets a null result be remembered as
// well, so a miss is not searched again.
const ItemEquipmentRecord* InventoryAggregate::MemoEquipment(const GDSItemConfig& items, ITEM_MEMO* memo) {
    if (memo == nullptr) return nullptr;
    if (!memo->equipmentKnown) {
        memo->equipment = items.FindEquipmentItem(memo->id, true);
        memo->equipmentKnown = true;
    }
    return memo->equipment;
}

// Each key holds the primary value in its high 32 bits and the tie-breaker in the low 32, so one
// integer comparison settles both. Rows are then sorted by ascending key in either direction.
void InventoryAggregate::Sort(uint32_t key, bool descending) {
    using namespace inventory_menu_list_detail;
    const GDSItemConfig* items = item_fields::Items();
    const bool ascending = !descending;
    ForgetItemMemos();
    for (uint32_t i = 0; i < m_count; ++i) {
        const VS_INVINFO_MENU& record = *m_order[i];
        // A row whose item is not found keeps the key 0 of both values.
        m_sortRows[i] = {ascending ? 0u : ~uint64_t{0} << 32, m_order[i]};
        const VS_INVINFO_EQUIPMENT_P* piece = nullptr;
        const VS_INVINFO_BASE_P* base = nullptr;
        if (m_inventory != nullptr) base = RowRecordOfHandle(*m_inventory, record.handle, &piece);
        if (items == nullptr) continue;
        const ItemHeader* item = nullptr;
        const ItemIndexRecord* index = nullptr;
        ITEM_MEMO* memo = MemoOfItem(*items, base != nullptr ? base->item_id_crc : record.itemId);
        // A row without an inventory record is accepted only if its id names an important item.
        if (memo != nullptr && (base != nullptr || memo->important)) {
            // Item and index are copied out because the later MemoOfItem call for the piece's own
            // item may overwrite this entry.
            item = memo->item;
            index = memo->index;
        }
        if (index == nullptr || GDSItemConfig::GetItemName(*item) == nullptr) continue;
        int32_t stats[25] = {};
        uint32_t quality = 0;
        bool over = false;
        if (piece != nullptr) {
            // The stat block is the costly part of a key: only the stat keys compute it.
            if (key >= 8 && key <= 14) {
                ITEM_MEMO* own = piece->status.itemId == memo->id ? memo : MemoOfItem(*items, piece->status.itemId);
                if (const ItemEquipmentRecord* equipment = MemoEquipment(*items, own)) {
                    CalcItemStatBlock(*equipment, piece->status, stats, nullptr);
                }
            }
            if (key == 21) quality = GetItemQualityTotal(piece->status);
            over = piece->is_over;
        }
        // Puts pieces with is_over first in both directions, for the keys that use it. Ascending
        // they get 0 against 1; descending they get 1 against 0, which the inversion below turns
        // into the smaller value.
        const uint32_t top = over ? (ascending ? 0u : 1u) : (ascending ? 1u : 0u);
        const uint32_t order = static_cast<uint32_t>(static_cast<uint16_t>(index->position));
        const uint32_t at = record.handle.Index();
        // The default tie-breaker is table position, then handle index. Position 3 and index 5
        // give 3 * 4096 + 5 = 12293. The index has 12 bits, so it must stay below 4096 to leave
        // the position intact.
        const uint32_t orderIndex = order << 12 | at;
        auto s = [&](uint32_t k) { return static_cast<uint32_t>(stats[k]); };
        uint32_t primary = 0;
        uint32_t secondary = orderIndex;
        // Where top is used it sits just above the value's bits, so the value must fit below it.
        // Key 9 gives each stat ten bits: top 1, s(2) = 120 and s(4) = 35 make 1048576 + 122880 +
        // 35 = 1171491. Widening a stat means moving the shifts with it.
        switch (key) {
            case 1: primary = item_fields::SortNumber(*item); break;
            case 2: primary = item_fields::SubKind(*item); break;
            case 3: primary = item->kind; break;
            case 5: primary = top << 16 | NameSortValue(GDSItemConfig::GetItemName(*item)); break;
            case 8: primary = top << 12 | (s(2) + s(3) + s(4)); break;
            case 9: primary = top << 20 | s(2) << 10 | s(4); break;
            case 10: primary = top << 20 | s(3) << 10 | s(4); break;
            case 11: primary = top << 10 | s(4); break;
            case 12: primary = top << 12 | (s(5) + s(6)); break;
            case 13: primary = top << 10 | s(5); break;
            case 14: primary = top << 10 | s(6); break;
            case 19:
                primary = top << 12 | order;
                secondary = at;
                break;
            case 20: primary = top << 5 | item_fields::Rank(*item); break;
            case 21: primary = top << 8 | quality; break;
            case 22: {
                // The piece's epithet (its quality rank, passive or level name) names it; a piece
                // without one goes by its item's name.
                const uint8_t category = GetItemCategory(item_fields::SubKind(*item));
                const bool accessoryDlc = (category == 5 || category == 6) && piece != nullptr && piece->status.bDLCCurce;
                const varo::NounInfoRecord* epithet = piece != nullptr ? GetEquipmentEpithet(&piece->status) : nullptr;
                const varo::NounInfoRecord* name = epithet != nullptr ? epithet : GDSItemConfig::GetItemName(*item);
                // Rows without a piece, and pieces of category 5 or 6 with bDLCCurce, take 0. With
                // no tie-breaker either, equal names keep their earlier order.
                primary = piece != nullptr && !accessoryDlc ? NameSortValue(name) : 0u;
                secondary = 0;
                break;
            }
            default:
                // An unknown key gives all rows the same key, so the stable sort leaves the list
                // as it was.
                primary = 0;
                secondary = 0;
                break;
        }
        // Only the primary value is inverted for a descending sort: 9 becomes 4294967286 and 5
        // becomes 4294967290, so 9 comes first. Ties still run in ascending order of the secondary
        // value.
        const uint32_t directed = ascending ? primary : ~primary;
        m_sortRows[i].key = uint64_t{directed} << 32 | secondary;
    }
    // Runs of 16 by insertion, then bottom-up merges through the scratch rows: a row moves ahead
    // of an earlier one only when its key is strictly smaller, so equal rows keep their order.
    constexpr uint32_t kRun = 16;
    for (uint32_t lo = 0; lo < m_count; lo += kRun) {
        const uint32_t hi = std::min(lo + kRun, m_count);
        for (uint32_t k = lo + 1; k < hi; ++k) {
            const SORT_ROW row = m_sortRows[k];
            uint32_t at = k;
            for (; at > lo && row.key < m_sortRows[at - 1].key; --at) m_sortRows[at] = m_sortRows[at - 1];
            m_sortRows[at] = row;
        }
    }
    SORT_ROW* from = m_sortRows;
    SORT_ROW* to = m_sortScratch;
    // Run length doubles with each pass. Forty rows start as runs of 16, 16 and 8; the first pass
    // gives 32 and 8, the second gives 40, and width 64 ends the loop.
    for (uint32_t width = kRun; width < m_count; width *= 2) {
        for (uint32_t lo = 0; lo < m_count; lo += 2 * width) {
            // Clamping to m_count handles a short last pair; when no right half exists, mid equals
            // hi and the left half is simply copied across.
            const uint32_t mid = std::min(lo + width, m_count);
            const uint32_t hi = std::min(lo + 2 * width, m_count);
            uint32_t a = lo, b = mid, out = lo;
            // If the right half does not start below the left half's last key, the left is copied
            // whole and the tail loop below appends the right.
            if (mid < hi && !(from[mid].key < from[mid - 1].key)) a = mid;  // already in order
            if (a == mid) {
                std::copy(from + lo, from + mid, to + lo);
                out = mid;
            }
            // Branch-free: which side gives the next row is data, not a guess to mispredict.
            while (a < mid && b < hi) {
                // On equal keys the left row is taken, which keeps the merge stable.
                const bool takeLater = from[b].key < from[a].key;
                to[out++] = takeLater ? from[b] : from[a];
                b += takeLater ? 1u : 0u;
                a += takeLater ? 0u : 1u;
            }
            while (a < mid) to[out++] = from[a++];
            while (b < hi) to[out++] = from[b++];
        }
        // The buffers change roles after each pass, so from holds the newest result whether the
        // number of passes was odd or even.
        std::swap(from, to);
    }
    for (uint32_t i = 0; i < m_count; ++i) m_order[i] = from[i].row;
}

// Returns the flag bits of the groups that added at least one row. Rows go in as consumables,
// table items, then equipment, so when the list fills up the later groups are cut and their bits
// stay clear.
uint32_t InventoryAggregate::Collect(uint32_t flags, const INVENTORY_LIST_FILTER* filter) {
    const bool a = AddConsumables(flags & kInvCollectConsumeFirst, filter);
    const bool b = AddConsumables(flags & kInvCollectConsumeSecond, filter);
    uint32_t result = 0;
    if (a && b) {
        // This is the union of the two single results below, 0x60004 and 0x8.
        result = 0x6000C;
    } else if (b) {
        result = 0x8;
    } else if (a) {
        result = 0x60004;
    }
    if (AddTableItems(flags, filter)) result |= kInvListKeyItems;
    if ((flags & kInvCollectEquip1) != 0 && AddEquipment(flags & kInvCollectEquip1, filter)) result |= kInvCollectEquip1;
    if ((flags & kInvCollectEquip2) != 0 && AddEquipment(flags & kInvCollectEquip2, filter)) result |= kInvCollectEquip2;
    // One pass per bit lets the result tell which of these categories really added rows.
    for (uint32_t bit : kInvCollectEquipSingles) {
        if ((flags & bit) != 0 && AddEquipment(bit, filter)) result |= bit;
    }
    return result;
}

// Moves rows whose item id is in ids to the front, in the order of ids; an id that matches no row
// is passed over. The ids must be distinct, because each scan also covers rows already placed.
void InventoryAggregate::OrderByIds(const uint32_t* ids, uint32_t count) {
    const GDSItemConfig* items = item_fields::Items();
    if (items == nullptr || ids == nullptr) return;
    uint32_t front = 0;
    for (uint32_t k = 0; k < count; ++k) {
        for (uint32_t i = 0; i < m_count; ++i) {
            const VS_INVINFO_MENU& record = *m_order[i];
            const VS_INVINFO_BASE_P* base = m_inventory != nullptr ? m_inventory->GetRecordOfHandle(record.handle) : nullptr;
            uint32_t id = 0;
            if (base != nullptr) {
                const ItemHeader* item = items->FindItem(base->item_id_crc);
                // The comparison uses the itemId of the item found, not the id stored in the
                // inventory record.
                id = item != nullptr ? item->itemId : 0u;
            } else if (items->FindImportantItem(record.itemId) != nullptr) {
                id = record.itemId;
            }
            if (id == 0 || id != ids[k]) continue;
            // Swapping does not keep the order of the displaced rows. With rows A, B, C, B and the
            // id of B, the list becomes B, A, C, B and then B, B, C, A.
            std::swap(m_order[i], m_order[front]);
            // Stopping once all rows are placed also keeps front within the list for the next
            // swap.
            if (++front >= m_count) return;
        }
    }
}

}  // namespace vesk
