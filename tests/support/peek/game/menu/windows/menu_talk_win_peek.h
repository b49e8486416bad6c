// Readers of what game/menu/windows/menu_talk_win.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/windows/menu_talk_win.h"

namespace vesk {

struct MenuTalkWinPeek {
    static float GetDurationInUse(const CMenuTalkWin& o) { return o.m_durationInUse; }
};

}  // namespace vesk
