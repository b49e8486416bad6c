// The map tables the field world holds: 1,024 map entries (the map controller's), 1,024 map
// actors (the map actor controller's) and the per-frame list of at most 64 active maps. An entry
// is free while its data id is 0; an actor while its index is -1. Plain records: the controllers
// own the behaviour.
#pragma once

#include <cstdint>

#include "engine/object/map_controller.h"
#include "game/model/model_controller.h"

namespace varo {
class CObject;
class CObjectLink;
}  // namespace varo

namespace vesk {

inline constexpr uint32_t kMapEntryCount = 1024;
inline constexpr uint32_t kMapActorCount = 1024;

// Map entry states.
inline constexpr int32_t kMapStateIdle = 0;
inline constexpr int32_t kMapStateRequested = 1;
inline constexpr int32_t kMapStateCreating = 2;
inline constexpr int32_t kMapStateCreating2 = 3;
inline constexpr int32_t kMapStateCreated = 4;
inline constexpr int32_t kMapStateFailed = -1;

// Map entry kinds (which property answers its events).
inline constexpr uint8_t kMapKindRoot = 0;  // CMapAnnotateParam
inline constexpr uint8_t kMapKindBlock = 1;  // CMapBlockParam
inline constexpr uint8_t kMapKindArranged = 2;  // CMapArrangementParam, else CMapAnnotateParam

struct MapEntry {
    static constexpr uint32_t kNameCapacity = 32;

    char name[kNameCapacity] = {};
    uint32_t nameHash = 0;
    uint32_t creationWord = 0;
    float scale[3] = {1.0f, 1.0f, 1.0f};
    float rotation[4] = {0.0f, 0.0f, 0.0f, 10.0f};
    float position[3] = {0.0f, 0.0f, 0.0f};
    uint8_t pad = 0;
    int32_t state = kMapStateIdle;
    uint32_t index = varo::kInvalidMapIndex;
    MDL_HANDLE model{0, -1};
    varo::CObject* object = nullptr;
    // The object's search handle when it was stored: the object may go with a released model or
    // parent while the entry still names it, so the pointer is only read while the handle still
    // finds that object (ObjectOf).
    uint32_t objectSearch = 0;
    varo::CObjectLink* handler = nullptr;
    uint8_t allocatorId = 0;
    uint32_t parent = varo::kInvalidMapIndex;
    uint32_t root = varo::kInvalidMapIndex;
    uint32_t dataId = 0;  // 0: free
    uint8_t kind = 0;
    uint8_t ready = 0;
    uint8_t releaseWhenOrphaned = 1;
    uint8_t enable = 1;
    uint8_t enable2 = 1;
    int32_t creationStep = 0;
    uint8_t hasTransform = 0;  // the create request gave a transform

    bool IsUsed() const { return dataId != 0; }
    bool IsLoading() const { return state >= kMapStateRequested && state <= kMapStateCreating2; }
    bool HasModel() const { return model.index != -1; }
    // Stores the object with its search handle.
    void SetObject(varo::CObject* value);
    // The stored object while it is alive and not marked for deletion (its search handle still
    // finds it), else null; an object stored without a search handle is taken as it stands.
    varo::CObject* ObjectOf() const;
    // Back to the defaults of a free entry (enable bytes and creation step are the releaser's).
    void Reset();
    // Free: both enable bytes 1, reset, data id 0.
    void Free() {
        enable = 1;
        enable2 = 1;
        Reset();
    }
};

// Map actor flags.
inline constexpr uint32_t kActorMembership = 0x1;
inline constexpr uint32_t kActorFloorProbe = 0x2;
inline constexpr uint32_t kActorLight = 0x4;
inline constexpr uint32_t kActorReadyBlocksOnly = 0x400;  // arranged maps: only ready blocks count
inline constexpr uint32_t kActorFloorMode = 0x800;  // arranged maps: loaded or near blocks give floors
inline constexpr uint32_t kActorFollowLeaderLight = 0x1000;

struct MapActorEntry {
    int32_t index = -1;
    uint32_t flags = 1;
    varo::MapActorResult result;
    float probeUp = 1.0f;
    float rayLength = 5.0f;
    float firstProbeUp = 2.0f;
    float firstRayLength = 50.0f;
    float position[3] = {0, 0, 0};
    uint32_t floorAttributes[4] = {};
    uint32_t floorValues[2] = {};
    uint32_t areaId = 0;
    int32_t layoutIndex = -1;
    uint32_t activeMapId = 0;
    uint8_t needsUpdate = 0;
    uint8_t lookupNeeded = 0;
    uint8_t positionChanged = 0;
    uint32_t groupMask = 0x0101;
    uint8_t probeValue = 0;
    uint8_t marker = 1;
    uint8_t inReadyBlock = 0;  // an arranged map met the actor inside a shape of a ready block
    // The engine object the actor stands for (a character's model object); null when none was
    // noted. A map piece released frees the actors of its own object.
    const varo::CObject* owner = nullptr;

    MapActorEntry() { ResetMapActorEntry(); }
    bool IsUsed() const { return index != -1; }
    // The map data back to none when the actor's map goes (index, flags, mask and probe ranges
    // stay).
    void ResetMapActorEntry();
    void Reset() { ResetMapActorEntry(); }
    // Every construction default (the actor becomes free).
    void Restore();
};

struct MapTables {
    MapEntry entries[kMapEntryCount];
    MapActorEntry actors[kMapActorCount];
    varo::ActiveMapRecord activeMaps[varo::kActiveMapCapacity];
    uint32_t activeMapCount = 0;
    uint32_t activeMap = varo::kInvalidMapIndex;  // the world's active map entry
    // A map actor the world singles out (the one the characters around it follow): a free
    // character standing in the same map area as it takes part even while its own area is not
    // active. None while `designatedActorSet` is 0.
    uint8_t designatedActorSet = 0;
    uint32_t designatedActor = 0;

    // Appends an active-map record; null when 64 are listed.
    varo::ActiveMapRecord* AddActiveMap(const varo::ActiveMapRecord& record);
    void ClearActiveMaps() { activeMapCount = 0; }
    // The active-map record the actor's map gave it in this frame's list; null when it has none
    // or the list no longer holds it.
    const varo::ActiveMapRecord* GetActorAreaRecord(const MapActorEntry& actor) const;
};

// The tables of the installed field world; null without a world.
MapTables* GetMapTables();

// The used map entry (controller object) or map actor at `index`; null without tables, for an
// index of 1024 or more (-1 included) or a free one.
MapEntry* GetMapCtrlObject(MapTables* tables, uint32_t index);
MapActorEntry* GetMapActorEntry(MapTables* tables, uint32_t index);

}  // namespace vesk
