// Materials, meshes, shapes, actors and collections (see physics_objects.h).
#include "platform/physics/physics_objects.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>

#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_scene.h"

namespace plat::physics {
namespace {
// Builds the objects a physics scene works with and carries each change on them over to Bullet and
// to the scene. A shape wraps a Bullet collision shape in a query object, which actors place at
// actor pose times local pose. Setters store the value first, then bump a version or dirty mark,
// then tell the scene if the actor is in one. Forces only add up here until UnlinkMotion hands
// them out, and SetSimulatedState brings results back. Ownership runs by reference count from
// actor to shape to mesh and materials, so teardown goes through DetachShape and DecRef.
std::atomic<uint32_t> g_liveObjects{0};
// Counting starts at 1, so serial 0 is not given to the first object and can't be confused with
// it.
std::atomic<uint64_t> g_nextSerial{1};
}  // namespace

// fetch_add returns the value before the addition, so the first object gets serial 1 and the next
// 2, even when objects are made on several threads.
Base::Base(uint16_t concreteType) : m_concreteType(concreteType), m_serial(g_nextSerial.fetch_add(1)) {
    g_liveObjects.fetch_add(1);
}

Base::~Base() {
    g_liveObjects.fetch_sub(1);
}

uint32_t Base::GetLiveObjectCount() {
    return g_liveObjects.load();
}

// ---- TriangleMesh ----

TriangleMesh::TriangleMesh() : RefCounted(kConcreteTriangleMesh) {}

// The index array itself holds raw pointers into the vertex and index vectors. Those are members,
// destroyed after this body, so they outlast both Bullet objects.
TriangleMesh::~TriangleMesh() {
    // The tree reads the index array: it goes first.
    m_bvhShape.reset();
    m_indexArray.reset();
}

TriangleMesh* TriangleMesh::Create(std::vector<Vec3> vertices, std::vector<uint32_t> indices32,
                                   std::vector<uint32_t> attributes) {
    TriangleMesh* mesh = new TriangleMesh();
    mesh->m_vertices = std::move(vertices);
    mesh->m_indices32 = std::move(indices32);
    mesh->m_attributes = std::move(attributes);
    // Build may stop halfway and leave the mesh partly filled. The count is still 1 here, so
    // DecRef destroys the mesh and the caller sees only null.
    if (!mesh->Build()) {
        mesh->DecRef();
        return nullptr;
    }
    return mesh;
}

TriangleMesh* TriangleMesh::Create16(std::vector<Vec3> vertices, std::vector<uint16_t> indices16,
                                     std::vector<uint32_t> attributes) {
    TriangleMesh* mesh = new TriangleMesh();
    mesh->m_vertices = std::move(vertices);
    mesh->m_indices16 = std::move(indices16);
    mesh->m_attributes = std::move(attributes);
    // Has16BitIndices tells the width by whether m_indices16 holds anything, so an empty list is
    // refused before Build would turn to the 32-bit one.
    if (mesh->m_indices16.empty() || !mesh->Build()) {
        mesh->DecRef();
        return nullptr;
    }
    return mesh;
}

void TriangleMesh::GetTriangle(uint32_t i, uint32_t out[3]) const {
    for (uint32_t k = 0; k < 3; ++k) {
        out[k] = Has16BitIndices() ? m_indices16[i * 3 + k] : m_indices32[i * 3 + k];
    }
}

// Checks the data, then computes the bounds and hands Bullet pointers into this mesh's own
// vectors. Nothing is copied for Bullet, so the vectors must not be resized or reassigned once
// this has succeeded.
bool TriangleMesh::Build() {
    const size_t indexCount = Has16BitIndices() ? m_indices16.size() : m_indices32.size();
    // Bullet counts vertices in a signed int, hence the upper limit.
    if (m_vertices.size() < 3 || indexCount < 3 || m_vertices.size() > 0x7FFFFFFFu) return false;
    // Leftover indices that make no whole triangle are ignored: 7 indices give 2 triangles, and
    // the seventh is neither checked nor used.
    m_triangleCount = static_cast<uint32_t>(indexCount / 3);
    if (!m_attributes.empty() && m_attributes.size() != m_triangleCount) return false;
    for (uint32_t t = 0; t < m_triangleCount; ++t) {
        uint32_t corner[3];
        GetTriangle(t, corner);
        for (uint32_t c : corner) {
            // Bullet follows the indices without checking them, so one past the end would read
            // outside the vertex vector.
            if (c >= m_vertices.size()) return false;
        }
    }
    // Vertex 0 seeds both corners, so no artificial extreme is needed. If it isn't finite, the
    // first pass of the loop refuses the mesh.
    m_min = m_max = m_vertices[0];
    for (const Vec3& v : m_vertices) {
        if (!v.IsFinite()) return false;
        m_min = {std::min(m_min.x, v.x), std::min(m_min.y, v.y), std::min(m_min.z, v.z)};
        m_max = {std::max(m_max.x, v.x), std::max(m_max.y, v.y), std::max(m_max.z, v.z)};
    }
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(m_triangleCount);
    part.m_numVertices = static_cast<int>(m_vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(m_vertices.data());
    // Bullet steps through the vertices by this stride and reads three floats at each, so x, y and
    // z must stay floats at the start of Vec3.
    part.m_vertexStride = sizeof(Vec3);
    part.m_vertexType = PHY_FLOAT;
    if (Has16BitIndices()) {
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m_indices16.data());
        part.m_triangleIndexStride = 3 * sizeof(uint16_t);
        // Bullet reads PHY_SHORT indices as unsigned, so vertices above 32767 can be reached.
        part.m_indexType = PHY_SHORT;
    } else {
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m_indices32.data());
        part.m_triangleIndexStride = 3 * sizeof(uint32_t);
        part.m_indexType = PHY_INTEGER;
    }
    m_indexArray = std::make_unique<btTriangleIndexVertexArray>();
    // The type is passed again because addIndexedMesh overwrites the part's index type with its
    // second argument, which defaults to 32-bit integers.
    m_indexArray->addIndexedMesh(part, part.m_indexType);
    m_bvhShape = std::make_unique<btBvhTriangleMeshShape>(m_indexArray.get(), true, true);
    m_bvhShape->setMargin(0.0f);
    return true;
}

