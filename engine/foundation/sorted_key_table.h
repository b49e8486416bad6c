// Small constant tables that map a 32-bit key (an id or a name hash) to a pointer-sized value, most
// often a handler function: an array sorted by unsigned key with unique keys, searched by
// bisection that never reads outside [0, count), and a default answered for an absent key.
#pragma once

#include <cstdint>

namespace varo {

template <typename Value>
struct SortedKeyEntry {
    uint32_t key = 0;
    Value value{};
};

// {entries, count, default} for callers that keep a table as one value.
template <typename Value>
struct SortedKeyTable {
    const SortedKeyEntry<Value>* entries = nullptr;
    int32_t count = 0;
    Value defaultValue{};
};

// Index of the entry with `key`, or -1 (also for count <= 0 or no entries).
template <typename Value>
constexpr int32_t FindSortedTableIndex(uint32_t key, const SortedKeyEntry<Value>* entries, int32_t count) {
    if (entries == nullptr || count <= 0) return -1;
    int32_t lo = 0;
    int32_t hi = count - 1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const uint32_t entryKey = entries[mid].key;
        if (entryKey == key) return mid;
        if (key < entryKey) {
            if (mid == 0) return -1;
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    return -1;
}

// The value of the entry with `key`, or `defaultValue` when no entry has it.
template <typename Value>
constexpr Value FindSortedTableValue(uint32_t key, const SortedKeyEntry<Value>* entries, int32_t count,
                                     Value defaultValue) {
    const int32_t index = FindSortedTableIndex(key, entries, count);
    return index < 0 ? defaultValue : entries[index].value;
}

template <typename Value>
constexpr Value FindSortedTableValue(const SortedKeyTable<Value>& table, uint32_t key) {
    return FindSortedTableValue(key, table.entries, table.count, table.defaultValue);
}

// Whether entries are in strictly ascending unsigned key order (the table's invariant).
template <typename Value>
constexpr bool SortedTableKeysAscending(const SortedKeyEntry<Value>* entries, int32_t count) {
    for (int32_t i = 1; i < count; ++i) {
        if (entries[i - 1].key >= entries[i].key) return false;
    }
    return true;
}

static_assert(sizeof(SortedKeyEntry<void*>) == 16);
static_assert(sizeof(SortedKeyEntry<void (*)(void*)>) == 16);

}  // namespace varo
