// Readers of what engine/physics/collision_manager.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/physics/collision_manager.h"

namespace varo {

struct CollisionManagerPeek {
    static uint32_t GetEntriesPerBuffer(const CCollisionManager& o) { return o.m_entriesPerBuffer; }
};

}  // namespace varo
