// The flag configuration table (root slots "FlagConfig" and "MapFlagConfig"): 32 record lists, each
// {records, count, sorted}, a flag found in its list by the name hash of its name. This is the
// part of the table the flag queries read; its loader fills the lists through AdoptFlagList and
// marks the table ready.
#pragma once

#include <cstdint>

namespace vesk {

// One flag: the name hash (the key), its bit, byte or integer index in its set, and for a
// treasure-box group the number of boxes; the two texts are not read by the queries.
struct FLAG_INFO_PARAM {
    uint32_t nameHash = 0;
    uint16_t index = 0;
    uint16_t count = 0;
    const char* text0 = nullptr;
    const char* text1 = nullptr;
};
static_assert(sizeof(FLAG_INFO_PARAM) == 24);

struct FlagRecordList {
    const FLAG_INFO_PARAM* records = nullptr;
    uint32_t count = 0;
    bool sorted = false;
};

// The record with `nameHash` in `list`: a bisection (mid = lo + (hi - lo + 1) / 2) when the list is
// sorted, else a scan in order; null for an empty list or when none has it.
const FLAG_INFO_PARAM* FindFlagRecord(const FlagRecordList& list, uint32_t nameHash);

class GDSFlagConfig {
public:
    static constexpr uint32_t kListCount = 32;

    bool IsReady() const { return m_ready; }
    void SetReady(bool ready) { m_ready = ready; }

    // Null for a list number of 32 or more or a hash of 0; else FindFlagRecord in that list.
    const FLAG_INFO_PARAM* FindFlagInList(uint8_t list, const uint32_t* nameHash) const;
    // The record at `position`, null past the list's count or for a list number above 31.
    const FLAG_INFO_PARAM* FlagRecordAt(uint8_t list, uint16_t position) const;
    const FlagRecordList* GetList(uint8_t list) const { return list < kListCount ? &m_lists[list] : nullptr; }
    // The records stay owned by the caller (the loader keeps them for the table's life).
    void AdoptFlagList(uint8_t list, const FlagRecordList& records) {
        if (list < kListCount) m_lists[list] = records;
    }
    // Every list empty, not ready.
    void Release();

private:
    FlagRecordList m_lists[kListCount];
    bool m_ready = false;
};

}  // namespace vesk
