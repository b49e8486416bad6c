// Readers of what game/menu/windows/menu_end_window.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/windows/menu_end_window.h"

namespace vesk {

struct MenuEndWindowPeek {
    static bool IsNoSave(const CMenuEndWindow& o) { return o.m_noSave != 0; }
    static float GetSavedTimeScale(const CMenuEndWindow& o) { return o.m_savedTimeScale; }
};

}  // namespace vesk
