// GDSMapEnvDataConfig ("MapEnvDataConfig", per map, staged): environment infos (each owning its
// entries and an index block ordering them by their first value), point effect ranges (each
// owning its points), point effects (each owning its entry list) and fading point lights. After
// the walk every list is sorted by id once and the links are resolved: point effect entries to
// their range, environment entries to their point effect and fading light (null when absent).
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "game/data/config_table.h"
#include "game/data/events/event_condition.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

struct MapPointEffRecord;
struct MapFadePointLight;

// "MAP_ENV_INFO_DATA"; fields named by their value number where nothing here fixes a meaning.
struct MapEnvEntry {
    int32_t orderValue;  // value 1: what the index block orders by and lookups compare (unsigned)
    int32_t value2;
    float value3;
    int32_t value4;
    int32_t value5;
    int32_t value6;
    int32_t pointEffectId;  // value 7
    float value10;  // default -1
    uint32_t fadeLightId;  // value 13
    uint32_t value11;
    int32_t value12;
    const ConditionBuffer* condition;  // value 8; null: holds
    const char* name;  // value 9
    const MapPointEffRecord* pointEffect;  // set by the loader
    const MapFadePointLight* fadeLight;  // set by the loader
};

// "MAP_ENV_INFO".
struct MapEnvInfo {
    MapEnvEntry* entries;
    uint16_t* index;  // entry positions; null when the area could not place it behind the entries
    int32_t entryCount;
    int32_t id;
    static uint64_t GetKey(const MapEnvInfo& r) { return static_cast<uint32_t>(r.id); }
};

// "POINT_EFF_RANGE_INFO_DATA".
struct MapPointEffRangePoint {
    float values[4];
};
// "POINT_EFF_RANGE_INFO".
struct MapPointEffRange {
    MapPointEffRangePoint* points;
    int32_t pointCount;
    int32_t id;
    static uint64_t GetKey(const MapPointEffRange& r) { return static_cast<uint32_t>(r.id); }
};

// "POINT_EFF_INFO_DATA".
struct MapPointEffEntry {
    int32_t value1;
    int32_t rangeId;
    float value3;
    float first[4];  // default (1, 1, 1, 1)
    float second[4];
    const MapPointEffRange* range;  // set by the loader
};
// The entries of a point effect: a plain run (records move with their point effect when the
// point effect list is sorted, so it is not an owning list header).
struct MapPointEffEntries {
    MapPointEffEntry* records;
    uint32_t count;
    uint8_t sorted;
};
// "POINT_EFF_INFO".
struct MapPointEffRecord {
    MapPointEffEntries entries;
    int32_t id;
    static uint64_t GetKey(const MapPointEffRecord& r) { return static_cast<uint32_t>(r.id); }
};

// "MAP_FADE_POINT_LIGHT_INFO".
struct MapFadePointLight {
    uint32_t id;
    uint32_t secondName;
    float values[3];
    static uint64_t GetKey(const MapFadePointLight& r) { return r.id; }
};

class GDSMapEnvDataConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSMapEnvDataConfig";

    ~GDSMapEnvDataConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_envInfos.Clear();
        m_ranges.Clear();
        m_pointEffects.Clear();
        m_fadeLights.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_envInfos);
        f(m_ranges);
        f(m_pointEffects);
        f(m_fadeLights);
    }
    // Gives every nested array back (the release, before the records).
    void FreeNestedBlocks(uint8_t areaId);

    const MapEnvInfo* FindMapEnvInfoRecord(uint32_t id) const {
        return IsLoaded() ? FindRecordById(m_envInfos, id) : nullptr;
    }
    const MapPointEffRange* FindPointEffRangeRecord(uint32_t id) const {
        return IsLoaded() ? FindRecordById(m_ranges, id) : nullptr;
    }
    const MapPointEffRecord* FindPointEffRecord(uint32_t id) const {
        return IsLoaded() ? FindRecordById(m_pointEffects, id) : nullptr;
    }
    const MapFadePointLight* FindFadePointLightRecord(uint32_t id) const {
        return IsLoaded() ? FindRecordById(m_fadeLights, id) : nullptr;
    }
    // Entry `i` in index block order; null past the entries, without an index block or for a
    // position outside the array.
    static const MapEnvEntry* GetEnvEntryInOrder(const MapEnvInfo* info, int32_t i);
    // The first entry, in index block order, whose first value is `value` (a bisection over the
    // index block); null without one.
    static const MapEnvEntry* FindEnvEntry(const MapEnvInfo* info, uint32_t value);
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<MapEnvInfo> m_envInfos;
    TRecordList<MapPointEffRange> m_ranges;
    TRecordList<MapPointEffRecord> m_pointEffects;
    TRecordList<MapFadePointLight> m_fadeLights;
    const char* m_pStringTable = nullptr;
};

bool LoadMapEnvDataConfig(GDSMapEnvDataConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadMapEnvDataConfig_MAP_ENV_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapEnvDataConfig_MAP_ENV_INFO(varo::CParamCursor& cursor);
int32_t ReadMapEnvDataConfig_MAP_ENV_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapEnvDataConfig_MAP_ENV_INFO_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapEnvDataConfig_MAP_ENV_INFO_DATA(varo::CParamCursor& cursor);
int32_t ReadMapEnvDataConfig_MAP_ENV_INFO_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapEnvDataConfig_POINT_EFF_RANGE_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapEnvDataConfig_POINT_EFF_RANGE_INFO(varo::CParamCursor& cursor);
int32_t ReadMapEnvDataConfig_POINT_EFF_RANGE_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapEnvDataConfig_POINT_EFF_RANGE_INFO_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapEnvDataConfig_POINT_EFF_RANGE_INFO_DATA(varo::CParamCursor& cursor);
int32_t ReadMapEnvDataConfig_POINT_EFF_RANGE_INFO_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapEnvDataConfig_POINT_EFF_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapEnvDataConfig_POINT_EFF_INFO(varo::CParamCursor& cursor);
int32_t ReadMapEnvDataConfig_POINT_EFF_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapEnvDataConfig_POINT_EFF_INFO_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapEnvDataConfig_POINT_EFF_INFO_DATA(varo::CParamCursor& cursor);
int32_t ReadMapEnvDataConfig_POINT_EFF_INFO_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapEnvDataConfig_MAP_FADE_POINT_LIGHT_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapEnvDataConfig_MAP_FADE_POINT_LIGHT_INFO(varo::CParamCursor& cursor);
int32_t ReadMapEnvDataConfig_MAP_FADE_POINT_LIGHT_INFO_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
