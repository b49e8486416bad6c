// CMenuEquipDevListView: the laboratory's equipment development list. In mode 0 its candidates are
// new weapons or armor from the development recipes; in modes 1 and 2 they are owned equipment to
// enhance. Each candidate is six values (see EQUIP_DEV_ENTRY); the list also keeps the handle of
// the item being developed, which the screen's script sets and reads back. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/menu/menu_list_view.h"

namespace vesk {

// Mode 0: {base item id, first number, product item id, gold price after the discount, the
// row's number (low half) with the grade bonus (high half), the row's position (low half)}.
// Modes 1 and 2: {owned item handle, enhancement value, 0, grade value, 0, 0}.
struct EQUIP_DEV_ENTRY {
    uint32_t value[6] = {};
};

class CMenuEquipDevListView : public varo::TAddPropertyCreator<CMenuEquipDevListView, varo::CMenuListView> {
public:
    int32_t GetItemCount() override { return static_cast<int32_t>(m_entries.size()); }
    // The candidate under the cursor; null when none.
    const EQUIP_DEV_ENTRY* GetCurrentEntry() const;
    // The list drawn again for its mode; an empty list hides the comparison background.
    void UpdateList();
    // The candidate at `position` becomes the one the info panel shows.
    void UpdateInfo(int32_t position);
    // The current candidate's product (mode 0) goes into the inventory; false without a
    // candidate or when the inventory takes nothing.
    bool MakeItem(uint32_t value);
    // The party-equipment comparison turns to its next page.
    void ChangeComparePage();

    std::vector<EQUIP_DEV_ENTRY> m_entries;
    uint8_t m_isWeapon = 1;  // 0: armor
    uint8_t m_mode = 0;
    int32_t m_infoPosition = -1;
    uint32_t m_devItemHandle = 0;
    uint32_t m_comparePage = 0;
    uint32_t m_madeItemHandle = 0;  // the last item made
};

}  // namespace vesk
