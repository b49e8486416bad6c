// What the action set's load and its readers share: the load context's mark and the name-value
// lookup over constant tables.
#pragma once

#include <cstdint>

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

}  // namespace vesk::act_cfg_detail
