// Readers of what game/menu/windows/event_menu.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/windows/event_menu.h"

namespace vesk {

struct MenuEventMenuPeek {
    static uint32_t GetPictureHash(const CMenuEventMenu& o) { return o.m_pictureHash; }
};

}  // namespace vesk
