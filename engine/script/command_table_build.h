// Building constant command tables at compile time: a Lua category's index and an event table's
// entries, both in hash order before the program starts. The game's table files include this; code
// that only runs commands needs command_table.h alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/script/command_table.h"

namespace varo {

// The index of a constant category in hash order (the exchange sort), made by the compiler: a
// table over it starts built.
template <uint32_t N>
consteval std::array<const LuaCommandEntry*, N> MakeLuaCommandIndex(const LuaCommandEntry (&entries)[N]) {
    std::array<const LuaCommandEntry*, N> index{};
    for (uint32_t i = 0; i < N; ++i) index[i] = &entries[i];
    SortLuaCommandIndex(index.data(), N);
    return index;
}
// True when the index's hashes strictly ascend: sorted, and no two entries share a hash.
template <std::size_t N>
constexpr bool LuaCommandIndexAscends(const std::array<const LuaCommandEntry*, N>& index) {
    for (std::size_t i = 1; i < N; ++i) {
        if (index[i - 1]->nameHash >= index[i]->nameHash) return false;
    }
    return true;
}

// A constant event table's entries in hash order, sorted by the compiler.
template <std::size_t N>
consteval std::array<EventCommandEntry, N> MakeSortedEventCommandEntries(
    std::array<EventCommandEntry, N> entries) {
    SortEventCommandEntries(entries.data(), static_cast<uint32_t>(N));
    return entries;
}
// True when the hashes strictly ascend (sorted, and no hash twice).
constexpr bool EventCommandHashesAscend(const EventCommandEntry* entries, uint32_t count) {
    for (uint32_t i = 1; i < count; ++i) {
        if (entries[i - 1].nameHash >= entries[i].nameHash) return false;
    }
    return true;
}

}  // namespace varo
