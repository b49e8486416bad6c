// Readers of what game/battle/enemies/enemy_components.h holds, for tests (the program has no use for them).
#pragma once

#include "game/battle/enemies/enemy_components.h"

namespace vesk {

struct EnemyScriptComponentPeek {
    static uint32_t GetHookFlags(const CEnemyScriptComponent& o) { return o.m_hookFlags; }
};

}  // namespace vesk
