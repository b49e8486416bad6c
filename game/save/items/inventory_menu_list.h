// The flat item list the menus show: up to 2,510 records filled from the inventory through a
// filter (equipment, consumables, key items), sorted by one of a set of keys and optionally with
// chosen items pinned to the front. Records stay in their store place; sorting and pinning move
// only the pointers of the list order. Main thread only.
#pragma once

#include <cstdint>

#include "game/save/play_handles.h"

namespace varo {
struct NounInfoRecord;
}

namespace vesk {

class CGDDInventoryStatus;
class GDSItemConfig;
struct ItemEquipmentRecord;
struct VS_INVINFO_EQUIPMENT_P;
struct ItemHeader;
struct ItemIndexRecord;

struct VS_INVINFO_MENU {
    ItemHandle handle;  // 0 for a key item
    uint32_t itemId;  // key items only
    uint32_t battleRemaining;
    const varo::NounInfoRecord* name;
    const char* const* description;
    uint16_t count;
    uint8_t held;
    uint8_t isNew;
};

// Filter flag bits.
inline constexpr uint32_t kInvListKeyItems = 0x2;
inline constexpr uint32_t kInvListConsume12 = 0x4;
inline constexpr uint32_t kInvListConsumeOther = 0x8;
inline constexpr uint32_t kInvListKeySubKind42 = 0x8000;
inline constexpr uint32_t kInvListHidden = 0x10000;
inline constexpr uint32_t kInvListConsume3 = 0x20000;
inline constexpr uint32_t kInvListConsume5 = 0x40000;
inline constexpr uint32_t kInvListBattle = 0x80000;

struct INVENTORY_LIST_FILTER {
    const uint32_t* ids = nullptr;
    uint32_t idCount = 0;  // 0: no id filter
    int32_t minQualityTotal = -1;  // -1: none
    int32_t maxQualityTotal = -1;
    uint32_t passiveId = 0;  // 0: any
    uint16_t consumeClass = 0;  // 0: any
    uint8_t passiveFreeOnly = 0;
    uint8_t disposableOnly = 0;  // leaves out worn, locked and kept pieces
};

namespace util {

class CAggregateBase {
public:
    virtual ~CAggregateBase() = default;
    uint32_t GetCount() const { return m_count; }
    // A fresh list: the records stay where they are and are overwritten by the next appends.
    void ClearCount() { m_count = 0; }

protected:
    uint32_t m_count = 0;
};

class CIteratorBase {
public:
    virtual ~CIteratorBase() = default;

protected:
    CIteratorBase(const CAggregateBase* aggregate, int32_t position) : m_aggregate(aggregate), m_position(position) {}
    CIteratorBase(const CIteratorBase&) = default;
    CIteratorBase& operator=(const CIteratorBase&) = default;

    const CAggregateBase* m_aggregate;
    int32_t m_position;
};

// Walks an aggregate's entries from 0 to its count. Two iterators differ when their positions
// differ; the aggregate they walk is not compared.
template <class T>
class CIterator : public CIteratorBase {
public:
    CIterator(const CAggregateBase* aggregate, T* const* entries, int32_t position)
        : CIteratorBase(aggregate, position), m_entries(entries) {}
    CIterator(const CIterator&) = default;
    CIterator& operator=(const CIterator&) = default;

    T* operator*() const { return m_entries[m_position]; }
    CIterator operator++() {
        ++m_position;
        return *this;
    }
    bool operator==(const CIterator& other) const { return m_position == other.m_position; }
    bool operator!=(const CIterator& other) const { return m_position != other.m_position; }
    int32_t Position() const { return m_position; }

private:
    T* const* m_entries;
};

template <class T, uint32_t N>
class CAggregate : public CAggregateBase {
public:
    static constexpr uint32_t kCapacity = N;
    // Entry i, null at or past the count.
    T* At(uint32_t i) const { return i < m_count ? m_order[i] : nullptr; }
    bool IsFull() const { return m_count >= N; }
    CIterator<T> begin() const { return CIterator<T>(this, m_order, 0); }
    CIterator<T> end() const { return CIterator<T>(this, m_order, static_cast<int32_t>(m_count)); }

protected:
    // Writes the record into the next store place and appends its pointer; null when full.
    T* Append(const T& record) {
        if (m_count >= N) return nullptr;
        m_store[m_count] = record;
        m_order[m_count] = &m_store[m_count];
        return m_order[m_count++];
    }

