// Readers of what game/menu/menu_ctrl_text.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/menu_ctrl_text.h"

namespace vesk {

struct MenuCtrlTextComponentPeek {
    static bool IsRefreshRequested(const CMenuCtrlTextComponent& o) { return o.m_refresh; }
    static uint32_t GetTextCount(const CMenuCtrlTextComponent& o) { return o.m_count; }
};

}  // namespace vesk
