// Run-time changes to a loaded map's pieces that leave the map data alone: collision overrides
// switch the collision of named physics actors off and on again (remembering the filter words
// they took away), mesh overrides show or hide named meshes of map objects, and the hide points
// (at most 30) around which instanced meshes are hidden. Several entries may share a key (one
// actor or object with several shapes or meshes). Main thread.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/list_data_if.h"
#include "engine/foundation/memory/list_memory.h"
#include "engine/foundation/math_types.h"

namespace plat::physics {
class Scene;
}
namespace varo {
class CObject;
class gmdCObjModel;
struct MESH_PART_INFO;
}  // namespace varo

namespace vesk {

struct MapConfigSet;

struct COL_DATA {
    uint32_t key = 0;  // name hash of the physics actor
    uint32_t value = 0;  // the shape, compared with filter word 3
    uint32_t remembered[3] = {};  // filter words 0-2 before collision went off
    uint8_t enable = 1;
    uint8_t pending = 1;

    static constexpr auto kListKey = &COL_DATA::key;
};

struct VISIBLE_DATA {
    uint32_t key = 0;  // name hash of the map object
    uint32_t value = 0;  // the mesh key
    uint8_t unused = 0;
    uint8_t visible = 1;
    uint8_t pending = 1;

    static constexpr auto kListKey = &VISIBLE_DATA::key;
};

class MapInstanceOverrides {
public:
    static constexpr uint32_t kCapacity = 280;
    using ColList = varo::CListData<COL_DATA, uint32_t, varo::CListDataMemory<1>,
                                    varo::CListDataRefIF<COL_DATA, uint32_t, 1>>;
    using MeshList = varo::CListData<VISIBLE_DATA, uint32_t, varo::CListDataMemory<1>,
                                     varo::CListDataRefIF<VISIBLE_DATA, uint32_t, 1>>;

    bool Init(uint8_t areaId = 7);
    void Release();
    void ClearLists();

    // The 1-based position of the entry made or updated; 0 when refused (full list, key 0, and
    // for collisions value 0).
    uint32_t SetCollisionOverride(uint32_t key, uint32_t value, bool enable);
    uint32_t SetMeshOverride(uint32_t key, uint32_t value, bool visible);
    // "col" or "mesh"; any other kind 0.
    uint32_t SetInstanceOverride(uint32_t key, uint32_t value, bool flag, uint32_t kindHash);
    // Removes the entry at the position when its value still matches.
    void Remove(uint32_t position, uint32_t value, bool mesh);

    // Applies the collision overrides (one position, or 0 for all) to the scene's named actors;
    // a forced call also returns applied ones to collision on and drops them.
    void ApplyMoves(plat::physics::Scene* scene, uint32_t position, bool force);
    // Applies the mesh overrides (one position, or 0 for all) to the named map objects: a pending
    // entry tells its object "OnSetLodMeshVisible" (mesh, visible); a forced call shows every
    // mesh again. Applied shown entries are dropped (shown is the map's default), hidden ones
    // stay. Entries whose object does not exist yet stay pending. Answers the list length for a
    // position out of range, else the position.
    uint32_t SetLodVisible(uint32_t position, bool force);
    // Every mesh override, then every collision override, forced.
    bool ApplyAll(plat::physics::Scene* scene);
    // The conditional entries of a map's collision-mesh flag table: each condition sets its
    // override, and a collision entry blocks (or frees) the navigation links in its areas.
    // The areas are the game's layout groups by id.
    void ApplyConditional(const MapConfigSet& config);

    void SetAppliedCallback(void (*callback)()) { m_callback = callback; }
    ColList& GetCollisions() { return m_collisions; }
    MeshList& GetMeshes() { return m_meshes; }

private:
    ColList m_collisions;
    MeshList m_meshes;
    uint8_t m_areaId = 7;
    void (*m_callback)() = nullptr;
    friend struct MapInstanceOverridesPeek;  // read accessors only tests use
};

MapInstanceOverrides& GetMapInstanceOverrides();

// The game's operations on the one override table (the physics scene is the running one).
bool InitMapInstanceOverrides();
void ReleaseMapInstanceOverrides();
void ClearMapInstanceOverrideLists();
uint32_t SetMapCollisionOverride(uint32_t key, uint32_t value, bool enable);
uint32_t SetMapMeshOverride(uint32_t key, uint32_t value, bool visible);
uint32_t SetMapInstanceOverride(uint32_t key, uint32_t value, bool flag, uint32_t kindHash);
void RemoveMapInstanceOverride(uint32_t position, uint32_t value, bool mesh);
// The current map's conditional entries (nothing without its layout or configuration set).
void ApplyConditionalMapInstances();
void ApplyMapInstanceMoves(uint32_t position, bool force);
uint32_t SetMapInstanceLodVisible(uint32_t position, bool force);
bool ApplyAllMapInstanceOverrides();
// The model part whose mesh has the key (first resource in order that has it) and the mesh's
// position in it; null when the model has no parts with meshes or none has the key.
varo::MESH_PART_INFO* FindModelMeshByKey(varo::gmdCObjModel* model, uint32_t key, uint32_t* outPosition);

struct MapHidePoint {
    varo::TVector4 position;
    float radius = 0.0f;
    uint32_t word = 0;
    uint32_t key = 0;  // 0: free
};

class MapHidePoints {
public:
    static constexpr uint32_t kCapacity = 30;

    void Init();
    void Term();
    void Clear();
    // False without storage, for a null point or key 0, or when all 30 are used.
    bool Add(const MapHidePoint* point);
    void Remove(uint32_t key);
    // "OnUpdateHideInstances" to the current map with (argument, points, count).
    void Send(void* argument);
    uint32_t GetCount() const { return m_count; }

private:
    MapHidePoint m_storage[kCapacity];
    MapHidePoint* m_pPoints = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_count = 0;
    uint32_t m_firstFree = 0;
    friend struct MapHidePointsPeek;  // read accessors only tests use
};

MapHidePoints& GetMapHidePoints();
void InitMapHidePoints();
void TermMapHidePoints();
void ClearMapHidePoints();
bool AddMapHidePoint(const MapHidePoint* point);
void RemoveMapHidePoints(uint32_t key);
void SendMapHidePoints(void* argument);
// "OnResetInstancesMtx" to the current map, no arguments.
void ResetMapInstanceMatrices();
// The identifier of the topmost used ancestor of a map entry, or -1.
int32_t GetMapObjectRootId(uint32_t index);

struct MapEntry;
// The map controller's event send asks its entry first. "OnSetEnable" (value, then a mask: 1 by
// default, bit 0 the enable byte, bit 2 the second enable byte) is answered by the entry itself;
// the answer is its ready byte (0 for other events, an unused entry or no argument).
uint8_t FilterMapObjectEnableEvent(MapEntry& entry, uint32_t eventHash, void** args, uint32_t count);
// Whether the event goes on to the entry's object: "CtrlOnCalcActors" and "OnApplyLight" need a
// ready entry, and an object inactive in its hierarchy only gets them when `activeOnly` is 0.
bool FilterMapObjectCalcEvent(const MapEntry& entry, const varo::CObject& object, uint32_t eventHash,
                              uint8_t activeOnly);

}  // namespace vesk
