// Companions of effect objects. CGameEffectObjComponent rides on every effect object the game's
// effect manager makes and receives the named events sent to that object (the value it keeps is
// handed to the effect light set-up). CEffectLightData holds how an effect takes part in effect
// lighting: distortion, the beam light its particle children take, and map effect light. Main
// thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/property.h"

namespace vesk {

class CGameEffectObjComponent
    : public varo::TAddPropertyCreator<CGameEffectObjComponent, varo::TComponent<CGameEffectObjComponent>> {
public:
    static varo::CComponentType* StaticComponentType();

    CGameEffectObjComponent() { m_receivesMessages = 1; }
    // "MsgReservePlay" (a reserved play has started): the kept map-light flag is applied. Every
    // event counts as handled.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;

    uint8_t m_mapLight = 0;  // kept by the manager while the play is reserved
};

// Makes an effect run at another object's step scale: each frame the owner takes the referenced
// object's step scale, and its particles are asked (once accepted) to follow their source's step
// scale too.
class CRefStepScaleComponent
    : public varo::TAddPropertyCreator<CRefStepScaleComponent, varo::TComponent<CRefStepScaleComponent>> {
public:
    static varo::CComponentType* StaticComponentType();

    void SetRefObject(uint32_t handle) { m_refHandle = handle; }
    // Nothing while the referenced object is missing; a refused particle request is asked again
    // next frame.
    void UpdatePhase02() override;

    uint32_t m_refHandle = 0;
    bool m_particleRequestAccepted = false;
};

class CEffectLightData
    : public varo::TAddPropertyCreator<CEffectLightData, varo::TComponent<CEffectLightData>> {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();

    varo::TVector4 m_lightColour{1.0f, 1.0f, 1.0f, 0.0f};
    varo::TVector4 m_lightVectors[2] = {};
    uint8_t m_mapLightFlag = 0;  // lit by the map light that covers the object
    bool m_useDistortion = true;
    uint32_t m_useEffBeam = 0;  // handed down to the particle children
    bool m_useMapEff = false;
};

}  // namespace vesk
