/*
 * Runs the list of materials waiting in the kingdom's stock: it gathers them into rows, details
 * the row under the cursor in side panels, and lets the player take, sell or sort them. m_stock is
 * the working list that drawing and totals read, while removals are checked against the stacks in
 * the kingdom status. Set-up gathers the records, and set-up end waits for the layers before the
 * first Refresh. List events then open windows whose answers come back later through a packed user
 * value, change the stock and call Refresh again. Closing a result window leaves the screen once
 * no record remains.
 */
#include "game/menu/kingdom/kingdom_material_stock_view.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/resource_group.h"
#include "game/data/items/item_config.h"
#include "game/data/loaded_table.h"
#include "game/data/text_queries.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/kingdom/material_panel.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/money_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/items/inventory_status.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/save/play_data.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {

using varo::operator""_h;

namespace kingdom_stock_view_detail {

constexpr uint32_t kStockItemGroup = "item"_h;
constexpr uint32_t kStockSortOwner = "main_menu"_h;

// The window's user value names the view by its screen and list layer, so an answer arriving
// after the view has gone finds nobody instead of a freed object.
void* StockViewUser(const CMenuKingdomMaterialStockView& view) {
    // The screen hash takes the upper 32 bits and the list layer the lower 32, so screen 0x12 with
    // layer 0x34 packs to 0x0000001200000034. The round trip needs 64-bit pointers.
    return reinterpret_cast<void*>(static_cast<uintptr_t>(uint64_t{view.GetOwnerMenu()} << 32 | view.GetListLayer()));
}

// Undoes StockViewUser and looks the view up again by name. The result is null when the screen or
// layer is gone, or when the layer now holds another kind of list.
CMenuKingdomMaterialStockView* StockViewOfUser(void* user) {
    const auto packed = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(user));
    varo::CMenuObject* screen = varo::GetMenuObject(static_cast<uint32_t>(packed >> 32));
    varo::CMenuLayerObject* list = screen != nullptr ? screen->FindLayerInstance(static_cast<uint32_t>(packed), 0) : nullptr;
    return list != nullptr ? dynamic_cast<CMenuKingdomMaterialStockView*>(list->m_listView) : nullptr;
}

// Turns a member function into the plain callback the windows accept, one instantiation per answer
// method. The target is a template argument, so the user value has to carry nothing but the view's
// name.
template <void (CMenuKingdomMaterialStockView::*Answer)(int32_t)>
void ForwardStockViewAnswer(int32_t result, void* user) {
    if (CMenuKingdomMaterialStockView* view = StockViewOfUser(user)) (view->*Answer)(result);
}

// The inventory's own item for a stock item: a unique (kind 40) id stands for its base item.
uint32_t StockInventoryItem(uint32_t itemId) {
    return CGDDInventoryStatus::ResolveUniqueItem(itemId);
}

// Adds in 64 bits so that the sum cannot wrap before it is compared with the limit; a counter at
// its limit stays there.
uint32_t ClampedCounter(uint32_t counter, uint32_t add) {
    const uint64_t sum = uint64_t{counter} + add;
    return sum > CMenuKingdomMaterialStockView::kMaterialCountMax ? CMenuKingdomMaterialStockView::kMaterialCountMax
                                                                  : static_cast<uint32_t>(sum);
}

// Taking and selling both feed this lifetime counter, with the amount that really left the stock.
// Without play data nothing is counted.
void CountStockMaterials(uint32_t amount) {
    if (CGDDPlayData* play = GetPlayData()) {
        play->m_Permanent.m_KingdomMaterialCnt = ClampedCounter(play->m_Permanent.m_KingdomMaterialCnt, amount);
    }
}

}  // namespace kingdom_stock_view_detail

using namespace kingdom_stock_view_detail;

CMenuKingdomMaterialStockView::CMenuKingdomMaterialStockView() {
    // Held for the view's whole life and paired with the release in the destructor. Loading may
    // still be running afterwards, which is why OnSetupEnd checks it.
    varo::AcquireResourceGroup(varo::GetResourceGroupRef(), kStockItemGroup);
}

