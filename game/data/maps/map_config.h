// The map tables: area shapes (vertical cylinders and turned boxes) and the layout tables that
// hold them; GDSMapConfig (root slot "MapConfig"), every map of the game by id, looked up through
// an index block of record positions in id order (the records stay in file order, so pointers to
// them stay valid), the memory definitions of the map blocks by block kind, each with its size
// list, and the map folder and name copies; the loading pictures of map jumps and the labyrinth
// object counts. Copies into caller buffers always take the buffer's capacity; stepped rows and
// kinds are checked against their lists.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "engine/foundation/math_types.h"
#include "game/data/chara/chara_config.h"
#include "game/data/config_table.h"
#include "game/data/events/event_condition.h"
#include "game/data/dungeon/random_dungeon_placement_num_config.h"
#include "game/data/table_query.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// ---- Area shapes and layouts --------------------------------------------------------------------

// A placement of a layout table: a point ("LAYOUT_BASE" with "LAYOUT_BASE_POINT").
struct LayoutPoint {
    float secondAngle;  // radians; 0 when the file gives none
    uint32_t id;  // the placement's name hash
    uint8_t kind;  // shape kind; 0 for points
    float x, y, z;
    float yaw;  // the direction, radians
    static uint64_t GetKey(const LayoutPoint& r) { return r.id; }
};
static_assert(sizeof(LayoutPoint) == 28);

// A placement that is a shape ("LAYOUT_BASE", "LAYOUT_BASE_SHAPE", "LAYOUT_BASE_POINT"): the
// point's fields followed by the three extents.
struct AreaShape : LayoutPoint {
    static constexpr uint8_t kCylinder = 1;  // radius a, half height b (b <= 0: unbounded)
    static constexpr uint8_t kBox = 2;  // half extents a, b, c, turned by the yaw
    float a, b, c;
    static uint64_t GetKey(const AreaShape& r) { return r.id; }

    // Whether the point lies in the shape placed at `centre` turned by `yaw`, widened by `margin`.
    // Box faces count as inside; the cylinder's wall and height limit as outside.
    static bool Contains(const AreaShape& shape, const varo::TVector3& centre, float yaw, const varo::TVector3& point,
                         float margin);
    // The same at the record's own position and yaw.
    static bool ContainsPoint(const AreaShape& shape, const varo::TVector3& point, float margin);
};
static_assert(sizeof(AreaShape) == 40);

// "LAYOUT_BASE_CONE": two pairs of a length and an angle (radians).
struct LayoutCone {
    uint32_t id;
    float length1, length2;
    float angle1, angle2;
    static uint64_t GetKey(const LayoutCone& r) { return r.id; }
};
// "GROUP_POINT": the name hash of a placement (of this or another layout table).
struct LayoutGroupPoint {
    uint32_t id;
};
// "GROUP_INFO" with "GROUP_INFO_REF_POINT": a named run of group points.
struct LayoutGroupInfo {
    uint32_t id;
    uint32_t first;
    uint32_t count;
    static uint64_t GetKey(const LayoutGroupInfo& r) { return r.id; }
};

// One layout table (ten root slots share the class, each loaded from its own file): points,
// shapes and cones sorted by name hash, group points in file order, group infos sorted. The
// shape list is sized from the file's entry count, so shape records no placement filled stay zero
// (name hash 0, never found: every lookup refuses hash 0).
class GDSLayoutConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSLayoutConfig";

    ~GDSLayoutConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override;
    template <class F>
    void ForEachList(F f) {
        f(m_points);
        f(m_shapes);
        f(m_cones);
        f(m_groupPoints);
        f(m_groupInfos);
    }
    struct Lists {
        TRecordList<LayoutPoint> points;
        TRecordList<AreaShape> shapes;
        TRecordList<LayoutCone> cones;
        TRecordList<LayoutGroupPoint> groupPoints;
        TRecordList<LayoutGroupInfo> groupInfos;
    };
    // Moves the lists in (the load does this); the table is loaded afterwards.
    void AdoptLoadedLists(Lists& lists);
    // The point of the name hash; when there is none, *flag (when given) is set to 1 and the shape
    // of the hash is the answer (null when none, and for hash 0).
    const LayoutPoint* FindLayoutOrFlag(const uint32_t& id, uint8_t* flag) const;
    const LayoutPoint* FindLayoutRecord(const uint32_t& id) const { return FindTableRecord(*this, m_points, id); }
    const AreaShape* FindLayoutPosRecord(const uint32_t& id) const { return FindTableRecord(*this, m_shapes, id); }
    const LayoutGroupInfo* FindLayoutDataRecord(const uint32_t& id) const {
        return FindTableRecord(*this, m_groupInfos, id);
    }
    const LayoutCone* FindCone(const uint32_t& id) const { return FindTableRecord(*this, m_cones, id); }
    // The group point at the group info's position `index`; null past the run or the list.
    const LayoutGroupPoint* GetGroupPoint(const LayoutGroupInfo* info, uint32_t index) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<LayoutPoint> m_points;  // "LAYOUT_BASE_POINT" of plain placements
    TRecordList<AreaShape> m_shapes;  // "LAYOUT_BASE_SHAPE" placements
    TRecordList<LayoutCone> m_cones;  // "LAYOUT_BASE_CONE"
    TRecordList<LayoutGroupPoint> m_groupPoints;  // "GROUP_POINT"
    TRecordList<LayoutGroupInfo> m_groupInfos;  // "GROUP_INFO"
    const char* m_pStringTable = nullptr;  // never set: the layout file keeps no strings
};

