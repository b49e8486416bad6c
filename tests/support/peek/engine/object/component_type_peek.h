// Readers of what engine/object/component_type.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/object/component_type.h"

namespace varo {

struct ComponentTypePeek {
    static uint16_t GetJobPhaseMask(const CComponentType& o) { return o.m_jobPhaseMask; }
    static uint16_t GetBuildStepPhase(const CComponentType& o) { return o.m_buildStepPhase; }
    static bool RunsWhenEmpty(const CComponentType& o) { return o.m_runsWhenEmpty != 0; }
};

}  // namespace varo
