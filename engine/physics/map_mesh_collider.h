// CPxMapMeshCollider: the property that gives a map object static collision. It takes the
// triangle meshes of a PXCL resource and makes, per placement of the object, one static actor per
// object of the resource's collection (a shaped one per mesh, placed, scaled and turned for the
// placement, with filter words from the file's table), puts the mesh actors into the scene, can
// take them all out and put them back, and releases everything at detach. The attaching code sets
// the resource (with a reference it hands over) and calls Setup once the resource has loaded.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/object_link.h"
#include "engine/physics/res_physics_kinds.h"

namespace plat::physics {
class Collection;
class Material;
}

namespace varo {

// One placement: scale, rotation (a quaternion x, y, z, w, or Euler angles x, y, z in radians when
// w is exactly 10.0) and position.
struct MapMeshInstance {
    float scale[3] = {1.0f, 1.0f, 1.0f};
    float rotation[4] = {0.0f, 0.0f, 0.0f, 10.0f};
    float position[3] = {};
};

struct MapMeshColliderSetup {
    plat::physics::Material* material = nullptr;  // for every shape
    const MapMeshInstance* instances = nullptr;  // null: the owner object's own placement
    uint32_t instanceCount = 0;
    uint32_t filterBits[4] = {};  // ORed into filter words 0-3 of every shape
};

class CPxMapMeshCollider : public TAddPropertyCreator<CPxMapMeshCollider, CProperty> {
public:
    ~CPxMapMeshCollider() override;
    // Forgets the owner; takes the actors out of the scene, releases what their shapes own and
    // the actors; drops the resource reference.
    void Detach() override;

    // False when the resource has no collection (nothing is made) or a shape cannot be made (what
    // was made so far stays until Detach).
    bool Setup(uint8_t memoryArea, const MapMeshColliderSetup& setup);
    // Puts the actors into the scene (on) or takes them out (off): the actor count when that
    // changed something, else 0 while inactive and 1 while active.
    uint32_t SetActive(bool on);

    CResPhysxCol* m_pResource = nullptr;  // set by the attaching code with its reference
    plat::physics::Collection* GetActors() const { return m_pActors; }
    bool IsActive() const { return m_active != 0; }

private:
    void ReleaseActors();

    plat::physics::Collection* m_pActors = nullptr;
    uint8_t m_memoryArea = 0;
    uint32_t m_meshObjectCount = 0;
    uint8_t m_active = 1;
    friend struct PxMapMeshColliderPeek;  // read accessors only tests use
};

}  // namespace varo
