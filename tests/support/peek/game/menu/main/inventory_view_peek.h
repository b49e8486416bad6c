// Readers of what game/menu/main/inventory_view.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/main/inventory_view.h"

namespace vesk {

struct MenuInventoryEquipViewPeek {
    static InventoryListKind GetListKind(const CMenuInventoryEquipView& o) { return o.m_listKind; }
    static bool IsSelectMode(const CMenuInventoryEquipView& o) { return o.m_selectMode != 0; }
    static int32_t GetFirstTab(const CMenuInventoryEquipView& o) { return o.m_firstTab; }
    // Reports the flag as the view last stored it. Nothing is worked out from the list here, so a
    // change to the items shows only after the view has updated the flag.
    static bool IsNothingSelectable(const CMenuInventoryEquipView& o) { return o.m_nothingSelectable != 0; }
    // The handle and the item id below are two stored fields. Neither reader looks one up from the
    // other, so a test can check that the view keeps them in step.
    static uint32_t GetSelectedHandle(const CMenuInventoryEquipView& o) { return o.m_selectedHandle; }
    static uint32_t GetSelectedItemId(const CMenuInventoryEquipView& o) { return o.m_selectedItemId; }
    static uint32_t GetUseTarget(const CMenuInventoryEquipView& o) { return o.m_useTarget; }
};

}  // namespace vesk
