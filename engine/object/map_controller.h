// The engine's view of the game's maps: the map controller (a table of map entries, each built
// into an object and driven by named map events) and the map actor controller (things standing
// in a map learn its map, block, floor and light). The game implements both and installs them at
// start-up; the engine only ever holds these interfaces, null while none is installed.
// A map event is the CRC-32 of its name, an array of pointers to its argument values, a count
// and an active-only byte; answers are bytes OR-ed together.
#pragma once

#include <cstdint>

namespace varo {

class CObject;

inline constexpr uint32_t kInvalidMapIndex = 0xFFFFFFFFu;

// What a create operation takes. The transform points at scale (3 floats), rotation (4 floats;
// w = 10 marks Euler angles) and position (3 floats); null keeps the defaults.
struct MapCreateInfo {
    const char* name = nullptr;
    const float* transform = nullptr;
    uint32_t dataId = 0;
    uint32_t parent = kInvalidMapIndex;
    uint8_t kind = 0;
    uint8_t enable = 1;
    uint8_t enable2 = 1;
};

// One event of a "MapMessageInfo" batch; entries with hash 0 are skipped.
struct MapMessageEntry {
    uint32_t hash = 0;
    void** args = nullptr;
    uint32_t count = 0;
};
struct MapMessageBatch {
    MapMessageEntry* entries = nullptr;
    uint32_t count = 0;
};

class IMapController {
public:
    virtual ~IMapController() = default;
    virtual void Term() = 0;
    // The first free entry; *outIndex is -1 and the answer false when the table is full.
    virtual bool CreateMap(uint8_t allocatorId, uint32_t* outIndex, const MapCreateInfo& info) = 0;
    // The same, and CollectReleasedMaps never frees the entry.
    virtual bool CreateMapKept(uint8_t allocatorId, uint32_t* outIndex, const MapCreateInfo& info) = 0;
    virtual bool IsKindLoading(uint8_t kind) = 0;
    virtual bool IsMapLoading(uint32_t index) = 0;
    virtual bool IsAnyMapLoading() = 0;
    // Steps the creation of every entry being created.
    virtual bool Update() = 0;
    virtual bool ReleaseMap(uint32_t index) = 0;
    virtual bool ReleaseAllMaps() = 0;
    virtual bool CollectReleasedMaps() = 0;
    virtual CObject* GetMapObject(uint32_t index) = 0;
    virtual uint32_t FindMapByName(const uint32_t* nameHash) = 0;
    virtual uint8_t SendEventToCurrentMap(const uint32_t* eventHash, void** args, uint32_t count,
                                          uint8_t activeOnly) = 0;
    virtual uint8_t SendMapMessage(uint32_t index, MapMessageBatch* message, uint8_t activeOnly) = 0;
    virtual uint8_t SendMapEvent(uint32_t index, const uint32_t* eventHash, void** args, uint32_t count,
                                 uint8_t activeOnly) = 0;
    virtual uint32_t GetCurrentMap() = 0;
    virtual void SetCurrentMap(uint32_t index) = 0;
    virtual uint32_t GetInvalidMapIndex() = 0;
};

IMapController* GetMapController();
// Installs the controller (null: none); returns the previous one.
IMapController* SetMapController(IMapController* controller);

// ---- Map actors -----------------------------------------------------------------------------

// One map the last full actor calculation met (at most 64 per frame).
struct ActiveMapRecord {
    CObject* owner = nullptr;  // the map root object, the arrangement's object or a block's object
    uint32_t mapId = 0;
    uint32_t blockId = 0;  // 0 for a map root
    uint16_t present = 0;
    uint8_t objectPresent = 0;
    uint8_t ready = 0;
};
inline constexpr uint32_t kActiveMapCapacity = 64;

// What the maps fill in for an actor, handed out as one unit.
struct MapActorResult {
    const char* mapName = nullptr;  // the name of the map root object the actor is in
    const uint32_t* floorAttributes = nullptr;  // null until a floor probe succeeded
    void* blockEntry = nullptr;  // the arranged map's block entry
    const ActiveMapRecord* activeMap = nullptr;
    uint32_t mapId = 0;  // map or block id
    int32_t floor = 1;
    uint16_t lightSlot = 0xFFFF;
    uint16_t lightSlot2 = 0xFFFF;
    int32_t extra = -1;
    void* self = nullptr;  // the game's actor entry
};

// A one-off calculation at a point.
struct MapActorQuery {
    float position[3] = {0, 0, 0};
    uint32_t flags = 0;
    float rayLength = 0.0f;
    uint32_t groupMask = 0;
    uint8_t byte = 0;
};

// Probe settings a position update may carry.
struct MapActorProbe {
    uint32_t groupMask = 0x0101;
    float rayLength = 5.0f;
};

inline constexpr int32_t kInvalidActorIndex = -1;

// The actor kind of a named query that a map light answers: its id is the light's light-manager
// slot.
inline constexpr uint32_t kMapActorKindLight = 4;

class IMapActorController {
public:
    virtual ~IMapActorController() = default;
    virtual void ResetAllActors() = 0;
    // The lowest free actor with the flags; -1 and false when all are used (false, not true: a
    // full table is a failure and says so).
    virtual bool AddActor(int32_t* outIndex, uint32_t flags) = 0;
    virtual bool RemoveActor(int32_t index) = 0;
    virtual bool SetActorFlags(int32_t index, uint32_t flags) = 0;
    virtual bool SetActorPosition(int32_t index, const float (&position)[3], const MapActorProbe* probe) = 0;
    virtual MapActorResult* GetActorData(int32_t index) = 0;
    virtual bool GetActiveMaps(const ActiveMapRecord** outRecords, uint32_t* outCount) = 0;
    virtual bool CalcActorAtQuery(MapActorResult* out, const MapActorQuery& query) = 0;
    virtual bool CalcActorAtPoint(MapActorResult* out, const float (&position)[3], uint32_t flags) = 0;
    virtual bool CalcActorForMap(MapActorResult* out, uint32_t mapId, uint32_t flags) = 0;
    virtual uint8_t CalcActor(int32_t index) = 0;
    virtual bool CalcAllActors() = 0;
    virtual int32_t GetInvalidActorIndex() = 0;
    // The actor of a kind with a name hash (the last argument is 0): true and the whole result
    // block filled when there is one, its id in lightSlot; false with the block as it was.
    virtual bool QueryActor(MapActorResult* out, uint32_t nameHash, uint32_t kind, uint32_t reserved) = 0;
};

IMapActorController* GetMapActorController();
IMapActorController* SetMapActorController(IMapActorController* controller);

}  // namespace varo
