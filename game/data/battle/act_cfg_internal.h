// What the action set's load and its readers share: the load context's mark and the name-value
// lookup over constant tables.
#pragma once

#include <array>
#include <bit>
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

// A longer table laid out when the program is compiled as an open-addressing table by the low bits
// of the hash (at most half full, so a look-up reads one or two slots instead of stepping through
// every name). Entries go in in table order, so of equal hashes the first one answers, as a walk
// over the list would. No name of a table hashes to 0, the mark of an empty slot.
template <class V, std::size_t N>
struct HashedActNames {
    static constexpr std::size_t kSize = std::bit_ceil(N * 2);
    ActNameValue<V> slots[kSize]{};
    constexpr const ActNameValue<V>& operator[](std::size_t i) const { return slots[i]; }
};

// Not constexpr: reaching it while a table is laid out stops the compile.
void ANameOfTheTableHashesToZero();

template <class V, std::size_t N>
consteval HashedActNames<V, N> HashActNames(const std::array<ActNameValue<V>, N>& table) {
    HashedActNames<V, N> out{};
    constexpr std::size_t mask = HashedActNames<V, N>::kSize - 1;
    for (const ActNameValue<V>& entry : table) {
        if (entry.hash == 0) ANameOfTheTableHashesToZero();
        std::size_t i = entry.hash & mask;
        while (out.slots[i].hash != 0 && out.slots[i].hash != entry.hash) i = (i + 1) & mask;
        if (out.slots[i].hash == 0) out.slots[i] = entry;
    }
    return out;
}

// The value of the first entry with the name hash, or the default.
template <class V, std::size_t N, class D>
constexpr V FindActName(const HashedActNames<V, N>& table, uint32_t hash, D defaultValue) {
    constexpr std::size_t mask = HashedActNames<V, N>::kSize - 1;
    if (hash != 0) {
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            if (table.slots[i].hash == hash) return table.slots[i].value;
            if (table.slots[i].hash == 0) break;
        }
    }
    return static_cast<V>(defaultValue);
}

}  // namespace vesk::act_cfg_detail
