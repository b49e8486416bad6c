/*
 * Answers cursor queries over the candidate list, refreshes the view and turns the current
 * candidate into an inventory item. The entries are filled from outside, and positions are checked
 * against their current number before use.
 */
#include "game/menu/equip_dev_list_view.h"

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/save/access/item_queries.h"

namespace vesk {

using varo::operator""_h;

const EQUIP_DEV_ENTRY* CMenuEquipDevListView::GetCurrentEntry() const {
    const int32_t index = GetCursorIndex();
    // With three entries, index 2 is the last valid one; -1 and 3 give null. The pointer goes into
    // the vector, so it must not be kept across a change of m_entries.
    return index >= 0 && static_cast<size_t>(index) < m_entries.size() ? &m_entries[static_cast<size_t>(index)]
                                                                        : nullptr;
}

void CMenuEquipDevListView::UpdateList() {
    if (m_entries.empty()) {
        if (varo::CMenuLayerObject* list = GetListLayerObject()) list->SetNodeVisible("equip_dev_cmp_bg"_h, false);
    }
    ForceRedraw();
}

void CMenuEquipDevListView::UpdateInfo(int32_t position) {
    m_infoPosition = position >= 0 && static_cast<size_t>(position) < m_entries.size() ? position : -1;
}

bool CMenuEquipDevListView::MakeItem(uint32_t value) {
    (void)value;
    const EQUIP_DEV_ENTRY* entry = GetCurrentEntry();
    if (entry == nullptr || m_mode != 0 || entry->value[2] == 0) return false;
    const ItemHandle made = AddItemToInventory(entry->value[2], 1, nullptr);
    if (!made) return false;
    // Written only after the inventory took the item; a failed attempt keeps the previous handle.
    m_madeItemHandle = made.value;
    return true;
}

void CMenuEquipDevListView::ChangeComparePage() { ++m_comparePage; }

}  // namespace vesk
