// Scene and collection operations (see physx_scene_ops.h).
#include "engine/physics/physx_scene_ops.h"

#include <cstring>
#include <vector>

#include "engine/foundation/euler.h"
#include "engine/foundation/math.h"
#include "engine/physics/physx_manager.h"

namespace varo {
namespace physx_scene_ops_detail {

using namespace plat::physics;

// Runs `fn` on the scene under its write lock; false without a scene.
template <class Fn>
bool WithWriteLock(Fn&& fn) {
    // The scene is the published one, looked up once so that lock and unlock reach the same
    // object. `fn` has to return normally, since the unlock simply follows it.
    Scene* scene = GetPhysXScene();
    if (scene == nullptr) return false;
    scene->LockWrite(nullptr, 0);
    fn(*scene);
    scene->UnlockWrite();
    return true;
}

TriangleMesh* Cook(const TVector4* points, uint32_t pointCount, const void* indices, uint32_t indexCount,
                   bool indices16) {
    PhysXManager* manager = GetPhysXManager();
    if (manager == nullptr || manager->cooking == nullptr || manager->physics == nullptr) return nullptr;
    if (pointCount < 3 || points == nullptr) return nullptr;
    // Without indices every three points make a triangle, so 6 points pass and 7 are refused.
    if (indices == nullptr && pointCount % 3 != 0) return nullptr;
    // Declared outside the branch because the descriptor keeps a bare pointer into it until the
    // cooking is done.
    std::vector<uint32_t> sequential;
    TriangleMeshDesc desc;
    desc.points = points;
    desc.pointCount = pointCount;
    // The points are four floats each; the stride steps over the fourth.
    desc.pointStride = 16;
    desc.indices16 = indices16;
    if (indices != nullptr) {
        desc.triangles = indices;
        // Left-over indices are dropped: 7 indices give 2 triangles.
        desc.triangleCount = indexCount / 3;
        // Three indices of 2 or 4 bytes.
        desc.triangleStride = indices16 ? 6 : 12;
    } else {
        // No index list: the points form the triangles in order.
        sequential.resize(pointCount);
        for (uint32_t i = 0; i < pointCount; ++i) sequential[i] = i;
        desc.triangles = sequential.data();
        desc.triangleCount = pointCount / 3;
        desc.triangleStride = 12;
        // The generated sequence is 32-bit whatever the caller asked for; leaving the flag set
        // would have it read as 16-bit halves.
        desc.indices16 = false;
    }
    // Holds the cooked bytes only for this call; the mesh is created from them before the stream
    // goes.
    MemoryOutputStream stream(manager->foundation->GetAllocator());
    if (!manager->cooking->CookTriangleMesh(desc, stream)) return nullptr;
    return manager->physics->CreateTriangleMesh(stream.GetData(), stream.GetSize());
}

}  // namespace physx_scene_ops_detail

using namespace physx_scene_ops_detail;

// ---- conversions ----

Pose PoseFromMatrix34(const TMatrix34& m) {
    const TVector4 q = MatrixToQuat(m);
    // The translation is the fourth column of the matrix, one value per row.
    return Pose{Vec3{m.m[0][3], m.m[1][3], m.m[2][3]}, Quat{q.x, q.y, q.z, q.w}.Normalized()};
}

TMatrix34 Matrix34FromPose(const Pose& pose) {
    TMatrix34 m;
    QuatToMatrix34(m, FromPxQuat(pose.q));
    // Written after the rotation, so whatever the conversion leaves in the fourth column is
    // replaced.
    m.m[0][3] = pose.p.x;
    m.m[1][3] = pose.p.y;
    m.m[2][3] = pose.p.z;
    return m;
}

Quat QuatFromRotationRecord(const float r[4]) {
    // The marker in w selects Euler angles. It cannot be mistaken for a rotation, as w of a unit
    // quaternion stays within -1 and 1. A plain quaternion is passed on without being normalized.
    if (r[3] == kEulerRotationMarker) return ToPxQuat(MakeQuatFromEulerZYX(r[0], r[1], r[2]));
    return Quat{r[0], r[1], r[2], r[3]};
}

// ---- locks ----

bool LockPhysXSceneRead() {
    // The answer is true with or without a scene, so it does not tell whether a lock was taken.
    // The unlock looks the scene up again: the same scene must stay published between the two
    // calls.
    if (Scene* scene = GetPhysXScene()) scene->LockRead(nullptr, 0);
    return true;
}

bool UnlockPhysXSceneRead() {
    if (Scene* scene = GetPhysXScene()) scene->UnlockRead();
    return true;
}

bool LockPhysXSceneWrite() {
    if (Scene* scene = GetPhysXScene()) scene->LockWrite(nullptr, 0);
    return true;
}

bool UnlockPhysXSceneWrite() {
    if (Scene* scene = GetPhysXScene()) scene->UnlockWrite();
    return true;
}

// ---- actors and collections ----

bool AddActorToScene(RigidActor& actor) {
    // Without a scene nothing is added and the answer is still true; callers cannot use it to
    // detect a missing scene.
    WithWriteLock([&](Scene& scene) { scene.AddActor(actor); });
    return true;
}

bool RemoveActorFromScene(RigidActor& actor) {
    // An actor outside any scene needs no lock and counts as removed.
    if (actor.GetScene() == nullptr) return true;
    WithWriteLock([&](Scene& scene) { scene.RemoveActor(actor, true); });
    return true;
}

bool AddCollectionToScene(const Collection& collection) {
    WithWriteLock([&](Scene& scene) { scene.AddCollection(collection); });
    return true;
}

uint32_t AddCollectionToSceneAtRest(const Collection& collection) {
    if (!AddCollectionToScene(collection)) return 0;
    uint32_t count = 0;
    // Bodies may arrive with stored motion; forces and velocities are cleared so that they start
    // at rest. Without a scene this block does not run and the count stays 0.
    WithWriteLock([&](Scene&) {
        for (uint32_t i = 0; i < collection.GetNbObjects(); ++i) {
            Base* object = collection.GetObject(i);
            if (!object->IsKindOf(ObjectKind::kActor)) continue;
            if (object->IsKindOf(ObjectKind::kRigidBody)) {
                auto* body = static_cast<RigidDynamic*>(object);
                body->ClearForce(ForceMode::kForce);
                body->ClearTorque(ForceMode::kForce);
                body->SetLinearVelocity({}, true);
                body->SetAngularVelocity({}, true);
            }
            // Counts every actor, static ones included, not just the bodies brought to rest.
            ++count;
        }
    });
    return count;
}

uint32_t RemoveCollectionActors(const Collection& collection) {
    uint32_t count = 0;
    for (uint32_t i = 0; i < collection.GetNbObjects(); ++i) {
        Base* object = collection.GetObject(i);
        const uint16_t type = object->GetConcreteType();
        // Compares the exact concrete type, so other kinds of actor in the collection are neither
        // removed nor counted.
        if (type != kConcreteRigidDynamic && type != kConcreteRigidStatic) continue;
        auto* actor = static_cast<RigidActor*>(object);
        if (actor->GetScene() != nullptr) {
            // The lock is taken anew for each actor, not held over the loop.
            WithWriteLock([&](Scene& scene) { scene.RemoveActor(*actor, true); });
        }
        // Actors that were in no scene count as well: of three actors with one outside, two are
        // removed and the answer is 3.
        ++count;
    }
    return count;
}

uint32_t MoveCollection(const Collection& collection, const TMatrix34& matrix) {
    const Pose t = PoseFromMatrix34(matrix);
    uint32_t count = 0;
    for (uint32_t i = 0; i < collection.GetNbObjects(); ++i) {
        Base* object = collection.GetObject(i);
        if (!object->IsKindOf(ObjectKind::kRigidActor)) continue;
        auto* actor = static_cast<RigidActor*>(object);
        // Pose products do not commute: `t` has to stay the right-hand factor, or turned actors
        // would end up elsewhere. No scene lock is taken here.
        actor->SetGlobalPose(actor->GetGlobalPose() * t, true);
        ++count;
    }
    return count;
}

namespace {
// Visits the shapes that are themselves objects of the collection; it does not look through actors
// for theirs. The answer is the number of shapes `set` was called on.
template <class Set>
uint32_t ForEachShapeObject(const Collection& collection, Set&& set) {
    uint32_t count = 0;
    for (uint32_t i = 0; i < collection.GetNbObjects(); ++i) {
        Base* object = collection.GetObject(i);
        if (!object->IsKindOf(ObjectKind::kShape)) continue;
        set(*static_cast<Shape*>(object));
        ++count;
    }
    return count;
}
}  // namespace

uint32_t SetCollectionSimulationFilterData(const Collection& collection, const FilterData& data) {
    return ForEachShapeObject(collection, [&](Shape& shape) { shape.SetSimulationFilterData(data); });
}

uint32_t SetCollectionQueryFilterData(const Collection& collection, const FilterData& data) {
    return ForEachShapeObject(collection, [&](Shape& shape) { shape.SetQueryFilterData(data); });
}

Collection* DeserializeCollection(void** raw, void* bytes, uint32_t byteCount) {
    // Cleared first, so that every early refusal leaves the caller with null and nothing to free.
    if (raw != nullptr) *raw = nullptr;
    PhysXManager* manager = GetPhysXManager();
    // The tag is read at byte 16: a shorter block is refused before it is touched.
    if (manager == nullptr || manager->foundation == nullptr || bytes == nullptr ||
        byteCount < kCollectionPlatformTagOffset + 4)
        return nullptr;
    auto* data = static_cast<uint8_t*>(bytes);
    uint32_t tag = 0;
    std::memcpy(&tag, data + kCollectionPlatformTagOffset, 4);
    // This writes into the caller's own bytes, which must therefore be writable.
    if (tag != kCollectionPlatformTag) std::memcpy(data + kCollectionPlatformTagOffset, &kCollectionPlatformTag, 4);
    SerializationRegistry* registry = CreateSerializationRegistry(*manager->physics);
    AllocatorCallback& allocator = manager->foundation->GetAllocator();
    // The extra bytes leave room to move the start up to the next aligned address.
    void* block = allocator.Allocate(uint64_t{byteCount} + kCollectionAlignment - 1, "DeserializeCollection",
                                     __FILE__, __LINE__);
    Collection* collection = nullptr;
    if (block != nullptr) {
        const uintptr_t base = reinterpret_cast<uintptr_t>(block);
        // Rounds up, which needs a power of two. With an alignment of 128, for example, a block at
        // 0x1010 would give 0x1080, using 112 of the 127 spare bytes.
        auto* aligned = reinterpret_cast<uint8_t*>((base + kCollectionAlignment - 1) & ~uintptr_t{kCollectionAlignment - 1});
        std::memcpy(aligned, data, byteCount);
        collection = CreateCollectionFromBinary(aligned, byteCount, *registry);
    }
    // The caller gets the start of the block, not the aligned address, because that is what
    // FreePhysXBlock must be given. It is set even when no collection came out, so the block has
    // to be freed then too.
    if (raw != nullptr) *raw = block;
    registry->Release();
    return collection;
}

bool SerializeCollection(OutputStream& out, Collection& collection) {
    PhysXManager* manager = GetPhysXManager();
    if (manager == nullptr || manager->physics == nullptr) return false;
    SerializationRegistry* registry = CreateSerializationRegistry(*manager->physics);
    // The result is kept so that the registry is released on failure as well.
    const bool ok = SerializeCollectionToBinary(out, collection, *registry);
    registry->Release();
    return ok;
}

void FreePhysXBlock(void* pointer) {
    PhysXManager* manager = GetPhysXManager();
    if (pointer == nullptr || manager == nullptr || manager->foundation == nullptr) return;
    // The pointer must come from this same allocator, as the raw block of DeserializeCollection
    // does.
    manager->foundation->GetAllocator().Deallocate(pointer);
}

// Lets go of the materials and the mesh a shape uses, each only if it reports itself releasable.
// The shape itself is not released.
void ReleaseShapeResources(Shape& shape) {
    for (uint32_t i = 0; i < shape.GetNbMaterials(); ++i) {
        Material* material = shape.GetMaterial(i);
        if (material != nullptr && material->IsReleasable()) material->Release();
    }
    switch (shape.GetGeometryType()) {
        case GeometryType::kTriangleMesh:
        case GeometryType::kConvexMesh:
        case GeometryType::kHeightField: {
            TriangleMesh* mesh = shape.GetGeometry().mesh;
            if (mesh != nullptr && mesh->IsReleasable()) mesh->Release();
            break;
        }
        // Other geometry kinds have no mesh to release.
        default:
            break;
    }
}

void ReleaseActorShapeResources(RigidActor& actor) {
    for (uint32_t i = 0; i < actor.GetNbShapes(); ++i) {
        Shape* shape = nullptr;
        // Fetches one shape at a time from index i, so no array sized to the actor is needed; the
        // slot is used only when the call says it filled it. The shapes stay attached.
        if (actor.GetShapes(&shape, 1, i) == 1) ReleaseShapeResources(*shape);
    }
}

// Takes the last shape each time until none is left, so with three shapes the indices are 2, 1, 0
// and no remaining shape has to move.
void DetachAllShapes(RigidActor& actor) {
    while (actor.GetNbShapes() != 0) actor.DetachShape(*actor.GetShape(actor.GetNbShapes() - 1), true);
}

Material* CreatePhysXMaterial(float staticFriction, float dynamicFriction, float restitution) {
    PhysXManager* manager = GetPhysXManager();
    if (manager == nullptr || manager->physics == nullptr) return nullptr;
    return manager->physics->CreateMaterial(staticFriction, dynamicFriction, restitution);
}

Material* CreatePhysXMaterial(const float values[3]) {
    // The three floats are static friction, dynamic friction and restitution. ControllerSetup
    // lists dynamic friction first, so its fields cannot be passed as such an array.
    return CreatePhysXMaterial(values[0], values[1], values[2]);
}

RigidActor* CreateRigidActor(bool dynamic, const TVector3& position) {
    PhysXManager* manager = GetPhysXManager();
    if (manager == nullptr || manager->physics == nullptr) return nullptr;
    // The return type is spelled out because the two branches give different pointer types.
    auto make = [&](const Pose& pose) -> RigidActor* {
        if (dynamic) return manager->physics->CreateRigidDynamic(pose);
        return manager->physics->CreateRigidStatic(pose);
    };
    RigidActor* actor = make(Pose{ToPxVec3(position)});
    // A refused position is retried with the default pose, so the actor that comes back may not
    // stand at `position`.
    if (actor == nullptr) actor = make(Pose{});
    return actor;
}

RigidStatic* CreatePlaneActor(const TVector3& position, const TVector4& rotation, Material& material) {
    PhysXManager* manager = GetPhysXManager();
    if (manager == nullptr || manager->physics == nullptr) return nullptr;
    // The rotation is taken as a plain quaternion; the Euler marker of QuatFromRotationRecord is
    // not recognised here.
    RigidStatic* actor = manager->physics->CreateRigidStatic(Pose{ToPxVec3(position), ToPxQuat(rotation)});
    if (actor == nullptr) return nullptr;
    if (actor->CreateShape(Geometry::Plane(), material, kShapeSimulation | kShapeSceneQuery | kShapeVisualization) ==
        nullptr) {
        // An actor without its plane is of no use to the caller and would leak if it were not
        // released here. On success the actor is in no scene yet; AddActorToScene does that.
        actor->Release();
        return nullptr;
    }
    return actor;
}

TriangleMesh* CookTriangleMesh32(const TVector4* points, uint32_t pointCount, const uint32_t* indices,
                                 uint32_t indexCount) {
    return Cook(points, pointCount, indices, indexCount, false);
}

TriangleMesh* CookTriangleMesh16(const TVector4* points, uint32_t pointCount, const uint16_t* indices,
                                 uint32_t indexCount) {
    // 65535 points pass, with 0xFFFE as the highest index, and 65536 are refused. The limit also
    // holds without an index list, although Cook then numbers the points in 32 bits.
    if (pointCount > 0xFFFF) return nullptr;
    return Cook(points, pointCount, indices, indexCount, true);
}

}  // namespace varo
