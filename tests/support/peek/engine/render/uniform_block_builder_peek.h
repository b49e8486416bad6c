// Readers of what engine/render/uniform_block_builder.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/render/uniform_block_builder.h"

namespace varo {

struct ReuseUniformBlockBuilderPeek {
    static uint32_t GetPooledCount(const CReuseUniformBlockBuilder& o) { return o.m_sizeList.GetCount(); }
    static uint32_t GetUploadCount(const CReuseUniformBlockBuilder& o) { return o.m_uploads; }
    static uint32_t GetCreateCount(const CReuseUniformBlockBuilder& o) { return o.m_creates; }
};

}  // namespace varo