    T* m_order[N] = {};
    T m_store[N] = {};
};

}  // namespace util

// Category bits of Collect's mask: the two consumable calls, the table entries and the six
// equipment categories.
inline constexpr uint32_t kInvCollectConsumeFirst = 0xE0004;
inline constexpr uint32_t kInvCollectConsumeSecond = 0x8;
inline constexpr uint32_t kInvCollectEquip1 = 0x70;
inline constexpr uint32_t kInvCollectEquip2 = 0x380;
inline constexpr uint32_t kInvCollectEquipSingles[4] = {0x800, 0x1000, 0x2000, 0x4000};

class InventoryAggregate : public util::CAggregate<VS_INVINFO_MENU, 2510> {
public:
    explicit InventoryAggregate(CGDDInventoryStatus* inventory = nullptr) : m_inventory(inventory) {}
    void SetInventory(CGDDInventoryStatus* inventory) { m_inventory = inventory; }
    CGDDInventoryStatus* GetInventory() const { return m_inventory; }

    // Appends the items of every category named in `flags` (the caller clears the count first
    // for a fresh list) and answers the mask of the categories that gave at least one row.
    uint32_t Collect(uint32_t flags, const INVENTORY_LIST_FILTER* filter);

    // Each appends the matching entries; true when at least one record was added. Nothing (false)
    // when the list is full, the item table is not loaded or (for owned items) there is no
    // inventory.
    bool AddEquipment(uint32_t flags, const INVENTORY_LIST_FILTER* filter);
    bool AddConsumables(uint32_t flags, const INVENTORY_LIST_FILTER* filter);
    bool AddTableItems(uint32_t flags, const INVENTORY_LIST_FILTER* filter);
    // Stable sort by the key's packed values (then its second value); rows of equal values keep
    // their order. Sorting moves only the list's pointers and allocates nothing.
    void Sort(uint32_t key, bool descending);
    // A row's key as one number: the primary value (inverted for a descending sort) above the
    // second value, so one comparison orders two rows.
    struct SORT_ROW {
        uint64_t key;
        VS_INVINFO_MENU* row;
    };
    // The same keys as Sort's, ordered by `order`(first, last) over the rows in list order: a
    // library sort measured against Sort's own on identical work.
    template <class Order>
    void SortBy(uint32_t key, bool descending, Order&& order) {
        BuildSortKeys(key, descending);
        order(m_sortRows, m_sortRows + m_count);
        for (uint32_t i = 0; i < m_count; ++i) m_order[i] = m_sortRows[i].row;
    }
    // Every record of ids[0], then of ids[1], ... moved to the front in that order.
    void OrderByIds(const uint32_t* ids, uint32_t count);

private:
    // Each row's SORT_ROW in m_sortRows, in list order.
    void BuildSortKeys(uint32_t key, bool descending);
    // The piece's equipment record when the fill takes it under `flags` (its category in
    // *categoryOut), else null. With ownWeaponGroupOnly a weapon answers only to the sub-kind bits
    // of its own group, as when each group is filled on its own.
    const ItemEquipmentRecord* AcceptPiece(const GDSItemConfig& items, const VS_INVINFO_EQUIPMENT_P& piece, uint32_t flags,
                                           const INVENTORY_LIST_FILTER* filter, bool ownWeaponGroupOnly,
                                           uint8_t* categoryOut);
    void AppendPiece(const VS_INVINFO_EQUIPMENT_P& piece, const ItemEquipmentRecord& item);
    // Collect's equipment: the two weapon groups, then the four other categories, each asked-for
    // group in turn; the mask of the groups that gave a row.
    uint32_t CollectEquipment(uint32_t flags, const INVENTORY_LIST_FILTER* filter);

    // What one fill or sort learns of an item id from the item table, kept for the other rows of
    // the same item: most of a full list's rows share a few items, and the table searches are the
    // costly part of a row. Forgotten when a fill or sort begins (the table may have changed).
    struct ITEM_MEMO {
        uint32_t id;
        const ItemHeader* item;  // the item the id finds
        const ItemIndexRecord* index;  // the index entry of that item's own id
        const ItemEquipmentRecord* equipment;  // followed through a unique piece
        bool important;
        bool equipmentKnown;
    };
    static constexpr uint32_t kItemMemoSize = 256;
    void ForgetItemMemos();
    // The memo of the id (filled on its first use), null for id 0.
    ITEM_MEMO* MemoOfItem(const GDSItemConfig& items, uint32_t id);
    const ItemEquipmentRecord* MemoEquipment(const GDSItemConfig& items, ITEM_MEMO* memo);

    // A piece one equipment walk took, for the group appends after it.
    struct TAKEN_PIECE {
        const ItemEquipmentRecord* item;
        uint16_t index;
        uint8_t category;
    };

    CGDDInventoryStatus* m_inventory;
    ITEM_MEMO m_itemMemo[kItemMemoSize] = {};
    static constexpr uint32_t kPieceCapacity = 1810;  // the inventory's equipment places
    TAKEN_PIECE m_takenPieces[kPieceCapacity] = {};
    SORT_ROW m_sortRows[kCapacity] = {};
    SORT_ROW m_sortScratch[kCapacity] = {};
};

}  // namespace vesk
