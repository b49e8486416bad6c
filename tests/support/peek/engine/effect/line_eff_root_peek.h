// Readers of what engine/effect/line_eff_root.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/effect/line_eff_root.h"

namespace varo {

struct LineEffRootComponentPeek {
    static uint32_t GetOwnerHandle(const CLineEffRootComponent& o) { return o.m_ownerHandle; }
    static float GetVanishTimer(const CLineEffRootComponent& o) { return o.m_vanishTimer; }
};

}  // namespace varo
