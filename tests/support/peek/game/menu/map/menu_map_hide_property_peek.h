// Readers of what game/menu/map/menu_map_hide_property.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/map/menu_map_hide_property.h"

namespace vesk {

struct MenuMapHidePropertyPeek {
    static bool IsDataValid(const CMenuMapHideProperty& o) { return o.m_dataValid; }
    static uint32_t GetResolution(const CMenuMapHideProperty& o) { return o.m_resolution; }
};

}  // namespace vesk