// ---- Shape ----

Shape::Shape(const Geometry& geometry, uint32_t flags, bool exclusive)
    : RefCounted(kConcreteShape, !exclusive), m_geometry(geometry), m_flags(flags), m_exclusive(exclusive) {}

// Gives back the references Create took; a material or mesh whose last user this was is destroyed
// here.
Shape::~Shape() {
    for (Material* m : m_materials) m->DecRef();
    if (m_geometry.mesh != nullptr) m_geometry.mesh->DecRef();
}

Shape* Shape::Create(const Geometry& geometry, Material* const* materials, uint32_t materialCount,
                     uint32_t flags, bool exclusive) {
    // All refusals come before the shape is allocated and any reference is taken, so a null result
    // leaves nothing to undo.
    if (!geometry.IsValid() || materials == nullptr || materialCount == 0) return nullptr;
    for (uint32_t i = 0; i < materialCount; ++i) {
        if (materials[i] == nullptr) return nullptr;
    }
    Shape* shape = new Shape(geometry, flags, exclusive);
    for (uint32_t i = 0; i < materialCount; ++i) {
        materials[i]->AddRef();
        shape->m_materials.push_back(materials[i]);
    }
    btCollisionShape* made = nullptr;
    switch (geometry.type) {
        case GeometryType::kSphere:
            made = new btSphereShape(geometry.radius);
            break;
        case GeometryType::kCapsule:
            // Bullet wants the distance between the centres of the two end spheres. Radius 0.5 and
            // half height 1 give a height of 2 and a total length of 3 along X.
            made = new btCapsuleShapeX(geometry.radius, 2.0f * geometry.halfHeight);
            break;
        case GeometryType::kBox: {
            auto* box = new btBoxShape(ToBt(geometry.halfExtents));
            // setMargin shrinks the inner box to match, so the outer size stays: a half extent of
            // 0.5 becomes 0.499 plus 0.001 of rounding.
            box->setMargin(kBoxMargin);
            made = box;
            break;
        }
        case GeometryType::kPlane:
            // The plane passes through the shape's origin with its normal along +X; position and
            // tilt come from the pose.
            made = new btStaticPlaneShape(btVector3(1, 0, 0), 0);
            break;
        case GeometryType::kTriangleMesh:
            // The scaled shape only points at the mesh's tree, which all shapes of that mesh
            // share, so the mesh must live as long as this shape.
            geometry.mesh->AddRef();
            made = new btScaledBvhTriangleMeshShape(geometry.mesh->GetBvhShape(), ToBt(geometry.scale));
            break;
        default:
            break;
    }
    shape->m_collisionShape.reset(made);
    shape->m_queryObject = std::make_unique<btCollisionObject>();
    shape->m_queryObject->setCollisionShape(made);
    // Leads from a Bullet object met in a query back to our Shape.
    shape->m_queryObject->setUserPointer(shape);
    shape->m_queryObject->setWorldTransform(ToBt(shape->m_localPose));
    return shape;
}

