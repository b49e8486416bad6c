// The records of the map's collision pieces and placed objects, each kept in a fixed-capacity
// keyed list (32-bit keys, sorted key index; full lists refuse): collision meshes, primitive
// collision shapes, one-place collision volumes, doors, block entries, gimmicks and gimmick
// icons. What fills and uses them (physics actors, doors, gimmicks) belongs to the map objects;
// this fixes the layouts, capacities and small operations every user shares. Main thread.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/list_data_if.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/list_memory.h"

namespace varo {
class CResPhysxCol;
}
namespace plat::physics {
class Collection;
}

namespace vesk {

class CMapDoor;

template <class T>
using MapKeyedList = varo::CListData<T, uint32_t, varo::CListDataMemory<1>, varo::CListDataRefIF<T, uint32_t, 1>>;

struct MAP_COL_MESH_INFO {
    uint32_t meshId = 0;
    plat::physics::Collection* collection = nullptr;
    uint8_t flag = 0;  // in the physics scene
    char name[32] = {};  // the actors' name (they keep the pointer)
    static constexpr auto kListKey = &MAP_COL_MESH_INFO::meshId;
};
inline constexpr uint32_t kMapColMeshCapacity = 128;  // the field world's (area 7)
inline constexpr uint32_t kArmyColMeshCapacity = 100;  // the army battle's (area 36)

struct COL_SHAPE_INFO {
    uint32_t key = 0;
    varo::CResPhysxCol* resource = nullptr;
    static constexpr auto kListKey = &COL_SHAPE_INFO::key;
};
inline constexpr uint32_t kColShapeCapacity = 8;

struct ONEPLACE_COL_INFO {
    uint32_t id = 0;
    float position[3] = {};
    float rotation[4] = {0.0f, 0.0f, 0.0f, 10.0f};
    float size[3] = {};
    uint32_t word = 0;  // the volume's shape kind: 4 box, 7 upright capsule
    uint8_t updateRequest = 0;  // the volume is wanted in the physics scene (its record's condition)
    uint8_t setUp = 0;  // its body is in the physics scene
    uint8_t bytes[2] = {};
    uint32_t collisionId = 0;  // the body's 1-based mesh slot (map_col_meshes.h); 0 none
    uint8_t pairs[16][2] = {};
    // The volume's name given to its physics body (up to 31 characters and the terminator).
    char name[32] = {};
    static constexpr auto kListKey = &ONEPLACE_COL_INFO::id;
};
inline constexpr uint32_t kOneplaceColCapacity = 128;

// One door of the current map. The key is the door object's name hash (what the door targets
// call the door's id).
struct MAP_DOOR_INFO {
    uint32_t configId = 0;  // the door's configuration record (0: none)
    uint32_t doorId = 0;  // the object's name hash: the list key
    uint32_t objectHandle = 0;  // the door object's search handle
    CMapDoor* door = nullptr;
    uint32_t state = 0;  // 0 closed, 1 open, 2 closing, 3 opening
    uint8_t autoOpenRequest = 0;  // open at the next update
    uint8_t far = 0;  // beyond the close distance while open
    float closeTimer = 0.0f;
    uint32_t animation = 0;  // play handle of the door's current animation (0: none)
    float lookAt[3] = {};  // the object's position raised by the look-at height
    uint8_t collisionSwitched = 0;
    uint8_t reverse = 0;  // opened from its back
    float progress = 0.0f;
    uint32_t flagId = 0;  // the door's flag in the play data
    uint8_t locked = 0;
    static constexpr auto kListKey = &MAP_DOOR_INFO::doorId;
};
inline constexpr uint32_t kMapDoorCapacity = 64;

// One fade of a map block's point lights (map_point_light_fade.h), keyed by the block object's
// search handle.
struct PL_BLOCK_INFO {
    uint32_t key = 0;  // the block object's search handle
    uint32_t group = 0;
    float duration = 0.0f;  // seconds, never negative
    float elapsed = 0.0f;
    float startRate = 0.0f;  // taken at the fade's first update
    float targetRate = 0.0f;
    uint8_t active = 0;
    static constexpr auto kListKey = &PL_BLOCK_INFO::key;
};
inline constexpr uint32_t kPlBlockCapacity = 8;

// One gimmick of the current map, keyed by its id (a placed gimmick's object name hash).
struct MAP_GIMMICK_INFO {
    uint32_t id = 0;
    uint32_t objectHandle = 0;
    uint32_t scriptSlot = 0;  // 0: none
    uint32_t touchingChara = 0;
    char* name = nullptr;  // the gimmick type name, a copy from memory area 19
    uint8_t targetEnabled = 0;  // the target mark
    uint8_t touchMark = 0;
    uint8_t globalFlag = 0;  // the gimmick's global map gimmick flag when it was added
    uint8_t noPlayerLock = 0;
    uint32_t activation = 0;  // the state: 0 idle, 1 check, 2 action requested, 3, 4 running, 5 done
    static constexpr auto kListKey = &MAP_GIMMICK_INFO::id;
};
inline constexpr uint32_t kMapGimmickCapacity = 100;

// A gimmick's minimap icon: found by its id, which is not the record's first field. Its place is
// the base (the locator's position and yaw, or a fixed base) plus the offset.
struct MAP_GIMMICK_ICON {
    float position[4] = {};  // x, y, z and yaw
    float offset[4] = {};
    uint32_t id = 0;
    uint32_t gimmickId = 0;  // the gimmick whose object carries the locator
    uint32_t iconType = 0;  // the picture the minimap draws
    uint32_t locator = 0;  // the object's node that places the icon
    uint32_t waitAnimation = 0;  // play handle: the icon follows its locator while it plays
    uint8_t layer = 0;  // shown only on this minimap layer
    uint8_t computed = 0;
    uint8_t fixedBase = 0;  // the stored position is the base
    uint8_t shown = 0;
    static constexpr auto kListKey = &MAP_GIMMICK_ICON::id;
};
inline constexpr uint32_t kMapGimmickIconCapacity = 100;

using MapColMeshList = MapKeyedList<MAP_COL_MESH_INFO>;
using ColShapeList = MapKeyedList<COL_SHAPE_INFO>;
using OneplaceColList = MapKeyedList<ONEPLACE_COL_INFO>;
using MapDoorList = MapKeyedList<MAP_DOOR_INFO>;
using PlBlockList = MapKeyedList<PL_BLOCK_INFO>;
using MapGimmickList = MapKeyedList<MAP_GIMMICK_INFO>;
using MapGimmickIconList = MapKeyedList<MAP_GIMMICK_ICON>;

// The process-wide lists made at game start (area 7) and released at the end.
ColShapeList& GetColShapeList();
PlBlockList& GetPlBlockList();
// The one-place collision volumes of the current map (kOneplaceColCapacity).
OneplaceColList& GetOneplaceColList();
bool InitMapObjectLists();
void ReleaseMapObjectLists();

// A primitive shape "#/map/prim/<name>": nothing for key 0, no name or a key already present
// (no new load, no new reference); otherwise loaded, listed and referenced once. False when
// nothing was added.
bool RegisterColShape(ColShapeList& list, uint32_t key, const char* name);
void ReleaseColShapes(ColShapeList& list);

// An existing id takes only the new update request byte; else the whole record is inserted.
// Null when the list is full.
ONEPLACE_COL_INFO* AddOnePlaceCollision(OneplaceColList& list, const ONEPLACE_COL_INFO& record);
// The volume's active byte set (by id), or set to `value` (by its slot in the list); false when
// there is no such volume.
bool SetOnePlaceCollisionActive(OneplaceColList& list, uint32_t id);
bool SetOnePlaceCollisionActiveAt(OneplaceColList& list, uint32_t slot, uint8_t value);
// The volume in slot `slot` of the list, or null.
ONEPLACE_COL_INFO* GetOnePlaceCollisionAt(OneplaceColList& list, uint32_t slot);
// The primitive shape set's resource of a volume kind, or null when the kind has none.
const varo::CResPhysxCol* FindColShape(const ColShapeList& list, uint32_t kind);
// The process-wide shape list (memory area 7, capacity 8, keyed); false when it cannot be made.
bool InitColShapeList();


}  // namespace vesk
