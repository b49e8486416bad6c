// Readers of what game/menu/menu_material_fade.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/menu_material_fade.h"

namespace vesk {

struct MenuChangeMaterialColorPeek {
    static bool IsInitRequested(const CMenuChangeMaterialColor& o) { return o.m_initRequested; }
};

}  // namespace vesk
