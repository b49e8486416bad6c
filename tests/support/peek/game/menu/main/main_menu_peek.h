// Readers of what game/menu/main/main_menu.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/main/main_menu.h"

namespace vesk {

struct MainMenuPeek {
    static bool IsClosing(const CMainMenu& o) { return o.m_closing != 0; }
    static const ITEM_SELECT_REQUEST& GetItemSelectRequest(const CMainMenu& o) {
        return o.m_itemSelectRequest;
    }
    // ---- Inventory list ----
    // The inventory view of the page's list layer ("inventory_item_list", the two selection lists,
    // "equip_list", "result_equip_list"), made when such a layer opens; null before.
    static CMenuInventoryEquipView* GetInventoryView(const CMainMenu& o) { return o.m_inventoryView.get(); }
};

}  // namespace vesk
