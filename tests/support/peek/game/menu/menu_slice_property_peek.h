// Readers of what game/menu/menu_slice_property.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/menu_slice_property.h"

namespace vesk {

struct MenuSlicePropertyPeek {
    static uint16_t GetSliceCount(const CMenuSliceProperty& o) { return o.m_sliceCount; }
    static const SLICE_CONSTANTS& GetDefaultBlock(const CMenuSliceProperty& o) { return o.m_default; }
    static bool IsRebuildPending(const CMenuSliceProperty& o) { return o.m_rebuildPending; }
};

}  // namespace vesk
