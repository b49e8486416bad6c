// Readers of what engine/menu/menu_cursor.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/menu/menu_cursor.h"

namespace varo {

struct MenuCursorCtrlPeek {
    static float GetBlinkPhase(const CMenuCursorCtrl& o) { return o.m_blinkPhase; }
    static uint16_t GetCopyCount(const CMenuCursorCtrl& o) { return o.m_copyCount; }
};

}  // namespace varo
