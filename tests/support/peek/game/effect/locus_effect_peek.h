// Readers of what game/effect/locus_effect.h holds, for tests (the program has no use for them).
#pragma once

#include "game/effect/locus_effect.h"

namespace vesk {

struct LocusEffectComponentPeek {
    static const varo::TVector4* GetCurveA(const CLocusEffectComponent& o) { return o.m_curveA; }
    // Sample `back` steps before the newest one of edge A (0 the newest).
    static varo::TVector4 GetSampleA(const CLocusEffectComponent& o, uint32_t back) {
        return o.m_ringA[o.m_pointCount - o.m_sampleCount + back];
    }
};

}  // namespace vesk
