// CLittleModelWaistIkComp: keeps a small character's waist a fixed height above the ground. Each
// phase-0x4 update it casts one ray down through the waist bone, and moves the waist (and what
// hangs below it) up or down so that it stays m_waistHeight above the hit, smoothed over time.
// Main thread only; a much simpler stand-in for the model IK on small models.
#pragma once

#include <cstdint>

#include "engine/model/model_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/object_interface.h"
#include "engine/object/property/property.h"

namespace vesk {

class CLittleModelWaistIkComp
    : public varo::TAddPropertyCreator<
          CLittleModelWaistIkComp,
          varo::TObjectInterface<varo::CModelObject, varo::TComponent<CLittleModelWaistIkComp>>> {
public:
    static constexpr uint16_t kNoBone = 0xFFFF;

    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();

    CLittleModelWaistIkComp() = default;

    // The first update with bones, a ready pose and a skeleton sets up (and does nothing else);
    // later ones place the waist.
    void UpdatePhase04() override;

    bool IsSetUp() const { return m_setupDone != 0; }

    // ---- properties (their names are those of the table) ----
    uint32_t m_waistBoneNameCrc = 0;
    float m_waistHeight = 0.0f;
    float m_calcOffsetY = 0.0f;
    float m_intpRate = 0.1f;  // smoothing per 60 Hz frame: 1 takes the goal at once, 0 freezes
    float m_calcHeight = 0.1f;  // how far above the waist the ray starts
    uint16_t m_ikFilterNo = 0;  // 0: ground filter bit 8, else bit 128

private:
    friend struct LittleModelWaistIkCompPeek;  // read accessors only tests use

    bool Setup();
    // The goal height of the waist in its parent's space (0 without a ground hit).
    float WaistGoal(varo::gmdCObjModel& model, const varo::TMatrix34& objectMatrix);

    float m_waistOffset = 0.0f;  // the smoothed local height of the waist
    uint16_t m_waistBone = kNoBone;
    uint16_t m_waistParent = kNoBone;
    uint8_t m_setupDone = 0;
    uint32_t m_rayCount = 0;  // rays cast (a statistic)
};

// Gives the class its creator (start-up; tests may call it).
bool CompleteLittleModelWaistIkClass();

}  // namespace vesk
