// A fixed vocabulary of named handlers searched by name hash: the added-status hooks, the trigger
// checks and actions, the summon routines and the parts checks each have one. The names are
// compiled in; the rows are put in ascending order of their hash (compared unsigned) by the
// compiler with an exchange sort, so there is no start-up step and nothing to guard, and a
// lookup bisects them. A hash the table does not hold gives the table's default (null for
// handler pointers). Two names with one hash would make one of them unreachable: that fails the
// build.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/object/dispatch_sort.h"

namespace vesk {

template <class Handler>
using NamedHookRow = varo::DispatchRow<Handler>;

// The handler of the row with that name hash among `count` rows in ascending unsigned hash
// order, else `fallback` (also for no rows at all).
template <class Handler>
constexpr const Handler& FindNamedHook(uint32_t nameHash, const NamedHookRow<Handler>* rows, uint32_t count,
                                       const Handler& fallback) {
    const NamedHookRow<Handler>* row =
        varo::FindDispatchRow<varo::DispatchKeyOrder::kUnsigned>(rows, count, nameHash);
    return row != nullptr ? row->handler : fallback;
}

template <class Handler, std::size_t N>
class NamedHookTable {
public:
    static_assert(N > 0 && N <= 0xFFFF, "a table counts its rows in 16 bits");

    consteval NamedHookTable(std::array<NamedHookRow<Handler>, N> rows, Handler fallback = Handler{})
        : m_rows(rows), m_default(fallback) {
        varo::SortDispatchRows<varo::DispatchKeyOrder::kUnsigned>(m_rows);
        for (std::size_t i = 1; i < N; ++i) {
            if (m_rows[i].key == m_rows[i - 1].key) DuplicateOrEmptyName();
        }
        if (m_rows[0].key == 0) DuplicateOrEmptyName();  // a row left unfilled
    }

    // The handler of that name hash, or the default.
    constexpr const Handler& Find(uint32_t nameHash) const {
        return FindNamedHook(nameHash, m_rows.data(), static_cast<uint32_t>(N), m_default);
    }

    constexpr const NamedHookRow<Handler>* GetRows() const { return m_rows.data(); }
    static constexpr uint16_t GetCount() { return static_cast<uint16_t>(N); }
    constexpr const Handler& GetDefault() const { return m_default; }

private:
    // Not constexpr: reaching it while the compiler builds a table stops the build.
    static void DuplicateOrEmptyName() {}

    std::array<NamedHookRow<Handler>, N> m_rows;
    Handler m_default;
};

}  // namespace vesk