Pose Shape::GetWorldPose() const {
    // Uses the internal pose, so the scene's pose read check isn't triggered. The order matters:
    // the local pose is applied first, then the actor's.
    return m_actor != nullptr ? m_actor->GetPoseInternal() * m_localPose : m_localPose;
}

void Shape::Changed(bool simulationShape) {
    if (m_actor != nullptr) m_actor->ShapeChanged(*this, simulationShape);
}

void Shape::SetLocalPose(const Pose& pose) {
    if (!pose.IsValid()) return;
    m_localPose = pose;
    // The query object is moved before the scene is told, so the scene finds the new transform
    // already in place.
    m_queryObject->setWorldTransform(ToBt(GetWorldPose()));
    Changed(true);
}

void Shape::SetSimulationFilterData(const FilterData& data) {
    m_simulationFilter = data;
    // Both counters rise even when the words are equal to the old ones. The scene isn't called,
    // since the shape hasn't moved.
    ++m_filterGeneration;
    if (m_actor != nullptr) ++m_actor->m_simVersion;
}

void Shape::SetQueryFilterData(const FilterData& data) {
    m_queryFilter = data;
}

void Shape::SetFlags(uint32_t flags) {
    if (flags == m_flags) return;
    // Only the bits that differ remain. The scene hears of every change, but the actor's
    // m_simVersion rises only if the simulation bit is among them.
    const uint32_t changed = flags ^ m_flags;
    m_flags = flags;
    Changed((changed & kShapeSimulation) != 0);
}

// ---- RigidActor ----

RigidActor::RigidActor(uint16_t concreteType, const Pose& pose) : Base(concreteType), m_pose(pose) {}

RigidActor::~RigidActor() {
    // The actor leaves the scene while its shapes are still attached; they are dropped afterwards,
    // from the back, without waking anything.
    if (m_scene != nullptr) m_scene->RemoveActor(*this, true);
    while (!m_shapes.empty()) DetachShape(*m_shapes.back(), false);
}

void RigidActor::SetOwnedName(const char* name) {
    m_ownedName = name != nullptr ? name : "";
    // Taken after the assignment above, which may move the text. A null name stays null instead of
    // becoming an empty string.
    m_name = name != nullptr ? m_ownedName.c_str() : nullptr;
}

Pose RigidActor::GetGlobalPose() const {
    if (m_scene != nullptr) m_scene->CheckPoseRead();
    return m_pose;
}

void RigidActor::SetGlobalPose(const Pose& pose, bool wake) {
    if (!pose.IsValid()) return;
    m_pose = pose;
    // Marks the pose as set from outside, which SetSimulatedState does not do.
    m_poseDirty = 1;
    if (wake && IsDynamic()) static_cast<RigidDynamic*>(this)->WakeUp();
    for (Shape* shape : m_shapes) shape->GetQueryObject()->setWorldTransform(ToBt(m_pose * shape->GetLocalPose()));
    if (m_scene != nullptr) m_scene->OnActorMoved(*this);
}

Shape* RigidActor::CreateShape(const Geometry& geometry, Material& material, uint32_t flags) {
    Material* materials[1] = {&material};
    // An exclusive shape starts with one reference and its creator's share already given up, so
    // Release on it does nothing and DetachShape destroys it. That is why no AddRef follows,
    // unlike in AttachShape.
    Shape* shape = Shape::Create(geometry, materials, 1, flags, true);
    if (shape == nullptr) return nullptr;
    // The actor takes the shape's only reference.
    shape->m_actor = this;
    m_shapes.push_back(shape);
    shape->m_queryObject->setWorldTransform(ToBt(m_pose * shape->GetLocalPose()));
    ++m_simVersion;
    if (m_scene != nullptr) m_scene->OnShapeAttached(*shape);
    return shape;
}

bool RigidActor::AttachShape(Shape& shape) {
    // A shape has room for one actor pointer, so it is refused even when it is already on this
    // same actor.
    if (shape.m_actor != nullptr) return false;
    shape.AddRef();
    shape.m_actor = this;
    m_shapes.push_back(&shape);
    shape.m_queryObject->setWorldTransform(ToBt(m_pose * shape.GetLocalPose()));
    ++m_simVersion;
    if (m_scene != nullptr) m_scene->OnShapeAttached(shape);
    return true;
}

