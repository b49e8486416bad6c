// Dispatch tables that code bisects by key: {key, handler} rows sorted once by an exchange sort
// over whole rows, with the keys compared as signed or unsigned 32-bit numbers as each table
// says. Tables of constant rows are sorted by the compiler; the lookup uses the same comparison.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace varo {

enum class DispatchKeyOrder : uint8_t { kSigned, kUnsigned };

template <typename Handler>
struct DispatchRow {
    uint32_t key = 0;
    Handler handler{};
};

// The key of a row: its `key` field, or `number` for rows that name their key so (the sequence
// command entries).
template <typename Row>
constexpr uint32_t DispatchKeyOf(const Row& row) {
    if constexpr (requires { row.key; }) {
        return static_cast<uint32_t>(row.key);
    } else {
        return static_cast<uint32_t>(row.number);
    }
}

template <DispatchKeyOrder Order>
constexpr bool DispatchKeyLess(uint32_t a, uint32_t b) {
    if constexpr (Order == DispatchKeyOrder::kSigned) {
        return static_cast<int32_t>(a) < static_cast<int32_t>(b);
    } else {
        return a < b;
    }
}

// For i from the first row to the second-to-last, for each later row j: swap rows i and j when the
// key of i is greater than the key of j. A sorted table is left as it is. `rows` is a pointer or
// an array held by value: the compiler's own tables are sorted through the array, because gcc
// with UndefinedBehaviorSanitizer will not compare the address of an object it is still building
// with null in a constant expression.
template <DispatchKeyOrder Order, typename Rows>
constexpr void ExchangeSortDispatchRows(Rows& rows, uint32_t count) {
    for (uint32_t i = 0; i + 1 < count; ++i) {
        for (uint32_t j = i + 1; j < count; ++j) {
            if (DispatchKeyLess<Order>(DispatchKeyOf(rows[j]), DispatchKeyOf(rows[i]))) {
                const auto held = rows[i];
                rows[i] = rows[j];
                rows[j] = held;
            }
        }
    }
}

template <DispatchKeyOrder Order, typename Row>
constexpr void SortDispatchRows(Row* rows, uint32_t count) {
    if (rows == nullptr) return;
    ExchangeSortDispatchRows<Order>(rows, count);
}

template <DispatchKeyOrder Order, typename Row, std::size_t N>
constexpr void SortDispatchRows(std::array<Row, N>& rows) {
    ExchangeSortDispatchRows<Order>(rows, static_cast<uint32_t>(N));
}

template <DispatchKeyOrder Order, typename Row, std::size_t N>
consteval std::array<Row, N> MakeSortedDispatchRows(std::array<Row, N> rows) {
    SortDispatchRows<Order>(rows);
    return rows;
}

template <DispatchKeyOrder Order, typename Row>
constexpr bool DispatchRowsSorted(const Row* rows, uint32_t count) {
    for (uint32_t i = 1; i < count; ++i) {
        if (DispatchKeyLess<Order>(DispatchKeyOf(rows[i]), DispatchKeyOf(rows[i - 1]))) return false;
    }
    return true;
}

// Bisection under the table's comparison; null when no row has key.
template <DispatchKeyOrder Order, typename Row>
constexpr const Row* FindDispatchRow(const Row* rows, uint32_t count, uint32_t key) {
    if (rows == nullptr) return nullptr;
    uint32_t lo = 0;
    uint32_t hi = count;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        const uint32_t midKey = DispatchKeyOf(rows[mid]);
        if (midKey == key) return &rows[mid];
        if (DispatchKeyLess<Order>(midKey, key)) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return nullptr;
}

}  // namespace varo
