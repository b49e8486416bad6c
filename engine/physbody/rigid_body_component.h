// CPhysicsRigidbodyComponent: a character's skeleton driven by rigid bodies (a ragdoll-like
// body). A serialized collection (".pxc.bin") holds rigid actors named after bones; while the
// body is in the scene every frame blends the bones from the animation pose to the bodies' poses
// over a blend time, optionally makes the owner follow the body (position towards the bone
// "c_c1", heading from "c_c1" towards "c_head"), and applies a decaying push. Named events switch
// the body on and off and push it. Phase 0x2 loads, places, removes, pushes and reads the bodies'
// poses (between steps); phase 0x4 blends them into the skeleton, so nothing reads a body while a
// step runs.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace plat::physics {
class Collection;
}

namespace varo {

class CResPxCollection;

class CPhysicsRigidbodyComponent
    : public TAddPropertyCreator<CPhysicsRigidbodyComponent, TComponent<CPhysicsRigidbodyComponent>> {
public:
    enum InstanceState : uint32_t { kNone = 0, kLoading = 1, kFailed = 2, kReady = 3 };
    struct Instance {
        CResPxCollection* resource = nullptr;  // counted
        plat::physics::Collection* collection = nullptr;
        void* raw = nullptr;
        uint32_t state = kNone;
    };
    struct Link {
        TMatrix34 animation;  // the bone's model-space matrix before physics
        TMatrix34 physics;  // the body's pose in the owner's space
        TMatrix34 physicsWorld;  // the body's world pose, read between steps
        uint16_t bone = 0xFFFF;
        uint16_t parent = 0xFFFF;
    };

    VARO_PROPERTY_TABLE_DECLARE();
    static CComponentType* StaticComponentType();

    CPhysicsRigidbodyComponent() { m_receivesMessages = 1; }
    ~CPhysicsRigidbodyComponent() override;
    void Detach() override;
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    // Joins the type, then loads the collection of m_file_path when it is set.
    void Register() override;
    void UpdatePhase02() override;
    void UpdatePhase04() override;

    // Starts the load of the collection at `path` (any earlier one is let go).
    void LoadCollection(const char* path);

    // Properties.
    const char* m_file_path = nullptr;  // not owned
    TVector4 m_wind_velocity;
    uint16_t m_filterData = 0;  // low half of filter word 0 of every shape
    uint16_t m_passiveFilterData = 0x00FF;  // high half
    float m_interpMaxTime = 0.5f;  // blend-in time of "addPhsxScene2"

    // State (read by tests and the character code).
    const Instance* GetInstance() const { return m_instanceCount != 0 ? &m_pInstances[0] : nullptr; }
    const Link* GetLinks(uint32_t* count) const {
        if (count != nullptr) *count = m_linkCount[0];
        return m_pLinks[0];
    }
    uint8_t m_inScene = 0;
    uint8_t m_placeRequest = 0;
    uint8_t m_removeRequest = 0;
    uint8_t m_follow = 0;
    uint8_t m_blendingOut = 0;
    uint8_t m_forced = 0;
    float m_followSmoothing = 0.1f;
    float m_blendDuration = 0.3f;
    float m_blendTimer = 0.0f;
    TVector4 m_power;

private:
    uint8_t MemoryArea() const;
    bool MakeInstances();
    void ReleaseInstance(Instance& instance);
    void Place(Instance& instance);
    void FreeLinks();

    Instance* m_pInstances = nullptr;
    uint32_t m_instanceCount = 0;
    uint8_t m_instancesMade = 0;
    Link* m_pLinks[3] = {};
    uint32_t m_linkCount[3] = {};
};

// The object's first rigid-body component, or null.
CPhysicsRigidbodyComponent* FindRigidbodyComponent(CObject* object);
// Makes one on the object through the class registry (or its creator directly).
CPhysicsRigidbodyComponent* AddRigidbodyComponent(CObject* object);

}  // namespace varo
