// Flag record lookups.
#include "game/data/flag_config.h"

namespace vesk {

const FLAG_INFO_PARAM* FindFlagRecord(const FlagRecordList& list, uint32_t nameHash) {
    if (list.records == nullptr || list.count == 0) return nullptr;
    if (!list.sorted) {
        for (uint32_t i = 0; i < list.count; ++i) {
            if (list.records[i].nameHash == nameHash) return &list.records[i];
        }
        return nullptr;
    }
    // The last record whose key is at or below the hash, then one compare.
    uint32_t lo = 0;
    uint32_t hi = list.count - 1;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo + 1) / 2;
        if (list.records[mid].nameHash <= nameHash) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return list.records[lo].nameHash == nameHash ? &list.records[lo] : nullptr;
}

const FLAG_INFO_PARAM* GDSFlagConfig::FindFlagInList(uint8_t list, const uint32_t* nameHash) const {
    if (list >= kListCount || nameHash == nullptr || *nameHash == 0) return nullptr;
    return FindFlagRecord(m_lists[list], *nameHash);
}

const FLAG_INFO_PARAM* GDSFlagConfig::FlagRecordAt(uint8_t list, uint16_t position) const {
    if (list >= kListCount || m_lists[list].records == nullptr || position >= m_lists[list].count)
        return nullptr;
    return &m_lists[list].records[position];
}

void GDSFlagConfig::Release() {
    for (FlagRecordList& l : m_lists) l = FlagRecordList{};
    m_ready = false;
}

}  // namespace vesk
