// CEffObjLineOperateParam: the line settings an effect object gives the line effect (trails) that
// runs on it: the line-effect object made for it, the time, width and alpha scales with their
// change markers, the hide and forced-vanish switches, and whether its trails run. Activating or
// deactivating the line effect goes through this property; an object without one has no line
// part, and the operations then do nothing.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"

namespace varo {

class CEffObjLineOperateParam : public TAddPropertyCreator<CEffObjLineOperateParam, CProperty> {
public:
    CEffObjLineOperateParam() = default;

    // Writes the alpha value and marks the settings changed.
    void SetAlphaValue(float alpha) {
        m_alphaValue = alpha;
        m_changeMarkers[2] = 1;
    }
    void SetValue(float value) { m_value = value; }

    uint32_t m_lineObjectHandle = 0;  // the line-effect object made for the owner; 0: none yet
    float m_lineTimeScale = 1.0f;
    float m_widthScale = 1.0f;
    float m_alphaValue = 1.0f;
    uint8_t m_changeMarkers[3] = {};  // any set: the trails take the scaled settings
    uint8_t m_hideLines = 0;
    uint8_t m_forceVanishGeneration = 0;
    float m_value = 0.0f;
    // Whether the trails run: set by ActivateLineEffect, cleared by DeactivateLineEffect; the
    // line-effect component gives it to every trail state it drives.
    uint8_t m_linesActive = 1;
};

// The object's first line operation parameter, else null (also for a null object).
CEffObjLineOperateParam* FindLineOperateParam(CObject* object);
// The object's parameter, else a new one through the class registry; null when none can be made.
CEffObjLineOperateParam* FindOrAddLineOperateParam(CObject* object);

// The trails of the parameter's line effect run (activate) or stop (deactivate). Null does
// nothing.
void ActivateLineEffect(CEffObjLineOperateParam* param);
void DeactivateLineEffect(CEffObjLineOperateParam* param);
// Every trail of the parameter's line effect takes the mode byte. Null does nothing.
void SetLineEffectMode(CEffObjLineOperateParam* param, uint8_t mode);

}  // namespace varo
