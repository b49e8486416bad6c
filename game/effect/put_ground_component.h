// The ground placement components: CPutGroundComponent keeps its (effect) object on the ground
// below it, CPutGroundPoseComponent does the same for an object's pose. The two ray lengths bound
// how far above and below the object the ground is searched. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
class CObject;
}

namespace vesk {

class CPutGroundComponent
    : public varo::TAddPropertyCreator<CPutGroundComponent, varo::TComponent<CPutGroundComponent>> {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();

    // The first update records the position (taking the object off its attach target with
    // AttachCalc) and snaps once; later ones follow the target's joint by hand (AttachCalc) and
    // snap again whenever the object has moved sideways.
    void UpdatePhase02() override;
    // Casts the vertical ray under `point` and moves the object onto the hit; a miss moves it
    // m_rayMax below the last ground height and deletes the effect unless m_disableFailedDelete.
    // True on a hit.
    bool Snap(const varo::TVector3& point);

    float m_rayUpMax = 1.5f;
    float m_rayMax = 10.0f;  // 0 or less: no ray
    uint32_t m_attr0 = 0x6402;  // the ray's first filter word (ground attribute bits)
    uint32_t m_attr1 = 0;
    bool m_disableFailedDelete = false;  // the object stays when no ground is found
    bool m_attachCalc = false;  // "AttachCalc"

    bool IsSetUp() const { return m_setUp; }

private:
    // Position, scale and rotation from the target's joint or root, as the copied attach flags say.
    void FollowParent(varo::CObject& object);

    uint32_t m_jointHash = 0;
    uint32_t m_parentHandle = 0;
    uint32_t m_attachFlags = 0;
    float m_last[3] = {};  // last snapped x, ground height, last snapped z
    bool m_setUp = false;
    friend struct PutGroundComponentPeek;  // read accessors only tests use
};

class CPutGroundPoseComponent
    : public varo::TAddPropertyCreator<CPutGroundPoseComponent, varo::TComponent<CPutGroundPoseComponent>> {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();

    // The first update places the pose once; later ones again whenever the object has moved
    // sideways. Nothing is ever deleted.
    void UpdatePhase02() override;
    // Casts the ray under `query` and moves the object by the hit minus `current`, turning it to
    // the ground's normal; a miss moves it m_rayMax below the last ground height. False without a
    // ray, on a miss or when the normal gives no axis to turn about.
    bool PutOnGroundPose(const varo::TVector3& query, const varo::TVector3& current);

    // The last placed x, the last ground height, the last placed z.
    float lastPlaced[3] = {};
    float m_rayUpMax = 1.5f;
    float m_rayMax = 10.0f;
    // 0 until the first placement records the position and places the pose once.
    uint8_t placed = 0;
};

// The object's ground placement component, else a new one from the class registry; null when
// none can be made. Callers set its properties directly.
CPutGroundComponent* FindOrAddPutGroundComponent(varo::CObject* object);
// A new ground placement component on the object from the class registry, also when it has one
// (each call adds one); null without an object or when none can be made.
CPutGroundComponent* AddPutGroundComponent(varo::CObject* object);

}  // namespace vesk
