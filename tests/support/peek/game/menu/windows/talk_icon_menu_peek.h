// Readers of what game/menu/windows/talk_icon_menu.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/windows/talk_icon_menu.h"

namespace vesk {

struct TalkIconCtrlPeek {
    static bool HasStarted(const CTalkIconCtrl& o) { return o.m_started; }
};

}  // namespace vesk
