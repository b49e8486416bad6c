// Readers of what game/field/behavior/behavior_messages.h holds, for tests (the program has no use for them).
#pragma once

#include "game/field/behavior/behavior_messages.h"

namespace vesk {

struct BehaviorMessageQueuePeek {
    static uint32_t GetFirstUsed(const CBehaviorMessageQueue& o) { return o.m_firstUsed; }
};

}  // namespace vesk
