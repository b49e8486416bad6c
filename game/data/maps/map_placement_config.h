// Three per-map tables read by staged loads. GDSMapPlacementConfig ("MapPlacmentConfig" and
// "MapObstruction"): blocks by (variant, id), each a run of names, each name a run of transforms;
// the name and transform lists keep file order. GDSMapEffectObjectConfig
// ("MapEffectObjectConfig"): effect objects by id, each owning its entries in file order.
// GDSMapFuncPointConfig ("MapModelFuncPointConfig"): function point animations by id.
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

// ---- Placements ---------------------------------------------------------------------------------

// "BLOCK": keyed by variant x 2^32 + id.
struct MapPlacementBlock {
    uint32_t id;
    uint16_t firstName;
    uint16_t nameCount;
    int32_t variant;
    uint8_t flag;
    static uint64_t GetKey(const MapPlacementBlock& r) {
        return varo::KeyOfPair32(static_cast<uint32_t>(r.variant), r.id);
    }
};
static_assert(sizeof(MapPlacementBlock) == 16);

// "NAME".
struct MapPlacementName {
    const char* name;  // in the table's string copy
    uint16_t firstTransform;
    uint16_t transformCount;
};

// "SRT": three vectors (the second's fourth component is 10).
struct MapPlacementTransform {
    float rows[3][4];
};
static_assert(sizeof(MapPlacementTransform) == 48);

class GDSMapPlacementConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSMapPlacementConfig";

    ~GDSMapPlacementConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_blocks.Clear();
        m_names.Clear();
        m_transforms.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_blocks);
        f(m_names);
        f(m_transforms);
    }
    const MapPlacementBlock* FindMapPlacementBlock(int32_t variant, uint32_t id) const {
        return IsLoaded() ? FindRecordById(m_blocks, varo::KeyOfPair32(static_cast<uint32_t>(variant), id)) : nullptr;
    }
    // Name `i` of the block's run and transform `i` of the name's run; null outside their lists.
    const MapPlacementName* GetBlockName(const MapPlacementBlock* block, uint32_t i) const;
    const MapPlacementTransform* GetNameTransform(const MapPlacementName* name, uint32_t i) const;
    // The largest name count among the blocks of the id; 0 when none.
    uint32_t GetMaxPlacementValue(const uint32_t& key) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<MapPlacementBlock> m_blocks;  // sorted by key
    TRecordList<MapPlacementName> m_names;  // file order
    TRecordList<MapPlacementTransform> m_transforms;  // file order
    const char* m_pStringTable = nullptr;
};

bool LoadMapPlacementConfig(GDSMapPlacementConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadMapPlacementConfig_BLOCK_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapPlacementConfig_BLOCK(varo::CParamCursor& cursor);
int32_t ReadMapPlacementConfig_BLOCK_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapPlacementConfig_NAME_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapPlacementConfig_NAME(varo::CParamCursor& cursor);
int32_t ReadMapPlacementConfig_NAME_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapPlacementConfig_SRT_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapPlacementConfig_SRT(varo::CParamCursor& cursor);
int32_t ReadMapPlacementConfig_SRT_LIST_END(varo::CParamCursor& cursor);

// ---- Effect objects -----------------------------------------------------------------------------

// "MAP_EFF_OBJ_INFO_DATA"; fields named by their value number where nothing here fixes a meaning.
struct MapEffectObjectEntry {
    uint32_t names[3];  // values 1-3; the first is the entry's key
    int32_t value7;
    float value4;
    uint8_t value8;
    uint8_t value9;
    uint8_t flag;  // value 5 not 0
    const ConditionBuffer* condition;  // null: holds
    float vector[4];  // default (1, 1, 1, 1)
};
static_assert(sizeof(MapEffectObjectEntry) == 48);

// "MAP_EFF_OBJ_INFO".
struct MapEffectObjectRecord {
    MapEffectObjectEntry* entries;
    int32_t entryCount;
    int32_t id;
    static uint64_t GetKey(const MapEffectObjectRecord& r) { return static_cast<uint32_t>(r.id); }
};

class GDSMapEffectObjectConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSMapEffectObjectConfig";

    ~GDSMapEffectObjectConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_objects.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_objects);
    }
    // Gives every entry array back (the release, before the records).
    void FreeNestedBlocks(uint8_t areaId);
    const MapEffectObjectRecord* FindEffectObjectGroup(uint32_t id) const {
        return IsLoaded() ? FindRecordById(m_objects, id) : nullptr;
    }
    // The first entry, in file order, of the effect object `groupId` whose first name is the key;
    // null when absent.
    const MapEffectObjectEntry* FindEffectObject(uint32_t key, uint32_t groupId) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<MapEffectObjectRecord> m_objects;  // sorted by id
    const char* m_pStringTable = nullptr;
};

bool LoadMapEffectObjectConfig(GDSMapEffectObjectConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadMapEffectObjectConfig_MAP_EFF_OBJ_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapEffectObjectConfig_MAP_EFF_OBJ_INFO(varo::CParamCursor& cursor);
int32_t ReadMapEffectObjectConfig_MAP_EFF_OBJ_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapEffectObjectConfig_MAP_EFF_OBJ_INFO_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapEffectObjectConfig_MAP_EFF_OBJ_INFO_DATA(varo::CParamCursor& cursor);
int32_t ReadMapEffectObjectConfig_MAP_EFF_OBJ_INFO_DATA_LIST_END(varo::CParamCursor& cursor);

// ---- Function point animations ------------------------------------------------------------------

// "MAP_FP_ANIME_INFO"; fields named by their value number where nothing here fixes a meaning.
struct MapFuncPointAnimeRecord {
    int32_t id;
    int32_t value3;
    int32_t value2;  // what FindFuncPointAnime compares
    int32_t value5;
    int32_t value6;
    float value7;
    uint8_t value9;
    uint8_t flag;  // value 10 not 0
    uint8_t value11;
    uint8_t value8;
    uint8_t value4;
    const ConditionBuffer* condition;
    static uint64_t GetKey(const MapFuncPointAnimeRecord& r) { return static_cast<uint32_t>(r.id); }
};
static_assert(sizeof(MapFuncPointAnimeRecord) == 40);

class GDSMapFuncPointConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSMapFuncPointConfig";

    ~GDSMapFuncPointConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_animes.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_animes);
    }
    void AdoptLoadedLists(TRecordList<MapFuncPointAnimeRecord>& animes, const char* strings) {
        MoveRecordList(m_animes, animes);
        m_pStringTable = strings;
    }
    const MapFuncPointAnimeRecord* FindMapFpAnimeRecord(uint32_t id) const {
        return IsLoaded() ? FindRecordById(m_animes, id) : nullptr;
    }
    // The first record whose second value is the key (a scan).
    const MapFuncPointAnimeRecord* FindFuncPointAnime(uint32_t key) const;
    static void ResetFuncPointAnime(MapFuncPointAnimeRecord* record) {
        if (record != nullptr) *record = {};
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<MapFuncPointAnimeRecord> m_animes;  // sorted by id
    const char* m_pStringTable = nullptr;
};

bool LoadMapFuncPointConfig(GDSMapFuncPointConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadMapFuncPointConfig_MAP_FP_ANIME_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapFuncPointConfig_MAP_FP_ANIME_INFO(varo::CParamCursor& cursor);
int32_t ReadMapFuncPointConfig_MAP_FP_ANIME_INFO_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