CMenuKingdomMaterialStockView::~CMenuKingdomMaterialStockView() {
    varo::ReleaseResourceGroup(varo::GetResourceGroupRef(), kStockItemGroup);
}

bool CMenuKingdomMaterialStockView::OnSetup(varo::CMenuLayerObject&) {
    m_infoLayer = "kingdom_get_mat_info"_h;
    m_infoBgLayer = "kingdom_get_mat_info_bg"_h;
    m_countLayer = "kingdom_get_mat_item_num"_h;
    m_listHeadLayer = "kingdom_get_mat_listhead"_h;
    CGDDKingdomStatus* kingdom = GetKingdomStatus();
    if (kingdom != nullptr) m_stock.Sort(*kingdom, 1, true);
    ResetList();
    m_lastShown = static_cast<int32_t>(m_stock.GetCount());
    ForceRedraw();
    // The stock is read afresh at every set-up; what was listed before may have been collected.
    m_stock.Clear();
    if (kingdom != nullptr) m_stock.Gather(*kingdom);
    return true;
}

bool CMenuKingdomMaterialStockView::IsItemReady(varo::CMenuLayerObject& item) {
    // Instances above 0 pass without a check, so SetupItem still tests the naming setting itself.
    if (item.m_instance > 0) return true;
    return IsMenuLayerReady(&item) && GetNamingSetting(item) != nullptr;
}

// A zero hash stands for a panel the view does not use and gives null, just like a missing screen,
// so callers need one null test for both.
varo::CMenuLayerObject* CMenuKingdomMaterialStockView::FindSideLayer(uint32_t hash) const {
    varo::CMenuObject* screen = GetOwnerScreen();
    return screen != nullptr && hash != 0 ? screen->FindLayerInstance(hash, 0) : nullptr;
}

// Returns false, with nothing drawn yet, until the item resources and the info, count and list
// head layers are ready. Readiness is tested before the naming setting because the layer pointer
// may be null.
bool CMenuKingdomMaterialStockView::OnSetupEnd(varo::CMenuLayerObject&) {
    if (varo::IsResourceGroupLoading(varo::GetResourceGroupRef(), kStockItemGroup)) return false;
    if (m_infoLayer != 0) {
        varo::CMenuLayerObject* info = FindSideLayer(m_infoLayer);
        if (!IsMenuLayerReady(info) || GetNamingSetting(*info) == nullptr) return false;
    }
    if (m_countLayer != 0 && !IsMenuLayerReady(FindSideLayer(m_countLayer))) return false;
    if (m_listHeadLayer != 0) {
        varo::CMenuLayerObject* head = FindSideLayer(m_listHeadLayer);
        if (!IsMenuLayerReady(head) || GetNamingSetting(*head) == nullptr) return false;
    }
    // Must be set before Refresh, since UpdateSideLayers does nothing while this is 0.
    m_panelsReady = 1;
    Refresh(true, true);
    return true;
}

// Fills a row when its content changed, and the side panels when the row is the one under the
// cursor. An unchanged row is thus visited merely to follow cursor movement. False is returned
// when the row has no naming setting yet.
bool CMenuKingdomMaterialStockView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) {
    const int32_t cursor = GetCursorIndex();
    // Example: with the cursor moved from row 2 to row 3 and nothing changed, row 3 passes this
    // test and updates the panels, while the other rows stop here. Once m_lastShown is 3, row 3
    // stops here too.
    if (!changed && (m_stock.GetCount() == 0 || cursor == -1 || cursor == m_lastShown || index != cursor)) return true;
    const varo::CMenuNamingSetting* naming = GetNamingSetting(item);
    if (naming == nullptr) return false;
    const VS_KINGDOM_MAT_STOCK_AGG_INFO* record = index >= 0 ? m_stock.At(static_cast<uint32_t>(index)) : nullptr;
    if (record == nullptr) return true;
    if (changed) FillItemInfoPanel(item, naming, record->itemId, record->count);
    if (index != cursor) return true;
    if (varo::CMenuLayerObject* info = FindSideLayer(m_infoLayer)) {
        FillItemInfoPanel(*info, GetNamingSetting(*info), record->itemId, record->count);
    }
    if (varo::CMenuLayerObject* held = FindSideLayer(m_countLayer)) {
        const CGDDInventoryStatus* inventory = GetInventory();
        // The held count is looked up under the resolved base item, whereas the panels above are
        // filled from the record's own id.
        const uint32_t count =
            inventory != nullptr ? inventory->GetItemCount(StockInventoryItem(record->itemId), false, false) : 0;
        char text[16];
        std::snprintf(text, sizeof text, "%u", count);
        varo::SetMenuLayerText(*held, "_text_count"_h, text);
    }
    m_lastShown = index;
    return true;
}

