// Readers of what engine/effect/particle_draw_obj.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/effect/particle_draw_obj.h"

namespace varo {

struct ParticleDrawObjPeek {
    static bool IsPublished(const CParticleDrawObj& o) { return o.m_closed; }
    static CParticleDrawObj::DrawRoutine GetDrawRoutine(const CParticleDrawObj& o) { return o.m_drawRoutine; }
    static uint16_t GetMinPriority(const CParticleDrawObj& o) { return o.m_minPriority; }
    static uint16_t GetMaxPriority(const CParticleDrawObj& o) { return o.m_maxPriority; }
    static uint8_t GetFrameAllocator(const CParticleDrawObj& o) { return o.m_nodeAllocator; }
};

}  // namespace varo
