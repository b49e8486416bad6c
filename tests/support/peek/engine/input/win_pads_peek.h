// Readers of what engine/input/win_pads.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/input/win_pads.h"

namespace varo {

struct PadXinputWinPeek {
    static bool AreMotorsRunning(const CPadXinputWin& o) { return o.m_running != 0; }
};

}  // namespace varo
