// Readers of what engine/input/input_ctrl_list.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/input/input_ctrl_list.h"

namespace varo {

struct InputCtrlListPeek {
    static bool IsSkipNextUpdate(const CInputCtrlList& o) { return o.m_skip != 0; }
};

}  // namespace varo
