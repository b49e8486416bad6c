// Readers of what game/data/battle/act_cfg.h holds, for tests (the program has no use for them).
#pragma once

#include "game/data/battle/act_cfg.h"

namespace vesk {

struct ActCfgPeek {
    static bool IsMerged(const CActCfg& o) { return o.m_merged != 0; }
};

}  // namespace vesk
