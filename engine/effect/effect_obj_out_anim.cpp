// The out-animation switch's table (see effect_obj_out_anim.h).
#include "engine/effect/effect_obj_out_anim.h"

namespace varo {

// clang-format off
VARO_PROPERTY_TABLE(CEffectObjOutAnimProperty, CProperty::PropertyTable()){
    VARO_PROP(m_isEnableChandeInToOut),
} VARO_PROPERTY_TABLE_END;
// clang-format on

}  // namespace varo
