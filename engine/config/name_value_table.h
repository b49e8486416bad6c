// NameValueTable: how record readers turn flag and enumeration names into numbers, bit masks or
// reader functions. The entries {name hash, value} are sorted once by hash (an exchange sort)
// when the table is built; lookups bisect with the lower middle and answer the table's default
// for a name it does not hold. A reader keeps its table as a function-local static, so the
// build runs once under the language's thread-safe initialisation and the table is only read
// afterwards.
#pragma once

#include <cstdint>
#include <utility>

namespace varo {

template <class Value>
struct NameValueEntry {
    uint32_t nameHash = 0;
    Value value{};
};

template <class Value>
class NameValueTable {
public:
    using Entry = NameValueEntry<Value>;
    static constexpr uint32_t kNotFound = 0xFFFFFFFFu;

    // Sorts entries[0..count) by hash and keeps them with the default. A count of 0 counts the
    // entries up to the first whose hash is 0. The number of entries.
    uint32_t Build(Entry* entries, uint32_t count, Value defaultValue) {
        if (count == 0 && entries != nullptr) {
            while (entries[count].nameHash != 0) ++count;
        }
        if (count > 0xFFFFu) count = 0xFFFFu;
        for (uint32_t i = 0; i + 1 < count; ++i) {
            for (uint32_t j = i + 1; j < count; ++j) {
                if (entries[j].nameHash < entries[i].nameHash) std::swap(entries[i], entries[j]);
            }
        }
        m_pEntries = entries;
        m_count = static_cast<uint16_t>(count);
        m_default = defaultValue;
        return count;
    }

    // The value of the name, or the default.
    Value Find(uint32_t nameHash) const {
        const uint32_t index = FindIndex(nameHash);
        return index != kNotFound ? m_pEntries[index].value : m_default;
    }
    // The entry's index, or kNotFound.
    uint32_t FindIndex(uint32_t nameHash) const {
        if (m_pEntries == nullptr) return kNotFound;
        int32_t lo = 0;
        int32_t hi = static_cast<int32_t>(m_count) - 1;
        while (hi >= lo) {
            const int32_t mid = lo + (hi - lo) / 2;
            const uint32_t h = m_pEntries[mid].nameHash;
            if (h == nameHash) return static_cast<uint32_t>(mid);
            if (h > nameHash) {
                if (mid <= 0) break;
                hi = mid - 1;
            } else {
                lo = mid + 1;
            }
        }
        return kNotFound;
    }
    // The values of several names OR-ed together (a flag list); names the table does not hold
    // add the default.
    template <class It>
    Value FindFlags(It first, It last) const {
        Value bits{};
        for (; first != last; ++first) bits = static_cast<Value>(bits | Find(*first));
        return bits;
    }

    uint16_t GetCount() const { return m_count; }
    const Entry* GetEntries() const { return m_pEntries; }
    Value GetDefault() const { return m_default; }

private:
    Entry* m_pEntries = nullptr;
    uint16_t m_count = 0;
    Value m_default{};
};

}  // namespace varo
