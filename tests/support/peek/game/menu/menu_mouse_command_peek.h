// Readers of what game/menu/menu_mouse_command.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/menu_mouse_command.h"

namespace vesk {

struct MenuFocusDeactiveMousePeek {
    static bool IsHovering(const CMenuFocusDeactiveMouse& o) { return o.m_hovering; }
};

}  // namespace vesk
