// The main menu's costumes: the costume items held (key items of sub-kind 42, gathered when the
// menu's background opens), the one the selected member wears and the change to the next one.
// A costume's character wears the costume whose number its global byte flag holds.
#include "game/menu/main/main_menu.h"

#include <memory>
#include <utility>

#include "game/data/chara/chara_tables.h"
#include "game/save/access/chara_appearance.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/item_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/items/inventory_menu_list.h"
#include "game/save/items/inventory_status.h"

namespace vesk {
namespace main_menu_costume_detail {

constexpr uint32_t kCostumeItemsFlags = kInvListKeyItems | kInvListKeySubKind42;
constexpr uint32_t kCostumeChoiceCapacity = 16;

// The item id of a gathered row: a key item's own id, an owned entry's through the inventory.
uint32_t CostumeRowItemId(const InventoryAggregate& items, const VS_INVINFO_MENU& row) {
    if (!row.handle) return row.itemId;
    const CGDDInventoryStatus* inventory = items.GetInventory();
    const VS_INVINFO_BASE_P* record = inventory != nullptr ? inventory->GetRecordOfHandle(row.handle) : nullptr;
    return record != nullptr ? record->item_id_crc : 0u;
}

// The base id of the selected member's character; 0 without one.
uint32_t SelectedMemberBaseId(const CMainMenu& menu) {
    const uint32_t handle = menu.GetSelectedMemberHandle();
    const CHARA_BASE_INFO* base = handle != 0 ? GetCharaBaseOfStatus(CharaHandle{handle}) : nullptr;
    return base != nullptr ? base->charaId : 0u;
}

bool IsWornCostume(const COSTUME_RECORD& costume) {
    return costume.number == GetGlobalByteFlag(&costume.flagId);
}

}  // namespace main_menu_costume_detail

using namespace main_menu_costume_detail;

void CMainMenu::CollectCostumeItems() {
    if (m_inventoryItems == nullptr) m_inventoryItems = std::make_unique<InventoryAggregate>();
    m_inventoryItems->SetInventory(GetInventory());
    m_inventoryItems->ClearCount();
    m_inventoryItems->Collect(kCostumeItemsFlags, nullptr);
}

uint32_t CMainMenu::GetWornCostume() const {
    const uint32_t baseId = SelectedMemberBaseId(*this);
    if (m_inventoryItems == nullptr || baseId == 0) return 0;
    uint32_t firstOfZero = 0;
    for (const VS_INVINFO_MENU* row : *m_inventoryItems) {
        const uint32_t id = CostumeRowItemId(*m_inventoryItems, *row);
        COSTUME_RECORD costume;
        if (!GetCostumeRecord(id, costume) || costume.charaBaseId != baseId) continue;
        if (IsWornCostume(costume)) return id;
        if (firstOfZero == 0 && costume.number == 0) firstOfZero = id;
    }
    return firstOfZero;
}

uint32_t CMainMenu::GetNextCostume() const {
    const uint32_t baseId = SelectedMemberBaseId(*this);
    if (m_inventoryItems == nullptr || baseId == 0) return 0;
    struct Choice {
        uint32_t id;
        uint32_t number;
    };
    Choice choices[kCostumeChoiceCapacity];
    uint32_t count = 0;
    uint32_t wornNumber = 0;
    bool wornNoted = false;
    for (const VS_INVINFO_MENU* row : *m_inventoryItems) {
        if (count >= kCostumeChoiceCapacity) break;
        const uint32_t id = CostumeRowItemId(*m_inventoryItems, *row);
        COSTUME_RECORD costume;
        if (!GetCostumeRecord(id, costume) || costume.charaBaseId != baseId) continue;
        choices[count++] = {id, costume.number};
        if (!wornNoted && IsWornCostume(costume)) {
            wornNoted = true;
            wornNumber = costume.number;
        }
    }
    if (count < 2) return 0;
    for (uint32_t i = 0; i < count; ++i) {
        for (uint32_t j = i + 1; j < count; ++j) {
            if (choices[j].number < choices[i].number) std::swap(choices[i], choices[j]);
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (choices[i].number > wornNumber) return choices[i].id;
    }
    return choices[0].id;
}

bool CMainMenu::ChangeToNextCostume() {
    const uint32_t next = GetNextCostume();
    COSTUME_RECORD costume;
    if (next == 0 || !GetCostumeRecord(next, costume)) return false;
    SetGlobalByteFlag(&costume.flagId, costume.number);
    return true;
}

}  // namespace vesk
