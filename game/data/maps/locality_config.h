// GDSLocalityConfig (root slot "LocalityConfig"): one list of locality records in file order
// (never sorted), loaded in place; the records keep no strings.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "LOCALITY_CONFIG_INFO": three name hashes, a vector and two further floats.
struct LocalityConfigInfo {
    uint32_t hashes[3];
    float vector[4];  // x, y, z; the fourth stays 0
    float value1;
    float value2;
    static uint64_t GetKey(const LocalityConfigInfo& r) { return r.hashes[0]; }
};

class GDSLocalityConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSLocalityConfig";

    ~GDSLocalityConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override { m_infos.Clear(); }
    // The first record (in file order: the list is never sorted) whose first hash is `id`; null
    // for id 0, a missing record or a table not loaded.
    const LocalityConfigInfo* FindLocality(uint32_t id) const { return FindTableRecord(*this, m_infos, id); }
    // The record at `index` in file order, or null.
    const LocalityConfigInfo* GetInfo(uint32_t index) const {
        return IsLoaded() && index < m_infos.GetCount() ? m_infos.At(static_cast<int32_t>(index)) : nullptr;
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<LocalityConfigInfo> m_infos;  // "LOCALITY_CONFIG_INFO"
};

// In-place load from a binary or text image.
bool LoadLocalityConfig(GDSLocalityConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadLocalityConfig_LOCALITY_CONFIG_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadLocalityConfig_LOCALITY_CONFIG_INFO(varo::CParamCursor& cursor);

}  // namespace vesk
