// Readers of what engine/input/keyboard.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/input/keyboard.h"

namespace varo {

struct KeyboardPeek {
    static uint32_t GetEnabledLayouts(const CKeyboard& o) { return o.m_enabledLayouts; }
};

}  // namespace varo
