// Readers of what game/effect/mot_ev_effect_component.h holds, for tests (the program has no use for them).
#pragma once

#include "game/effect/mot_ev_effect_component.h"

namespace vesk {

struct MotEvEffectComponentPeek {
    // The last hit stop a "HitStop" event gave: its time and its recovery.
    static float GetHitStopTime(const CMotEvEffectComponent& o) { return o.m_hitStopTime; }
    static float GetHitStopScale(const CMotEvEffectComponent& o) { return o.m_hitStopScale; }
};

}  // namespace vesk
