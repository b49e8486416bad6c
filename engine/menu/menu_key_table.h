// KeyTable<T>: a menu resource's record table {records, count, sorted flag} over one block of
// memory from the memory area of its allocator id. A table owns its block only while the id is
// non-zero without bit 7; handing the block to another table (TakeKeyTable) leaves the giver
// empty, so a block is freed once whoever holds it last.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/foundation/memory/allocator.h"

namespace varo {

template <class T>
struct KeyTable {
    T* records = nullptr;
    uint32_t count = 0;
    uint8_t sorted = 0;
    uint8_t allocatorId = 0;  // 0: nothing to free; bit 7: memory not owned

    // Frees the block when owned, then empties the table (the allocator id stays).
    void Release() {
        if (records != nullptr && allocatorId != 0 && (allocatorId & kAreaNotOwned) == 0)
            FreeToAllocator(records, allocatorId);
        records = nullptr;
        count = 0;
        sorted = 0;
    }
    // The record at index, null at or past the count.
    T* At(uint32_t index) const { return index < count && records != nullptr ? &records[index] : nullptr; }
};

// Moves from's block into to (whose own block is released first); from is left empty.
template <class T>
void TakeKeyTable(KeyTable<T>& to, KeyTable<T>& from) {
    if (&to == &from) return;
    to.Release();
    to = from;
    from.records = nullptr;
    from.count = 0;
    from.sorted = 0;
}

// Sorts the table ascending by its 32-bit key, once (the sorted flag is set). The reference order
// is the one of the bidirectional bubble sort (ShakerSortByKey); with unique keys that order is
// the only ascending one, so it is reached in O(n log n): the keys are sorted in a scratch index
// taken from the table's memory area and the records moved into place along the permutation's
// cycles. Duplicate keys (the zero-filled records of an under-filled list among them), a table
// without an area or a scratch index the area cannot give take the bubble sort itself, whose
// placing of equal keys is the reference.
template <class T>
void SortKeyTable(KeyTable<T>& table, uint32_t T::*key) {
    if (table.sorted != 0 || table.records == nullptr) return;
    table.sorted = 1;
    const uint32_t count = table.count;
    if (count < 2) return;
    struct Slot {
        uint32_t key;
        uint32_t index;
    };
    const uint8_t area = table.allocatorId & kAreaIdMask;
    auto* slots =
        area != 0 ? static_cast<Slot*>(AllocateFromAllocator(uint64_t{count} * sizeof(Slot), area, {16, 0})) : nullptr;
    bool unique = false;
    if (slots != nullptr) {
        bool ordered = true;
        for (uint32_t i = 0; i < count; ++i) {
            slots[i] = {table.records[i].*key, i};
            if (i != 0 && slots[i].key < slots[i - 1].key) ordered = false;
        }
        if (!ordered) std::sort(slots, slots + count, [](const Slot& a, const Slot& b) { return a.key < b.key; });
        unique = true;
        for (uint32_t i = 1; i < count && unique; ++i) unique = slots[i].key != slots[i - 1].key;
        if (unique && !ordered) {
            // Position p takes record slots[p].index; a placed position is marked with `count`.
            for (uint32_t start = 0; start < count; ++start) {
                if (slots[start].index == count || slots[start].index == start) continue;
                T held = table.records[start];
                uint32_t at = start;
                while (true) {
                    const uint32_t from = slots[at].index;
                    slots[at].index = count;
                    if (from == start) {
                        table.records[at] = held;
                        break;
                    }
                    table.records[at] = table.records[from];
                    at = from;
                }
            }
        }
        FreeToAllocator(slots, area);
    }
    if (!unique) ShakerSortByKey(table.records, count, [key](const T& r) { return uint64_t{r.*key}; });
}

}  // namespace varo
