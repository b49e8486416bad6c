// Readers of what game/menu/map/menu_minimap.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/map/menu_minimap.h"

namespace vesk {

struct MenuMinimapPeek {
    static uint32_t GetMapKey(const CMenuMinimap& o) { return o.m_mapKey; }
    static uint32_t GetFloor(const CMenuMinimap& o) { return o.m_floor; }
    static uint32_t GetTextureEntryIndex(const CMenuMinimap& o) { return o.m_entryIndex; }
};

}  // namespace vesk
