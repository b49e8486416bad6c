// Filling, sorting and ordering the menus' item list.
#include "game/save/items/inventory_menu_list.h"

#include <algorithm>
#include <utility>

#include "engine/file/res_text.h"
#include "game/data/events/event_condition.h"
#include "game/save/access/equipment_names.h"
#include "game/save/access/item_checks.h"
#include "game/save/items/inventory_status.h"
#include "game/save/items/item_fields_internal.h"
#include "game/save/items/item_status.h"

namespace vesk {
namespace inventory_menu_list_detail {

// An absent filter or an idCount of 0 lets every id through, but a nonzero idCount with a null ids
// lets none through.
bool InIdList(const INVENTORY_LIST_FILTER* filter, uint32_t id) {
    if (filter == nullptr || filter->idCount == 0) return true;
    if (filter->ids == nullptr) return false;
    return std::find(filter->ids, filter->ids + filter->idCount, id) != filter->ids + filter->idCount;
}

// The sub-kind selection of one weapon group: when some but not all of its three bits are set,
// the piece must be of a selected sub-kind.
bool WeaponGroupAllows(uint32_t flags, uint32_t firstBit, uint8_t firstSubKind, uint8_t subKind) {
    // The mask takes three adjacent bits, so firstBit 0x10 covers 0x70 and firstBit 0x80 covers
    // 0x380. With flags 0x20 the group is 0x20, only k = 1 matches, and for a firstSubKind of 60
    // only sub-kind 61 passes.
    const uint32_t group = flags & (firstBit * 7);
    if (group == 0 || group == firstBit * 7) return true;
    for (uint32_t k = 0; k < 3; ++k) {
        if ((group & (firstBit << k)) != 0 && subKind == firstSubKind + k) return true;
    }
    return false;
}

// A record without a condition counts as present.
bool ConditionHolds(const ItemImportantRecord& item) {
    return item.condition == nullptr || EvaluateCondition(item.condition);
}

// The inventory record a row's handle names, read straight from the store arrays the
// inventory's collections wrap (the same record their handle search finds, without its calls):
// a key reads it for every row.
const VS_INVINFO_BASE_P* RowRecordOfHandle(const CGDDInventoryStatus& inventory, ItemHandle handle,
                                           const VS_INVINFO_EQUIPMENT_P** piece) {
    *piece = nullptr;
    // Rows of key items carry handle 0 and leave here with both results null, so the caller goes
    // by the row's itemId instead.
    if (!handle) return nullptr;
    const uint32_t at = handle.Index();
    if (static_cast<int32_t>(handle.Kind()) == kInvCollectionEquipment) {
        // The index alone would also accept a handle whose place has since been emptied or given
        // to another piece, so the whole handle must match.
        if (at >= CGDDInventoryStatus::kEquipCapacity || inventory.invEquip[at].handle != handle) return nullptr;
        *piece = &inventory.invEquip[at];
        return *piece;
    }
    if (static_cast<int32_t>(handle.Kind()) == kInvCollectionConsume) {
        if (at >= CGDDInventoryStatus::kConsumeCapacity || inventory.invCosume[at].handle != handle) return nullptr;
        return &inventory.invCosume[at];
    }
    // Handles of other kinds take the inventory's own search, and *piece stays null for them.
    return inventory.GetRecordOfHandle(handle);
}

uint32_t NameSortValue(const varo::NounInfoRecord* name) {
    return name != nullptr ? name->number : 0u;
}

}  // namespace inventory_menu_list_detail

// Runs one piece through each test of the flags and the filter and returns its item record, or
// null at the first test it fails. Callers must have checked m_inventory and called
// ForgetItemMemos before their walk, because the lookups go through the memo.
const ItemEquipmentRecord* InventoryAggregate::AcceptPiece(const GDSItemConfig& items, const VS_INVINFO_EQUIPMENT_P& piece,
                                                            uint32_t flags, const INVENTORY_LIST_FILTER* filter,
                                                            bool ownWeaponGroupOnly, uint8_t* categoryOut) {
    using namespace inventory_menu_list_detail;
    const ItemEquipmentRecord* item = MemoEquipment(items, MemoOfItem(items, piece.item_id_crc));
    if (item == nullptr) return nullptr;
    // A piece with a unique record is hidden or shown by that record's header; without one, or
    // when the id is not found, the base item's header decides.
    const ItemUniqueRecord* unique = piece.status.uniqItemId != 0 ? items.FindKind40Item(piece.status.uniqItemId) : nullptr;
    const bool hidden = unique != nullptr ? item_fields::IsHidden(unique->header) : item_fields::IsHidden(item->header);
    if (filter != nullptr && filter->disposableOnly != 0) {
        if (m_inventory->IsEquipItemHeld(piece.handle) || piece.is_lock) return nullptr;
        if (unique != nullptr && item_fields::IsKeepFlagged(*unique)) return nullptr;
    }
    // The id list is compared with the base item's id, so a unique id in the list does not select
    // a piece.
    if (!InIdList(filter, item->header.itemId)) return nullptr;
    if (hidden && (flags & kInvListHidden) == 0) return nullptr;
    if (filter != nullptr) {
        // A signed 64-bit total keeps both comparisons with the signed limits signed.
        const int64_t total = GetItemQualityTotal(piece.status);
        if (filter->minQualityTotal != -1 && total < filter->minQualityTotal) return nullptr;
        if (filter->maxQualityTotal != -1 && total > filter->maxQualityTotal) return nullptr;
        // A cursed piece offers its curse passive as slot 0 and nothing as slot 1. An uncursed one
        // offers skillId[0], and skillId[1] only once releaseSkill is set, so a passive still
        // waiting there neither matches passiveId nor spoils passiveFreeOnly.
        const bool cursed = piece.status.bCurce || piece.status.bDLCCurce;
        const uint32_t slot0 = cursed ? GetItemPassiveCurse(piece.status) : piece.status.skillId[0];
        const uint32_t slot1 = !cursed && piece.status.releaseSkill ? piece.status.skillId[1] : 0u;
        if (filter->passiveFreeOnly != 0 && (cursed || slot0 != 0 || slot1 != 0)) return nullptr;
        if (filter->passiveId != 0 && slot0 != filter->passiveId && slot1 != filter->passiveId) return nullptr;
    }
    const uint8_t subKind = item_fields::SubKind(item->header);
    // Indexed by category, so GetItemCategory must stay within 0 to 6. Categories 1 and 2 have
    // three bits each, one per sub-kind, and any of them admits the category here; the group test
    // below then narrows it.
    static constexpr uint32_t kCategoryBits[7] = {0, 0x70, 0x380, 0x800, 0x1000, 0x2000, 0x4000};
    const uint8_t category = GetItemCategory(subKind);
    if (category == 0 || (flags & kCategoryBits[category]) == 0) return nullptr;
    const bool firstGroup = WeaponGroupAllows(flags, 0x10, 60, subKind);
    const bool secondGroup = WeaponGroupAllows(flags, 0x80, 63, subKind);
    // Without ownWeaponGroupOnly a piece must satisfy both groups, so a partial choice in one
    // group shuts out the pieces of all other categories: flags 0x820 admit sub-kind 61 but no
    // category 3 piece. With it, a partial choice limits only the pieces of its own group, and the
    // same flags admit both.
    const bool allowed = !ownWeaponGroupOnly ? firstGroup && secondGroup
                         : category == 1     ? firstGroup
                         : category == 2     ? secondGroup
                                             : true;
    if (!allowed) return nullptr;
    // Written only for an accepted piece; after a null return the caller's value is unchanged.
    if (categoryOut != nullptr) *categoryOut = category;
    return item;
}

void InventoryAggregate::AppendPiece(const VS_INVINFO_EQUIPMENT_P& piece, const ItemEquipmentRecord& item) {
    VS_INVINFO_MENU record{};
    record.handle = piece.handle;
    record.name = GDSItemConfig::GetItemName(item.header);
    record.description = GDSItemConfig::GetItemDescription(item.header);
    // A piece is one object, so count is 1 while equipment_num is 0 and drops to 0 once it is in
    // use, when held carries the number.
    record.count = static_cast<uint16_t>(piece.equipment_num == 0 ? 1 : 0);
    record.held = piece.equipment_num;
    record.isNew = piece.is_new ? 1 : 0;
    Append(record);
}

// Appends in the order of the inventory's places, all categories mixed, whereas CollectEquipment
// groups them. The mask 0x7BF0 is the union of the category bits that AcceptPiece tests, so flags
// without any of them skip the walk.
bool InventoryAggregate::AddEquipment(uint32_t flags, const INVENTORY_LIST_FILTER* filter) {
    const GDSItemConfig* items = item_fields::Items();
    if (IsFull() || items == nullptr || m_inventory == nullptr || (flags & 0x7BF0u) == 0) return false;
    bool added = false;
    ForgetItemMemos();
    for (const VS_INVINFO_EQUIPMENT_P& piece : m_inventory->invEquip) {
        if (!piece.handle) continue;
        const ItemEquipmentRecord* item = AcceptPiece(*items, piece, flags, filter, false, nullptr);
        if (item == nullptr) continue;
        AppendPiece(piece, *item);
        added = true;
        // Rows appended before the list filled up stay, and the result is still true.
        if (IsFull()) break;
    }
    return added;
}

// Returns the bits of the groups that got at least one row. A group that found no match, or no
// room left in the list, is missing from the result.
uint32_t InventoryAggregate::CollectEquipment(uint32_t flags, const INVENTORY_LIST_FILTER* filter) {
    const GDSItemConfig* items = item_fields::Items();
    static_assert(CGDDInventoryStatus::kEquipCapacity <= kPieceCapacity, "a taken-piece place for each equipment place");
    // AcceptPiece sees only the bits kept here, so any other flag the caller passes has no effect
    // on this walk.
    flags &= kInvCollectEquip1 | kInvCollectEquip2 | 0x7800u;
    if (items == nullptr || m_inventory == nullptr || flags == 0) return 0;
    // One walk over the pieces finds every piece a category asks for (a piece has one category,
    // so it belongs to one group); the groups are then appended in their order, as one walk per
    // group would append them.
    ForgetItemMemos();
    uint32_t taken = 0;
    for (uint32_t i = 0; i < CGDDInventoryStatus::kEquipCapacity; ++i) {
        const VS_INVINFO_EQUIPMENT_P& piece = m_inventory->invEquip[i];
        if (!piece.handle) continue;
        uint8_t category = 0;
        const ItemEquipmentRecord* item = AcceptPiece(*items, piece, flags, filter, true, &category);
        // The taken list cannot overflow: each place adds at most one entry, and the static_assert
        // above gives every place its own.
        if (item != nullptr) m_takenPieces[taken++] = {item, static_cast<uint16_t>(i), category};
    }
    static constexpr uint32_t kGroupBits[7] = {0, kInvCollectEquip1, kInvCollectEquip2, 0x800, 0x1000, 0x2000, 0x4000};
    uint32_t result = 0;
    for (uint8_t category = 1; category <= 6; ++category) {
        if ((flags & kGroupBits[category]) == 0) continue;
        // Scanning the taken pieces from the start for each category keeps the order of the places
        // within a group.
        for (uint32_t t = 0; t < taken && !IsFull(); ++t) {
            if (m_takenPieces[t].category != category) continue;
            AppendPiece(m_inventory->invEquip[m_takenPieces[t].index], *m_takenPieces[t].item);
            result |= kGroupBits[category];
        }
    }
    return result;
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
        // Each sub-kind asks for exactly one bit: 1 and 2 for 0x4, 3 for 0x20000, 5 for 0x40000,
        // and any other, such as 4, for 0x8.
        uint32_t needed = kInvListConsumeOther;
        if (subKind == 1 || subKind == 2) needed = kInvListConsume12;
        if (subKind == 3) needed = kInvListConsume3;
        if (subKind == 5) needed = kInvListConsume5;
        if ((flags & needed) == 0) continue;
        // Stays 0 when kInvListBattle is not set, so a battleRemaining of 0 in a row means not
        // asked, not used up; with the flag, stacks at 0 get no row.
        uint32_t remaining = 0;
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

// Walks the item table, not the inventory: a key item counts as owned when its condition holds.
// That is why its rows have an itemId and no handle, and why m_inventory is not needed.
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
        // Sort numbers in these three ranges share one row. The first member that passes the tests
        // above leads it and gives the name; a member that fails them is skipped, and the next one
        // may lead.
        uint32_t groupEnd = 0;
        if (sort >= 2220 && sort <= 2235) groupEnd = 2235;
        if (sort >= 2240 && sort <= 2255) groupEnd = 2255;
        if (sort >= 2260 && sort <= 2275) groupEnd = 2275;
        if (groupEnd != 0) {
            // The group's members follow it (at most 15); each one present and held adds one.
            uint32_t k = i + 1;
            // Only the upper bound is tested, so this relies on the table listing a group together
            // in ascending sort number.
            for (; k < n && k <= i + 15 && item_fields::SortNumber(keys[k].header) <= groupEnd; ++k) {
                // Unlike the leader, a member without a condition adds nothing. With sort numbers
                // 2220, 2221 and 2222, where 2221's condition holds and 2222 has none, the count
                // is 2. The filter and the hidden flag are not applied to members.
                if (keys[k].condition != nullptr && EvaluateCondition(keys[k].condition)) ++count;
            }
            // The loop's own increment then lands on k, the first key after the group, so no
            // counted member gets a row of its own.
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

void InventoryAggregate::ForgetItemMemos() {
    // Id 0 marks an entry as empty. The other fields may stay stale, because MemoOfItem resets the
    // whole entry before it fills it and never looks up id 0.
    for (ITEM_MEMO& memo : m_itemMemo) memo.id = 0;
}

// A one-entry-per-slot cache of table lookups, so that many rows of the same item search the table
// once. Two ids may share a slot, and the later one overwrites the earlier, so a returned pointer
// describes its id only until the next call with another id.
InventoryAggregate::ITEM_MEMO* InventoryAggregate::MemoOfItem(const GDSItemConfig& items, uint32_t id) {
    if (id == 0) return nullptr;
    ITEM_MEMO& memo = m_itemMemo[(id ^ id >> 8 ^ id >> 16) % kItemMemoSize];
    if (memo.id == id) return &memo;
    memo = ITEM_MEMO{};
    memo.id = id;
    memo.item = items.FindItem(id);
    // Looked up only for an item that was found, so a non-null index implies a non-null item;
    // BuildSortKeys relies on this.
    memo.index = memo.item != nullptr && memo.item->itemId != 0 ? items.FindItemIndex(memo.item->itemId) : nullptr;
    memo.important = items.FindImportantItem(id) != nullptr;
    return &memo;
}

const ItemEquipmentRecord* InventoryAggregate::MemoEquipment(const GDSItemConfig& items, ITEM_MEMO* memo) {
    if (memo == nullptr) return nullptr;
    // The equipment lookup waits until a caller needs it. The separate flag lets a failed lookup
    // be remembered too, since null is a valid answer.
    if (!memo->equipmentKnown) {
        memo->equipment = items.FindEquipmentItem(memo->id, true);
        memo->equipmentKnown = true;
    }
    return memo->equipment;
}

// Gives each row one 64-bit key, primary value in the high half and tie-break in the low half, so
// that Sort only has to order plain integers upwards.
void InventoryAggregate::BuildSortKeys(uint32_t key, bool descending) {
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
        // A row whose handle no longer resolves has itemId 0 and gets no memo. A row without an
        // inventory record is accepted only if its id is a key item's.
        if (memo != nullptr && (base != nullptr || memo->important)) {
            // Copied out of the memo because the MemoOfItem call for the stats below may reuse
            // this very slot.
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
        // Puts pieces with is_over first in both directions: ascending they get 0 against 1, and
        // descending they get 1 against 0 before the primary is inverted. Each key that uses top
        // shifts it above its value, which must fit in the bits below.
        const uint32_t top = over ? (ascending ? 0u : 1u) : (ascending ? 1u : 0u);
        const uint32_t order = static_cast<uint32_t>(static_cast<uint16_t>(index->position));
        const uint32_t at = record.handle.Index();
        // Ties follow the item table position, then the place index, which must stay below 4096 to
        // fit its 12 bits. Position 3 and index 5 give 3 << 12 | 5 = 12293.
        const uint32_t orderIndex = order << 12 | at;
        auto s = [&](uint32_t k) { return static_cast<uint32_t>(stats[k]); };
        uint32_t primary = 0;
        uint32_t secondary = orderIndex;
        switch (key) {
            case 1: primary = item_fields::SortNumber(*item); break;
            case 2: primary = item_fields::SubKind(*item); break;
            case 3: primary = item->kind; break;
            case 5: primary = top << 16 | NameSortValue(GDSItemConfig::GetItemName(*item)); break;
            case 8: primary = top << 12 | (s(2) + s(3) + s(4)); break;
            // Both stats need to stay below 1024 to keep to their 10 bits. With top 1, s(2) = 3
            // and s(4) = 7 the value is 1048576 + 3072 + 7 = 1051655.
            case 9: primary = top << 20 | s(2) << 10 | s(4); break;
            case 10: primary = top << 20 | s(3) << 10 | s(4); break;
            case 11: primary = top << 10 | s(4); break;
            case 12: primary = top << 12 | (s(5) + s(6)); break;
            case 13: primary = top << 10 | s(5); break;
            case 14: primary = top << 10 | s(6); break;
            case 19:
                // The table position is the primary value here, so it turns with the direction;
                // for the other keys it only breaks ties and always runs upwards.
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
                primary = piece != nullptr && !accessoryDlc ? NameSortValue(name) : 0u;
                // No tie-break: rows of the same name keep the order they had in the list, because
                // Sort is stable.
                secondary = 0;
                break;
            }
            default:
                // An unknown key gives all rows the same value, so Sort finds the list in order
                // and leaves it alone.
                primary = 0;
                secondary = 0;
                break;
        }
        // Inverting the primary turns the order around: 7 becomes 0xFFFFFFF8 and 5 becomes
        // 0xFFFFFFFA, so 7 comes first. The secondary is not inverted, so ties run the same way in
        // both directions.
        const uint32_t directed = ascending ? primary : ~primary;
        m_sortRows[i].key = uint64_t{directed} << 32 | secondary;
    }
}

void InventoryAggregate::Sort(uint32_t key, bool descending) {
    BuildSortKeys(key, descending);
    // A list already in order (sorted again by the same key) moves nothing.
    bool ordered = true;
    // Equal neighbours count as ordered, and a list of 0 or 1 rows never enters the loop.
    for (uint32_t i = 1; i < m_count && ordered; ++i) ordered = !(m_sortRows[i].key < m_sortRows[i - 1].key);
    if (ordered) return;
    // Least significant byte first, each pass a stable counting scatter through the scratch
    // rows, so rows of equal keys keep their order. Only the bytes in which some keys differ are
    // counted and passed over: a list's keys differ in a few of their eight bytes.
    uint64_t any = 0;
    uint64_t all = ~uint64_t{0};
    for (uint32_t i = 0; i < m_count; ++i) {
        any |= m_sortRows[i].key;
        all &= m_sortRows[i].key;
    }
    // A bit is set where some keys have 1 and others 0. Keys 0x0102 and 0x0105 give any 0x0107,
    // all 0x0100 and differ 0x0007, so only the lowest byte needs a pass.
    const uint64_t differ = any ^ all;
    SORT_ROW* from = m_sortRows;
    SORT_ROW* to = m_sortScratch;
    for (uint32_t shift = 0; shift < 64; shift += 8) {
        if (((differ >> shift) & 0xFFu) == 0) continue;
        uint32_t count[256] = {};
        for (uint32_t i = 0; i < m_count; ++i) ++count[(from[i].key >> shift) & 0xFFu];
        uint32_t sum = 0;
        // Turns the counts into the first target place of each byte value: counts 2, 0, 3 become
        // 0, 2, 2.
        for (uint32_t v = 0; v < 256; ++v) {
            const uint32_t c = count[v];
            count[v] = sum;
            sum += c;
        }
        // Must run forwards: rows with the same byte land in the order they are read, which
        // preserves the work of the passes for the lower bytes.
        for (uint32_t i = 0; i < m_count; ++i) to[count[(from[i].key >> shift) & 0xFFu]++] = from[i];
        std::swap(from, to);
    }
    // After the last swap from names whichever buffer holds the sorted rows. Only the order
    // pointers change; the records stay where they are.
    for (uint32_t i = 0; i < m_count; ++i) m_order[i] = from[i].row;
}

// Fills the list in a fixed order: the two consumable passes, key items, then equipment by group.
// An earlier part can use up the room of a later one.
uint32_t InventoryAggregate::Collect(uint32_t flags, const INVENTORY_LIST_FILTER* filter) {
    const bool a = AddConsumables(flags & kInvCollectConsumeFirst, filter);
    const bool b = AddConsumables(flags & kInvCollectConsumeSecond, filter);
    uint32_t result = 0;
    if (a && b) {
        // The bits report which pass appended something, not which sub-kinds: a single row from
        // the first pass already yields 0x60004.
        result = 0x6000C;
    } else if (b) {
        result = 0x8;
    } else if (a) {
        result = 0x60004;
    }
    if (AddTableItems(flags, filter)) result |= kInvListKeyItems;
    return result | CollectEquipment(flags, filter);
}

// Builds the front of the list id by id, with front counting the places already settled. The ids
// are expected to differ from each other, since each scan starts at place 0 again and meets the
// rows moved before.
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
                id = item != nullptr ? item->itemId : 0u;
            } else if (items->FindImportantItem(record.itemId) != nullptr) {
                id = record.itemId;
            }
            // Rows whose item is not found have id 0 and are never moved, even if ids contains 0.
            if (id == 0 || id != ids[k]) continue;
            // The displaced row takes the place of the moved one, so the rest does not keep its
            // order: moving D to the front of A, B, C, D gives D, B, C, A. Sorting therefore has
            // to come before this call.
            std::swap(m_order[i], m_order[front]);
            // Stops once every row is settled, which also keeps front inside the list for the next
            // swap.
            if (++front >= m_count) return;
        }
    }
}

}  // namespace vesk
