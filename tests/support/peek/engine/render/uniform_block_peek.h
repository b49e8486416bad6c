// Readers of what engine/render/uniform_block.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/render/uniform_block.h"

namespace varo {

struct UniformBlockPeek {
    static const void* GetCpuData(const CUniformBlock& o) { return o.m_pCpuData; }
};

}  // namespace varo
