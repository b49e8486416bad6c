// CMapArrangementParam: the root property of a map cut into blocks. It reads the map's node tree
// (the arrangement data) into block infos with their range shapes, keeps one block entry per
// block, loads each block as a map of its own while the reference point is near it and unloads
// it once the point has moved away, tells map actors their block and floor, and owns the map's
// lights (global, per block, extra, and the blocks' private copies). Every table is a fixed array
// sized for the most a map may hold; data beyond them is dropped and reported. Block lookups by
// id bisect the sorted id index. Main thread, inside map event dispatch.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/map_controller.h"
#include "engine/object/object_link.h"
#include "engine/runtime/parallel_job_queue.h"
#include "game/map/arrangement/map_arrange_data.h"
#include "game/map/map_block_param.h"
#include "game/model/model_controller.h"
#include "game/world/map/map_config_set.h"
#include "game/world/map/map_layout_set.h"

namespace varo {
class CObject;
class CLightData;
class CResObject;
}  // namespace varo

namespace vesk {

struct MapActorEntry;
struct MapTables;
struct LabyrinthTables;
struct RoomData;
struct RoomLink;

// A light the arrangement registered: its object, its light data and its slot (0xFFFF none).
struct ArrangeLightRef {
    varo::CObject* object = nullptr;
    varo::CLightData* data = nullptr;
    uint16_t slot = 0xFFFF;
};

inline constexpr uint8_t kRangeShapeBox = 0;
inline constexpr uint8_t kRangeShapeCylinder = 1;

struct BlockRangeShape {
    const MapArrangeNode* node = nullptr;  // size = the node's scale, centre = its position
    float volume = 0.0f;
    float radius = 0.0f;  // bounding radius
    uint16_t info = 0;
    uint8_t type = kRangeShapeBox;
};

struct BlockInfo {
    const char* name = nullptr;
    uint32_t id = 0;
    uint32_t memWord = 0;
    uint16_t node = 0;
    uint16_t order = 0;
    uint16_t firstShape = 0;
    uint16_t shapeCount = 0;
    uint16_t lightNode = 0;  // 0: no local light
    varo::CResObject* resource = nullptr;  // the "MapBlock" resource (one reference held)
    uint8_t valid = 1;
    uint8_t hasCondition = 0;
    RoomData* room = nullptr;
};

inline constexpr uint16_t kNoBlockIndex = 1024;

struct ArrangementBlock {
    char name[32] = {};
    uint32_t id = 0;
    const varo::ActiveMapRecord* record = nullptr;  // this frame's record, see IsRecordCurrent
    float scale[3] = {1, 1, 1};
    float rotation[4] = {0, 0, 0, 10};
    float position[3] = {0, 0, 0};
    ArrangeLightRef light;  // the block's local light
    ArrangeLightRef instance;  // its private copy ("%s_inst")
    uint32_t slot = varo::kInvalidMapIndex;  // map slot in the map controller
    uint32_t variant = 0;
    uint16_t info = kNoBlockIndex;
    uint16_t index = kNoBlockIndex;
    uint32_t firstBox = 0;
    RoomLink* link = nullptr;
    int32_t floor = 1;
    float floorScale[3] = {0.01f, 0.01f, 0.01f};
    float floorRotation[4] = {0, 0, 0, 10};
    float floorPosition[3] = {0, 0, 0};
    // The key of the zone the block belongs to (0: none); the field's lights and sky follow the
    // zone of the block the leader stands in.
    uint32_t zoneKey = 0;
    // The block's rail camera code (0: none; the rail number is code >> 4): the field camera runs
    // on the block's rail while the leader stands in it.
    uint32_t railCode = 0;
    // The block's flag bits; kBlockLightForEveryone: its own light also holds for a player whose
    // entry flags carry kMapObjectOwnLightFlags.
    uint8_t flags = 0;
};
inline constexpr uint8_t kBlockLightForEveryone = 0x2;

// Id index entry: block id and its block entry.
struct ArrangementBlockKey {
    uint32_t id = 0;
    ArrangementBlock* block = nullptr;
};

// A range shape's box in the world: centre and full sizes (made positive).
struct RangeShapeBox {
    float centre[3] = {0, 0, 0};
    float size[3] = {0, 0, 0};
};

enum RangeClass : uint8_t { kRangeOutside, kRangeKeep, kRangeBuild };

class CMapArrangementParam : public varo::TAddPropertyCreator<CMapArrangementParam, varo::CProperty> {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    static constexpr uint32_t kShapeCapacity = 512;
    static constexpr uint32_t kInfoCapacity = 1024;
    static constexpr uint32_t kBlockCapacity = 1024;
    static constexpr uint32_t kExtraLightCapacity = 16;
    static constexpr uint8_t kLabyrinthMapKind = 8;

