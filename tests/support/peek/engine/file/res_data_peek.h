// Readers of what engine/file/res_data.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/file/res_data.h"

namespace varo {

struct ResDataPeek {
    static ResDataReleaseFn GetReleaseCallback(const CResData& o) { return o.m_releaseCallback; }
};

}  // namespace varo