// Re-sorts and redraws from m_stock, so callers must bring that list up to date first. The sort
// goes back to kind 1, replacing an order picked in the sort window.
void CMenuKingdomMaterialStockView::Refresh(bool sideLayers, bool resetCursor) {
    if (CGDDKingdomStatus* kingdom = GetKingdomStatus()) m_stock.Sort(*kingdom, 1, true);
    const auto count = static_cast<int32_t>(m_stock.GetCount());
    if (resetCursor) {
        ResetList();
    } else if (GetCursorIndex() >= count) {
        // If the list shrinks from 5 rows to 2 with the cursor on 4, the selection moves to 1. An
        // empty list gives -1, which means no selection.
        SetSelectIndex(count - 1);
    }
    // The count is one past the last row: with 5 rows the indexes run from 0 to 4, so 5 matches no
    // cursor and the next visit to the cursor's row rewrites the side panels.
    m_lastShown = count;
    if (sideLayers) UpdateSideLayers();
    WriteListHead();
    ForceRedraw();
    FocusItem(GetScroll().cursorRow, 0, true);
}

// Opens the three side panels together when there is stock and closes them together when there is
// none. If one of them is missing, none is touched and m_panelsHidden keeps its value.
void CMenuKingdomMaterialStockView::UpdateSideLayers() {
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* layers[3] = {FindSideLayer(m_infoLayer), FindSideLayer(m_infoBgLayer),
                                         FindSideLayer(m_countLayer)};
    if (screen == nullptr || layers[0] == nullptr || layers[1] == nullptr || layers[2] == nullptr || m_panelsReady == 0)
        return;
    const bool empty = m_stock.GetCount() == 0;
    // Panels closed because the stock ran out come back without their open animation, and the
    // first close after they were hidden is instant too.
    for (varo::CMenuLayerObject* layer : layers) layer->m_immediate = m_panelsHidden;
    for (uint32_t hash : {m_infoLayer, m_infoBgLayer, m_countLayer}) screen->SetLayerOpen(hash, 0, !empty);
    // Updated last, because the loop above needs the state left by the previous call to decide
    // whether the change is immediate.
    m_panelsHidden = empty ? 1 : 0;
}

// Sums quantities, not rows, and leaves out records whose item has no data. The sum is kept in 64
// bits and capped on return.
uint32_t CMenuKingdomMaterialStockView::GetTotalCount() const {
    uint64_t total = 0;
    for (const VS_KINGDOM_MAT_STOCK_AGG_INFO* record : m_stock) {
        if (GetItemRecord(record->itemId) != nullptr) total += record->count;
    }
    return total > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                         : static_cast<uint32_t>(total);
}

uint32_t CMenuKingdomMaterialStockView::GetTotalValue() const {
    // Prices times counts can pass 32 bits; the total holds at the largest value it can carry.
    uint64_t total = 0;
    for (const VS_KINGDOM_MAT_STOCK_AGG_INFO* record : m_stock) {
        const ItemHeader* item = GetItemRecord(record->itemId);
        if (item == nullptr || item->price <= 0) continue;
        // A price of 500 times 10,000,000 pieces is 5,000,000,000, beyond the 32-bit limit of
        // 4,294,967,295, so the cap is returned. Leaving the loop at once also keeps the 64-bit
        // sum from overflowing.
        total += uint64_t{static_cast<uint32_t>(item->price)} * record->count;
        if (total >= std::numeric_limits<uint32_t>::max()) return std::numeric_limits<uint32_t>::max();
    }
    return static_cast<uint32_t>(total);
}

