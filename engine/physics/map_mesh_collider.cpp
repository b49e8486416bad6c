// The map mesh collider (see map_mesh_collider.h).
#include "engine/physics/map_mesh_collider.h"

#include "engine/object/object.h"
#include "engine/physics/physx_scene_ops.h"
#include "platform/physics/physics_objects.h"

namespace varo {

// Builds static physics actors from a loaded mesh collection and owns them through m_pActors until
// teardown. Setup creates the actors and puts those with a mesh into the scene, SetActive moves
// the whole set in or out, and ReleaseActors takes it apart. The m_active flag starts at 1 and
// decides whether the actors still have to leave the scene. Teardown lets go of the actors before
// the resource reference, since their shapes were made from the resource's meshes; pointers are
// nulled, so the destructor finds nothing left after Detach.
CPxMapMeshCollider::~CPxMapMeshCollider() {
    ReleaseActors();
    if (m_pResource != nullptr) m_pResource->DecRef();
    m_pResource = nullptr;
}

void CPxMapMeshCollider::ReleaseActors() {
    using namespace plat::physics;
    if (m_pActors == nullptr) return;
    // While inactive the actors are already out of the scene, taken out by SetActive or at the end
    // of Setup.
    if (m_active != 0) RemoveCollectionActors(*m_pActors);
    // What the shapes own has to go first, as the shapes can no longer be reached once their
    // actors are released.
    for (uint32_t i = 0; i < m_pActors->GetNbObjects(); ++i) {
        Base* object = m_pActors->GetObject(i);
        if (object->IsKindOf(ObjectKind::kRigidActor)) ReleaseActorShapeResources(*static_cast<RigidActor*>(object));
    }
    ReleaseCollectionObjects(*m_pActors);
    m_pActors->Release();
    m_pActors = nullptr;
}

void CPxMapMeshCollider::Detach() {
    m_pObject = nullptr;
    ReleaseActors();
    if (m_pResource != nullptr) m_pResource->DecRef();
    m_pResource = nullptr;
}

bool CPxMapMeshCollider::Setup(uint8_t memoryArea, const MapMeshColliderSetup& setup) {
    using namespace plat::physics;
    m_memoryArea = memoryArea;
    Collection* source = m_pResource != nullptr ? m_pResource->GetCollection() : nullptr;
    // A resource whose collection could not be read has no meshes to give.
    m_meshObjectCount = source != nullptr ? source->GetNbObjects() : 0;
    if (source == nullptr || setup.material == nullptr) return false;
    if (m_pActors == nullptr) m_pActors = new Collection();

    MapMeshInstance own;
    const MapMeshInstance* instances = setup.instances;
    uint32_t instanceCount = setup.instanceCount;
    // Without a list the given count is ignored and one placement is used: the owner's, or the
    // struct's defaults (unit scale, no turn, origin) when there is no owner.
    if (instances == nullptr) {
        CObject* owner = GetObject();
        if (owner != nullptr) {
            const TVector3& s = owner->GetLocalScale();
            const TVector4& r = owner->GetLocalRot();
            const TVector3& p = owner->GetLocalPos();
            own = MapMeshInstance{{s.x, s.y, s.z}, {r.x, r.y, r.z, r.w}, {p.x, p.y, p.z}};
        }
        instances = &own;
        instanceCount = 1;
    }
    const char* name = GetObject() != nullptr ? GetObject()->GetName() : nullptr;
    for (uint32_t n = 0; n < instanceCount; ++n) {
        const MapMeshInstance& instance = instances[n];
        const Quat rotation = QuatFromRotationRecord(instance.rotation);
        // Counts triangle meshes only, because the filter table has four words per mesh, not per
        // object. For a collection of mesh, other, mesh, the last object has i = 2 but mesh = 1
        // and reads words 4 to 7. It restarts for each placement.
        uint32_t mesh = 0;
        for (uint32_t i = 0; i < source->GetNbObjects(); ++i) {
            RigidActor* actor =
                CreateRigidActor(false, {instance.position[0], instance.position[1], instance.position[2]});
            // A pose the layer refuses (not finite) falls back to the origin.
            if (actor == nullptr) actor = CreateRigidActor(false, TVector3{});
            if (actor == nullptr) return false;
            actor->SetName(name);
            // Added before the steps that can fail, so ReleaseActors also reaches an actor left
            // without a shape.
            m_pActors->Add(*actor);
            Base* object = source->GetObject(i);
            if (object->GetConcreteType() != kConcreteTriangleMesh) continue;
            const Geometry geometry = Geometry::Mesh(static_cast<TriangleMesh*>(object),
                                                     {instance.scale[0], instance.scale[1], instance.scale[2]});
            Shape* shape = actor->CreateShape(geometry, *setup.material, 0x0B);
            if (shape == nullptr) return false;
            // The actor was created with a position only, so the placement's rotation is carried
            // by the shape.
            shape->SetLocalPose(Pose{Vec3{}, rotation});
            uint32_t words[4];
            for (uint32_t j = 0; j < 4; ++j) words[j] = m_pResource->GetFilterWord(4 * mesh + j) | setup.filterBits[j];
            const FilterData filter{words[0], words[1], words[2], words[3]};
            shape->SetQueryFilterData(filter);
            shape->SetSimulationFilterData(filter);
            AddActorToScene(*actor);
            ++mesh;
        }
    }
    // The loop adds mesh actors to the scene whatever the state; a collider switched off before
    // Setup has them taken out again here.
    if (m_active == 0) RemoveCollectionActors(*m_pActors);
    return true;
}

// The flag changes even when there are no actors yet, so a later Setup follows the last request.
uint32_t CPxMapMeshCollider::SetActive(bool on) {
    if (m_active == 0 && on) {
        m_active = 1;
        return m_pActors != nullptr ? AddCollectionToSceneAtRest(*m_pActors) : 0u;
    }
    if (m_active != 0 && !on) {
        m_active = 0;
        return m_pActors != nullptr ? RemoveCollectionActors(*m_pActors) : 1u;
    }
    return m_active != 0 ? 1u : 0u;
}

}  // namespace varo
