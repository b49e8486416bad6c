// CCharaParam: a character's body size, collision shape kind, base action and icon placement,
// as stored property values. It is the size source of the character's collision body and climb
// probe. The unscaled sizes are the body size divided by the model's own "localScale" value;
// they are worked out once, on first use or when battle and action code asks again.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/object_link.h"
#include "engine/object/property/param_value.h"

namespace varo {
class CObject;
}

namespace vesk {

class CCharaParam : public varo::TAddPropertyCreator<CCharaParam, varo::CProperty> {
public:
    VARO_PROPERTY_TABLE_DECLARE();

    // Reads "localScale" from the owner's stored values (none: 1) and divides the width and the
    // height by its first and second value, each only when that value is not 0.
    void ApplyLocalScale();
    // The same with the value given (null: no value).
    void ApplyLocalScale(const varo::ParamValue* localScale);
    float GetUnscaledWidth();
    float GetUnscaledHeight();
    // The owner's scale (x, y) times the unscaled size; the unscaled size without an owner.
    float GetScaledWidth();
    float GetScaledHeight();

    uint32_t m_charaId = 0;
    float m_width = 1.2f;  // the capsule radius source
    float m_height = 1.2f;
    float m_depth = 2.0f;  // a box's side extent
    varo::hash32 m_baseActNameCrc{varo::ConstCrc32("立ち1L")};
    float m_baseActInterp = 0.0f;
    uint8_t m_colShapeType = 0;  // 0 capsule, 1 box
    bool m_isBaseActInterp = false;
    float m_addBankRate = 0.01f;
    float m_deltaBankRate = 0.1f;
    float m_showWeponDelay = 0.0f;
    varo::hash32 m_iconBoneNameCrc;
    varo::TVector3 m_iconOffset;

private:
    float m_unscaledHeight = 0.0f;
    float m_unscaledWidth = 0.0f;
    uint8_t m_computed = 0;
    friend struct CharaParamPeek;  // read accessors only tests use
};

// CAmryBattleCharaParam: the link from an army battle unit's model back to its army character:
// the character's handle and one further value of its record, written by the unit's build
// callback. No properties of its own.
class CAmryBattleCharaParam : public varo::TAddPropertyCreator<CAmryBattleCharaParam, varo::CProperty> {
public:
    uint32_t m_handle = 0;
    uint32_t m_userValue = 0;
};

// A new CCharaParam on the object (memory area 0): through the class registry, else straight
// from the class's own creator when the registry cannot make it; null without an object.
CCharaParam* AddCharaParam(varo::CObject* object);
// The same for CAmryBattleCharaParam.
CAmryBattleCharaParam* AddAmryBattleCharaParam(varo::CObject* object);

// The stored value named `nameHash` of one of the object's properties (their resource records'
// values, in property order), or null.
const varo::ParamValue* FindOwnerStoredValue(varo::CObject* object, uint32_t nameHash);
// The object's CCharaParam, or null.
CCharaParam* FindCharaParam(varo::CObject* object);
// Gives the class its creator (start-up; tests may call it).
bool CompleteCharaParamClass();

}  // namespace vesk
