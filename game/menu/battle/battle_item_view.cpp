// The battle item list: its rows, its info panel and the use of the chosen item.
#include "game/menu/battle/battle_item_view.h"

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/object/object.h"
#include "game/data/record_lookups.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/kingdom/material_panel.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/save/access/item_grants.h"
#include "game/save/game_data_container.h"
#include "game/save/items/inventory_status.h"
#include "game/system/run_trace.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"

namespace vesk {
namespace battle_item_view_detail {

using varo::operator""_h;

// The info panel's text names: the group of the naming table and the text each entry gets.
constexpr uint32_t kBattleItemSubDescGroup = "text_subdescinfo"_h;
constexpr uint32_t kBattleItemNotHaveText = "sysmes_item_not_have"_h;
constexpr uint32_t kBattleItemUseLogKind = 13;
constexpr uint32_t kBattleItemUseLogText = "sysmes_announce_log_use_item"_h;
constexpr uint32_t kBattleItemCannotUseText = "inventory_window_msg_01"_h;

CGDDInventoryStatus* BattleItemInventory() {
    GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? &data->inventoryStatus : nullptr;
}

varo::CMenuNamingSetting* BattleItemNames(const varo::CMenuLayerObject& layer) {
    varo::CObject* model = layer.GetModelObject();
    return model != nullptr ? dynamic_cast<varo::CMenuNamingSetting*>(model->FindProperty("CMenuNamingSetting"_h, false))
                            : nullptr;
}

}  // namespace battle_item_view_detail

using namespace battle_item_view_detail;

CMenuBattleItemView::CMenuBattleItemView() : m_items(BattleItemInventory()) {}

const IBattleItemUse* CMenuBattleItemView::GetItemUse() const {
    return m_use != nullptr ? m_use : Seam<IBattleItemUse>::Get();
}

void CMenuBattleItemView::RebuildList(bool open) {
    m_items.SetInventory(BattleItemInventory());
    m_items.ClearCount();
    // Consumables of the first two kinds; the other calls of the battle list's fill add nothing
    // with these filters (no key items, no equipment).
    m_items.AddConsumables(kInvListConsume12, nullptr);
    m_items.Sort(kSortKey, false);
    ResetList();
    m_shownIndex = GetItemCount();
    if (!open || GetItemCount() == 0 || m_infoRequested == 0) return;
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* info = screen != nullptr ? screen->FindLayerInstance(m_infoLayer, 0) : nullptr;
    varo::CMenuLayerObject* infoBg = screen != nullptr ? screen->FindLayerInstance(m_infoBgLayer, 0) : nullptr;
    if (info == nullptr || infoBg == nullptr || !info->IsClosed()) return;
    info->RequestOpen(0);
    infoBg->RequestOpen(0);
}

bool CMenuBattleItemView::OnSetup(varo::CMenuLayerObject& list) {
    (void)list;
    m_infoLayer = kInfoLayer;
    m_infoBgLayer = kInfoBgLayer;
    RebuildList(false);
    return true;
}

bool CMenuBattleItemView::IsItemReady(varo::CMenuLayerObject& item) {
    // A row's parts are named by its page's script once its layout is there: a table still
    // empty names nothing yet.
    const varo::CMenuNamingSetting* naming = item.m_pModel != nullptr ? GetNamingSetting(item) : nullptr;
    return item.m_instance != 0 || (naming != nullptr && naming->GetGroupCount() != 0);
}

bool CMenuBattleItemView::OnSetupEnd(varo::CMenuLayerObject& list) {
    (void)list;
    varo::CMenuLayerObject* item = GetItemLayerObject(0);
    if (item == nullptr || !IsItemReady(*item)) return false;
    varo::CMenuObject* screen = GetOwnerScreen();
    const varo::CMenuLayerObject* info = screen != nullptr ? screen->FindLayerInstance(m_infoLayer, 0) : nullptr;
    if (info != nullptr && info->m_closing != 0) return false;
    m_infoRequested = 1;
    RebuildList(true);
    return true;
}

void CMenuBattleItemView::FillItem(varo::CMenuLayerObject* row, int32_t index, bool fill) {
    const VS_INVINFO_MENU* record = index >= 0 ? m_items.At(static_cast<uint32_t>(index)) : nullptr;
    if (record == nullptr) return;
    ITEM_PANEL_INFO panel;
    panel.entry = record;
    if (fill && row != nullptr) FillItemInfoPanel(*row, panel, false);
    if (index != GetCursorIndex()) return;
    // The cursor's item also fills the info panel and the list's own layer (each from its own
    // naming table; a layer without one is left as it is).
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* info = screen != nullptr ? screen->FindLayerInstance(m_infoLayer, 0) : nullptr;
    const varo::CMenuNamingSetting* infoNames = info != nullptr ? varo::FindLayerNamingSetting(*info) : nullptr;
    // A panel whose parts are not named yet is filled at a later frame (the item is not taken as
    // shown until then).
    if (info != nullptr && (infoNames == nullptr || infoNames->GetGroupCount() == 0)) return;
    if (info != nullptr) FillItemInfoPanel(*info, panel, false);
    if (varo::CMenuLayerObject* list = GetListLayerObject()) FillItemInfoPanel(*list, panel, false);
    m_shownIndex = index;
}

bool CMenuBattleItemView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) {
    if (!changed) {
        const int32_t cursor = GetCursorIndex();
        if (GetItemCount() == 0 || cursor < 0 || cursor >= GetItemCount() || cursor == m_shownIndex || cursor != index)
            return false;
    }
    FillItem(&item, index, changed);
    return true;
}

