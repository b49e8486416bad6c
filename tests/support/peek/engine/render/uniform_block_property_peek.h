// Readers of what engine/render/uniform_block_property.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/render/uniform_block_property.h"

namespace varo {

struct UniformBlockPropertyPeek {
    static CUniformBlock* GetUniformBlock(const CUniformBlockProperty& o) { return o.m_pUniformBlock; }
    static uint8_t GetDataAllocatorId(const CUniformBlockProperty& o) { return o.m_allocatorId; }
};

}  // namespace varo
