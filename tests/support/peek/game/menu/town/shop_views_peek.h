// Readers of what game/menu/town/shop_views.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/town/shop_views.h"

namespace vesk {

struct MenuShopListViewPeek {
    static int32_t GetCurrentRow(const CMenuShopListView& o) { return o.m_current; }
    static bool IsEquipmentOnOffer(const CMenuShopListView& o) { return o.m_equipOnOffer != 0; }
    static bool IsEquipMode(const CMenuShopListView& o) { return o.m_equipMode != 0; }
    // The main menu's member equipment page was asked for ("open_equip_menu"): the shop takes no
    // input until that request has run.
    static bool IsEquipPageOpen(const CMenuShopListView& o) { return o.m_equipPage != 0; }
    static uint32_t GetLastEquipment(const CMenuShopListView& o) { return o.m_lastEquipment; }
    static uint8_t GetCompareMode(const CMenuShopListView& o) { return o.m_compareMode; }
    static int32_t GetGuideMode(const CMenuShopListView& o) { return o.m_guideMode; }
};

}  // namespace vesk

namespace vesk {

struct MenuShopSellListViewPeek {
    static uint32_t GetSelectionCount(const CMenuShopSellListView& o) { return o.m_selectionCount; }
};

}  // namespace vesk
