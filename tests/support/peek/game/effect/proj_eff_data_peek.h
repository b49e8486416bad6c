// Readers of what game/effect/proj_eff_data.h holds, for tests (the program has no use for them).
#pragma once

#include "game/effect/proj_eff_data.h"

namespace vesk {

struct ProjEffDataPeek {
    static float GetSlantFactor(const CProjEffData& o) { return o.m_slant; }
    static float GetSlantTarget(const CProjEffData& o) { return o.m_slantTarget; }
    static float GetSlantTime(const CProjEffData& o) { return o.m_slantTime; }
};

}  // namespace vesk
