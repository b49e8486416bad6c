// Readers of what game/effect/put_ground_component.h holds, for tests (the program has no use for them).
#pragma once

#include "game/effect/put_ground_component.h"

namespace vesk {

struct PutGroundComponentPeek {
    static uint32_t GetParentHandle(const CPutGroundComponent& o) { return o.m_parentHandle; }
    static uint32_t GetAttachFlags(const CPutGroundComponent& o) { return o.m_attachFlags; }
    static float GetGroundHeight(const CPutGroundComponent& o) { return o.m_last[1]; }
};

}  // namespace vesk
