// A loaded configuration table as the play-data code reads it: records in one array, a count, a
// sorted flag and the table's ready state. A lookup on a table that is not ready, or for id 0,
// answers null; a sorted table is bisected, an unsorted one scanned in order.
#pragma once

#include <cstdint>

namespace vesk {

// R's first member is its 32-bit id (`R::id`).
template <class R>
class RecordTableView {
public:
    bool IsReady() const { return m_ready; }
    const R* GetRecords() const { return m_ready ? m_records : nullptr; }
    uint32_t GetCount() const { return m_ready ? m_count : 0; }

    // The records stay owned by the caller for the table's life; marks the table ready.
    void Install(const R* records, uint32_t count, bool sorted) {
        m_records = records;
        m_count = records != nullptr ? count : 0;
        m_sorted = sorted;
        m_ready = true;
    }
    void Release() { *this = RecordTableView(); }

    const R* FindById(uint32_t id) const {
        if (!m_ready || id == 0 || m_count == 0) return nullptr;
        if (!m_sorted) {
            for (uint32_t i = 0; i < m_count; ++i) {
                if (m_records[i].id == id) return &m_records[i];
            }
            return nullptr;
        }
        uint32_t lo = 0;
        uint32_t hi = m_count - 1;
        while (lo < hi) {
            const uint32_t mid = lo + (hi - lo + 1) / 2;
            if (m_records[mid].id <= id) {
                lo = mid;
            } else {
                hi = mid - 1;
            }
        }
        return m_records[lo].id == id ? &m_records[lo] : nullptr;
    }

private:
    const R* m_records = nullptr;
    uint32_t m_count = 0;
    bool m_sorted = false;
    bool m_ready = false;
};

}  // namespace vesk
