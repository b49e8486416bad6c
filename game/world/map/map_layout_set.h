// MapLayoutSet: the run-time view of one map's configuration set that the field reads every
// frame: three groups of environment entries (rows of "MapEnvDataConfig" with their light and
// enabled state), the model function points, the validity textures and flags, and up to 2,048
// layout records of interactive placements. Row conditions are evaluated at build and on refresh,
// so the set always says which rows are active. Storage is fixed in the set except the function
// points and the validity records (area 19). Main thread.
#pragma once

#include <cstdint>

#include "engine/light/light_types.h"
#include "game/data/maps/map_config.h"
#include "game/world/map/layout_records.h"
#include "game/world/map/map_config_set.h"

namespace varo {
class CResTexture;
}

namespace vesk {

struct MapEnvSlot {
    const MapEnvEntry* row = nullptr;
    uint32_t id = 0;
    int16_t light = -1;
    uint8_t enabled = 1;
};

struct MapFuncPointSlot {
    uint32_t pointId = 0;
    uint32_t modelId = 0;
    uint32_t kind = 1;
    uint32_t row = 0;
    uint8_t enabled = 1;
    uint8_t flagA = 0;
    uint8_t flagB = 0;
};

struct MapValidTextureSlot {
    const MapTexLoadValidInfo* row = nullptr;
    varo::CResTexture* texture = nullptr;
    uint8_t enabled = 1;
};

struct MapValidFlagSlot {
    const MapTexValidInfo* row = nullptr;
    uint8_t enabled = 1;
};

struct MapLayoutSet {
    static constexpr uint32_t kEnvGroups = 3;
    static constexpr uint32_t kEnvPerGroup = 128;
    static constexpr uint32_t kLayoutCapacity = 2048;
    static constexpr uint8_t kStorageArea = 19;

    uint32_t mapId = 0;
    const MapConfigSet* config = nullptr;
    uint32_t envCount[kEnvGroups] = {};
    MapFuncPointSlot* funcPoints = nullptr;
    uint32_t funcPointCount = 0;
    uint32_t layoutCount = 0;
    uint32_t layoutCapacity = 0;  // 2,048 once built with function points
    MapValidTextureSlot* textures = nullptr;
    MapValidFlagSlot* flags = nullptr;
    uint32_t validCount = 0;
    MapEnvSlot env[kEnvGroups][kEnvPerGroup];
    LayoutInfoBase layouts[kLayoutCapacity];

    MapLayoutSet() = default;
    ~MapLayoutSet();
    MapLayoutSet(const MapLayoutSet&) = delete;
    MapLayoutSet& operator=(const MapLayoutSet&) = delete;
};

// False (nothing changed) while the configuration set loads; otherwise fills the set from it and
// answers true whatever the storage allowed.
bool BuildMapLayoutSet(MapLayoutSet& set, uint32_t mapId, const MapConfigSet& config);
void ClearMapLayoutSet(MapLayoutSet& set);
void RefreshMapLayoutConditions(MapLayoutSet& set);
// Each active record stays active while its map entry's object is active in its hierarchy.
void RefreshLayoutActive(MapLayoutSet& set);
// True when a record was added (out: its index). The same placement again updates the first
// record's map entry and active flag (out: its index) and answers false; a full table answers
// false with -1; a record naming no function point answers false, out unchanged.
bool AddLayoutRecord(MapLayoutSet& set, const LayoutInfoBase& record, int32_t* out);
int32_t FindLayoutRecord(const MapLayoutSet& set, int32_t funcPoint, uint32_t objectId);
// Places the enabled function points of model `modelId` as layout records shown by map entry
// `mapEntry`: each at its layout group's position and yaw (with the group's shape when it has one),
// else at `origin`. A point placed before takes the entry again. The number of records added.
uint32_t PlaceMapFuncPoints(MapLayoutSet& set, uint32_t modelId, int32_t mapEntry, const varo::TVector3& origin);
// The enabled entry of the id in group 0 (the first enabled of its alternatives), or -1.
int32_t FindEnvEntry(const MapLayoutSet& set, uint32_t id);
const MapFuncPointSlot* GetFuncPointRecord(const MapLayoutSet& set, int32_t index);
int32_t FindFuncPoint(const MapLayoutSet& set, uint32_t modelId);
int32_t FindNextFuncPoint(const MapLayoutSet& set, uint32_t modelId, int32_t index);
int32_t FindFuncPointById(const MapLayoutSet& set, uint32_t pointId, uint32_t kind);
const MapValidTextureSlot* FindValidTextureRecord(const MapLayoutSet& set, int32_t id);
bool LoadValidTexture(uint8_t heap, MapValidTextureSlot& record);
bool HasValidTextureReady(const MapValidTextureSlot& record);
// The readiness question asked of a texture record by its users (the arguments are theirs).
bool IsValidTextureReady(const MapValidTextureSlot& record, void* arguments);
// A new set with every group, point and record empty (the owner deletes it).
MapLayoutSet* ConstructMapLayoutSet();

}  // namespace vesk
