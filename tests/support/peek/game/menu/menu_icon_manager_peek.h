// Readers of what game/menu/menu_icon_manager.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/menu_icon_manager.h"

namespace vesk {

struct MenuIconManagerPeek {
    static uint32_t GetRequestsInUse(const CMenuIconManager& o) { return o.m_requestsInUse; }
};

}  // namespace vesk