// Text node names and the title's text id come from the head layer's own naming setting, so a
// layer without one is left as it is.
void CMenuKingdomMaterialStockView::WriteListHead() {
    varo::CMenuLayerObject* head = FindSideLayer(m_listHeadLayer);
    const varo::CMenuNamingSetting* naming = head != nullptr ? GetNamingSetting(*head) : nullptr;
    if (naming == nullptr) return;
    const char* title = TextOf(GetKingdomText(naming->GetName("textid_title"_h, 0)));
    varo::SetMenuLayerText(*head, naming->GetName("text_listtitle"_h, 0), title != nullptr ? title : "");
    char text[16];
    // Two rows of 30 and 12 pieces show 42 here, set against the kingdom's limit written after the
    // slash.
    std::snprintf(text, sizeof text, "%u", GetTotalCount());
    varo::SetMenuLayerText(*head, naming->GetName("text_itemnum"_h, 0), text);
    varo::SetMenuLayerText(*head, naming->GetName("text_slash"_h, 0), "/");
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    std::snprintf(text, sizeof text, "%u", kingdom != nullptr ? kingdom->GetMaterialStockMax() : 0u);
    varo::SetMenuLayerText(*head, naming->GetName("text_itemmax"_h, 0), text);
}

bool CMenuKingdomMaterialStockView::OpenWindow(INVENTORY_VIEW_WINDOW::Kind kind, uint32_t text, const uint32_t* args,
                                               uint32_t argCount, void (*callback)(int32_t, void*)) {
    return OpenInventoryViewWindow(m_lastWindow, kind, 0, text, args, argCount, callback, StockViewUser(*this),
                                   GetOwnerMenu(), 0, 0, 0);
}

void CMenuKingdomMaterialStockView::Update(float frameTime) {
    varo::CMenuListView::Update(frameTime);
    StepInventoryViewWindows();
}

// Handles the take, sell and sort commands; other events change nothing, and true is returned for
// them as well. Nothing leaves the stock here, as that waits for the player's answer.
bool CMenuKingdomMaterialStockView::OnListEvent(uint32_t eventHash, int32_t) {
    if (eventHash == "allget"_h) {
        if (m_stock.GetCount() == 0) {
            // No callback is given, so closing this notice does not reach OnResultClosed and the
            // screen stays open.
            OpenWindow(INVENTORY_VIEW_WINDOW::kSingle, "mtbox_sys_txt_04"_h, nullptr, 0, nullptr);
        } else {
            OpenWindow(INVENTORY_VIEW_WINDOW::kYesNo, "mtbox_sys_txt_01"_h, nullptr, 0,
                       &ForwardStockViewAnswer<&CMenuKingdomMaterialStockView::OnTakeAllAnswer>);
        }
    } else if (eventHash == "allthrow"_h) {
        if (m_stock.GetCount() == 0) {
            OpenWindow(INVENTORY_VIEW_WINDOW::kSingle, "mtbox_sys_txt_04"_h, nullptr, 0, nullptr);
        } else {
            const uint32_t total = GetTotalValue();
            OpenWindow(INVENTORY_VIEW_WINDOW::kYesNo, "mtbox_sys_txt_02"_h, &total, 1,
                       &ForwardStockViewAnswer<&CMenuKingdomMaterialStockView::OnSellAllAnswer>);
        }
    } else if (eventHash == "sort"_h) {
        GENERAL_WINDOW_SORT sort;
        sort.head.scriptName = "systems_subwindow_head_01"_h;
        sort.head.scriptNumber = 2.0f;
        sort.head.values[6] = kStockSortOwner;
        sort.head.closeCallback = &ForwardStockViewAnswer<&CMenuKingdomMaterialStockView::OnSortDecided>;
        sort.head.user = StockViewUser(*this);
        sort.entryValues[0] = "inventory_sort_01"_h;
        sort.entryValues[1] = "inventory_sort_02"_h;
        sort.entryValues[2] = "inventory_sort_07"_h;
        sort.entryCount = 3;
        sort.titleValue = "systems_subwindow_head_01"_h;
        sort.cursorMoved = &ForwardStockViewAnswer<&CMenuKingdomMaterialStockView::OnSortCursorMoved>;
        // The sort window does not go through OpenWindow, which passes m_lastWindow along, so this
        // branch fills that record itself.
        m_lastWindow = {INVENTORY_VIEW_WINDOW::kSort, 0, "systems_subwindow_head_01"_h, {}, 3};
        GENERAL_WINDOW_REQUEST request;
        request.sort = &sort;
        request.replace = true;
        OpenGeneralWindow(request);
    }
    return true;
}

