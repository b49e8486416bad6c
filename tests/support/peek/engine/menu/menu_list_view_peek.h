// Readers of what engine/menu/menu_list_view.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/menu/menu_list_view.h"

namespace varo {

struct MenuListViewPeek {
    static bool IsRedrawForced(const CMenuListView& o) {
        return o.m_refreshForced != 0 && o.m_layoutForced != 0;
    }
    static bool IsScissorActive(const CMenuListView& o) { return o.m_scissorActive != 0; }
    static float GetKnobBaseY(const CMenuListView& o) { return o.m_knobBaseY; }
    static float GetKnobEndY(const CMenuListView& o) { return o.m_knobEndY; }
    static float GetListOffsetY(const CMenuListView& o) { return o.m_offset[1]; }
    static float GetKnobRatio(const CMenuListView& o) { return o.m_knobRatio; }
    static float GetKnobY(const CMenuListView& o) { return o.m_knobY; }
};

}  // namespace varo
