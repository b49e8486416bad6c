// Readers of what game/world/tutorial_queue.h holds, for tests (the program has no use for them).
#pragma once

#include "game/world/tutorial_queue.h"

namespace vesk {

struct TutorialQueuePeek {
    static uint32_t GetPendingId(const TutorialQueue& o) { return o.m_pendingId; }
};

}  // namespace vesk
