// Readers of what game/data/effects/eff_chr_always_config.h holds, for tests (the program has no use for
// them).
#pragma once

#include "game/data/effects/eff_chr_always_config.h"

namespace vesk {

struct GDSEffChrAlwaysPeek {
    static const EffChrAlwaysDefine* GetDefaultDefine(const GDSEffChrAlways& o) { return o.m_pDefault; }
};

}  // namespace vesk
