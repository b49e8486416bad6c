// Readers of what game/menu/map/menu_map.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/map/menu_map.h"

namespace vesk {

struct MenuMapPeek {
    static uint32_t GetListedFloorCount(const CMenuMap& o) { return o.m_floorListCount; }
    static bool IsMapTextureOnImage(const CMenuMap& o) { return o.m_textureSwapped; }
};

}  // namespace vesk
