// Readers of what engine/object/matrix_cache.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/object/matrix_cache.h"

namespace varo {

struct MatrixCacheListPeek {
    // Lock nesting depth (tests).
    static int32_t GetLockDepth(const CMatrixCacheList& o) { return o.m_nesting; }
};

}  // namespace varo
