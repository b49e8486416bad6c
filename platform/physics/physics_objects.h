// plat::physics objects: materials, triangle meshes, shapes, rigid actors (static, dynamic and
// kinematic) and collections. Materials, meshes and shapes are counted by reference: the creator
// holds one (Release gives it up once; IsReleasable says whether it still holds it) and every
// shape or actor that uses the object holds another, so an object lives while anything uses it.
// A shape made by an actor belongs to that actor alone. Actors live until released; releasing
// one takes it out of its scene and drops its shapes. Changes to an actor in a scene are made
// under the scene's write lock while no step runs; the scene applies them to the simulation when
// the next step starts. No object may be used by two threads at once except through queries.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/physics_filter.h"
#include "platform/physics/physics_types.h"

class btCollisionShape;
class btCollisionObject;
class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;
struct btDbvtNode;

namespace plat::physics {

class Scene;
class RigidActor;

// Kinds an object can be asked about (Base::IsKindOf).
enum class ObjectKind : uint8_t {
    kActor,  // any actor
    kRigidActor,  // static or dynamic actor
    kRigidBody,  // a dynamic actor (kinematic or not)
    kShape,
    kMaterial,
    kTriangleMesh,
};

class Base {
public:
    Base(const Base&) = delete;
    Base& operator=(const Base&) = delete;
    virtual ~Base();

    uint16_t GetConcreteType() const { return m_concreteType; }
    // A number no other object of this run has: orders objects the same way in every run.
    uint64_t GetSerial() const { return m_serial; }
    virtual bool IsKindOf(ObjectKind kind) const = 0;
    virtual void Release() = 0;
    virtual bool IsReleasable() const = 0;

    // Objects of this layer alive now, for leak checks.
    static uint32_t GetLiveObjectCount();

protected:
    explicit Base(uint16_t concreteType);

private:
    uint16_t m_concreteType;
    uint64_t m_serial;
};

// Objects shared by reference (materials, meshes, shapes).
class RefCounted : public Base {
public:
    void AddRef() { m_refCount.fetch_add(1); }
    // Drops one reference; the object is destroyed with the last.
    void DecRef() {
        if (m_refCount.fetch_sub(1) == 1) delete this;
    }
    // Gives up the creator's reference (once). An object read from a serialized collection
    // belongs to that collection: only releasing the collection's objects lets it go.
    void Release() override {
        if (m_collectionOwned) return;
        if (m_creatorReleased.exchange(true)) return;
        DecRef();
    }
    bool IsReleasable() const override { return !m_collectionOwned && !m_creatorReleased.load(); }
    bool IsCollectionOwned() const { return m_collectionOwned; }
    void SetCollectionOwned() { m_collectionOwned = true; }
    // The collection's release of its own object.
    void ReleaseFromCollection() {
        m_collectionOwned = false;
        Release();
    }

protected:
    explicit RefCounted(uint16_t concreteType, bool creatorHolds = true)
        : Base(concreteType), m_creatorReleased(!creatorHolds) {}

private:
    std::atomic<uint32_t> m_refCount{1};
    std::atomic<bool> m_creatorReleased;
    bool m_collectionOwned = false;
    friend struct RefCountedPeek;  // read accessors only tests use
};

class Material final : public RefCounted {
public:
    Material(float staticFriction, float dynamicFriction, float restitution)
        : RefCounted(kConcreteMaterial),
          m_staticFriction(staticFriction),
          m_dynamicFriction(dynamicFriction),
          m_restitution(restitution) {}
    bool IsKindOf(ObjectKind kind) const override { return kind == ObjectKind::kMaterial; }
    float GetStaticFriction() const { return m_staticFriction; }
    float GetDynamicFriction() const { return m_dynamicFriction; }
    float GetRestitution() const { return m_restitution; }

private:
    float m_staticFriction;
    float m_dynamicFriction;
    float m_restitution;
};

// A triangle mesh: vertices and triangles as given (16- or 32-bit indices), with an optional
// attribute word per triangle returned with hits, and a bounding-volume tree for queries.
// Immutable once made.
class TriangleMesh final : public RefCounted {
public:
    ~TriangleMesh() override;
    bool IsKindOf(ObjectKind kind) const override { return kind == ObjectKind::kTriangleMesh; }

