// Readers of what engine/app/app_main.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/app/app_main.h"

namespace varo {

struct FramePacerPeek {
    static float GetPreviousWait(const CFramePacer& o) { return o.m_previousWait; }
};

}  // namespace varo
