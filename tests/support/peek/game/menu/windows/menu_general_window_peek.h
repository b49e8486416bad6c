// Readers of what game/menu/windows/menu_general_window.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/windows/menu_general_window.h"

namespace vesk {

struct MenuGeneralWindowPeek {
    static uint8_t GetFocusedButton(const CMenuGeneralWindow& o) { return o.m_focused; }
    static bool IsSingle(const CMenuGeneralWindow& o) { return o.m_single != 0; }
    static uint32_t GetMaximum(const CMenuGeneralWindow& o) { return o.m_maximum; }
};

}  // namespace vesk
