// CScalingAlongGroundComponent: the settings of a beam command object, one that stretches from a
// start bone to an end point on the ground (or the first thing it meets) and places effects,
// commands or command bullets at equal intervals along its length. Its three properties are set
// by name from the command object's data: "BoneInfo" (the geometry), "EffectInfo" (what is placed
// along it) and "ThroughType" (the highest character through rank the beam passes). The
// stretching and placing each frame belong to the beam update, which is not part of this build:
// the component keeps its settings and runs nothing. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/property.h"

namespace vesk {

// The beam's geometry: working positions first, then the data's settings.
struct CScalingAlongGround {
    varo::TVector4 startPos{0.0f, 0.0f, 0.0f, 0.0f};
    varo::TVector4 endPos{0.0f, 0.0f, 0.0f, 0.0f};
    varo::TVector4 hitPos{0.0f, 0.0f, 0.0f, 0.0f};
    varo::TVector4 startDir{0.0f, 0.0f, 0.0f, 0.0f};
    varo::TVector4 endDir{0.0f, 0.0f, 0.0f, 0.0f};
    uint32_t state = 0;
    uint16_t stateFlags = 0;
    uint8_t scratch[32] = {};  // cleared every frame by the update
    varo::hash32 startBoneCrc;
    varo::hash32 endBoneCrc;
    uint32_t colAttrWord0 = 0x442;
    uint32_t colAttrWord1 = 0;
    bool endBoneOnGround = false;

    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
};

// What is placed along the beam and how: spans, random scale, offset and duration ranges, the
// ground attribute that changes the placement and its rates.
struct CPutEffectEqualInterval {
    varo::hash32 attachEffect;
    uint32_t attachHandle = 0;
    varo::hash32 putEffect;
    varo::hash32 putCmd;
    uint32_t putCount = 0;
    varo::hash32 putCmdBullet;
    uint32_t bulletCount = 0;
    varo::hash32 putChangeEffect;
    varo::hash32 putCmdChangeBullet;
    bool rotEndBone = false;
    float lengthSpan = 0.5f;
    float scaleRandMin = 1.0f;
    float scaleRandMax = 1.0f;
    float posOfsRandMin = 0.0f;
    float posOfsRandMax = 0.0f;
    float durationRandMin = 0.0f;
    float durationRandMax = 0.0f;
    uint8_t groundAtr = 255;
    float groundDurationRate = 1.0f;
    float groundScaleRate = 1.0f;
    bool lengthSpanNotScale = false;
    bool hold = true;
    uint32_t posChangeRandMin = 0;
    uint32_t posChangeRandMax = 0;

    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
};

class CScalingAlongGroundComponent
    : public varo::TAddPropertyCreator<CScalingAlongGroundComponent, varo::TComponent<CScalingAlongGroundComponent>> {
public:
    // The highest through rank of the characters the beam passes; the data's values past the
    // default are its own.
    enum THROUGH_TYPE : uint8_t { kThroughDefault = 5 };

    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();

    bool OnMessage(uint32_t, void*, int32_t, const void*) override { return false; }

private:
    CScalingAlongGround m_boneInfo;
    CPutEffectEqualInterval m_effectInfo;
    THROUGH_TYPE m_throughType = kThroughDefault;
};

// Gives the class its creator (start-up; tests may call it).
bool CompleteScalingAlongGroundClass();

}  // namespace vesk
