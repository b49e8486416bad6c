// Readers of what game/menu/map/menu_map_ctrl.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/map/menu_map_ctrl.h"

namespace vesk {

struct MenuMapCtrlPeek {
    static bool IsDragging(const CMenuMapCtrl& o) { return o.m_dragging; }
};

}  // namespace vesk
