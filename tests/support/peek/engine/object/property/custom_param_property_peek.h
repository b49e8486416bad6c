// Readers of what engine/object/property/custom_param_property.h holds, for tests (the program has no use for
// them).
#pragma once

#include "engine/object/property/custom_param_property.h"

namespace varo {

struct CustomParamPropertyPeek {
    static uint32_t GetSetHandle(const CCustomParamProperty& o) { return o.m_setHandle; }
};

}  // namespace varo
