// Readers of what engine/menu/menu_input.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/menu/menu_input.h"

namespace varo {

struct MenuInputPeek {
    static uint8_t GetInputLock(const CMenuInput& o) { return o.m_lock; }
};

}  // namespace varo