bool LoadLayoutConfig(GDSLayoutConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadLayoutConfig_LAYOUT_BASE_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadLayoutConfig_LAYOUT_BASE(varo::CParamCursor& cursor);
int32_t ReadLayoutConfig_LAYOUT_BASE_LIST_END(varo::CParamCursor& cursor);
int32_t ReadLayoutConfig_LAYOUT_BASE_POINT(varo::CParamCursor& cursor);
int32_t ReadLayoutConfig_LAYOUT_BASE_SHAPE(varo::CParamCursor& cursor);
int32_t ReadLayoutConfig_GROUP_POINT_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadLayoutConfig_GROUP_POINT(varo::CParamCursor& cursor);
int32_t ReadLayoutConfig_GROUP_POINT_LIST_END(varo::CParamCursor& cursor);
int32_t ReadLayoutConfig_GROUP_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadLayoutConfig_GROUP_INFO(varo::CParamCursor& cursor);
int32_t ReadLayoutConfig_GROUP_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadLayoutConfig_GROUP_INFO_REF_POINT(varo::CParamCursor& cursor);
int32_t ReadLayoutConfig_LAYOUT_BASE_CONE_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadLayoutConfig_LAYOUT_BASE_CONE(varo::CParamCursor& cursor);
int32_t ReadLayoutConfig_LAYOUT_BASE_CONE_LIST_END(varo::CParamCursor& cursor);

// ---- Maps ---------------------------------------------------------------------------------------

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
    // The map's pictures: texels of the field minimap and of the map screen's picture per world
    // unit, and the world point at the picture's centre (x and z). A record that ends before them
    // keeps scale 1 and origin 0.
    float minimapScale;
    float mapScale;
    float originX;
    float originZ;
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

// The last component of a path of `length` characters: [*begin, *end) after trailing '/' and '\\'
// are dropped; the whole path when it has no separator, empty when nothing is left.
void FindLastPathComponent(const char* path, size_t length, size_t* begin, size_t* end);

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
    // The map of the id: through the index block, or by a walk over the records when the list
    // has none (records loaded into an area that could not take an index block); null while not
    // loaded and for id 0.
    const MAP_DATA_INFO* FindMapRecord(uint32_t mapId) const {
        return IsLoaded() && mapId != 0 ? FindIndexedOrListed(m_maps, mapId) : nullptr;
    }
    const MAP_BLOCK_MEM_DEF_INFO* FindBlockMemDef(uint8_t blockKind) const {
        return IsLoaded() ? FindRecordById(m_blocks, blockKind) : nullptr;
    }
    // The size record of the id in a block definition's size list (sorted when its list end came).
    static const MAP_BLOCK_MEM_SIZE* FindBlockMemSize(const MAP_BLOCK_MEM_DEF_INFO* block, uint32_t id);
    // The loader's install: both lists and the string table move in.
    void AdoptLoadedLists(TRecordList<MAP_DATA_INFO>& maps, TRecordList<MAP_BLOCK_MEM_DEF_INFO>& blocks,
                          const char* strings) {
        MoveRecordList(m_maps, maps);
        MoveRecordList(m_blocks, blocks);
        m_pStringTable = strings;
    }
    // The last component of the map's base path (trailing separators skipped); false for an empty
    // path or when the component does not fit (the buffer then holds "").
    static bool GetMapFolderName(const MAP_DATA_INFO* record, char* out, uint32_t capacity);
    // The map code followed by as much of the object file name as fits; false for capacity 0, a
    // missing or empty code, or a code not shorter than the capacity.
    static bool BuildMapName(const MAP_DATA_INFO* record, char* out, uint32_t capacity);
    // The stem of the map's object file: its last path component up to ".objbin", or up to its
    // last extension when it has none of that name. False for an empty stem or one that does not
    // fit (the buffer then holds "").
    static bool GetMapFileStem(const MAP_DATA_INFO* record, char* out, uint32_t capacity);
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
