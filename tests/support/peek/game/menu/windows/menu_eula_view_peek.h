// Readers of what game/menu/windows/menu_eula_view.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/windows/menu_eula_view.h"

namespace vesk {

struct MenuEulaViewPeek {
    static const EULA_LINE* GetLines(const CMenuEulaView& o) { return o.m_pLines; }
};

}  // namespace vesk
