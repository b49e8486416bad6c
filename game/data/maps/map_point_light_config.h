// GDSMapPointlightConfig ("MapPointlight", per map; event lighting loads one of its own): blocks
// of point lights by block name hash, each a run of the point-light list. Read in place; names
// are copied into the records (at most 31 characters), so nothing points into the file. Neither
// list is sorted: the block lookup scans; a run is cut at the end of the point-light list.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data_memory.h"
#include "engine/light/point_light.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "BLOCK".
struct MapPointLightBlock {
    uint32_t nameHash;
    uint16_t firstLight;
    uint16_t lightCount;
    static uint64_t GetKey(const MapPointLightBlock& r) { return r.nameHash; }
};
static_assert(sizeof(MapPointLightBlock) == 8);

// "POINT_LIGHT".
struct MapPointLightRecord {
    static constexpr uint32_t kNameSize = 32;
    static constexpr float kDefaultAngle = 3.8397243f;  // 220 degrees
    float first[4];
    float second[4];
    float third[4];  // default (1, 1, 1, 1)
    float direction[3];  // a unit vector; default (0, -1, 0)
    float angle;  // radians
    char name[kNameSize];  // empty without a name
    uint8_t kind;
};
static_assert(sizeof(MapPointLightRecord) == 100);

class GDSMapPointlightConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSMapPointlightConfig";

    ~GDSMapPointlightConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_blocks.Clear();
        m_lights.Clear();
        m_third.Clear();
    }
    // The first block of the name hash (a scan); null while not loaded.
    const MapPointLightBlock* FindBlock(uint32_t nameHash) const {
        return IsLoaded() ? FindRecordById(m_blocks, nameHash) : nullptr;
    }
    // How many lights of the block's run lie in the point-light list.
    uint32_t GetBlockLightCount(const MapPointLightBlock* block) const;
    // Light `i` of the block's run; null past the run or the point-light list.
    const MapPointLightRecord* GetBlockLight(const MapPointLightBlock* block, uint32_t i) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<MapPointLightBlock> m_blocks;
    TRecordList<MapPointLightRecord> m_lights;
    TRecordList<PendingRecord> m_third;  // "POINT_LIGHT_ID_CNT": never filled
};

// The light a point-light record describes (its name's hash, 0 without a name; its kind as the mask).
varo::POINT_LIGHT_DESC DescribeMapPointLight(const MapPointLightRecord& record);

bool LoadMapPointlightConfig(GDSMapPointlightConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadMapPointlightConfig_BLOCK_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapPointlightConfig_BLOCK(varo::CParamCursor& cursor);
int32_t ReadMapPointlightConfig_BLOCK_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapPointlightConfig_POINT_LIGHT_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapPointlightConfig_POINT_LIGHT(varo::CParamCursor& cursor);
int32_t ReadMapPointlightConfig_POINT_LIGHT_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapPointlightConfig_POINT_LIGHT_ID_CNT_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapPointlightConfig_POINT_LIGHT_ID_CNT(varo::CParamCursor& cursor);
int32_t ReadMapPointlightConfig_POINT_LIGHT_ID_CNT_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
