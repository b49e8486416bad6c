// TNestedRecordList<T>: the view of a list that lives inside a record (the variants of a position
// kind, say). It is plain data, so the record that holds it can be sorted and copied like any
// other; it points at `count` items in the table's memory, bounded by its own count, and owns
// nothing: the table that took the block gives it back. Lookups follow TRecordList's rule
// (bisection once sorted, a scan before) and answer null without items.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"

namespace vesk {

template <class T>
struct TNestedRecordList {
    T* m_pRecords = nullptr;
    uint32_t m_count = 0;
    uint8_t m_sorted = 0;

    T* Data() const { return m_pRecords; }
    uint32_t GetCount() const { return m_count; }
    bool IsSorted() const { return m_sorted != 0; }
    T* GetFirst() const { return m_count > 0 ? m_pRecords : nullptr; }
    // The item at index, or null below 0, at or past count, or without items.
    T* At(int32_t index) const {
        if (m_pRecords == nullptr || index < 0 || static_cast<uint32_t>(index) >= m_count) return nullptr;
        return m_pRecords + index;
    }
    // Stores items and count and clears the sorted flag (a nested list begin).
    void Init(T* records, uint32_t count) {
        m_pRecords = records;
        m_count = count;
        m_sorted = 0;
    }
    bool Sort() {
        return varo::ShakerSortByKey(m_pRecords, m_count, [](const T& r) { return varo::GetRecordKey(r); });
    }
    // Sets the flag and sorts, once: false when the flag was set already.
    bool SortOnce() {
        if (m_sorted != 0) return false;
        m_sorted = 1;
        return Sort();
    }
    // The item whose key equals `key`, or null: TRecordList's lookup over the same items.
    T* Find(uint64_t key) const {
        varo::TRecordList<T> view;  // owns no block, so it frees nothing when it goes
        view.Set(m_pRecords, m_count);
        return varo::FindRecordById(view, key, m_sorted != 0);
    }
};

}  // namespace vesk
