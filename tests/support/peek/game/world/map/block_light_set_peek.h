// Readers of what game/world/map/block_light_set.h holds, for tests (the program has no use for them).
#pragma once

#include "game/world/map/block_light_set.h"

namespace vesk {

struct BlockLightSetPeek {
    static int32_t GetSelected(const BlockLightSet& o) { return o.m_selected; }
    static bool IsApplied(const BlockLightSet& o) { return o.m_applied != 0; }
};

}  // namespace vesk
