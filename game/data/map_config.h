// GDSMapConfig (root slot "MapConfig"): every map of the game by id, looked up through an index
// block of record positions in id order (the records stay in file order, so pointers to them stay
// valid), and the memory definitions of the map blocks by block kind, each with its size list.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "MAP_DATA_INFO": one map.
struct MAP_DATA_INFO {
    uint32_t mapId;
    const char* code;
    const char* basePath;
    const char* objectFile;
    uint8_t kind;
    int32_t flags;
    int32_t preloadNameHash;  // 0: the default preload
    float initialPosition[3];
    float initialDirection;  // radians
    float camera[8];  // near, far, fov and roll (degrees in the file), then four carried as read
    static uint64_t GetKey(const MAP_DATA_INFO& r) { return r.mapId; }
};

// "MAP_BLOCK_MEM_DEF_INFO_DATA": one memory size of a block kind.
struct MAP_BLOCK_MEM_SIZE {
    uint32_t id;
    uint32_t byteSize;  // (mebibytes << 20) + (kibibytes << 10), in 32 bits
    static uint64_t GetKey(const MAP_BLOCK_MEM_SIZE& r) { return r.id; }
};

// "MAP_BLOCK_MEM_DEF_INFO": one block kind with its size list (a plain header, so that records
// move whole when the list is sorted).
struct MAP_BLOCK_MEM_DEF_INFO {
    uint8_t blockKind;
    MAP_BLOCK_MEM_SIZE* sizes;
    int32_t sizeCount;
    uint8_t sizesSorted;
    static uint64_t GetKey(const MAP_BLOCK_MEM_DEF_INFO& r) { return r.blockKind; }
};

class GDSMapConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSMapConfig";

    ~GDSMapConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_maps.Clear();
        m_blocks.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_maps);
        f(m_blocks);
    }
    // Each block definition's size list.
    void FreeNestedBlocks(uint8_t areaId);
    // The map of the id through the index block; null while not loaded, for id 0, or without an
    // index block.
    const MAP_DATA_INFO* FindMap(uint32_t mapId) const {
        return IsLoaded() && mapId != 0 ? varo::FindRecordByIndex(m_maps, mapId) : nullptr;
    }
    const MAP_BLOCK_MEM_DEF_INFO* FindBlockMemDef(uint8_t blockKind) const {
        return IsLoaded() ? FindRecordById(m_blocks, blockKind) : nullptr;
    }
    // The size record of the id in a block definition's size list (sorted when its list end came).
    static const MAP_BLOCK_MEM_SIZE* FindBlockMemSize(const MAP_BLOCK_MEM_DEF_INFO* block, uint32_t id);
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<MAP_DATA_INFO> m_maps;
    TRecordList<MAP_BLOCK_MEM_DEF_INFO> m_blocks;
    const char* m_pStringTable = nullptr;
};

bool LoadMapConfig(GDSMapConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadMapConfig_MAP_DATA_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapConfig_MAP_DATA_INFO(varo::CParamCursor& cursor);
int32_t ReadMapConfig_MAP_DATA_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapConfig_MAP_BLOCK_MEM_DEF_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapConfig_MAP_BLOCK_MEM_DEF_INFO(varo::CParamCursor& cursor);
int32_t ReadMapConfig_MAP_BLOCK_MEM_DEF_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapConfig_MAP_BLOCK_MEM_DEF_INFO_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapConfig_MAP_BLOCK_MEM_DEF_INFO_DATA(varo::CParamCursor& cursor);
int32_t ReadMapConfig_MAP_BLOCK_MEM_DEF_INFO_DATA_LIST_END(varo::CParamCursor& cursor);

// "MapJumpLoadingPictConfig": the pictures shown while a map jump loads, in file order.
struct MJ_LOADING_PICT_DATA {
    uint32_t id;
    const char* name;  // null when the file gives no string
    static uint64_t GetKey(const MJ_LOADING_PICT_DATA& r) { return r.id; }
};

class GDSMapJumpLoadingPictConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSMapJumpLoadingPictConfig";

    ~GDSMapJumpLoadingPictConfig() override { Release(); }
    // The picture of the id (a scan), or null.
    const MJ_LOADING_PICT_DATA* FindPicture(uint32_t id) const { return FindTableRecord(*this, m_pictures, id); }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<MJ_LOADING_PICT_DATA> m_pictures;
};

bool LoadMapJumpLoadingPictConfig(GDSMapJumpLoadingPictConfig* table, uint8_t areaId, const void* data,
                                  uint32_t size);

int32_t ReadMapJumpLoadingPictConfig_MJ_LOADING_PICT_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapJumpLoadingPictConfig_MJ_LOADING_PICT_DATA(varo::CParamCursor& cursor);

}  // namespace vesk
