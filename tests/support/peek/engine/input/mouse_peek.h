// Readers of what engine/input/mouse.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/input/mouse.h"

namespace varo {

struct MousePeek {
    static bool IsNoPointerShown(const CMouse& o) { return o.m_noPointerShown != 0; }
};

}  // namespace varo

namespace varo {

struct MouseWinPeek {
    static int32_t GetShowCounter(const CMouseWin& o) { return o.m_showCounter; }
};

}  // namespace varo
