// Readers of what engine/model/custom_param_pose.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/model/custom_param_pose.h"

namespace varo {

struct CustomAddPosePeek {
    // Bone lookups made by the updates so far (one per change of bone along the records).
    static uint32_t GetBoneLookupCount(const CCustomAddPose& o) { return o.m_boneLookups; }
};

}  // namespace varo

namespace varo {

struct CustomParamRefBonePeek {
    static bool IsEvaluated(const CCustomParamRefBone& o) { return o.m_evaluated != 0; }
    static uint32_t GetEvaluationCount(const CCustomParamRefBone& o) { return o.m_evaluations; }
};

}  // namespace varo
