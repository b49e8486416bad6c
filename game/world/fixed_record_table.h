// TFixedRecordTable: a u32 count followed by N records, every record constructed with the table
// and destroyed with it. The count says how many records are in use; the records themselves are
// always there, so clearing the table only sets the count to 0. Indexes are the caller's: a bad
// one is a programmer error (asserted), never a read past the table.
#pragma once

#include <cstdint>

#include "engine/foundation/assertion.h"

namespace vesk {

template <class T, uint32_t N>
struct TFixedRecordTable {
    static constexpr uint32_t kCapacity = N;

    uint32_t count = 0;
    T records[N];

    void Clear() { count = 0; }
    T* Data() { return records; }
    const T* Data() const { return records; }
    static constexpr uint32_t Capacity() { return N; }
    T& At(uint32_t i) {
        VARO_ASSERT(i < N, "record index past the table");
        return records[i < N ? i : N - 1];
    }
    const T& At(uint32_t i) const {
        VARO_ASSERT(i < N, "record index past the table");
        return records[i < N ? i : N - 1];
    }
    // Every record becomes a copy of `record`; the count is not changed.
    void Fill(const T& record) {
        for (T& r : records) r = record;
    }
};

}  // namespace vesk