    // Null when the data are refused: fewer than 3 vertices, no triangles, an index out of range,
    // a non-finite vertex, or an attribute table of the wrong length (empty is allowed).
    static TriangleMesh* Create(std::vector<Vec3> vertices, std::vector<uint32_t> indices32,
                                std::vector<uint32_t> attributes = {});
    static TriangleMesh* Create16(std::vector<Vec3> vertices, std::vector<uint16_t> indices16,
                                  std::vector<uint32_t> attributes = {});

    uint32_t GetNbVertices() const { return static_cast<uint32_t>(m_vertices.size()); }
    const Vec3* GetVertices() const { return m_vertices.data(); }
    uint32_t GetNbTriangles() const { return m_triangleCount; }
    bool Has16BitIndices() const { return !m_indices16.empty(); }
    // Three indices per triangle, in the width Has16BitIndices says.
    const void* GetTriangles() const {
        return Has16BitIndices() ? static_cast<const void*>(m_indices16.data()) : m_indices32.data();
    }
    // The three corner indices of triangle i (i < GetNbTriangles()).
    void GetTriangle(uint32_t i, uint32_t out[3]) const;
    // The attribute word of triangle i, 0 without a table.
    uint32_t GetTriangleAttribute(uint32_t i) const { return i < m_attributes.size() ? m_attributes[i] : 0u; }
    const std::vector<uint32_t>& GetAttributes() const { return m_attributes; }
    Vec3 GetBoundsMin() const { return m_min; }
    Vec3 GetBoundsMax() const { return m_max; }

    btBvhTriangleMeshShape* GetBvhShape() const { return m_bvhShape.get(); }

private:
    TriangleMesh();
    bool Build();

    std::vector<Vec3> m_vertices;
    std::vector<uint32_t> m_indices32;
    std::vector<uint16_t> m_indices16;
    std::vector<uint32_t> m_attributes;
    uint32_t m_triangleCount = 0;
    Vec3 m_min;
    Vec3 m_max;
    std::unique_ptr<btTriangleIndexVertexArray> m_indexArray;
    std::unique_ptr<btBvhTriangleMeshShape> m_bvhShape;
    friend struct TriangleMeshPeek;  // read accessors only tests use
};

class Shape final : public RefCounted {
public:
    ~Shape() override;
    bool IsKindOf(ObjectKind kind) const override { return kind == ObjectKind::kShape; }

    // Null for an invalid geometry or without a material. `exclusive`: made for one actor, which
    // holds the only reference (the creator holds none).
    static Shape* Create(const Geometry& geometry, Material* const* materials, uint32_t materialCount,
                         uint32_t flags, bool exclusive);

    const Geometry& GetGeometry() const { return m_geometry; }
    GeometryType GetGeometryType() const { return m_geometry.type; }
    uint32_t GetNbMaterials() const { return static_cast<uint32_t>(m_materials.size()); }
    Material* GetMaterial(uint32_t i) const { return i < m_materials.size() ? m_materials[i] : nullptr; }
    const Pose& GetLocalPose() const { return m_localPose; }
    void SetLocalPose(const Pose& pose);
    const FilterData& GetSimulationFilterData() const { return m_simulationFilter; }
    void SetSimulationFilterData(const FilterData& data);
    const FilterData& GetQueryFilterData() const { return m_queryFilter; }
    void SetQueryFilterData(const FilterData& data);
    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t flags);
    void SetFlag(uint32_t flag, bool on) { SetFlags(on ? (m_flags | flag) : (m_flags & ~flag)); }
    const ShapeAttributes& GetAttributes() const { return m_attributes; }
    void SetAttributes(const ShapeAttributes& attributes) { m_attributes = attributes; }
    // The actor the shape is attached to, or null.
    RigidActor* GetActor() const { return m_actor; }
    bool IsExclusive() const { return m_exclusive; }
    // World pose (the actor's pose times the local pose; the local pose without an actor).
    Pose GetWorldPose() const;
    void* userData = nullptr;