void RigidActor::DetachShape(Shape& shape, bool wakeOnLostTouch) {
    auto it = std::find(m_shapes.begin(), m_shapes.end(), &shape);
    // A shape that isn't on this actor is left alone; otherwise a reference the actor doesn't hold
    // would be dropped.
    if (it == m_shapes.end()) return;
    // The scene is told while the shape is still in the list and still knows its actor.
    if (m_scene != nullptr) m_scene->OnShapeDetached(shape, wakeOnLostTouch);
    m_shapes.erase(it);
    shape.m_actor = nullptr;
    ++m_simVersion;
    // Comes last because it may destroy the shape, after which the reference must not be touched.
    shape.DecRef();
}

uint32_t RigidActor::GetShapes(Shape** out, uint32_t size, uint32_t start) const {
    uint32_t n = 0;
    // With 5 shapes, start 3 and size 4 this copies 2; a start past the end copies none.
    for (uint32_t i = start; i < m_shapes.size() && n < size; ++i) out[n++] = m_shapes[i];
    return n;
}

void RigidActor::ShapeChanged(Shape& shape, bool simulationShape) {
    if (simulationShape) ++m_simVersion;
    if (m_scene != nullptr) m_scene->OnShapeMoved(shape);
}

RigidStatic* RigidStatic::Create(const Pose& pose) {
    return pose.IsValid() ? new RigidStatic(pose) : nullptr;
}

// ---- RigidDynamic ----

RigidDynamic* RigidDynamic::Create(const Pose& pose) {
    return pose.IsValid() ? new RigidDynamic(pose) : nullptr;
}

void RigidDynamic::SetMass(float mass) {
    // A zero, negative or non-finite mass is refused because AddForce and AddTorque divide by it.
    if (std::isfinite(mass) && mass > 0.0f) m_mass = mass;
    ++m_simVersion;
}

void RigidDynamic::SetLinearVelocity(const Vec3& v, bool wake) {
    if (!v.IsFinite()) return;
    m_linearVelocity = v;
    m_velocityDirty = 1;
    if (wake) WakeUp();
}

void RigidDynamic::SetAngularVelocity(const Vec3& v, bool wake) {
    if (!v.IsFinite()) return;
    m_angularVelocity = v;
    m_velocityDirty = 1;
    if (wake) WakeUp();
}

void RigidDynamic::AddForce(const Vec3& force, ForceMode mode, bool wake) {
    if (!force.IsFinite() || m_kinematic) return;
    switch (mode) {
        case ForceMode::kForce:
            // m_force sums accelerations, not forces: 10 on a mass of 2 adds 5. The mass at the
            // time of the call counts, so a later SetMass doesn't rescale it.
            m_force += force * (1.0f / m_mass);
            break;
        case ForceMode::kAcceleration:
            m_force += force;
            break;
        case ForceMode::kImpulse:
            // Impulses become velocity changes at once: 10 on a mass of 2 adds 5 to m_deltaLinear.
            m_deltaLinear += force * (1.0f / m_mass);
            break;
        case ForceMode::kVelocityChange:
            m_deltaLinear += force;
            break;
    }
    if (wake) WakeUp();
}

void RigidDynamic::AddTorque(const Vec3& torque, ForceMode mode, bool wake) {
    if (!torque.IsFinite() || m_kinematic) return;
    // Unit inertia: a torque changes the angular velocity as a force of the same size would
    // change the linear one.
    switch (mode) {
        case ForceMode::kForce:
            m_torque += torque * (1.0f / m_mass);
            break;
        case ForceMode::kAcceleration:
            m_torque += torque;
            break;
        case ForceMode::kImpulse:
            m_deltaAngular += torque * (1.0f / m_mass);
            break;
        case ForceMode::kVelocityChange:
            m_deltaAngular += torque;
            break;
    }
    if (wake) WakeUp();
}

void RigidDynamic::ClearForce(ForceMode mode) {
    // Forces and accelerations share one sum, and impulses and velocity changes the other, so
    // clearing one mode also clears its partner.
    if (mode == ForceMode::kForce || mode == ForceMode::kAcceleration) {
        m_force = {};
    } else {
        m_deltaLinear = {};
    }
}

void RigidDynamic::ClearTorque(ForceMode mode) {
    if (mode == ForceMode::kForce || mode == ForceMode::kAcceleration) {
        m_torque = {};
    } else {
        m_deltaAngular = {};
    }
}

void RigidDynamic::UnlinkMotion(Vec3* force, Vec3* torque, Vec3* deltaLinear, Vec3* deltaAngular) {
    *force = m_force;
    *torque = m_torque;
    *deltaLinear = m_deltaLinear;
    *deltaAngular = m_deltaAngular;
    // Emptied once handed out, so that no push is applied twice. All four pointers must be valid.
    m_force = m_torque = m_deltaLinear = m_deltaAngular = {};
}

