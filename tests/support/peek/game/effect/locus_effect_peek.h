// Readers of what game/effect/locus_effect.h holds, for tests (the program has no use for them).
#pragma once

#include "game/effect/locus_effect.h"

namespace vesk {

struct LocusEffectComponentPeek {
    static const varo::TVector4* GetCurveA(const CLocusEffectComponent& o) { return o.m_curveA; }
};

}  // namespace vesk
