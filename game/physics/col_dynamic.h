// CColDynamic: up to 32 kinematic boxes glued to named nodes of a model object, so that moving
// parts push characters and report contacts (their shapes carry the contact-report bit). The
// boxes are made once the owner's model is ready, follow their nodes every phase-0x2 update as
// kinematic targets, go in and out of the scene with the component's and owner's activity, and
// are released at detach. The descriptions come from the stored property "m_dynInfoList".
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace plat::physics {
class RigidDynamic;
class Shape;
}  // namespace plat::physics

namespace varo {
class CObject;
}

namespace vesk {

struct COL_DYNAMIC_INFO {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();

    varo::hash32 nullNameCrc;  // the node the box follows; 0: no box
    float boxWidth = 0.0f;  // full size along the node's X axis
    float boxHeight = 0.0f;  // along Y
    float boxDepth = 0.0f;  // along Z
    uint32_t filterData[4] = {};  // the shape's collision words; bit 14 of word 0 is forced on
    varo::TVector4 offsetPos;  // the box centre from the node, turned with the box
    uint8_t isAttachRotType = 0;  // 0 the node's rotation, 1 the owner's, others none
};

inline constexpr uint32_t kColDynamicSlots = 32;

class CColDynamic : public varo::TAddPropertyCreator<CColDynamic, varo::TComponent<CColDynamic>> {
public:
    struct Slot {
        uint8_t inScene = 0;
        plat::physics::RigidDynamic* actor = nullptr;
        plat::physics::Shape* shape = nullptr;
        uint32_t nodeHandle = 0;  // the owner's node number + 1
        COL_DYNAMIC_INFO desc;
    };

    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();

    ~CColDynamic() override;
    // Releases every box, then leaves the component type and the owner.
    void Detach() override;
    // Builds the boxes once the model is ready, then moves them with their nodes.
    void UpdatePhase02() override;
    // Puts the boxes into the scene (active) or takes them out.
    void OnEnableChanged(bool active) override;

    // Releases every built box and takes the descriptions (32); the next update builds anew.
    void SetDynInfoList(const COL_DYNAMIC_INFO* infos);
    uint32_t GetDynCount() const { return m_builtCount; }
    // The slot array, or null when none is built.
    const Slot* GetDynSlots() const { return m_builtCount != 0 ? m_slots : nullptr; }
    bool IsBuilt() const { return m_built != 0; }

    COL_DYNAMIC_INFO m_dynInfo[kColDynamicSlots];
    COL_DYNAMIC_INFO* m_dynInfoList = m_dynInfo;  // the stored property's view of the array
    uint32_t m_dynInfoCount = kColDynamicSlots;

private:
    void Build();
    void Follow();
    void ReleaseSlot(Slot& slot);
    void ReleaseAll();

    Slot m_slots[kColDynamicSlots];
    uint32_t m_builtCount = 0;
    uint8_t m_built = 0;
};

// The owner's CColDynamic, made when it has none (null when that fails).
CColDynamic* FindOrAddColDynamic(varo::CObject* object);
// Gives the class its creator (start-up).
bool CompleteColDynamicClass();

}  // namespace vesk
