// Readers of what game/effect/object_ptl_move.h holds, for tests (the program has no use for them).
#pragma once

#include "game/effect/object_ptl_move.h"

namespace vesk {

struct ObjectPtlMoveComponentPeek {
    static const varo::PTL_PARTICLE& GetParticle(const CObjectPtlMoveComponent& o) { return o.m_particle; }
};

}  // namespace vesk
