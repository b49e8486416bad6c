// CArmyHitCmdObj: what an army battle's hit command (an attack area or a projectile of a unit)
// keeps with its model object: the command's id, one value of its parameters, a vector and an
// orientation. The army battle fills it when it sets the command up and reads it back from the
// object; the component itself does nothing in its update.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
class CObject;
}

namespace vesk {

class CArmyHitCmdObj : public varo::TAddPropertyCreator<CArmyHitCmdObj, varo::TComponent<CArmyHitCmdObj>> {
public:
    static varo::CComponentType* StaticComponentType();

    CArmyHitCmdObj() = default;
    void UpdatePhase02() override {}

    uint32_t m_commandId = 0;  // the hit command's item id
    int32_t m_commandValue = 0;
    varo::TVector3 m_vector{1.0f, 1.0f, 1.0f};
    varo::TVector4 m_rotation{0.0f, 0.0f, 0.0f, 1.0f};  // quaternion
};

// The object's CArmyHitCmdObj, or null.
CArmyHitCmdObj* FindArmyHitCmdObj(varo::CObject* object);
// A new CArmyHitCmdObj on the object, made by class name in memory area 0 (or by the class's own
// creator before the registry can make it), whether or not it has one; null when there is no
// object or nothing can be made.
CArmyHitCmdObj* AddArmyHitCmdObj(varo::CObject* object);
// The object's CArmyHitCmdObj, added when it has none.
CArmyHitCmdObj* FindOrAddArmyHitCmdObj(varo::CObject* object);
// Gives the class its creator (start-up; tests may call it).
bool CompleteArmyHitCmdObjClass();

}  // namespace vesk
