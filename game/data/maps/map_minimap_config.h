// Two per-map tables. GDSMapMinimap ("MapMinimapConfig", read in place): minimap infos and
// overwrite groups by one-byte id (id 0 finds nothing), each group naming a run of overwrite infos
// that keep file order. GDSMapValidConfig ("MapValidConfig", staged): texture load, texture and
// function point validity records, each numbered by its position (the file gives no id).
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"
#include "game/data/events/event_condition.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "MAP_MINIMAP_INFO".
struct MapMinimapInfo {
    uint8_t id;
    float values[4];
    static uint64_t GetKey(const MapMinimapInfo& r) { return r.id; }
};
// "MINIMAP_FLOOR_INFO": one floor's own view of the minimap. A scale, pixel magnification and
// origin given after the floor replace the map's for that floor; each "MINIMAP_FLOOR_VARIANT"
// after it names the pack entry shown while its condition holds (the last holding one wins).
struct MinimapFloorVariant {
    const ConditionBuffer* condition;  // null: never holds
    uint32_t entryHash;  // the pack entry's name hash
};
struct MinimapFloorInfo {
    static constexpr uint32_t kMaxVariants = 4;
    uint32_t floor;
    bool hasOverride;
    float scale, pixelMag, originX, originZ;
    uint32_t variantCount;
    MinimapFloorVariant variants[kMaxVariants];
    static uint64_t GetKey(const MinimapFloorInfo& r) { return r.floor; }
};
// "MAP_MINIMAP_OVERWRITE_INFO".
struct MapMinimapOverwriteInfo {
    int32_t value;
    const ConditionBuffer* condition;  // null: no condition text
};
// "MAP_MINIMAP_OVERWRITE_REF" with its "_REF_INFO" run.
struct MapMinimapOverwriteGroup {
    uint8_t id;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const MapMinimapOverwriteGroup& r) { return r.id; }
};

class GDSMapMinimap final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSMapMinimap";

    ~GDSMapMinimap() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_infos.Clear();
        m_overwrites.Clear();
        m_groups.Clear();
        m_floors.Clear();
    }
    // By the id's low byte; null for byte 0.
    const MapMinimapInfo* FindMapMinimapInfo(uint32_t id) const {
        const uint8_t key = static_cast<uint8_t>(id);
        return IsLoaded() && key != 0 ? FindRecordById(m_infos, key) : nullptr;
    }
    const MapMinimapOverwriteGroup* FindMapMinimapOverwriteGroup(uint32_t id) const {
        const uint8_t key = static_cast<uint8_t>(id);
        return IsLoaded() && key != 0 ? FindRecordById(m_groups, key) : nullptr;
    }
    // The value of the last overwrite info of the group's run whose condition text is present and
    // holds; false (and `out` untouched) when none does. Positions outside the list are skipped.
    bool GetOverwriteValue(uint32_t groupId, int32_t* out) const;
    const MinimapFloorInfo* FindMinimapFloorInfo(uint32_t floor) const {
        return IsLoaded() ? FindRecordById(m_floors, floor) : nullptr;
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<MapMinimapInfo> m_infos;  // sorted by id
    TRecordList<MapMinimapOverwriteInfo> m_overwrites;  // file order
    TRecordList<MapMinimapOverwriteGroup> m_groups;  // sorted by id
    TRecordList<MinimapFloorInfo> m_floors;  // sorted by floor
};

bool LoadMapMinimap(GDSMapMinimap* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadMapMinimap_MAP_MINIMAP_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapMinimap_MAP_MINIMAP_INFO(varo::CParamCursor& cursor);
int32_t ReadMapMinimap_MAP_MINIMAP_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapMinimap_MAP_MINIMAP_OVERWRITE_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapMinimap_MAP_MINIMAP_OVERWRITE_INFO(varo::CParamCursor& cursor);
int32_t ReadMapMinimap_MAP_MINIMAP_OVERWRITE_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapMinimap_MAP_MINIMAP_OVERWRITE_REF_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapMinimap_MAP_MINIMAP_OVERWRITE_REF(varo::CParamCursor& cursor);
int32_t ReadMapMinimap_MAP_MINIMAP_OVERWRITE_REF_REF_INFO(varo::CParamCursor& cursor);
int32_t ReadMapMinimap_MAP_MINIMAP_OVERWRITE_REF_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapMinimap_MINIMAP_FLOOR_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapMinimap_MINIMAP_FLOOR_INFO(varo::CParamCursor& cursor);
int32_t ReadMapMinimap_MINIMAP_FLOOR_VARIANT(varo::CParamCursor& cursor);
int32_t ReadMapMinimap_MINIMAP_FLOOR_INFO_LIST_END(varo::CParamCursor& cursor);

// "MAP_TEX_LOAD_VALID_INFO".
struct MapTexLoadValidInfo {
    int32_t id;  // position + 1
    int32_t value;
    const char* name;
    const ConditionBuffer* condition;
    static uint64_t GetKey(const MapTexLoadValidInfo& r) { return static_cast<uint32_t>(r.id); }
};
// "MAP_TEX_VALID_INFO".
struct MapTexValidInfo {
    int32_t id;
    int32_t values[4];
    const ConditionBuffer* condition;
    static uint64_t GetKey(const MapTexValidInfo& r) { return static_cast<uint32_t>(r.id); }
};
// "MAP_FP_VALID_INFO".
struct MapFpValidInfo {
    int32_t id;
    int32_t value;
    const ConditionBuffer* condition;
    static uint64_t GetKey(const MapFpValidInfo& r) { return static_cast<uint32_t>(r.id); }
};

class GDSMapValidConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSMapValidConfig";

    ~GDSMapValidConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_texLoads.Clear();
        m_textures.Clear();
        m_funcPoints.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_texLoads);
        f(m_textures);
        f(m_funcPoints);
    }
    const MapTexLoadValidInfo* FindTexLoadValid(uint32_t id) const { return FindTableRecord(*this, m_texLoads, id); }
    const MapTexValidInfo* FindTexValid(uint32_t id) const { return FindTableRecord(*this, m_textures, id); }
    const MapFpValidInfo* FindFuncPointValid(uint32_t id) const { return FindTableRecord(*this, m_funcPoints, id); }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<MapTexLoadValidInfo> m_texLoads;
    TRecordList<MapTexValidInfo> m_textures;
    TRecordList<MapFpValidInfo> m_funcPoints;
    const char* m_pStringTable = nullptr;
};

bool LoadMapValidConfig(GDSMapValidConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadMapValidConfig_MAP_TEX_LOAD_VALID_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapValidConfig_MAP_TEX_LOAD_VALID_INFO(varo::CParamCursor& cursor);
int32_t ReadMapValidConfig_MAP_TEX_LOAD_VALID_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapValidConfig_MAP_TEX_VALID_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapValidConfig_MAP_TEX_VALID_INFO(varo::CParamCursor& cursor);
int32_t ReadMapValidConfig_MAP_TEX_VALID_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapValidConfig_MAP_FP_VALID_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapValidConfig_MAP_FP_VALID_INFO(varo::CParamCursor& cursor);
int32_t ReadMapValidConfig_MAP_FP_VALID_INFO_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
