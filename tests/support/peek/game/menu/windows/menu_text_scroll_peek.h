// Readers of what game/menu/windows/menu_text_scroll.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/windows/menu_text_scroll.h"

namespace vesk {

struct MenuTextScrollComponentPeek {
    static uint32_t GetScreenWidth(const CMenuTextScrollComponent& o) { return o.m_screenWidth; }
};

}  // namespace vesk
