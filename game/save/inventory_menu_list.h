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
    uint32_t GetCount() const { return m_count; }

protected:
    uint32_t m_count = 0;
};

template <class T, uint32_t N>
class CAggregate : public CAggregateBase {
public:
    static constexpr uint32_t kCapacity = N;
    T* At(uint32_t i) const { return i < m_count ? m_order[i] : nullptr; }
    bool IsFull() const { return m_count >= N; }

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

class InventoryAggregate : public util::CAggregate<VS_INVINFO_MENU, 2510> {
public:
    explicit InventoryAggregate(CGDDInventoryStatus* inventory) : m_inventory(inventory) {}

    // Each appends the matching entries; true when at least one record was added. Nothing (false)
    // when the list is full or the item table is not loaded.
    bool AddEquipmentItems(uint32_t flags, const INVENTORY_LIST_FILTER* filter);
    bool AddConsumableItems(uint32_t flags, const INVENTORY_LIST_FILTER* filter);
    bool AddKeyItems(uint32_t flags, const INVENTORY_LIST_FILTER* filter);
    // Exchange sort by the key's packed values; equal values keep item table order, then index.
    void SortItems(uint32_t key, bool ascending);
    // Every record of ids[0], then of ids[1], ... moved to the front in that order.
    void PinItemsToFront(const uint32_t* ids, uint32_t count);

private:
    CGDDInventoryStatus* m_inventory;
};

}  // namespace vesk
