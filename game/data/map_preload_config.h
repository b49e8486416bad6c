// GDSMapPreLoadConfig (root slot "MapPreLoadConfig"): per map, the files to load ahead of time,
// loaded in place with the string table copied into the table's group (the paths point into
// that copy). The info list is sorted by id at its list end; each info keeps its own path array.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "MAP_PRE_LOAD_INFO" with its "MAP_PRE_LOAD_INFO_PATH" entries.
struct MapPreLoadInfo {
    uint32_t id;
    int32_t pathCount;  // the paths the array holds (null entries for paths the file left out)
    const char** paths;
    static uint64_t GetKey(const MapPreLoadInfo& r) { return r.id; }
};

class GDSMapPreLoadConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSMapPreLoadConfig";

    ~GDSMapPreLoadConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_infos.Clear();
        m_pStringTable = nullptr;
    }
    const MapPreLoadInfo* FindMapPreLoadInfo(uint32_t id) const { return FindTableRecord(*this, m_infos, id); }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<MapPreLoadInfo> m_infos;  // "MAP_PRE_LOAD_INFO"
    const char* m_pStringTable = nullptr;
};

bool LoadMapPreLoadConfig(GDSMapPreLoadConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadMapPreLoadConfig_MAP_PRE_LOAD_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapPreLoadConfig_MAP_PRE_LOAD_INFO(varo::CParamCursor& cursor);
int32_t ReadMapPreLoadConfig_MAP_PRE_LOAD_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapPreLoadConfig_MAP_PRE_LOAD_INFO_PATH_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapPreLoadConfig_MAP_PRE_LOAD_INFO_PATH(varo::CParamCursor& cursor);

}  // namespace vesk
