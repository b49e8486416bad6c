// Readers of what game/menu/kingdom/kingdom_list_views.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/kingdom/kingdom_list_views.h"

namespace vesk {

struct MenuKingdomPeopleListViewPeek {
    static uint32_t GetAvailableKeyCount(const CMenuKingdomPeopleListView& o) { return o.m_keyCount; }
};

}  // namespace vesk
