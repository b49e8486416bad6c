// Readers of what game/army/army_briefing_list_view.h holds, for tests (the program has no use for them).
#pragma once

#include "game/army/army_briefing_list_view.h"

namespace vesk {

struct MenuArmyBriefingChrListViewPeek {
    static varo::CResTexture* GetUnitIcon(const CMenuArmyBriefingChrListView& o, uint32_t slot) {
        return slot < CMenuArmyBriefingChrListView::kUnitSlots ? o.m_unitIcons[slot] : nullptr;
    }
    static uint32_t GetAllyCount(const CMenuArmyBriefingChrListView& o) { return o.m_allyCount; }
    static bool AreIconsRequested(const CMenuArmyBriefingChrListView& o) { return o.m_iconsRequested != 0; }
};

}  // namespace vesk
