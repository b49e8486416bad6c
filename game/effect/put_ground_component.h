// The ground placement components: CPutGroundComponent keeps its object on the ground below it,
// CPutGroundPoseComponent does the same for an object's pose. The two ray lengths bound how far
// above and below the object the ground is searched. Their per-frame placement is the game
// effects'; these are their records, properties and registrations, and the find-or-add the
// special enemies use to ground their effects.
#pragma once

#include <cstdint>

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

    float m_rayUpMax = 1.5f;
    float m_rayMax = 10.0f;
    uint32_t m_attr0 = 0;  // the ground attribute the ray looks for, 0 any
    uint8_t m_disableFailedDelete = 0;  // the object stays when no ground is found
};

class CPutGroundPoseComponent
    : public varo::TAddPropertyCreator<CPutGroundPoseComponent, varo::TComponent<CPutGroundPoseComponent>> {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();

    // The owner's world position at the last placement.
    float lastPlaced[3] = {};
    float m_rayUpMax = 1.5f;
    float m_rayMax = 10.0f;
    // 0 until the first placement records the position and places the pose once.
    uint8_t placed = 0;
};

// The object's ground placement component, else a new one from the class registry; null when
// none can be made. Callers set its properties directly.
CPutGroundComponent* FindOrAddPutGroundComponent(varo::CObject* object);

}  // namespace vesk
