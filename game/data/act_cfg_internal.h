// What the action set's load and its readers share: the load context's mark and the name-value
// lookup over constant tables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace vesk::act_cfg_detail {

// The mark of an action-file load on the parser's load context.
inline constexpr uint32_t kLoadFlags = 0x41435443u;  // 'ACTC'

template <class V>
struct ActNameValue {
    uint32_t hash;
    V value;
};

// The value of the name hash, or the default.
template <class Table, class V>
constexpr V FindActName(const Table& table, uint32_t hash, V defaultValue) {
    for (const auto& entry : table) {
        if (entry.hash == hash) return entry.value;
    }
    return defaultValue;
}

// A longer table sorted by hash when the program is compiled (equal hashes keep their order), so
// that a look-up bisects instead of stepping through every name.
template <class V, std::size_t N>
struct SortedActNames : std::array<ActNameValue<V>, N> {};

template <class V, std::size_t N>
consteval SortedActNames<V, N> SortActNames(std::array<ActNameValue<V>, N> table) {
    for (std::size_t i = 1; i < N; ++i) {
        for (std::size_t j = i; j > 0 && table[j - 1].hash > table[j].hash; --j) std::swap(table[j - 1], table[j]);
    }
    return SortedActNames<V, N>{table};
}

// The value of the first entry with the name hash in a sorted table, or the default.
template <class V, std::size_t N, class D>
constexpr V FindActName(const SortedActNames<V, N>& table, uint32_t hash, D defaultValue) {
    std::size_t low = 0, high = N;
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        if (table[mid].hash < hash) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low < N && table[low].hash == hash ? table[low].value : static_cast<V>(defaultValue);
}

}  // namespace vesk::act_cfg_detail
