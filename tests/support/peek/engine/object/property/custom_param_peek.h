// Readers of what engine/object/property/custom_param.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/object/property/custom_param.h"

namespace varo {

struct CustomParamCtrlPeek {
    static const CCustomParamCtrl::ParamList& GetParamList(const CCustomParamCtrl& o) { return o.m_params; }
    static const CCustomParamCtrl::SetList& GetSetList(const CCustomParamCtrl& o) { return o.m_sets; }
};

}  // namespace varo