void RigidDynamic::SetKinematic(bool kinematic) {
    if (kinematic == m_kinematic) return;
    m_kinematic = kinematic;
    // A target set before the switch must not carry over, whichever way the actor switches.
    m_hasTarget = false;
    if (kinematic) {
        m_linearVelocity = m_angularVelocity = {};
        // Pending pushes are dropped, and AddForce and AddTorque refuse new ones while the actor
        // is kinematic, so none burst out when it becomes dynamic again.
        m_force = m_torque = m_deltaLinear = m_deltaAngular = {};
    }
    ++m_simVersion;
}

void RigidDynamic::SetKinematicTarget(const Pose& target) {
    if (!m_kinematic || !target.IsValid()) return;
    // Only remembered here: the pose and query objects stay put, and a second call replaces the
    // first target.
    m_target = target;
    m_hasTarget = true;
}

// Writes results without setting the dirty marks, so they don't pass for changes from outside.
// Query objects follow, but the scene isn't called, so updating its query tree is left to the
// caller.
void RigidDynamic::SetSimulatedState(const Pose& pose, const Vec3& linear, const Vec3& angular) {
    m_pose = pose;
    m_linearVelocity = linear;
    m_angularVelocity = angular;
    for (Shape* shape : m_shapes) shape->GetQueryObject()->setWorldTransform(ToBt(m_pose * shape->GetLocalPose()));
}

// ---- Collection ----

bool Collection::Add(Base& object) {
    // Searches the whole list, so filling a large collection takes quadratic time.
    if (Contains(object)) return false;
    m_objects.push_back(&object);
    return true;
}

bool Collection::Remove(Base& object) {
    auto it = std::find(m_objects.begin(), m_objects.end(), &object);
    if (it == m_objects.end()) return false;
    m_objects.erase(it);
    return true;
}

bool Collection::Contains(const Base& object) const {
    return std::find(m_objects.begin(), m_objects.end(), &object) != m_objects.end();
}

void Collection::Complete() {
    // Objects added by this walk are completed too (a shape added for an actor adds its mesh).
    for (size_t i = 0; i < m_objects.size(); ++i) {
        // Fetched by index each time because Add may reallocate the list. An actor at 0 appends
        // its shape at 1, whose mesh and material land at 2 and 3. Duplicates are refused, so the
        // walk ends.
        Base* object = m_objects[i];
        if (object->IsKindOf(ObjectKind::kRigidActor)) {
            auto* actor = static_cast<RigidActor*>(object);
            for (uint32_t s = 0; s < actor->GetNbShapes(); ++s) Add(*actor->GetShape(s));
        } else if (object->IsKindOf(ObjectKind::kShape)) {
            auto* shape = static_cast<Shape*>(object);
            if (shape->GetGeometry().mesh != nullptr) Add(*shape->GetGeometry().mesh);
            for (uint32_t m = 0; m < shape->GetNbMaterials(); ++m) Add(*shape->GetMaterial(m));
        }
    }
}

// The collection itself isn't changed and still lists its pointers afterwards, so they must not be
// followed once this returns.
void ReleaseCollectionObjects(Collection& collection) {
    // Gathered first: releasing an actor may destroy the exclusive shapes it holds, which must
    // then not be asked anything.
    std::vector<Base*> actors;
    std::vector<Base*> shared;
    for (uint32_t i = 0; i < collection.GetNbObjects(); ++i) {
        Base* object = collection.GetObject(i);
        if (object->IsKindOf(ObjectKind::kActor)) {
            // Actors are sorted out first because they aren't RefCounted, and the cast in the next
            // branch would be invalid for them.
            actors.push_back(object);
        } else if (object->IsReleasable() || static_cast<RefCounted*>(object)->IsCollectionOwned()) {
            shared.push_back(object);
        }
    }
    // Shapes before meshes and materials; a shape an actor still holds stays alive through it.
    std::stable_sort(shared.begin(), shared.end(), [](Base* a, Base* b) {
        return a->IsKindOf(ObjectKind::kShape) && !b->IsKindOf(ObjectKind::kShape);
    });
    // Works for both kinds: it lifts the collection's ownership, if any, and then gives up the
    // creator's reference.
    for (Base* object : shared) static_cast<RefCounted*>(object)->ReleaseFromCollection();
    // Last, because destroying an actor drops its shapes, and one of those could otherwise still
    // be waiting in the shared list.
    for (Base* object : actors) object->Release();
}

}  // namespace plat::physics
