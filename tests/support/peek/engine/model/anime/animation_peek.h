// Readers of what engine/model/anime/animation.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/model/anime/animation.h"

namespace varo {

struct gmdCAnimationPeek {
    // What the last update did (read by tests and tools).
    static uint16_t GetCollectedCount(const gmdCAnimation& o) { return o.m_collectedCount; }
    static bool IsEvaluatePending(const gmdCAnimation& o) { return o.m_evaluatePending != 0; }
    static bool RanInline(const gmdCAnimation& o) { return o.m_lastRunInline != 0; }
    static const BONE_POSE* GetSnapshot(const gmdCAnimation& o) { return o.m_pSnapshot; }
};

}  // namespace varo
