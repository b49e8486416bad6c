// KeyTable<T>: a menu resource's record table {records, count, sorted flag} over one block of
// memory from the memory area of its allocator id. A table owns its block only while the id is
// non-zero without bit 7; handing the block to another table (TakeKeyTable) leaves the giver
// empty, so a block is freed once whoever holds it last.
#pragma once

#include <cstdint>

#include "engine/foundation/allocator.h"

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

}  // namespace varo
