// Readers of what engine/model/anime/dynamic_anime_component.h holds, for tests (the program has no use for
// them).
#pragma once

#include "engine/model/anime/dynamic_anime_component.h"

namespace varo {

struct DynamicAnimeComponentPeek {
    static int32_t GetSettleIterations(const CDynamicAnimeComponent& o) { return o.m_settleIterations; }
    static bool IsReenablePending(const CDynamicAnimeComponent& o) { return o.m_reenablePending != 0; }
};

}  // namespace varo
