// Readers of what engine/foundation/text/text_pool.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/foundation/text/text_pool.h"

namespace varo {

struct TextPoolPeek {
    static uint32_t GetUsed(const TextPool& o) { return o.m_used; }
    static bool IsWritable(const TextPool& o) { return o.m_writable != 0; }
};

}  // namespace varo
