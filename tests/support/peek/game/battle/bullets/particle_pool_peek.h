// Readers of what game/battle/bullets/particle_pool.h holds, for tests (the program has no use for them).
#pragma once

#include "game/battle/bullets/particle_pool.h"

namespace vesk {

struct ParticlePoolPeek {
    static uint32_t GetPendingCount(const ParticlePool& o) { return o.m_pendingCount; }
    static bool IsInScene(const ParticlePool& o) { return o.m_inScene != 0; }
    static plat::physics::ParticleSystem* GetSystem(const ParticlePool& o) { return o.m_system; }
};

}  // namespace vesk
