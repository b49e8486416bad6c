// Readers of what game/world/navi/navi_path_queue.h holds, for tests (the program has no use for them).
#pragma once

#include "game/world/navi/navi_path_queue.h"

namespace vesk {

struct NaviPathSearchQueuePeek {
    static uint32_t GetFirstDispatched(const NaviPathSearchQueue& o) { return o.m_firstDispatched; }
};

}  // namespace vesk
