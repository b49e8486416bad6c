// Readers of what game/effect/effect_controllers.h holds, for tests (the program has no use for them).
#pragma once

#include "game/effect/effect_controllers.h"

namespace vesk {

struct ParticleControllerPeek {
    static float GetSmoothingInput(const CParticleController& o) { return o.m_smoothingInput; }
};

}  // namespace vesk

namespace vesk {

struct LocusEffectControllerPeek {
    static varo::CResTexture* GetLocusTexture(const CLocusEffectController& o) { return o.m_pLocusTexture; }
};

}  // namespace vesk
