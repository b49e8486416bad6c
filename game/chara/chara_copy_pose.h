// CCharaCopyPoseComp: makes a model take over, each frame in phase 0x4, the skeleton pose of the
// character it follows, bone by bone name through a remap table (one 16-bit source bone index per
// own bone, 0xFFFF for a bone the source lacks) that is built once and kept until the component
// goes. Also the row transform the copy uses to carry the source root into the own model's space.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/model/model_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/object_interface.h"

namespace vesk {

class CCharaCopyPoseComp
    : public varo::TAddPropertyCreator<
          CCharaCopyPoseComp, varo::TObjectInterface<varo::CModelObject, varo::TComponent<CCharaCopyPoseComp>>> {
public:
    static varo::CComponentType* StaticComponentType();
    static const char* TypeName() { return "CCharaCopyPoseComp"; }

    CCharaCopyPoseComp() = default;
    ~CCharaCopyPoseComp() override;
    CCharaCopyPoseComp(const CCharaCopyPoseComp&) = delete;
    CCharaCopyPoseComp& operator=(const CCharaCopyPoseComp&) = delete;

    // The remap table, null until the copy builds it, and the memory area it came from; the
    // component frees it when it goes.
    uint16_t* m_boneRemap = nullptr;
    uint8_t m_boneRemapArea = 0;
    friend struct CharaCopyPoseCompPeek;  // read accessors only tests use
};

// Multiplies each of three rows (x, y, z, w) as a row vector by m: out[j] = x m[0][j] + y m[1][j]
// + z m[2][j] for j < 3, and out[3] = x m[0][3] + y m[1][3] + z m[2][3] + w. `out` may be `in`.
void TransformPointRows(varo::TVector4 (&out)[3], const varo::TVector4 (&in)[3], const varo::TMatrix34& m);

// Gives the class its creator (start-up; tests may call it).
bool CompleteCharaCopyPoseClass();

}  // namespace vesk
