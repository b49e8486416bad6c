// MapConfigSet: the fourteen configuration files of one map (placements, obstructions, point
// lights, effect objects, environment data, rail cameras, function points, sound objects and
// their layout, environment sound ranges and their layout, validity, minimap, collision-mesh
// flags). Their paths come from the "DataNamedPath" templates with the map's base path and folder
// (the collision-mesh flags use the map name); a configuration without a template is absent and
// never counts as loading, and a failed load ends the wait with the table empty. Main thread.
#pragma once

#include <cstdint>

#include "engine/file/res_data.h"
#include "game/data/maps/col_mesh_flag_config.h"
#include "game/data/sound/guide_guardian_sound_config.h"
#include "game/data/maps/map_area_path_config.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/map_env_data_config.h"
#include "game/data/maps/map_minimap_config.h"
#include "game/data/maps/map_placement_config.h"
#include "game/data/maps/map_point_light_config.h"
#include "game/data/maps/map_wind_config.h"
#include "game/data/sound/sound_data_config.h"

namespace vesk {

enum MapConfigKind : uint32_t {
    kMapConfigPlacement,
    kMapConfigObstruction,
    kMapConfigPointlight,
    kMapConfigEffectObject,
    kMapConfigEnvData,
    kMapConfigRailCam,
    kMapConfigFuncPoint,
    kMapConfigSoundObj,
    kMapConfigSoundObjLayout,
    kMapConfigEnvSoundRange,
    kMapConfigEnvSoundRangeLayout,
    kMapConfigValid,
    kMapConfigMinimap,
    kMapConfigColMeshFlag,
    kMapConfigCount,
};

struct MapConfigSet {
    static constexpr uint32_t kFolderCapacity = 16;
    static constexpr uint32_t kPathCapacity = 256;

    char folderName[kFolderCapacity] = {};
    char basePath[kPathCapacity] = {};
    char mapName[kFolderCapacity] = {};
    uint32_t nameHash = 0;  // CRC-32 of the whole folder name
    uint32_t allocatorId = 0;
    GDSMapPlacementConfig placement;
    GDSMapPlacementConfig obstruction;
    GDSMapPointlightConfig pointlight;
    GDSMapEffectObjectConfig effectObject;
    GDSMapEnvDataConfig envData;
    GDSRailCamera railCam;
    GDSMapFuncPointConfig funcPoint;
    GDSSoundObjConfig soundObj;
    GDSLayoutConfig soundObjLayout;
    GDSEnvSoundRange envSoundRange;
    GDSLayoutConfig envSoundRangeLayout;
    GDSMapValidConfig valid;
    GDSMapMinimap minimap;
    GDSColMeshFlagConfig colMeshFlag;
    // Which configurations were requested (and hold a reference).
    uint8_t requested[kMapConfigCount] = {};

    MapConfigSet() = default;
    ~MapConfigSet();
    MapConfigSet(const MapConfigSet&) = delete;
    MapConfigSet& operator=(const MapConfigSet&) = delete;

    varo::CResData* Get(uint32_t kind);
    const varo::CResData* Get(uint32_t kind) const { return const_cast<MapConfigSet*>(this)->Get(kind); }
};

// The configuration names (path keys) in table order.
uint32_t GetMapConfigNameHash(uint32_t kind);
// The load callback of a configuration's table class (null for a kind past the last).
varo::ResDataLoadFn GetMapConfigLoadFn(uint32_t kind);

// Stores the allocator id, the base path and the map name (at most 15 characters), then requests
// the fourteen configurations in table order.
void LoadMapConfigSet(MapConfigSet& set, uint8_t allocatorId, const char* basePath, const char* mapName);
// The path and its last component (trailing '/' and '\\' dropped) as the folder name with its
// hash. A folder name too long for its field is hashed whole and kept cut, and reported. A null
// path changes nothing.
void SetMapBasePath(MapConfigSet& set, const char* path);
// True while a requested configuration has neither loaded nor finished failing.
bool IsMapConfigSetLoading(const MapConfigSet& set);
// A new set with every member empty (the owner deletes it; the destructor releases it).
MapConfigSet* CreateMapConfigSet();
// Each requested configuration lets its reference go (released at 0), in reverse table order; a
// load still on its way is cancelled first. Then the names are cleared.
void ReleaseMapConfigSet(MapConfigSet& set);
// The path of one configuration from its "DataNamedPath" template; false when there is no
// template or the expansion does not fit (the path is refused, never cut).
bool BuildMapConfigPath(const MapConfigSet& set, uint32_t kind, char* out, uint32_t capacity);

}  // namespace vesk
