// GDSMapRouteConfig (root slot "MapRouteConfig"): route configurations by id, each naming a run of
// route infos, each of which may name a run of route blocks whose conditions gate it; the info
// and block lists keep file order because the runs address them by position.
// GDSMapInterestPointConfig ("MapInterestPointConfig"): interest points by id. Both answer null
// for id 0 and while not loaded; run positions outside their list are skipped.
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

// "MAP_ROUTE_CFG" with its "MAP_ROUTE_CFG_REF_INFO" run.
struct MapRouteConfigRecord {
    int32_t id;
    float time;  // added to the current time when the route is scheduled
    uint16_t firstInfo;
    uint16_t infoCount;
    static uint64_t GetKey(const MapRouteConfigRecord& r) { return static_cast<uint32_t>(r.id); }
};
static_assert(sizeof(MapRouteConfigRecord) == 12);

// "MAP_ROUTE_INFO" with its "MAP_ROUTE_INFO_REF_BLOCK" run; fields named by their value number.
struct MapRouteInfo {
    int32_t value3;
    int32_t value4;
    int32_t value9;
    float value6;
    float value7;
    int32_t value1;
    uint16_t firstBlock;
    uint16_t blockCount;
    uint8_t kind;
    uint8_t value2;
    uint8_t value5;
};
static_assert(sizeof(MapRouteInfo) == 32);

// "MAP_ROUTE_BLOCK".
struct MapRouteBlock {
    uint8_t value1;
    uint8_t value2;
    const ConditionBuffer* condition;  // null: holds
};

class GDSMapRouteConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSMapRouteConfig";

    ~GDSMapRouteConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_configs.Clear();
        m_infos.Clear();
        m_blocks.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_configs);
        f(m_infos);
        f(m_blocks);
    }
    const MapRouteConfigRecord* FindMapRouteRecord(uint32_t id) const { return FindTableRecord(*this, m_configs, id); }
    // Info `i` of the configuration's run; null past the run or outside the info list.
    const MapRouteInfo* GetRouteInfo(const MapRouteConfigRecord* config, uint32_t i) const;
    // Whether the info is taken for a route scheduled for `kind`: kind 0 or the info's kind, and
    // when the info has a run of blocks, at least one block of it (inside the block list) whose
    // condition holds.
    bool RouteInfoQualifies(const MapRouteInfo* info, uint8_t kind) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<MapRouteConfigRecord> m_configs;  // sorted by id
    TRecordList<MapRouteInfo> m_infos;  // file order
    TRecordList<MapRouteBlock> m_blocks;  // file order
    const char* m_pStringTable = nullptr;
};

// "IP_INFO"; fields named by their value number where the data gives them no meaning here.
struct MapInterestPointRecord {
    uint32_t id;
    uint32_t secondName;
    float value6;
    float value7;
    uint8_t flag;
    uint8_t value9;
    uint8_t value4;
    uint8_t value5;
    float value8;
    const char* name;  // in the table's string copy
    const ConditionBuffer* condition;  // null: holds
    static uint64_t GetKey(const MapInterestPointRecord& r) { return r.id; }
};
static_assert(sizeof(MapInterestPointRecord) == 40);

class GDSMapInterestPointConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSMapInterestPointConfig";

    ~GDSMapInterestPointConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_points.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_points);
    }
    const MapInterestPointRecord* FindMapInterestPointRecord(uint32_t id) const {
        return FindTableRecord(*this, m_points, id);
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<MapInterestPointRecord> m_points;  // sorted by id
    const char* m_pStringTable = nullptr;
};

bool LoadMapRouteConfig(GDSMapRouteConfig* table, uint8_t areaId, const void* data, uint32_t size);
bool LoadMapInterestPointConfig(GDSMapInterestPointConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadMapRouteConfig_MAP_ROUTE_BLOCK_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapRouteConfig_MAP_ROUTE_BLOCK(varo::CParamCursor& cursor);
int32_t ReadMapRouteConfig_MAP_ROUTE_BLOCK_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapRouteConfig_MAP_ROUTE_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapRouteConfig_MAP_ROUTE_INFO(varo::CParamCursor& cursor);
int32_t ReadMapRouteConfig_MAP_ROUTE_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapRouteConfig_MAP_ROUTE_INFO_REF_BLOCK(varo::CParamCursor& cursor);
int32_t ReadMapRouteConfig_MAP_ROUTE_CFG_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapRouteConfig_MAP_ROUTE_CFG(varo::CParamCursor& cursor);
int32_t ReadMapRouteConfig_MAP_ROUTE_CFG_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapRouteConfig_MAP_ROUTE_CFG_REF_INFO(varo::CParamCursor& cursor);
int32_t ReadMapInterestPointConfig_IP_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapInterestPointConfig_IP_INFO(varo::CParamCursor& cursor);
int32_t ReadMapInterestPointConfig_IP_INFO_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
