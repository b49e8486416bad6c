// The bodies of the one-place collision volumes (see map_col_meshes.h).
#include "game/world/map/map_col_meshes.h"

#include <cstdio>

#include "engine/foundation/euler.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/physx_scene_ops.h"
#include "engine/physics/res_physics_kinds.h"
#include "platform/physics/physics_objects.h"
#include "platform/physics/physics_sdk.h"

namespace vesk {
namespace map_col_meshes_detail {

namespace px = plat::physics;

// Builds static physics bodies for collision volumes and moves them in and out of the scene.
// SyncGimmickCollisions drives this: it turns a volume into a descriptor, CreateMapColMesh makes
// the actors and shapes in a collection, and SetMapColMeshActive adds or removes them. The two
// lists are tied by a 1-based slot held in the volume's collisionId, where 0 means no body; setUp
// on the volume and flag on the body both record that it is in the scene. A body has to be
// detached before its volume is unlisted, since the volume holds the slot that leads to it.
constexpr uint8_t kColMeshArea = 7;
MapColMeshList g_meshes;
OneplaceColList g_gimmickVolumes;
MapColMeshList g_gimmickMeshes;

// Pointer distance from the first element plus one, so the first element is slot 1 and 0 stays
// free to mean no body.
uint32_t SlotOf(const MapColMeshList& meshes, const MAP_COL_MESH_INFO* entry) {
    const MAP_COL_MESH_INFO* first = meshes.GetElementAt(0);
    return first != nullptr && entry != nullptr ? static_cast<uint32_t>(entry - first) + 1 : 0;
}

px::Quat RotationOf(const float (&r)[4]) {
    // A unit quaternion has no component above 1, so a w of 10 cannot be a real rotation and can
    // mark Euler angles: {0, 1.57, 0, 10} is a turn about y alone.
    if (r[3] == 10.0f) return varo::ToPxQuat(varo::MakeQuatFromEulerZYX(r[0], r[1], r[2]));
    return {r[0], r[1], r[2], r[3]};
}

const varo::CResPhysxCol* ShapeResourceOf(const ColShapeList* shapes, uint32_t kind) {
    return shapes != nullptr ? FindColShape(*shapes, kind) : nullptr;
}

// Null both when the kind has no resource and when its resource holds no collection;
// CreateMapColMesh then tries the built-in box or capsule.
px::Collection* ShapeSetOf(const ColShapeList* shapes, uint32_t kind) {
    const varo::CResPhysxCol* resource = ShapeResourceOf(shapes, kind);
    return resource != nullptr ? resource->GetCollection() : nullptr;
}

// The shape of index j of the body, on its actor; null when the kind gives none there.
px::Shape* MakeShape(px::RigidActor& actor, px::Material& material, const MAP_COL_MESH_DESC& desc,
                     const float (&size)[3], px::Collection* set, uint32_t j, px::Quat* localRotation) {
    constexpr uint32_t kFlags = px::kShapeSimulation | px::kShapeSceneQuery | px::kShapeVisualization;
    const px::Quat rotation = RotationOf(desc.rotation);
    *localRotation = rotation;
    // A shape set takes precedence over the built-in kinds, and size then acts as the mesh's
    // scale, not as an extent.
    if (set != nullptr) {
        px::Base* object = set->GetObject(j);
        if (object == nullptr || object->GetConcreteType() != px::kConcreteTriangleMesh) return nullptr;
        auto* mesh = static_cast<px::TriangleMesh*>(object);
        return actor.CreateShape(px::Geometry::Mesh(mesh, {size[0], size[1], size[2]}), material, kFlags);
    }
    if (desc.shapeKind == kColShapeBox) return actor.CreateShape(px::Geometry::Box({size[0], size[1], size[2]}), material, kFlags);
    if (desc.shapeKind == kColShapeCapsule) {
        // The capsule lies along its x axis: a quarter turn about z stands it up.
        *localRotation = rotation * px::Quat{0.0f, 0.0f, 0.70710677f, 0.70710677f};
        return actor.CreateShape(px::Geometry::Capsule(size[0], size[1]), material, kFlags);
    }
    return nullptr;
}

}  // namespace map_col_meshes_detail

using namespace map_col_meshes_detail;

MapColMeshList& GetMapColMeshList() {
    return g_meshes;
}

bool CreateMapColMeshList() {
    return g_meshes.IsCreated() || g_meshes.Create(kColMeshArea, kMapColMeshCapacity, true);
}

void ReleaseMapColMeshList() {
    // The bodies go while the list can still find them; clearing does nothing for a list that was
    // not created.
    ClearMapColMeshes(g_meshes);
    if (g_meshes.IsCreated()) g_meshes.Release();
}

OneplaceColList& GetGimmickColList() {
    return g_gimmickVolumes;
}

MapColMeshList& GetGimmickColMeshList() {
    return g_gimmickMeshes;
}

bool CreateGimmickColLists() {
    // Each list is made only if it does not exist yet, so a call after a half-finished one makes
    // just what is left.
    if (!g_gimmickVolumes.IsCreated() && !g_gimmickVolumes.Create(kColMeshArea, kGimmickColCapacity, true)) return false;
    return g_gimmickMeshes.IsCreated() || g_gimmickMeshes.Create(kColMeshArea, kGimmickColCapacity, true);
}

void ReleaseGimmickColLists() {
    // Volumes first, while their slots still resolve in the mesh list; the next call then removes
    // bodies that no volume refers to.
    ClearOnePlaceCollisions(g_gimmickVolumes, g_gimmickMeshes);
    ClearMapColMeshes(g_gimmickMeshes);
    if (g_gimmickVolumes.IsCreated()) g_gimmickVolumes.Release();
    if (g_gimmickMeshes.IsCreated()) g_gimmickMeshes.Release();
}

MAP_COL_MESH_INFO* GetMapColMesh(MapColMeshList& meshes, uint32_t slot) {
    if (slot == 0 || !meshes.IsCreated()) return nullptr;
    MAP_COL_MESH_INFO* entry = meshes.GetElementAt(static_cast<uint16_t>(slot - 1));
    // A removed element may still carry its old id, so the entry counts only if a lookup of that
    // id leads back to this same element.
    if (entry == nullptr || entry->meshId == 0 || meshes.FindByKey(entry->meshId) != entry) return nullptr;
    return entry;
}

uint32_t CreateMapColMesh(MapColMeshList& meshes, const MAP_COL_MESH_DESC& desc, const ColShapeList* shapes) {
    // Id 0 is refused because GetMapColMesh reads it as an empty entry.
    if (!meshes.IsCreated() || desc.id == 0 || meshes.FindByKey(desc.id) != nullptr) return 0;
    px::Collection* set = ShapeSetOf(shapes, desc.shapeKind);
    float size[3] = {desc.size[0], desc.size[1], desc.size[2]};
    // A capsule's third size means nothing: it is set to the minimum and always counts once.
    const bool capsule = desc.shapeKind == kColShapeCapsule;
    uint32_t clamped = 0;
    for (uint32_t i = 0; i < 3; ++i) {
        if (capsule && i == 2) {
            size[i] = kColMeshMinSize;
            ++clamped;
        } else if (!(size[i] >= kColMeshMinSize)) {
            size[i] = kColMeshMinSize;
            ++clamped;
        }
    }
    // One raised size is accepted: a box of {2, 0, 2} becomes a plate with a half extent of 0.001.
    // A capsule of {0.5, 0, 0} counts its half height and its third size, so it is refused.
    if (clamped >= 2) return 0;
    // These tests come before the insertion, so a refusal here has nothing to undo.
    px::Physics* physics = varo::GetPhysXManagerRecord().physics;
    if (physics == nullptr || meshes.IsFull()) return 0;
    MAP_COL_MESH_INFO* entry = meshes.GetElement(meshes.InsertKey(desc.id));
    if (entry == nullptr) return 0;
    entry->meshId = desc.id;
    entry->collection = nullptr;
    entry->flag = 0;
    // A longer name is cut to the entry's buffer and stays terminated; a null name becomes an
    // empty one.
    std::snprintf(entry->name, sizeof entry->name, "%s", desc.name != nullptr ? desc.name : "");
    // A failure from here on unlists the entry again, so the next synchronisation retries.
    auto fail = [&]() -> uint32_t {
        if (entry->collection != nullptr) {
            px::ReleaseCollectionObjects(*entry->collection);
            entry->collection->Release();
        }
        meshes.RemoveElement(entry);
        return 0;
    };
    entry->collection = new px::Collection();
    // One material serves all shapes of the body; the three 0.5 values are static friction,
    // dynamic friction and restitution.
    px::Material* material = physics->CreateMaterial(0.5f, 0.5f, 0.5f);
    if (material == nullptr) return fail();
    const varo::CResPhysxCol* resource = ShapeResourceOf(shapes, desc.shapeKind);
    // One actor for each object of the set, or a single actor for a box or capsule.
    const uint32_t count = set != nullptr ? set->GetNbObjects() : 1;
    uint32_t filterRow = 0;
    for (uint32_t j = 0; j < count; ++j) {
        const px::Vec3 at{desc.position[0], desc.position[1], desc.position[2]};
        px::RigidStatic* actor = physics->CreateRigidStatic(px::Pose(at));
        // When the wanted position yields no actor, a second try uses the default pose; the build
        // fails only if that is refused too.
        if (actor == nullptr) actor = physics->CreateRigidStatic(px::Pose());
        if (actor == nullptr) {
            // The material is not part of the collection, so fail does not release it.
            material->Release();
            return fail();
        }
        actor->SetName(entry->name);
        // Added at once, so that a failure at a later index releases this actor along with the
        // collection's other objects.
        entry->collection->Add(*actor);
        px::Quat local;
        px::Shape* shape = MakeShape(*actor, *material, desc, size, set, j, &local);
        // The actor stays listed without a shape and filterRow does not advance. Filter rows thus
        // follow the shapes made, not the object indices: if object 0 is no triangle mesh, object
        // 1 reads words 0 to 3.
        if (shape == nullptr) continue;
        // The actor carries just the position; the rotation sits on the shape, including the
        // capsule's extra quarter turn.
        shape->SetLocalPose(px::Pose(px::Vec3{}, local));
        px::FilterData filter{desc.filter[0], desc.filter[1], desc.filter[2], desc.filter[3]};
        // The resource's words add bits to the descriptor's and clear none: 0x100 with a resource
        // word of 0x2 gives 0x102. A resource without a collection still supplies row 0 to a box
        // or capsule.
        if (resource != nullptr) {
            filter.word0 |= resource->GetFilterWord(filterRow * 4 + 0);
            filter.word1 |= resource->GetFilterWord(filterRow * 4 + 1);
            filter.word2 |= resource->GetFilterWord(filterRow * 4 + 2);
            filter.word3 |= resource->GetFilterWord(filterRow * 4 + 3);
            ++filterRow;
        }
        // Contacts and scene queries get the same words, so both filter the body alike.
        shape->SetSimulationFilterData(filter);
        shape->SetQueryFilterData(filter);
    }
    material->Release();  // the shapes hold their own references
    return SlotOf(meshes, entry);
}

// The flag is compared first, so repeated calls with the same state do not add or remove the
// actors twice. A slot that no longer resolves is ignored.
void SetMapColMeshActive(MapColMeshList& meshes, uint32_t slot, bool on) {
    MAP_COL_MESH_INFO* entry = GetMapColMesh(meshes, slot);
    if (entry == nullptr || entry->collection == nullptr) return;
    if (on && entry->flag == 0) {
        varo::AddCollectionToScene(*entry->collection);
        entry->flag = 1;
    } else if (!on && entry->flag != 0) {
        varo::RemoveCollectionActors(*entry->collection);
        entry->flag = 0;
    }
}

void RemoveMapColMesh(MapColMeshList& meshes, uint32_t slot) {
    MAP_COL_MESH_INFO* entry = GetMapColMesh(meshes, slot);
    if (entry == nullptr) return;
    if (entry->collection != nullptr) {
        // The actors leave the scene before the collection's objects are released, and only if
        // they were put there.
        if (entry->flag != 0) varo::RemoveCollectionActors(*entry->collection);
        px::ReleaseCollectionObjects(*entry->collection);
        entry->collection->Release();
        entry->collection = nullptr;
    }
    meshes.RemoveElement(entry);
}

void ClearMapColMeshes(MapColMeshList& meshes) {
    if (!meshes.IsCreated()) return;
    // Each pass starts again from begin, because removing an element would upset a running
    // iterator.
    while (meshes.begin() != meshes.end()) {
        MAP_COL_MESH_INFO* entry = &*meshes.begin();
        const uint32_t slot = SlotOf(meshes, entry);
        // RemoveMapColMesh does nothing for an entry that its slot does not resolve to, so such an
        // entry is removed directly; otherwise the loop would not end.
        if (GetMapColMesh(meshes, slot) == nullptr) {
            meshes.RemoveElement(entry);
            continue;
        }
        RemoveMapColMesh(meshes, slot);
    }
    meshes.Clear();
}

void SyncGimmickCollisions(OneplaceColList& volumes, MapColMeshList& meshes, const ColShapeList* shapes) {
    if (!volumes.IsCreated() || !meshes.IsCreated()) return;
    for (ONEPLACE_COL_INFO& volume : volumes) {
        if (volume.updateRequest == 0) {
            // Switching off keeps the body and its slot; just the scene membership ends, so
            // switching on again needs no new build.
            if (volume.collisionId != 0 && volume.setUp != 0) {
                SetMapColMeshActive(meshes, volume.collisionId, false);
                volume.setUp = 0;  // so that switching it on again puts it back
            }
            continue;
        }
        if (volume.collisionId == 0) {
            // The filter words are not set here, so the descriptor's default of 0x100 in the first
            // word applies.
            MAP_COL_MESH_DESC desc;
            desc.id = volume.id;
            for (uint32_t i = 0; i < 3; ++i) desc.position[i] = volume.position[i];
            for (uint32_t i = 0; i < 4; ++i) desc.rotation[i] = volume.rotation[i];
            for (uint32_t i = 0; i < 3; ++i) desc.size[i] = volume.size[i];
            desc.shapeKind = volume.word;
            desc.name = volume.name;
            // A result of 0 leaves collisionId at 0, so the step below is skipped and the next
            // call builds again.
            volume.collisionId = CreateMapColMesh(meshes, desc, shapes);
        }
        if (volume.collisionId != 0 && volume.setUp == 0) {
            SetMapColMeshActive(meshes, volume.collisionId, true);
            volume.setUp = 1;
        }
    }
}

void DetachOnePlaceCollisionMesh(ONEPLACE_COL_INFO& volume, MapColMeshList& meshes) {
    // A slot that no longer resolves is harmless here, as RemoveMapColMesh returns early. With
    // both fields cleared, a volume that is still requested gets a new body at the next
    // synchronisation.
    if (volume.collisionId != 0) RemoveMapColMesh(meshes, volume.collisionId);
    volume.collisionId = 0;
    volume.setUp = 0;
}

void RemoveOnePlaceCollision(OneplaceColList& volumes, MapColMeshList& meshes, uint32_t id) {
    ONEPLACE_COL_INFO* volume = volumes.IsCreated() ? volumes.FindByKey(id) : nullptr;
    if (volume == nullptr) return;
    // Before the removal, because afterwards the volume's collisionId can no longer be read to
    // find the body.
    DetachOnePlaceCollisionMesh(*volume, meshes);
    volumes.RemoveElement(volume);
}

void RemoveOnePlaceCollisionAt(OneplaceColList& volumes, MapColMeshList& meshes, uint32_t slot) {
    ONEPLACE_COL_INFO* volume = GetOnePlaceCollisionAt(volumes, slot);
    if (volume == nullptr) return;
    DetachOnePlaceCollisionMesh(*volume, meshes);
    volumes.RemoveElement(volume);
}

void ClearOnePlaceCollisions(OneplaceColList& volumes, MapColMeshList& meshes) {
    if (!volumes.IsCreated()) return;
    // Detaching changes the mesh list and the volume's own fields but not the volume list, so the
    // iteration stays valid.
    for (ONEPLACE_COL_INFO& volume : volumes) DetachOnePlaceCollisionMesh(volume, meshes);
    volumes.Clear();
}

}  // namespace vesk
