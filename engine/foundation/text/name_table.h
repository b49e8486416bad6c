// Sorted name-to-number tables: a fixed array of {name hash, number} rows sorted once by unsigned
// hash (exchange sort, so the result is the same at compile time and at run time) and bisected
// through a descriptor that carries the number returned for an unknown name. After the sort the
// rows are in strictly ascending hash order and never change again; lookups only read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace varo {

template <typename Number>
struct NameNumberRow {
    uint32_t nameHash = 0;  // 0: the empty name (a row the initialiser leaves unfilled)
    Number number{};
};

// {rows, count, default}. Several descriptors may describe the same rows.
template <typename Number>
struct NameNumberTable {
    const NameNumberRow<Number>* rows = nullptr;
    uint16_t count = 0;
    Number defaultNumber{};
};

// Sorts rows[0..count) in place by unsigned hash with a fixed order of comparisons and returns
// count, which the caller stores as its descriptor's count. A sorted table is left as it is.
template <typename Number>
constexpr uint16_t SortNameTable(NameNumberRow<Number>* rows, uint16_t count) {
    for (uint32_t i = 0; i + 1 < count; ++i) {
        for (uint32_t j = i + 1; j < count; ++j) {
            if (rows[i].nameHash > rows[j].nameHash) {
                const NameNumberRow<Number> held = rows[i];
                rows[i] = rows[j];
                rows[j] = held;
            }
        }
    }
    return count;
}

// Pointer to the number of the row with `nameHash`, or to the descriptor's default. Callers that
// must tell a missing name apart compare the pointer with &table.defaultNumber.
template <typename Number>
constexpr const Number* FindNameNumberPtr(const NameNumberTable<Number>& table, uint32_t nameHash) {
    if (table.count == 0 || table.rows == nullptr) return &table.defaultNumber;
    int32_t lo = 0;
    int32_t hi = static_cast<int32_t>(table.count) - 1;
    while (hi >= lo) {
        const int32_t mid = lo + ((hi - lo) >> 1);
        const uint32_t rowHash = table.rows[mid].nameHash;
        if (rowHash == nameHash) return &table.rows[mid].number;
        if (rowHash < nameHash) {
            lo = mid + 1;
        } else {
            if (mid == 0) break;
            hi = mid - 1;
        }
    }
    return &table.defaultNumber;
}

// The number of the row with `nameHash`, or the descriptor's default.
template <typename Number>
constexpr Number FindNameNumber(const NameNumberTable<Number>& table, uint32_t nameHash) {
    return *FindNameNumberPtr(table, nameHash);
}

// Whether sorted rows hold no two rows with the same hash (the table's invariant).
template <typename Number>
constexpr bool NameTableHashesUnique(const NameNumberRow<Number>* rows, uint16_t count) {
    for (uint32_t i = 1; i < count; ++i) {
        if (rows[i - 1].nameHash >= rows[i].nameHash) return false;
    }
    return true;
}

// The first of rows[0..count) whose `nameHash` is nameHash, or null: the search of tables kept in
// their written order (not sorted; the first matching row wins). Any row type with a `nameHash`
// field will do.
template <typename Row>
constexpr const Row* FindNameRowLinear(const Row* rows, std::size_t count, uint32_t nameHash) {
    if (rows == nullptr) return nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        if (rows[i].nameHash == nameHash) return &rows[i];
    }
    return nullptr;
}

// Rows sorted by the compiler, for tables whose names are all fixed: constant-initialised data
// that is ready before any code runs.
template <typename Number, std::size_t N>
consteval std::array<NameNumberRow<Number>, N> MakeSortedNameRows(std::array<NameNumberRow<Number>, N> rows) {
    SortNameTable(rows.data(), static_cast<uint16_t>(N));
    return rows;
}

}  // namespace varo
