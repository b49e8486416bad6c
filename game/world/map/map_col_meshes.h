// Map collision meshes: the static physics body of each one-place collision volume. A body is
// built once, when its volume is first active at a synchronisation, in its own physics
// collection (one static actor per shape: a box, an upright capsule, or the triangle meshes of
// the volume kind's primitive shape set); afterwards it only enters or leaves the physics scene
// as the volume is switched on or off. A build that fails leaves nothing listed, so the next
// synchronisation tries again. Main thread only; scene changes go through the scene write lock.
#pragma once

#include <cstdint>

#include "game/world/objects/map_object_lists.h"

namespace vesk {

inline constexpr uint32_t kColShapeBox = 4;
inline constexpr uint32_t kColShapeCapsule = 7;
// The smallest size a body takes; a size below it is raised to it.
inline constexpr float kColMeshMinSize = 0.001f;

// What a body is built from: its id (the volume's), place and rotation (a quaternion, or Euler
// angles x, y, z when w is exactly 10.0), sizes (box: half extents; capsule: radius and half
// height), shape kind, the four filter words and the actor's name.
struct MAP_COL_MESH_DESC {
    uint32_t id = 0;
    float position[3] = {};
    float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float size[3] = {};
    uint32_t shapeKind = 0;
    uint32_t filter[4] = {0x100, 0, 0, 0};
    const char* name = nullptr;
};

// The process-wide body list (kMapColMeshCapacity, memory area 7): made with the one-place
// volumes (CMapObjectManager::GetOneplaceCollisions) and released, its bodies first, with them.
MapColMeshList& GetMapColMeshList();
bool CreateMapColMeshList();
void ReleaseMapColMeshList();

// Builds the body: its 1-based mesh slot, or 0 for an id already listed, two or more sizes below
// the minimum (a capsule's third size always counts as one), a full list or a failed physics
// creation. `shapes` gives the primitive shape sets (null: boxes and capsules only).
uint32_t CreateMapColMesh(MapColMeshList& meshes, const MAP_COL_MESH_DESC& desc, const ColShapeList* shapes);
// The body of the slot, or null.
MAP_COL_MESH_INFO* GetMapColMesh(MapColMeshList& meshes, uint32_t slot);
// Puts the body's actors into the scene (on) or takes them out; nothing when already so.
void SetMapColMeshActive(MapColMeshList& meshes, uint32_t slot, bool on);
// Takes the body out of the scene, releases its collection's objects and the collection, and
// unlists it.
void RemoveMapColMesh(MapColMeshList& meshes, uint32_t slot);
void ClearMapColMeshes(MapColMeshList& meshes);

// The gimmick collision registry: a second volume list with its own body list (each
// kGimmickColCapacity, memory area 7) for the volumes that gimmicks and the field battle area
// register by name. Made at the first registration; the map object table's end releases both,
// the bodies first.
inline constexpr uint32_t kGimmickColCapacity = 100;
OneplaceColList& GetGimmickColList();
MapColMeshList& GetGimmickColMeshList();
bool CreateGimmickColLists();
void ReleaseGimmickColLists();

// The one-place list against its bodies: an inactive volume's body leaves the scene; an active
// volume without a body gets one (its slot kept, or 0 to try again next time), and a body not in
// the scene enters it.
void SyncGimmickCollisions(OneplaceColList& volumes, MapColMeshList& meshes, const ColShapeList* shapes);
// The volume's body removed and its slot cleared; the volume stays.
void DetachOnePlaceCollisionMesh(ONEPLACE_COL_INFO& volume, MapColMeshList& meshes);
// The volume's body removed (as DetachOnePlaceCollisionMesh), then the volume unlisted; by id or
// by its slot in the list. Nothing for a volume not listed.
void RemoveOnePlaceCollision(OneplaceColList& volumes, MapColMeshList& meshes, uint32_t id);
void RemoveOnePlaceCollisionAt(OneplaceColList& volumes, MapColMeshList& meshes, uint32_t slot);
// Every volume's body removed, then the list emptied.
void ClearOnePlaceCollisions(OneplaceColList& volumes, MapColMeshList& meshes);

}  // namespace vesk
