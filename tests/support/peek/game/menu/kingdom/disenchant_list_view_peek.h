// Readers of what game/menu/kingdom/disenchant_list_view.h holds, for tests (the program has no use for
// them).
#pragma once

#include "game/menu/kingdom/disenchant_list_view.h"

namespace vesk {

struct MenuDisenchantListViewPeek {
    static float GetEffectTimer(const CMenuDisenchantListView& o) { return o.m_effectTimer; }
    static ItemHandle GetPaidHandle(const CMenuDisenchantListView& o) { return o.m_paidHandle; }
    static bool IsTelopShown(const CMenuDisenchantListView& o) { return o.m_telopShown != 0; }
};

}  // namespace vesk