void CMenuBattleItemView::ShowEmptyText() {
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* info = screen != nullptr ? screen->FindLayerInstance(m_infoLayer, 0) : nullptr;
    const varo::CMenuNamingSetting* names = info != nullptr ? BattleItemNames(*info) : nullptr;
    if (names == nullptr) return;
    const char* text = GetSystemTextString(kBattleItemNotHaveText);
    SetMenuLayerText(*info, names->GetName(kBattleItemSubDescGroup, 0), "");
    SetMenuLayerText(*info, names->GetName(kBattleItemSubDescGroup, 1), text != nullptr ? text : "");
    SetMenuLayerText(*info, names->GetName(kBattleItemSubDescGroup, 2), "");
}

bool CMenuBattleItemView::OnUpdate(varo::CMenuLayerObject& list) {
    (void)list;
    if (GetItemCount() != 0 || m_shownIndex == -1) return false;
    ShowEmptyText();
    m_shownIndex = -1;
    return true;
}

bool CMenuBattleItemView::UseSelectedItem() {
    const int32_t cursor = GetCursorIndex();
    const VS_INVINFO_MENU* record =
        cursor >= 0 && cursor < GetItemCount() ? m_items.At(static_cast<uint32_t>(cursor)) : nullptr;
    CGDDInventoryStatus* inventory = m_items.GetInventory();
    const VS_INVINFO_BASE_P* stack =
        record != nullptr && inventory != nullptr ? inventory->GetRecordOfHandle(record->handle) : nullptr;
    if (stack == nullptr) return false;
    const uint32_t itemId = stack->item_id_crc;
    const IBattleItemUse* use = GetItemUse();
    BATTLE_ITEM_ACTOR actor;
    if (use != nullptr && use->FindActor(actor)) {
        if (!use->CanUse(itemId, actor)) {
            // The list stays open under the window; nothing to show it on without the main menu.
            if (IsMenuScreenOpen(kMainMenuName)) {
                GENERAL_WINDOW_MSG message;
                message.head.scriptName = kBattleItemCannotUseText;
                message.head.scriptNumber = 2.0f;
                message.head.values[6] = kMainMenuName;
                message.backResult = 1;
                GENERAL_WINDOW_REQUEST request;
                request.message = &message;
                request.replace = true;
                OpenGeneralWindow(request);
            }
            return true;
        }
        const ItemHandle handle = record->handle;
        if (use->Use(itemId, actor) && DeleteItemByHandle(handle, 1)) {
            TraceRoad("battle item %u used", itemId);
            // The log's text, then who used it, what, and how many.
            const uint32_t args[4] = {kBattleItemUseLogText, actor.nameId, itemId, 1};
            if (CScnGameWorld* world = GetScnGameWorld()) PushWorldInfoMessage(*world, kBattleItemUseLogKind, args, 0);
        }
    }
    SendMenuCloseEvent(kBattleItemMenuName);
    return true;
}

bool CMenuBattleItemView::OnDecide() {
    UseSelectedItem();
    return true;
}

void CMenuBattleItemView::Detach() {
    // The list view's own detach hides the new marks and closes every copy of the item layer.
    varo::CMenuListView::Detach();
}

}  // namespace vesk
