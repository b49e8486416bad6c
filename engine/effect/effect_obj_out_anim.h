// CEffectObjOutAnimProperty: an effect object's switch that lets its in-animation hand over to its
// out-animation. The effect manager reads "m_isEnableChandeInToOut" when it sets the object up
// (out-animation mode 2 when set, 1 when the property is there but the switch is off).
#pragma once

#include "engine/object/class_registry.h"
#include "engine/object/property/property.h"

namespace varo {

class CEffectObjOutAnimProperty final : public TAddPropertyCreator<CEffectObjOutAnimProperty, CProperty> {
public:
    static constexpr const char* kClassName = "CEffectObjOutAnimProperty";
    VARO_PROPERTY_TABLE_DECLARE();

    bool m_isEnableChandeInToOut = false;
};

}  // namespace varo
