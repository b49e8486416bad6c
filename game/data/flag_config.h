// The flag configuration table (root slots "FlagConfig" and "MapFlagConfig"): 32 record lists,
// each flag record found in its list by the name hash of the flag's name. The file names the list
// each group of records goes into (a selector entry, then the "_PARAM" list); the staged loader
// moves each list that received records into the same slot with AdoptFlagList.
#pragma once

#include <cstdint>

#include "engine/file/res_data.h"
#include "game/data/config_table.h"
#include "game/data/maps/tele_spot_config.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// One flag: the name hash (the key), its bit, byte or integer index in its set, and for a
// treasure-box group the number of consecutive flags from the index on (0 for other kinds).
struct FLAG_INFO_PARAM {
    uint32_t nameHash;
    uint16_t index;
    uint16_t count;
    static uint64_t GetKey(const FLAG_INFO_PARAM& r) { return r.nameHash; }
};
static_assert(sizeof(FLAG_INFO_PARAM) == 8);

// The record with `nameHash` in `list`: a bisection when the list is sorted, else a scan in
// order; null for an empty list or when none has it.
inline const FLAG_INFO_PARAM* FindFlagRecord(const TRecordList<FLAG_INFO_PARAM>& list, uint32_t nameHash) {
    return FindRecordById(list, nameHash);
}

class GDSFlagConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSFlagConfig";
    static constexpr uint32_t kListCount = 32;

    ~GDSFlagConfig() override {
        Release();
        ClearLists();
    }
    // Every list cleared, in list order.
    void ClearLists() override {
        for (TRecordList<FLAG_INFO_PARAM>& list : m_lists) list.Clear();
        m_pStringTable = nullptr;
    }
    // Null for a list number of 32 or more or a hash of 0; else FindFlagRecord in that list.
    const FLAG_INFO_PARAM* FindFlagInList(uint8_t list, const uint32_t* nameHash) const {
        if (list >= kListCount || nameHash == nullptr || *nameHash == 0) return nullptr;
        return FindFlagRecord(m_lists[list], *nameHash);
    }
    // The record at `position` (a negative 16-bit position is refused), null for a list number
    // above 31 or a position at or past the list's count.
    const FLAG_INFO_PARAM* FlagRecordAt(uint8_t list, uint16_t position) const {
        return list < kListCount ? m_lists[list].At16(position) : nullptr;
    }
    // Moves a finished list into list `list` (0-31): the table owns what the staged list owned.
    void AdoptFlagList(uint8_t list, TRecordList<FLAG_INFO_PARAM>& staged) {
        if (list < kListCount) MoveRecordList(m_lists[list], staged);
    }
    template <class F>
    void ForEachList(F f) {
        for (TRecordList<FLAG_INFO_PARAM>& list : m_lists) f(list);
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<FLAG_INFO_PARAM> m_lists[kListCount];
    const char* m_pStringTable = nullptr;  // the file type has no strings: always null
};

// The flag file loader (staged, no string table): false, with the table untouched, as any
// staged load refuses.
bool LoadFlagConfig(GDSFlagConfig* table, uint8_t areaId, const void* data, uint32_t size);

// The readers of the flag file (bound in its tag table; the four other selector tags share
// ReadFlagConfig_FLAG_INFO).
int32_t ReadFlagConfig_FLAG_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadFlagConfig_FLAG_INFO(varo::CParamCursor& cursor);
int32_t ReadFlagConfig_FLAG_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadFlagConfig_FLAG_INFO_PARAM_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadFlagConfig_FLAG_INFO_PARAM(varo::CParamCursor& cursor);
int32_t ReadFlagConfig_FLAG_INFO_PARAM_LIST_END(varo::CParamCursor& cursor);
int32_t ReadFlagConfig_FLAG_TBOX_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadFlagConfig_FLAG_TBOX_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadFlagConfig_FLAG_TBOX_INFO_PARAM_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadFlagConfig_FLAG_TBOX_INFO_PARAM(varo::CParamCursor& cursor);
int32_t ReadFlagConfig_FLAG_TBOX_INFO_PARAM_LIST_END(varo::CParamCursor& cursor);
int32_t ReadFlagConfig_FLAG_MAP_GIMMICK_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadFlagConfig_FLAG_MAP_GIMMICK_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadFlagConfig_FLAG_MAP_GIMMICK_INFO_PARAM_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadFlagConfig_FLAG_MAP_GIMMICK_INFO_PARAM(varo::CParamCursor& cursor);
int32_t ReadFlagConfig_FLAG_MAP_GIMMICK_INFO_PARAM_LIST_END(varo::CParamCursor& cursor);
int32_t ReadFlagConfig_FLAG_SKILL_LEARN_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadFlagConfig_FLAG_SKILL_LEARN_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadFlagConfig_FLAG_SKILL_LEARN_INFO_PARAM_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadFlagConfig_FLAG_SKILL_LEARN_INFO_PARAM(varo::CParamCursor& cursor);
int32_t ReadFlagConfig_FLAG_SKILL_LEARN_INFO_PARAM_LIST_END(varo::CParamCursor& cursor);
int32_t ReadFlagConfig_FLAG_MAP_DOOR_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadFlagConfig_FLAG_MAP_DOOR_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadFlagConfig_FLAG_MAP_DOOR_INFO_PARAM_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadFlagConfig_FLAG_MAP_DOOR_INFO_PARAM(varo::CParamCursor& cursor);
int32_t ReadFlagConfig_FLAG_MAP_DOOR_INFO_PARAM_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
