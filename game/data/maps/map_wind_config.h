// GDSWindConfig (root slot "WindDataConfig"): wind records by name hash (the map's id), each with
// its own block of wind settings; the k-th setting list of the file belongs to wind record k.
// GDSRailCamera (per map, "MapRailCamConfig"): rail camera records sorted by id. Both are read in
// place: every block comes from the table's own allocation group.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "MAP_WIND_DATA_INFO": one wind setting; fields named by the order the file gives them.
struct MapWindSetting {
    float first[3];
    float second[3];
    struct Detail {
        float third[3];
        float fourth[3];
        float floatB;
        float floatA;
        uint8_t byteB;
        uint8_t byteA;
        uint8_t flag;  // 1 only for a value of 1
    } detail;
};
static_assert(sizeof(MapWindSetting) == 60);

// "MAP_WIND_DATA".
struct MapWindRecord {
    uint32_t nameHash;
    int32_t settingCount;  // the places of the settings block (0 without a block)
    MapWindSetting* settings;
    static uint64_t GetKey(const MapWindRecord& r) { return r.nameHash; }
};

class GDSWindConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSWindConfig";

    ~GDSWindConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override { m_winds.Clear(); }
    // The first wind record of the name hash (never sorted: a scan); null for 0.
    const MapWindRecord* FindWind(uint32_t id) const { return FindTableRecord(*this, m_winds, id); }
    // Setting `i` of the record; null outside its block.
    static const MapWindSetting* GetSetting(const MapWindRecord* record, int32_t i) {
        return record != nullptr && record->settings != nullptr && i >= 0 && i < record->settingCount
                   ? record->settings + i
                   : nullptr;
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<MapWindRecord> m_winds;
};

bool LoadWindConfig(GDSWindConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadWindConfig_MAP_WIND_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadWindConfig_MAP_WIND_DATA(varo::CParamCursor& cursor);
int32_t ReadWindConfig_MAP_WIND_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadWindConfig_MAP_WIND_DATA_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadWindConfig_MAP_WIND_DATA_INFO(varo::CParamCursor& cursor);

// "RAIL_CAM_DATA".
struct RailCameraRecord {
    uint32_t id;
    int32_t value2;
    float value3;
    float rate;  // the file's value x 0.1, clamped to 0..1
    float angle;  // radians
    static uint64_t GetKey(const RailCameraRecord& r) { return r.id; }
};
static_assert(sizeof(RailCameraRecord) == 20);

class GDSRailCamera final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSRailCamera";

    ~GDSRailCamera() override {
        Release();
        ClearLists();
    }
    void ClearLists() override { m_rails.Clear(); }
    const RailCameraRecord* FindRail(uint32_t id) const { return FindTableRecord(*this, m_rails, id); }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<RailCameraRecord> m_rails;
};

bool LoadRailCamera(GDSRailCamera* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadRailCamera_RAIL_CAM_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadRailCamera_RAIL_CAM_DATA(varo::CParamCursor& cursor);
int32_t ReadRailCamera_RAIL_CAM_DATA_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
