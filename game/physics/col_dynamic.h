// CColDynamic: up to 32 kinematic boxes glued to named nodes of a model object, so that moving
// parts push characters and report contacts (their shapes carry the contact-report bit). The
// boxes are made once the owner's model is ready, follow their nodes every phase-0x2 update as
// kinematic targets, go in and out of the scene with the component's and owner's activity, and
// are released at detach. The descriptions come from the stored property "m_dynInfoList".
// Scripts may give it primitives placed relative to the owner object instead (ResetShapes): those
// follow the owner's world transform, moved by the component's offset, and need no model.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace plat::physics {
class RigidDynamic;
class Shape;
struct Geometry;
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

// The primitive kinds of a script's shape.
inline constexpr int32_t kDynamicColSphere = 1;  // radius size[0]
inline constexpr int32_t kDynamicColCapsule = 2;  // radius size[0], half height size[1] along X
inline constexpr int32_t kDynamicColBox = 3;  // full extents size[0..2]

// One primitive of a script's collider, placed relative to the owner object. A kind the list
// above lacks makes no shape.
struct DynamicColShapeDesc {
    int32_t kind = 0;
    float size[3] = {};
    uint64_t reserved[2] = {};
    float position[3] = {};
    uint32_t unset = 0;
    uint8_t flag = 0;  // the shape's first collision word
};

class CColDynamic : public varo::TAddPropertyCreator<CColDynamic, varo::TComponent<CColDynamic>> {
public:
    struct Slot {
        uint8_t inScene = 0;
        plat::physics::RigidDynamic* actor = nullptr;
        plat::physics::Shape* shape = nullptr;
        uint32_t nodeHandle = 0;  // the owner's node number + 1
        COL_DYNAMIC_INFO desc;
        uint8_t primitive = 0;  // a script's shape: desc.offsetPos is its place on the owner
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
    // Takes `count` (at most 32) primitives placed on the owner in place of what was built; the
    // next update builds them. The shape count becomes `count`.
    void ResetShapes(const DynamicColShapeDesc* descs, uint32_t count);
    bool IsBuilt() const { return m_built != 0; }

    COL_DYNAMIC_INFO m_dynInfo[kColDynamicSlots];
    COL_DYNAMIC_INFO* m_dynInfoList = m_dynInfo;  // the stored property's view of the array
    uint32_t m_dynInfoCount = kColDynamicSlots;
    DynamicColShapeDesc m_shapes[kColDynamicSlots];
    uint32_t m_shapeCount = 0;  // the script's primitives in m_shapes
    varo::TVector3 m_offset;  // added to the place of every script primitive

private:
    friend struct ColDynamicPeek;  // the built slots, read by tests

    void Build();
    bool BuildSlot(Slot& slot, const plat::physics::Geometry& geometry, const uint32_t (&words)[4]);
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