// Moves as much of each stack as the inventory has room for and returns false if any record had to
// be cut short. With 50 listed and held but room for 30, 30 are moved, the record keeps 20 and the
// result is false.
bool CMenuKingdomMaterialStockView::TakeAll() {
    CGDDKingdomStatus* kingdom = GetKingdomStatus();
    CGDDInventoryStatus* inventory = GetInventory();
    if (kingdom == nullptr || inventory == nullptr) return false;
    bool whole = true;
    for (VS_KINGDOM_MAT_STOCK_AGG_INFO* record : m_stock) {
        if (GetItemRecord(record->itemId) == nullptr) continue;
        // Asked inside the loop, so the answer takes in what earlier records have already added.
        // Room belongs to the base item, which several unique ids may share.
        const uint32_t room = inventory->GetItemFreeSpace(StockInventoryItem(record->itemId));
        uint32_t amount = record->count;
        if (amount > room) {
            amount = room;
            whole = false;
        }
        // Only what actually left the stock is granted: a stack that is no longer there (or
        // holds less than the list says) never gives items twice.
        KINGDOM_MAT_STOCK_P* stack = kingdom->GetMaterialStock(record->handle);
        const uint32_t held = stack != nullptr ? stack->stockNum : 0u;
        const uint32_t removed = amount < held ? amount : held;
        // The stock is reduced before the grant, so a refused removal gives the player nothing.
        if (removed == 0 || !kingdom->ConsumeMaterialStock(record->handle, removed)) continue;
        ResolveItemGrant(record->itemId, removed, nullptr);
        CountStockMaterials(removed);
        // Cannot wrap below zero, because removed is never more than the amount, which is never
        // more than this count.
        record->count -= removed;
    }
    return whole;
}

void CMenuKingdomMaterialStockView::SellAll() {
    CGDDKingdomStatus* kingdom = GetKingdomStatus();
    if (kingdom == nullptr) return;
    // Only what actually left the stock is paid for and counted: a stack that is no longer there
    // (or holds less than the list says) sells nothing it does not hold.
    uint64_t total = 0;
    for (const VS_KINGDOM_MAT_STOCK_AGG_INFO* record : m_stock) {
        const KINGDOM_MAT_STOCK_P* stack = kingdom->GetMaterialStock(record->handle);
        const uint32_t held = stack != nullptr ? stack->stockNum : 0u;
        const uint32_t removed = record->count < held ? record->count : held;
        // Materials without a price are removed and counted too; they just add no money.
        if (removed == 0 || !kingdom->ConsumeMaterialStock(record->handle, removed)) continue;
        CountStockMaterials(removed);
        const ItemHeader* item = GetItemRecord(record->itemId);
        if (item != nullptr && item->price > 0) total += uint64_t{static_cast<uint32_t>(item->price)} * removed;
        // Capping after each record keeps the sum small however long the list is, and the cast to
        // a signed 32-bit value below relies on it.
        total = std::min<uint64_t>(total, kMoneyMax);
    }
    AddMoney(static_cast<int32_t>(total));
    PlayUiSound("sy0047"_h);
    // Cleared before Refresh so that the side panels close and the head shows zero, and so that
    // OnResultClosed later finds an empty list and leaves the screen.
    m_stock.Clear();
    Refresh(true, false);
    OpenWindow(INVENTORY_VIEW_WINDOW::kSingle, "mtbox_sys_txt_06"_h, nullptr, 0,
               &ForwardStockViewAnswer<&CMenuKingdomMaterialStockView::OnResultClosed>);
}

