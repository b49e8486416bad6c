// Tag tables sorted by the compiler. A table written in the program is its rows in binding order,
// closed by the zero row; SortTagRows puts them in the order a table's first use would (the stable
// bidirectional bubble sort, also used at run time for tables built then), and MakeSortedTagTable
// gives the table counted and marked sorted, so no first use writes it and no lock is taken.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/config/cfg_types.h"

namespace varo {

// Stable: neighbours are exchanged only when the first hash is strictly greater.
constexpr void BubbleSortTagRows(TagDispatchRow* rows, uint32_t count) {
    if (count < 2) return;
    int32_t lo = 0;
    int32_t hi = static_cast<int32_t>(count) - 1;
    while (lo < hi) {
        bool swapped = false;
        for (int32_t k = lo; k < hi; ++k) {
            if (rows[k].hash > rows[k + 1].hash) {
                const TagDispatchRow t = rows[k];
                rows[k] = rows[k + 1];
                rows[k + 1] = t;
                swapped = true;
            }
        }
        if (!swapped) return;
        if (lo >= --hi) return;
        swapped = false;
        for (int32_t k = hi - 1; k >= lo; --k) {
            if (rows[k].hash > rows[k + 1].hash) {
                const TagDispatchRow t = rows[k];
                rows[k] = rows[k + 1];
                rows[k + 1] = t;
                swapped = true;
            }
        }
        if (!swapped) return;
        ++lo;
    }
}

// Never defined: SortTagRows calls it on a list it must refuse, so the compiler names the fault.
void TagRowsMustEndWithTheOnlyZeroRow();

// The rows before the closing zero row in ascending unsigned hash order, the zero row last. A list
// that does not end with the zero row, or has a hash of 0 before it (which would close the table
// early), does not compile.
template <std::size_t N>
consteval std::array<TagDispatchRow, N> SortTagRows(std::array<TagDispatchRow, N> rows) {
    static_assert(N >= 1 && N - 1 <= 0xFFFFu, "a tag table has at most 65535 rows and its zero row");
    if (rows[N - 1].hash != 0 || rows[N - 1].reader != nullptr) TagRowsMustEndWithTheOnlyZeroRow();
    for (std::size_t i = 0; i + 1 < N; ++i) {
        if (rows[i].hash == 0) TagRowsMustEndWithTheOnlyZeroRow();
    }
    BubbleSortTagRows(rows.data(), static_cast<uint32_t>(N - 1));
    return rows;
}

// The table over rows that SortTagRows sorted: its count and sorted flag are set already.
template <std::size_t N>
constexpr TagDispatchTable MakeSortedTagTable(std::array<TagDispatchRow, N>& rows) {
    return TagDispatchTable{rows.data(), static_cast<uint16_t>(N - 1), 1};
}

}  // namespace varo
