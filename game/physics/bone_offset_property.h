// CBoneOffsetProperty: marks an object that owns bone offsets; its detach removes every offset
// of the object's name hash from the bone offset manager. Also the "CBoneOffsetManager" component
// type whose phase-0x4 hook runs the manager's update each frame as a job of the type (made
// with the bone offset list, game system 26).
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/object_link.h"

namespace varo {
class CComponentType;
}

namespace vesk {

class CBoneOffsetProperty : public varo::TAddPropertyCreator<CBoneOffsetProperty, varo::CProperty> {
public:
    void Detach() override;
};

bool CompleteBoneOffsetPropertyClass();
// The component type "CBoneOffsetManager" (phase 0x4, run with no components): its hook updates
// the manager.
varo::CComponentType* GetBoneOffsetManagerType();
// The type's phase-0x4 body: the bone offsets updated when the manager's list exists; whether
// they were.
bool RunBoneOffsetJob(varo::CComponentType* type, uint32_t phase);

}  // namespace vesk