    // ---- the scene's side ----
    btCollisionShape* GetCollisionShape() const { return m_collisionShape.get(); }
    btCollisionObject* GetQueryObject() const { return m_queryObject.get(); }
    btDbvtNode* m_queryLeaf = nullptr;  // the shape's leaf in its scene's query tree
    uint32_t m_filterGeneration = 0;  // bumped on every simulation filter change

private:
    friend class RigidActor;
    Shape(const Geometry& geometry, uint32_t flags, bool exclusive);
    void Changed(bool simulationShape);

    Geometry m_geometry;
    std::vector<Material*> m_materials;
    Pose m_localPose;
    FilterData m_simulationFilter;
    FilterData m_queryFilter;
    uint32_t m_flags;
    ShapeAttributes m_attributes;
    RigidActor* m_actor = nullptr;
    bool m_exclusive;
    std::unique_ptr<btCollisionShape> m_collisionShape;
    std::unique_ptr<btCollisionShape> m_scaledMeshShape;  // a mesh's tree under the shape's scale
    std::unique_ptr<btCollisionObject> m_queryObject;  // places the shape for queries
};

// Ways a force or torque is applied.
enum class ForceMode : uint8_t { kForce, kImpulse, kVelocityChange, kAcceleration };

class RigidActor : public Base {
public:
    ~RigidActor() override;
    bool IsKindOf(ObjectKind kind) const override {
        return kind == ObjectKind::kActor || kind == ObjectKind::kRigidActor;
    }
    // Takes the actor out of its scene, drops its shapes and destroys it.
    void Release() override { delete this; }
    bool IsReleasable() const override { return true; }
    bool IsDynamic() const { return GetConcreteType() == kConcreteRigidDynamic; }

    Scene* GetScene() const { return m_scene; }
    // The name pointer is kept, not copied (the caller keeps the text alive).
    void SetName(const char* name) { m_name = name; }
    const char* GetName() const { return m_name; }
    // Keeps its own copy of the name (for actors read from serialized data).
    void SetOwnedName(const char* name);
    // Counts a read while the actor's scene simulates (see Scene::CheckPoseRead).
    Pose GetGlobalPose() const;
    // The pose without that check (the scene's own reads).
    const Pose& GetPoseInternal() const { return m_pose; }
    void SetPoseInternal(const Pose& pose) { m_pose = pose; }
    // An invalid pose is ignored.
    void SetGlobalPose(const Pose& pose, bool wake = true);

    // Makes an exclusive shape on the actor; null for an invalid geometry or without a material.
    Shape* CreateShape(const Geometry& geometry, Material& material, uint32_t flags);
    // Attaches a shape (the actor takes a reference); false for a shape already on an actor.
    bool AttachShape(Shape& shape);
    void DetachShape(Shape& shape, bool wakeOnLostTouch = true);
    uint32_t GetNbShapes() const { return static_cast<uint32_t>(m_shapes.size()); }
    // Copies up to `size` shape pointers from index `start`; the number copied.
    uint32_t GetShapes(Shape** out, uint32_t size, uint32_t start = 0) const;
    Shape* GetShape(uint32_t i) const { return i < m_shapes.size() ? m_shapes[i] : nullptr; }

    // Filter attribute bits (kFilterObject...) of the actor.
    virtual uint32_t GetFilterAttributes() const { return kFilterObjectRigidStatic; }

    void* userData = nullptr;

    // ---- the scene's side ----
    void SetSceneInternal(Scene* scene) { m_scene = scene; }
    uint32_t m_sceneIndex = 0;  // position in the scene's actor array
    uint32_t m_simVersion = 0;  // bumped when the shapes the simulation sees change
    uint8_t m_poseDirty = 0;  // the pose was set from outside since the last step

protected:
    RigidActor(uint16_t concreteType, const Pose& pose);
    void ShapeChanged(Shape& shape, bool simulationShape);
    friend class Shape;

    Pose m_pose;
    const char* m_name = nullptr;
    std::string m_ownedName;
    std::vector<Shape*> m_shapes;
    Scene* m_scene = nullptr;
};