    enum State : uint8_t { kNotCreated, kCreated, kWaitLights, kWaitConfig, kWaitTexture, kReady };

    CMapArrangementParam();
    ~CMapArrangementParam() override;
    void Detach() override;
    void Register() override;
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;

    // ---- lookups offered to other Parts ----
    State GetState() const { return m_state; }
    bool IsReady() const { return m_state == kReady; }
    bool IsLabyrinth() const { return m_labyrinth; }
    uint32_t GetMapId() const { return m_mapId; }
    const char* GetMapName() const { return m_mapName; }
    const MapArrangeData* GetArrangeData() const { return m_data; }
    uint32_t GetBlockCount() const { return m_blockCount; }
    uint32_t GetInfoCount() const { return m_infoCount; }
    uint32_t GetShapeCount() const { return m_shapeCount; }
    uint32_t GetExtraLightCount() const { return m_extraLightCount; }
    const BlockInfo* FindBlockInfo(uint32_t id) const;  // linear, first match
    ArrangementBlock* FindBlock(uint32_t id) const;  // the id index
    ArrangementBlock* GetBlock(uint32_t index) const { return index < m_blockCount ? &m_blocks[index] : nullptr; }
    const BlockInfo* GetBlockInfo(const ArrangementBlock& block) const {
        return block.info < m_infoCount ? &m_infos[block.info] : nullptr;
    }
    const BlockRangeShape* GetRangeShape(const ArrangementBlock& block, uint32_t j) const;
    // The block's active-map record while it is this frame's record of that block, else null.
    const varo::ActiveMapRecord* GetActiveRecord(const ArrangementBlock& block) const;
    // The block's map property when its map is loaded.
    CMapBlockParam* GetBlockParam(const ArrangementBlock& block) const;
    const ArrangeLightRef& GetGlobalLight() const { return m_globalLight; }
    const ArrangeLightRef& GetInstanceLight() const { return m_instanceLight; }
    const ArrangeLightRef& GetExtraLight(uint32_t i) const { return m_extraLights[i < kExtraLightCapacity ? i : 0]; }
    uint32_t GetLoadedMemory() const { return m_loadedMemory; }
    MapLayoutSet* GetLayoutSet() const { return m_layout; }
    MapConfigSet* GetConfigSet() const { return m_config; }

    // ---- block streaming and actors ----
    // The range update; false while not ready.
    bool UpdateActiveRange(const float (&point)[3], float radius, float height, uint8_t create);
    RangeClass ClassifyPoint(const float (&point)[3], const ArrangementBlock& block, const BlockRangeShape& shape) const;
    // The block containing the point (smallest inside shape volume); *inReady whether an inside
    // shape was met in a ready block. Null when none contains it.
    ArrangementBlock* FindBlockOfPoint(const float (&point)[3], bool readyOnly, bool* inReady) const;
    int32_t FindFloorOfPoint(const float (&point)[3], bool mode) const;
    float GetCurrentRadius() const { return m_currentRadius; }

    // The world box of a range shape of a block.
    RangeShapeBox GetShapeBox(const ArrangementBlock& block, const BlockRangeShape& shape) const;

