// The main menu's equipment panels: the selected member's pieces on the equipment pages' rows and
// on the worn piece's info window (see main_menu.h).
#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "game/menu/main/equip_status_panel.h"
#include "game/menu/main/main_menu.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/item_queries.h"
#include "game/save/party/chara_status.h"
#include "game/save/items/inventory_status.h"

namespace vesk {

using varo::operator""_h;

namespace main_menu_equip_detail {

// Puts the records of the selected member's equipment on menu layer panels. SetupEquipPrimitive
// comes first: it prepares m_equipPanelDigits, which both fill methods pass on to
// FillEquipStatusPanel. A fill method picks an item handle from the member's status or the menu's
// selection, and EquipmentOf turns it into a record. Handle 0 stands for no piece and ends as a
// null record.
constexpr uint32_t kEquipInfoWindow = "inventory_equip_diff_info"_h;
constexpr uint32_t kMemberEquipList = "member_equip_list"_h;
constexpr uint32_t kSlotCount = 6;

const VS_INVINFO_EQUIPMENT_P* EquipmentOf(uint32_t handle) {
    return handle != 0 ? GetEquipmentRecordOfHandle(ItemHandle{handle}) : nullptr;
}

}  // namespace main_menu_equip_detail

using namespace main_menu_equip_detail;

// Head type 0 maps selectors 0 to 2 to the main weapon slots and any higher one to sub slot 0.
// Head type 1 maps selectors 0 to 3 to equip_hadle[2] to [5], so selector 3 gives entry 5. Other
// pairs give 0.
uint32_t CMainMenu::GetSelectorEquipItem(uint32_t selector) const {
    const CharaListEntry* entry = GetCharaStatus(CharaHandle{GetSelectedMemberHandle()});
    if (entry == nullptr || entry->status == nullptr) return 0;
    const VS_CHARA_STATUS_P& status = *entry->status;
    if (m_headTypeIndex == 0) {
        return selector < 3 ? status.wepon_slotHdl_main[selector].value : status.wepon_slotHdl_sub[0].value;
    }
    if (m_headTypeIndex == 1 && selector < 4) return status.equip_hadle[selector + 2].value;
    return 0;
}

void CMainMenu::FillMemberEquipItem(uint32_t layerHash, uint32_t index, int32_t mode) {
    // The naming table is read from copy 0 even when another copy is filled, so both must exist.
    const varo::CMenuLayerObject* first = FindLayerObject(layerHash, 0);
    varo::CMenuLayerObject* panel = FindLayerObject(layerHash, index);
    if (first == nullptr || panel == nullptr) return;
    const varo::CMenuNamingSetting* naming = varo::FindLayerNamingSetting(*first);
    uint32_t item = 0;
    uint32_t compare = 0;
    switch (mode) {
        case 0: item = GetSelectorEquipItem(index); break;
        case 1: item = GetSelectorEquipItem(m_selectedEquipSlot); break;
        case 2: item = m_selectedItem != 0 ? m_selectedItem : GetSelectorEquipItem(0); break;
        case 3:
            item = m_selectedItem != 0 ? m_selectedItem : GetSelectorEquipItem(0);
            // The fallback piece is shown without a comparison; m_compareItem counts only beside a
            // selected item.
            if (m_selectedItem != 0) compare = m_compareItem;
            break;
        default: item = GetSelectorEquipItem(0); break;
    }
    const VS_INVINFO_EQUIPMENT_P* equipment = EquipmentOf(item);
    // Without a record the panel keeps what it showed; FillEquipInfoWindow instead hands the null
    // record on to the filler.
    if (equipment == nullptr) return;
    const VS_INVINFO_EQUIPMENT_P* against = EquipmentOf(compare);
    FillEquipStatusPanel(*panel, &m_equipPanelDigits, equipment, naming, against != nullptr ? &against->status : nullptr, 0);
}

void CMainMenu::FillEquipInfoWindow() {
    if (FindLayerObject(kMemberEquipList, 0) == nullptr || m_equipPanelDigits.primitiveHash == 0) return;
    varo::CMenuLayerObject* window = FindLayerObject(kEquipInfoWindow, 0);
    if (window == nullptr) return;
    const CharaListEntry* entry = GetCharaStatus(CharaHandle{GetSelectedMemberHandle()});
    // The slot indexes equip_hadle directly, without the offset of 2 used for selectors, and a
    // slot past 5 counts as nothing worn.
    const uint32_t worn = entry != nullptr && entry->status != nullptr && m_selectedEquipSlot < kSlotCount
                              ? entry->status->equip_hadle[m_selectedEquipSlot].value
                              : 0u;
    FillEquipStatusPanel(*window, &m_equipPanelDigits, EquipmentOf(worn), nullptr, nullptr, 0);
}

bool CMainMenu::SetupEquipPrimitive(uint32_t layerHash) {
    varo::CMenuLayerObject* layer = FindLayerObject(layerHash, 0);
    if (layer == nullptr) return false;
    const bool ready = PrepareEquipStatusPanel(*layer, m_equipPanelDigits, m_layerHeapId, varo::FindLayerNamingSetting(*layer));
    // Set after the prepare call, which is handed the same record, and set even when it reports
    // false.
    m_equipPanelDigits.startX = 33.0f;
    m_equipPanelDigits.spacing = -4.0f;
    return ready;
}

}  // namespace vesk
