// GDSMapAreaPathConfig (root slot "MapAreaPathConfig"): the path graph over a field map. Areas
// and circles are sorted by id at their list ends; each circle sits at a named layout shape and
// belongs to up to two areas, with two connected circles; the chain list keeps file order. The
// nearest circle of an area is measured at the circle shapes of the layout table the caller
// gives (the root's "MapAreaPathLayoutConfig").
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/foundation/math_types.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

class GDSLayoutConfig;

// "MAP_AP_AREA_INFO".
struct MapAreaPathArea {
    uint32_t id;
    uint32_t nameHash;
    static uint64_t GetKey(const MapAreaPathArea& r) { return r.id; }
};
static_assert(sizeof(MapAreaPathArea) == 8);

// "MAP_AP_CIRCLE_INFO" with its "MAP_AP_CIRCLE_INFO_REF_CONECT".
struct MapAreaPathCircle {
    uint32_t id;
    uint32_t shapeNameHash;  // the layout shape the circle sits at
    uint32_t areaIds[2];
    float value;
    uint32_t connected[2];  // the ids of the two connected circles
    static uint64_t GetKey(const MapAreaPathCircle& r) { return r.id; }
};
static_assert(sizeof(MapAreaPathCircle) == 28);

// "MAP_AP_CHAIN_INFO": a weighted entry.
struct MapAreaPathChain {
    float value;
    int32_t weight;
};
static_assert(sizeof(MapAreaPathChain) == 8);

class GDSMapAreaPathConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSMapAreaPathConfig";

    ~GDSMapAreaPathConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_areas.Clear();
        m_circles.Clear();
        m_chains.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_areas);
        f(m_circles);
        f(m_chains);
    }

    const MapAreaPathArea* FindArea(uint32_t id) const { return FindTableRecord(*this, m_areas, id); }
    const MapAreaPathCircle* FindCircle(uint32_t id) const { return FindTableRecord(*this, m_circles, id); }
    // The chain entry at a 16-bit position below the count.
    const MapAreaPathChain* GetChainAt(uint16_t position) const {
        return IsLoaded() && position < m_chains.GetCount() ? m_chains.At(position) : nullptr;
    }
    // The index, in circle list order, of the circle of the area (first or second area id; any
    // circle for area 0) whose layout shape lies nearest to the point (squared distance; ties keep
    // the earlier circle). Circles whose shape the layout table lacks are not measured. -1 when
    // none, when this table or the layout table is not loaded.
    int32_t FindNearestCircle(const GDSLayoutConfig* layouts, uint32_t areaId, const varo::TVector3& point) const;

    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<MapAreaPathArea> m_areas;
    TRecordList<MapAreaPathCircle> m_circles;
    TRecordList<MapAreaPathChain> m_chains;
    const char* m_pStringTable = nullptr;  // none: the file's strings are not kept
};

bool LoadMapAreaPathConfig(GDSMapAreaPathConfig* table, uint8_t areaId, const void* data, uint32_t size);
// The nearest circle over the root's tables ("MapAreaPathConfig" and "MapAreaPathLayoutConfig").
int32_t FindNearestAreaPathCircle(uint32_t areaId, const varo::TVector3& point);

int32_t ReadMapAreaPathConfig_MAP_AP_AREA_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapAreaPathConfig_MAP_AP_AREA_INFO(varo::CParamCursor& cursor);
int32_t ReadMapAreaPathConfig_MAP_AP_AREA_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapAreaPathConfig_MAP_AP_CIRCLE_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapAreaPathConfig_MAP_AP_CIRCLE_INFO(varo::CParamCursor& cursor);
int32_t ReadMapAreaPathConfig_MAP_AP_CIRCLE_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapAreaPathConfig_MAP_AP_CIRCLE_INFO_REF_CONECT(varo::CParamCursor& cursor);
int32_t ReadMapAreaPathConfig_MAP_AP_CHAIN_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapAreaPathConfig_MAP_AP_CHAIN_INFO(varo::CParamCursor& cursor);
int32_t ReadMapAreaPathConfig_MAP_AP_CHAIN_INFO_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
