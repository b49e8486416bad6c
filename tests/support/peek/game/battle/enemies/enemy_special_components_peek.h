// Readers of what game/battle/enemies/enemy_special_components.h holds, for tests (the program has no use for
// them).
#pragma once

#include "game/battle/enemies/enemy_special_components.h"

namespace vesk {

struct EnemyHihidoriPeek {
    static uint32_t GetAura(const CEnemyHihidori& o) { return o.m_aura; }
};

}  // namespace vesk

namespace vesk {

struct EnemyUruderaconPeek {
    static bool HasRoared(const CEnemyUruderacon& o) { return o.m_roarStarted != 0; }
    static bool IsStompArmed(const CEnemyUruderacon& o) { return o.m_stompArmed != 0; }
};

}  // namespace vesk