void CMenuKingdomMaterialStockView::OnTakeAllAnswer(int32_t result) {
    // Answer 1 declines; any other value goes ahead.
    if (result == 1) return;
    const bool whole = TakeAll();
    PlayGameSoundCue(GetGameSoundManager(), nullptr, "eb01200"_h, nullptr);
    if (whole) m_stock.Clear();
    Refresh(true, false);
    // The text follows what is still listed after the refresh: one message when records remain,
    // another when the list is empty.
    OpenWindow(INVENTORY_VIEW_WINDOW::kSingle, m_stock.GetCount() != 0 ? "mtbox_sys_txt_03"_h : "mtbox_sys_txt_05"_h,
               nullptr, 0, &ForwardStockViewAnswer<&CMenuKingdomMaterialStockView::OnResultClosed>);
}

void CMenuKingdomMaterialStockView::OnSellAllAnswer(int32_t result) {
    if (result == 1) return;
    // Negative money counts as 0, and the sum is made in 64 bits so that a capped stock value
    // cannot wrap it below the threshold. At or above the threshold a second question is asked
    // before anything is sold.
    if (uint64_t{static_cast<uint32_t>(GetMoney() > 0 ? GetMoney() : 0)} + GetTotalValue() < kMoneyWarnAt) {
        SellAll();
        return;
    }
    OpenWindow(INVENTORY_VIEW_WINDOW::kYesNo, "sysmes_shop_sell_money_over_check"_h, nullptr, 0,
               &ForwardStockViewAnswer<&CMenuKingdomMaterialStockView::OnSellOverAnswer>);
}

void CMenuKingdomMaterialStockView::OnSellOverAnswer(int32_t result) {
    if (result != 1) SellAll();
}

// After a partial take the list still has records, so the view stays open for the rest.
void CMenuKingdomMaterialStockView::OnResultClosed(int32_t) {
    if (m_stock.GetCount() != 0) return;
    if (varo::CMenuObject* screen = GetOwnerScreen()) screen->OnBack(GetListLayer());
}

// Does nothing when the controller, the screen or its layer script is absent, so the script side
// is optional.
void CMenuKingdomMaterialStockView::CallLayerScript(const char* name, int32_t value) {
    CMenuController* controller = GetMenuController();
    CLuaMenuObject* screen = controller != nullptr ? controller->FindScreen(GetOwnerMenu()) : nullptr;
    if (screen == nullptr || !screen->HasLayerScript()) return;
    varo::ScriptValue values[1] = {CLuaMenuObject::Integer(value)};
    screen->CallLayerFunction(name, values, 1);
}

void CMenuKingdomMaterialStockView::OnSortCursorMoved(int32_t index) {
    CallLayerScript("ChangeMainMenuItemTextSort", index + 1);
}

// Entries count from 0 while the script and the sort kinds count from 1. The script is called
// before the range check, so on cancel it still runs, receiving 4 for the answer 3.
void CMenuKingdomMaterialStockView::OnSortDecided(int32_t index) {
    CallLayerScript("ChangeMainMenuItemTextNormal", index + 1);
    // The window's cancel answers the entry count: no kind to sort by.
    if (index < 0 || index > 2) return;
    if (CGDDKingdomStatus* kingdom = GetKingdomStatus()) {
        // Entries 0, 1 and 2 give kinds 1, 2 and 3, with the last argument false for kind 3 alone.
        m_stock.Sort(*kingdom, static_cast<uint32_t>(index) + 1, index != 2);
    }
    // Used instead of Refresh, which would sort by kind 1 again and undo the choice.
    ForceRedraw();
}

}  // namespace vesk