class RigidStatic final : public RigidActor {
public:
    // Null for an invalid pose.
    static RigidStatic* Create(const Pose& pose);

private:
    explicit RigidStatic(const Pose& pose) : RigidActor(kConcreteRigidStatic, pose) {}
};

class RigidDynamic final : public RigidActor {
public:
    // Null for an invalid pose.
    static RigidDynamic* Create(const Pose& pose);
    bool IsKindOf(ObjectKind kind) const override {
        return kind == ObjectKind::kRigidBody || RigidActor::IsKindOf(kind);
    }
    uint32_t GetFilterAttributes() const override {
        return kFilterObjectRigidDynamic | (m_kinematic ? kFilterObjectKinematic : 0u);
    }

    float GetMass() const { return m_mass; }
    void SetMass(float mass);
    Vec3 GetLinearVelocity() const { return m_linearVelocity; }
    Vec3 GetAngularVelocity() const { return m_angularVelocity; }
    void SetLinearVelocity(const Vec3& v, bool wake = true);
    void SetAngularVelocity(const Vec3& v, bool wake = true);
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::kForce, bool wake = true);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::kForce, bool wake = true);
    void ClearForce(ForceMode mode = ForceMode::kForce);
    void ClearTorque(ForceMode mode = ForceMode::kForce);
    // Pending force and torque (per second squared, as velocity changes per unit time), and the
    // velocity changes queued for the next step.
    Vec3 GetPendingTorque() const { return m_torque; }
    Vec3 GetPendingVelocityChange() const { return m_deltaLinear; }
    Vec3 GetPendingAngularVelocityChange() const { return m_deltaAngular; }
    void UnlinkMotion(Vec3* force, Vec3* torque, Vec3* deltaLinear, Vec3* deltaAngular);

    bool IsKinematic() const { return m_kinematic; }
    void SetKinematic(bool kinematic);
    // The pose a kinematic actor reaches in the next step (ignored for non-kinematic actors and
    // invalid poses). HasKinematicTarget until that step's results are fetched.
    void SetKinematicTarget(const Pose& target);
    bool GetKinematicTarget(Pose* target) const {
        if (!m_hasTarget) return false;
        *target = m_target;
        return true;
    }
    void ClearKinematicTarget() { m_hasTarget = false; }
    bool IsSleeping() const { return m_sleeping; }
    void WakeUp() { m_sleeping = false; }
    void SetSleeping(bool sleeping) { m_sleeping = sleeping; }
    // The simulation's write-back of pose and velocities.
    void SetSimulatedState(const Pose& pose, const Vec3& linear, const Vec3& angular);

    uint8_t m_velocityDirty = 0;

private:
    explicit RigidDynamic(const Pose& pose) : RigidActor(kConcreteRigidDynamic, pose) {}

    float m_mass = 1.0f;
    Vec3 m_linearVelocity;
    Vec3 m_angularVelocity;
    Vec3 m_force;
    Vec3 m_torque;
    Vec3 m_deltaLinear;
    Vec3 m_deltaAngular;
    Pose m_target;
    bool m_hasTarget = false;
    bool m_kinematic = false;
    bool m_sleeping = false;
    friend struct RigidDynamicPeek;  // read accessors only tests use
};

// A set of objects, in the order they were added (no object twice). It owns none of them.
class Collection {
public:
    Collection() = default;
    Collection(const Collection&) = delete;
    Collection& operator=(const Collection&) = delete;

    // False when the object is already in the collection.
    bool Add(Base& object);
    bool Remove(Base& object);
    bool Contains(const Base& object) const;
    uint32_t GetNbObjects() const { return static_cast<uint32_t>(m_objects.size()); }
    Base* GetObject(uint32_t i) const { return i < m_objects.size() ? m_objects[i] : nullptr; }
    // Adds what the objects use: an actor's shapes, a shape's materials and mesh.
    void Complete();
    void Release() { delete this; }

private:
    std::vector<Base*> m_objects;
};

// Releases every object of the collection that is releasable or that the collection owns (read
// from serialized data): shapes, meshes and materials, then the actors; a shared object that an
// actor still uses lives on until that actor goes.
void ReleaseCollectionObjects(Collection& collection);

}  // namespace plat::physics
