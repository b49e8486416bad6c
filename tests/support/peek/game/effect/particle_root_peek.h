// Readers of what game/effect/particle_root.h holds, for tests (the program has no use for them).
#pragma once

#include "game/effect/particle_root.h"

namespace vesk {

struct ParticleRootComponentPeek {
    static uint32_t GetEmitterCount(const CParticleRootComponent& o) {
        return o.m_pEmitters != nullptr ? o.m_emitterCount : 0;
    }
};

}  // namespace vesk
