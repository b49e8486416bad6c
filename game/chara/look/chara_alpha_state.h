// CCharaAlphaState: fades a character's outline with its transparency. While the model's alpha
// stands at or above the begin alpha the outline keeps its own strength (remembered); below it
// the outline's strength (the fourth value of the light data's depth-edge parameter) falls in
// proportion, reaching 0 at the end alpha; coming back above the begin alpha restores it once.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace vesk {

class CCharaLightData;

class CCharaAlphaState : public varo::TAddPropertyCreator<CCharaAlphaState, varo::TComponent<CCharaAlphaState>> {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();

    bool OnMessage(uint32_t, void*, int32_t, const void*) override { return false; }
    void UpdatePhase04() override;

    // The blend the drawing side uses while the character is transparent (one byte).
    using BLEND_TYPE = uint8_t;

    float m_edgeFadeBeginAlpha = 0.99f;
    float m_edgeFadeEndAlpha = 0.82f;
    BLEND_TYPE m_alphaBlendType = 1;  // read by the drawing side, not here

private:
    float m_savedEdgeAlpha = 1.0f;
    CCharaLightData* m_pLightData = nullptr;  // the light data last found on the owner
    float m_prevModelAlpha = 1.0f;
    friend struct CharaAlphaStatePeek;  // read accessors only tests use
};

// Gives the class its creator (start-up; tests may call it).
bool CompleteCharaAlphaStateClass();

}  // namespace vesk
