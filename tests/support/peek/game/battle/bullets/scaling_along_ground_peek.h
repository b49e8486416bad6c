// Readers of what game/battle/bullets/scaling_along_ground.h holds, for tests (the program has no use for
// them).
#pragma once

#include "game/battle/bullets/scaling_along_ground.h"

namespace vesk {

struct PutEffectEqualIntervalPeek {
    // The number of effects the last Update put.
    static uint32_t GetLastPutCount(const CPutEffectEqualInterval& o) { return o.m_lastPuts; }
};

}  // namespace vesk

namespace vesk {

struct SparkCreaterComponentPeek {
    static float GetLifeTime(const CSparkCreaterComponent& o) { return o.m_lifeTime; }
};

}  // namespace vesk
