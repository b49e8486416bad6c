// Readers of what engine/render/shader_holder.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/render/shader_holder.h"

namespace varo {

struct VertexFormatPeek {
    static uint16_t GetCacheCount(const VertexFormat& o) { return o.m_cacheCount; }
};

}  // namespace varo
