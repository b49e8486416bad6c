// Readers of what game/effect/eff_fade_inout.h holds, for tests (the program has no use for them).
#pragma once

#include "game/effect/eff_fade_inout.h"

namespace vesk {

struct EffFadeInOutComponentPeek {
    static float GetRamp1(const CEffFadeInOutComponent& o) { return o.m_ramp1; }
    static uint32_t GetAddedEffectHandle(const CEffFadeInOutComponent& o) { return o.m_effectHandle; }
    static const CEffFadeInOutComponent::DRAW_COPY& GetDrawCopy(const CEffFadeInOutComponent& o) {
        return o.m_draw;
    }
};

}  // namespace vesk
