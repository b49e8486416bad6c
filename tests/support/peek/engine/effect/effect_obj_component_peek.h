// Readers of what engine/effect/effect_obj_component.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/effect/effect_obj_component.h"

namespace varo {

struct EffectObjComponentPeek {
    static uint8_t GetOutAnimMode(const CEffectObjComponent& o) { return o.m_outAnimMode; }
    static bool GetHoldFlag(const CEffectObjComponent& o) { return o.m_holdFlag != 0; }
    // Seconds the effect has left before it is stopped (negative: no limit, the default).
    static float GetLife(const CEffectObjComponent& o) { return o.m_life; }
    static bool IsAdvanceRequested(const CEffectObjComponent& o) { return o.m_advanceRequest != 0; }
    static float GetFadeInTime(const CEffectObjComponent& o) { return o.m_fadeInTime; }
    // The colour its owner tints the effect with (red, green, blue, alpha; white by default).
    static const float* GetColour(const CEffectObjComponent& o) { return o.m_colour; }
    static float GetSpeedSecond(const CEffectObjComponent& o) { return o.m_speedSecond; }
    // The alpha the particle controller gives the effect's particles (1 opaque); the particle
    // draw multiplies it in.
    static float GetParticleAlpha(const CEffectObjComponent& o) { return o.m_particleAlpha; }
};

}  // namespace varo