    float m_radiusToBuild = 0.0f;
    float m_heightToBuild = 0.0f;
    float m_radiusToDestroyOffset = 15.0f;
    const char* m_referenceTexturePath = nullptr;
    const char* m_skyModelDefault = nullptr;
    bool m_isAlwaysActiveRange = false;

private:
    friend struct ArrangementAccess;
    bool HandleEvent(uint32_t hash, void** args, uint32_t count);
    bool CreateArrangement(void** args, uint32_t count);
    bool StepToCreate();
    bool CreateOther(void** args, uint32_t count);
    uint8_t Forward(uint32_t hash, void** args, uint32_t count);
    bool AllocateTables();
    void FreeTables();
    // Set-up pieces (map_arrangement_scan.cpp).
    void ScanArrangeData();
    void AddBlockInfo(uint16_t node);
    void AddRangeShape(uint16_t node, uint16_t groupNode);
    void BuildBlocksInNodeOrder();
    void SortBlocksAndIndex();
    void ReadFloorRanges();
    void EvaluateBlockConditions();
    void SetupBlockParam(CMapBlockParam& param, const ArrangementBlock& block, const BlockInfo& info) const;
    bool AreBlockResourcesLoading() const;
    // Lights (map_arrangement_lights.cpp).
    varo::CObject* LoadBlockLight(uint16_t node);
    bool RegisterLightRef(ArrangeLightRef& ref, bool persistent);
    bool PrepareGlobalLight();
    bool AreLightsLoading() const;
    void RegisterAllLights();
    bool CreateBlockLights(const uint32_t* ids, uint32_t count);
    bool ReleaseBlockLights();
    void ApplyLights(bool release);
    void SetLightsEnabled(bool on);
    void ReleaseAllLights();
    uint16_t GetCurrentGlobalSlot() const;
    void AttachBlockLight(const ArrangementBlock& block, uint16_t slot) const;
    void ChooseActorLight(MapActorEntry& actor, const ArrangementBlock* block) const;
    // Streaming and actors (map_block_streaming.cpp).
    void ReleaseBlockMap(ArrangementBlock& block);
    void CreateBlockMap(ArrangementBlock& block, uint8_t create);
    bool CalcActors(void** args, uint32_t count);
    void ProcessActor(MapTables& tables, MapActorEntry& actor, ArrangementBlock* forced, bool forceSelf);
    bool SaveResource(void** args, uint32_t count);

    varo::CObject* m_owner = nullptr;
    uint8_t m_allocatorId = 0;
    State m_state = kNotCreated;
    char m_mapName[16] = {};
    uint32_t m_mapId = 0;
    char m_basePath[256] = {};
    MDL_HANDLE m_model{0, -1};
    uint32_t m_ownIndex = varo::kInvalidMapIndex;
    MapArrangeTable m_table;
    const MapArrangeData* m_data = nullptr;
    float m_currentRadius = 0.0f;
    float m_currentHeight = 0.0f;
    bool m_rangeDirty = false;
    uint64_t m_allocatorFigure = 0;
    uint32_t m_loadedMemory = 0;
    uint64_t m_lastRange[2] = {~uint64_t{0}, ~uint64_t{0}};
    ArrangeLightRef m_globalLight;
    ArrangeLightRef m_instanceLight;
    uint16_t m_globalLightNode = 0xFFFF;
    // The fixed tables, one block of the map's allocator (made at creation).
    BlockRangeShape* m_shapes = nullptr;
    uint32_t m_shapeCount = 0;
    BlockInfo* m_infos = nullptr;
    uint32_t m_infoCount = 0;
    ArrangementBlock* m_blocks = nullptr;
    uint32_t m_blockCount = 0;
    ArrangementBlockKey* m_index = nullptr;
    RangeShapeBox* m_boxes = nullptr;  // precomputed world boxes (labyrinth), else null
    ArrangeLightRef m_extraLights[kExtraLightCapacity];
    uint16_t m_extraLightNodes[kExtraLightCapacity] = {};
    uint32_t m_extraLightCount = 0;
    void* m_tableBlock = nullptr;
    bool m_jobQueueStarted = false;
    varo::ParallelJobQueue m_jobs;
    MapConfigSet* m_config = nullptr;
    MapLayoutSet* m_layout = nullptr;
    bool m_labyrinth = false;
    bool m_scanReported = false;
    LabyrinthTables* m_labyrinthTables = nullptr;
    friend struct MapArrangementParamPeek;  // read accessors only tests use
};

bool CompleteMapArrangementParamClass();

// The arranged map's root property on a map object, or null.
CMapArrangementParam* FindArrangementParam(varo::CObject* object);

// The map block of the current map that a point lies in (the map actors' answer for that point),
// or null off the blocks or without a map.
const ArrangementBlock* FindMapBlockAt(const varo::TVector3& point);

}  // namespace vesk
