// Readers of what game/effect/effect_obj_components.h holds, for tests (the program has no use for them).
#pragma once

#include "game/effect/effect_obj_components.h"

namespace vesk {

struct EffectLightDataPeek {
    static const varo::CUniformBlock* GetCurrentBlock(const CEffectLightData& o) {
        return o.m_blocks.current;
    }
    static const varo::CLightData* GetMapLight(const CEffectLightData& o) { return o.m_mapLight; }
};

}  // namespace vesk
