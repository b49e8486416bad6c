// Readers of what game/menu/menu_create_primitive.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/menu_create_primitive.h"

namespace vesk {

struct MenuCreatePrimitiveComponentPeek {
    static uint16_t GetDisplayCount(const CMenuCreatePrimitiveComponent& o) { return o.m_displayCount; }
};

}  // namespace vesk
