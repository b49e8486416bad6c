/*
 * Lists the cursed equipment of the inventory on tabs and lets the player pay to have a curse
 * removed. Setup builds the entries of each tab; SetupItem draws the rows and notes the one under
 * the cursor in m_currentIndex, which OnDecide acts on. A confirmed removal is a chain: money is
 * taken and input shut off, a timer run down in Update starts the effect, the effect's end clears
 * the curse and shows a telop, and the telop's end rebuilds the tab and returns input. Callbacks
 * reach the view through FindOpen.
 */
#include "game/menu/kingdom/disenchant_list_view.h"

#include <cmath>
#include <cstdio>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/object/component_lookup.h"
#include "engine/object/search_list.h"
#include "game/data/kingdom/disenchant_config.h"
#include "game/data/loaded_table.h"
#include "game/menu/game_screens.h"
#include "game/menu/kingdom/kingdom_menu_chara3d.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/kingdom/material_panel.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/main/equip_status_panel.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/money_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/items/inventory_status.h"
#include "game/save/items/item_status.h"
#include "game/save/play_data.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {

using varo::operator""_h;

namespace disenchant_view_detail {

constexpr uint32_t kDisenchantTabMasks[CMenuDisenchantListView::kTabCount] = {0x70, 0x380, 0x800, 0x1000};
// One row per tab, one column per sort option. Tab 0 with option 2 gives key 20, which
// IsDisenchantSortAscending does not name, so it sorts descending; the last two columns, 19 and 5,
// sort ascending.
constexpr uint32_t kDisenchantSortKeys[CMenuDisenchantListView::kTabCount][CMenuDisenchantListView::kSortOptions] = {
    {9, 11, 20, 19, 5}, {10, 11, 20, 19, 5}, {13, 14, 20, 19, 5}, {13, 14, 20, 19, 5}};
// The saved flag holds the sort option plus one, so 0 can mean that none was chosen yet.
constexpr uint32_t kSortDispelFlag = "sort_dispel"_h;
constexpr uint32_t kDisenchantInfoLayer = "disenchant_info_equip"_h;
constexpr uint32_t kDisenchantCountLayer = "disenchant_item_num"_h;

// The reception desk's host plays the action; nothing while the desk or its host is missing.
void SetDisenchantHostMotion(uint32_t action) {
    auto* desk = dynamic_cast<CMenuGeneralReception*>(varo::GetMenuObject(CMenuGeneralReception::kName));
    varo::CObject* host = desk != nullptr && desk->m_charaHandle != 0 ? varo::FindObjectBySearchHandle(desk->m_charaHandle)
                                                                       : nullptr;
    if (CKingdomMenuChara3D* chara = host != nullptr ? varo::FindComponent<CKingdomMenuChara3D>(host) : nullptr) {
        chara->SetChara(action);
    }
}

// The callbacks look the view up instead of carrying a pointer to it, so one that arrives after
// the screen has gone does nothing.
void OnDisenchantConfirm(int32_t result, void*) {
    if (CMenuDisenchantListView* view = CMenuDisenchantListView::FindOpen()) view->OnConfirmAnswer(result);
}
void OnDisenchantSort(int32_t index, void*) {
    if (CMenuDisenchantListView* view = CMenuDisenchantListView::FindOpen()) view->OnSortDecided(index);
}
// Runs while the cursor moves in the sort window and only changes the guide text; OnSortDecided
// puts the list's own guide back.
void OnDisenchantSortCursor(int32_t index, void*) {
    CMenuController* controller = GetMenuController();
    CLuaMenuObject* screen = controller != nullptr ? controller->FindScreen(CMenuDisenchantListView::kMenuName) : nullptr;
    if (screen == nullptr || !screen->HasLayerScript()) return;
    varo::ScriptValue values[1] = {CLuaMenuObject::Integer(index)};
    screen->CallLayerFunction("UpdateTextGuide", values, 1);
}
void OnDisenchantNothingLeft(int32_t, void*) {
    if (CMenuDisenchantListView* view = CMenuDisenchantListView::FindOpen()) view->OnNothingLeftClosed();
}
void OnDisenchantEffectDone(uint32_t) {
    if (CMenuDisenchantListView* view = CMenuDisenchantListView::FindOpen()) view->OnRemovalComplete();
}
void OnDisenchantTelopEnd(uint64_t) {
    if (CMenuDisenchantListView* view = CMenuDisenchantListView::FindOpen()) view->OnTelopFinished();
}

// Either bit puts the item in the list, but bDLCCurce also locks its entry in BuildTab, so it is
// shown and cannot be removed here.
bool IsCursedEquipment(const VS_INVINFO_EQUIPMENT_P& record) {
    return record.status.bCurce || record.status.bDLCCurce;
}

}  // namespace disenchant_view_detail

// Null at every missing step: no screen, no list layer, or a list view of another type.
CMenuDisenchantListView* CMenuDisenchantListView::FindOpen() {
    varo::CMenuObject* screen = varo::GetMenuObject(kMenuName);
    varo::CMenuLayerObject* list = screen != nullptr ? screen->FindLayerInstance(kListLayer, 0) : nullptr;
    return list != nullptr ? dynamic_cast<CMenuDisenchantListView*>(list->m_listView) : nullptr;
}

using namespace disenchant_view_detail;

// An index outside the table gives key 0, which counts as descending.
uint32_t GetDisenchantSortKey(uint32_t tab, uint32_t option) {
    return tab < CMenuDisenchantListView::kTabCount && option < CMenuDisenchantListView::kSortOptions
               ? kDisenchantSortKeys[tab][option]
               : 0u;
}

bool IsDisenchantSortAscending(uint32_t key) {
    switch (key) {
        case 1: case 2: case 3: case 5: case 7: case 19: case 22: return true;
        default: return false;
    }
}

CMenuDisenchantListView::CMenuDisenchantListView() : m_items(GetInventory()) {}

void CMenuDisenchantListView::Detach() {
    for (std::vector<DISENCHANT_ENTRY>& tab : m_tabs) tab.clear();
    ReleaseNumberPrimitive(m_equipPanelDigits);
    // Emptied after the release so that no released digits are kept; OnSetupEnd prepares new ones
    // when primitiveHash is 0.
    m_equipPanelDigits = NUMBER_PRIMITIVE_INFO{};
    varo::CMenuListView::Detach();
}

// The host's motion is an addition only: the event still goes on to the base list view.
bool CMenuDisenchantListView::OnEvent(uint32_t eventHash, uint32_t menuId, uint32_t layerHash, uint32_t instance) {
    if (eventHash == kEventCloseStart) SetDisenchantHostMotion("meisya_05_select_out"_h);
    return varo::CMenuListView::OnEvent(eventHash, menuId, layerHash, instance);
}

// 0 stands for every failure as well: no controller, no screen, no layer script or a failed call.
// Callers therefore cannot tell a script's 0 from no answer.
int32_t CMenuDisenchantListView::AskScriptInt(const char* name, const int32_t* arg) {
    CMenuController* controller = GetMenuController();
    CLuaMenuObject* screen = controller != nullptr ? controller->FindScreen(GetOwnerMenu()) : nullptr;
    int32_t out = 0;
    if (screen == nullptr || !screen->HasLayerScript()) return 0;
    varo::ScriptValue values[1] = {CLuaMenuObject::Integer(arg != nullptr ? *arg : 0)};
    return screen->CallLayerFunctionInt(name, values, arg != nullptr ? 1 : 0, &out) ? out : 0;
}

float CMenuDisenchantListView::AskScriptFloat(const char* name) {
    CMenuController* controller = GetMenuController();
    CLuaMenuObject* screen = controller != nullptr ? controller->FindScreen(GetOwnerMenu()) : nullptr;
    float out = 0.0f;
    if (screen == nullptr || !screen->HasLayerScript()) return 0.0f;
    return screen->CallLayerFunctionFloat(name, nullptr, 0, &out) ? out : 0.0f;
}

// The outputs get their defaults first, so a failed call leaves effect 0, which StartEffect takes
// as no effect, and speed 1.0.
void CMenuDisenchantListView::AskEffectInfo(uint32_t* effectId, float* speed) {
    *effectId = 0;
    *speed = 1.0f;
    CMenuController* controller = GetMenuController();
    CLuaMenuObject* screen = controller != nullptr ? controller->FindScreen(GetOwnerMenu()) : nullptr;
    varo::ScriptValue results[2];
    if (screen == nullptr || !screen->CallLayerFunctionResults("GetDisenchantEffectInfo", nullptr, 0, results, 2)) return;
    // A script may return a whole number for the speed: an integer 2 is read as 2.0, and a value
    // that is no number keeps the fallback.
    auto number = [](const varo::ScriptValue& v, float fallback) {
        switch (v.type) {
            case varo::kScriptFloat: return v.value.f;
            case varo::kScriptInt: return static_cast<float>(v.value.i);
            case varo::kScriptUnsigned: return static_cast<float>(v.value.u);
            default: return fallback;
        }
    };
    // The id is a bit pattern, so a signed result is taken over unchanged: -1 becomes 0xFFFFFFFF.
    if (results[0].type == varo::kScriptUnsigned) {
        *effectId = results[0].value.u;
    } else if (results[0].type == varo::kScriptInt) {
        *effectId = static_cast<uint32_t>(results[0].value.i);
    }
    *speed = number(results[1], 1.0f);
}

// Takes at most two arguments, the size of the values array.
void CMenuDisenchantListView::CallScript(const char* name, const int32_t* args, int32_t count) {
    CMenuController* controller = GetMenuController();
    CLuaMenuObject* screen = controller != nullptr ? controller->FindScreen(GetOwnerMenu()) : nullptr;
    if (screen == nullptr || !screen->HasLayerScript()) return;
    varo::ScriptValue values[2];
    for (int32_t i = 0; i < count && i < 2; ++i) values[i] = CLuaMenuObject::Integer(args[i]);
    screen->CallLayerFunction(name, values, count);
}

bool CMenuDisenchantListView::OnSetup(varo::CMenuLayerObject&) {
    if (GetOwnerScreen() == nullptr) {
        for (std::vector<DISENCHANT_ENTRY>& tab : m_tabs) tab.clear();
        return false;
    }
    return SetupTabs();
}

bool CMenuDisenchantListView::SetupTabs() {
    for (std::vector<DISENCHANT_ENTRY>& tab : m_tabs) tab.clear();
    m_enabledRarity = static_cast<uint8_t>(AskScriptInt("GetEnableRarity", nullptr));
    const uint8_t flag = GetGlobalByteFlag(&kSortDispelFlag);
    // 1 to 5 become options 0 to 4. An unset flag, or one beyond the options such as 6, falls back
    // to option 2.
    m_sortIndex = flag == 0 ? 2 : static_cast<uint8_t>(flag - 1);
    if (m_sortIndex >= kSortOptions) m_sortIndex = 2;
    for (uint32_t tab = 0; tab < kTabCount; ++tab) BuildTab(tab);
    return true;
}

// m_items is a work list shared by all tabs and collected anew for each one, so the entries copy
// what they need instead of pointing at its rows. The filter keeps the order of the sort, which
// makes the entry order the row order.
void CMenuDisenchantListView::BuildTab(uint32_t tab) {
    if (tab >= kTabCount) return;
    m_items.SetInventory(GetInventory());
    m_items.ClearCount();
    m_items.Collect(kDisenchantTabMasks[tab], nullptr);
    const uint32_t key = GetDisenchantSortKey(tab, m_sortIndex);
    // The second argument asks for descending order, hence the negation.
    m_items.Sort(key, !IsDisenchantSortAscending(key));
    const auto* config = LoadedGameTable<GDSDisenchantConfig>(GameDataSlot::DisenchantConfig);
    std::vector<DISENCHANT_ENTRY>& entries = m_tabs[tab];
    entries.clear();
    for (const VS_INVINFO_MENU* row : m_items) {
        const VS_INVINFO_EQUIPMENT_P* record = GetEquipmentRecordOfHandle(row->handle);
        if (record == nullptr || !IsCursedEquipment(*record)) continue;
        DISENCHANT_ENTRY entry;
        entry.handle = row->handle;
        const ItemHeader* item = GetItemRecordOfHandle(row->handle);
        entry.rarity = item != nullptr ? item->headByte : 0;  // the record's rarity byte
        entry.locked = record->status.bDLCCurce ? 1 : 0;
        // The script turns the item's curse into a level, and the price comes from rarity and
        // level. Without the table, or with a level of 0 or less, the price is 0.
        const auto curse = static_cast<int32_t>(GetItemPassiveCurse(record->status));
        const int32_t level = AskScriptInt("GetCurseLevel", &curse);
        entry.price = config != nullptr && level > 0 ? config->GetPrice(entry.rarity, static_cast<uint32_t>(level)) : 0;
        entries.push_back(entry);
    }
}

// Used after a removal. Only this tab is built again, the others are judged as last built; when
// none has an entry left, a window says so and its closing closes the menu.
void CMenuDisenchantListView::RebuildTab(uint32_t tab) {
    BuildTab(tab);
    if (tab >= kTabCount || !m_tabs[tab].empty()) return;
    for (const std::vector<DISENCHANT_ENTRY>& other : m_tabs) {
        if (!other.empty()) return;
    }
    m_lastWindow = {INVENTORY_VIEW_WINDOW::kSingle, 0, "curse_nothing_list_01"_h, {}, 0};
    OpenInventoryViewWindow(m_lastWindow, INVENTORY_VIEW_WINDOW::kSingle, 0, "curse_nothing_list_01"_h, nullptr, 0,
                            &OnDisenchantNothingLeft, nullptr, GetOwnerMenu(), 0, 0, 0);
}

void CMenuDisenchantListView::OnNothingLeftClosed() {
    SendMenuCloseEvent(kMenuName);
}

void CMenuDisenchantListView::RefreshList(bool reset) {
    const auto count = static_cast<int32_t>(m_tabs[m_currentTab].size());
    if (reset) {
        ResetList();
    } else if (GetCursorIndex() >= count) {
        // Keeps the cursor on the list after it shrank: with the cursor at 3 and three entries
        // left, 3 >= 3 selects 2.
        SetSelectIndex(count - 1);
    }
    ForceRedraw();
    if (reset) FocusItem(GetScroll().cursorRow, 0, true);
    if (varo::CMenuObject* screen = GetOwnerScreen()) {
        if (varo::CMenuLayerObject* held = screen->FindLayerInstance(kDisenchantCountLayer, 0)) {
            // The owned count belongs to the item under the cursor, so an empty tab hides it.
            held->m_visible = count != 0 ? 1 : 0;
        }
    }
    // A value no cursor index takes, so the detail panels are filled again.
    m_currentIndex = static_cast<uint32_t>(count);
}

// False until the info layer is set up and has its model, since RefreshList leads to filling that
// panel.
bool CMenuDisenchantListView::OnSetupEnd(varo::CMenuLayerObject&) {
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* info = screen != nullptr ? screen->FindLayerInstance(kDisenchantInfoLayer, 0) : nullptr;
    if (info == nullptr || info->IsSetupPending() || info->m_model == nullptr) return false;
    // The panel's digits are made once their pack is there (not waited for past the loading).
    if (IsEquipPanelDigitPackPending(*info, nullptr, info->IsLoading() || screen->IsAnyLayerLoading())) return false;
    // Guards against preparing a second set of digits while the first has not been released by
    // Detach.
    if (m_equipPanelDigits.primitiveHash == 0) {
        PrepareEquipStatusPanel(*info, m_equipPanelDigits, screen->m_layerHeapId, nullptr);
        m_equipPanelDigits.startX = 33.0f;
        m_equipPanelDigits.spacing = -4.0f;
    }
    RefreshList(true);
    SetDisenchantHostMotion("meisya_05_select_in"_h);
    return true;
}

// Fills one row. A row that did not change is left as it is, except the one the cursor has newly
// reached, which goes on so that the detail panel and the owned count follow the cursor. False
// means the row has no entry or no naming.
bool CMenuDisenchantListView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) {
    const varo::CMenuNamingSetting* naming = GetNamingSetting(item);
    if (naming == nullptr) return false;
    const std::vector<DISENCHANT_ENTRY>& entries = m_tabs[m_currentTab];
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) {
        // Done ahead of the early return below, so the icon is hidden on rows past the end even
        // when nothing changed.
        item.SetNodeVisible(naming->GetName("mesh_usefaceicon"_h, 0), false);
    }
    const int32_t cursor = GetCursorIndex();
    // After RefreshList m_currentIndex equals the entry count, which no cursor position matches,
    // so the cursor's row passes this test once more.
    if (!changed && (index != cursor || static_cast<uint32_t>(cursor) == m_currentIndex)) return true;
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* info = screen != nullptr ? screen->FindLayerInstance(kDisenchantInfoLayer, 0) : nullptr;
    // An empty tab has no cursor row to fill the panel, so it is hidden; filling a cursor row
    // clears the bit again.
    if (entries.empty() && info != nullptr) info->m_hideBits |= varo::CMenuLayerObject::kBitListHidden;
    const DISENCHANT_ENTRY* entry =
        index >= 0 && static_cast<size_t>(index) < entries.size() ? &entries[static_cast<size_t>(index)] : nullptr;
    varo::SetMenuLayerTextVisible(item, naming->GetName("text_itemname"_h, 0), entry != nullptr);
    // A locked entry shows neither price nor currency, since it cannot be paid for.
    const bool priced = entry != nullptr && entry->locked == 0;
    varo::SetMenuLayerTextVisible(item, naming->GetName("text_price"_h, 0), priced);
    varo::SetMenuLayerTextVisible(item, naming->GetName("text_money"_h, 0), priced);
    if (entry == nullptr) {
        item.SetNodeVisible(naming->GetName("mesh_iconmesh"_h, 0), false);
        item.SetNodeVisible(naming->GetName("mesh_deactive"_h, 0), false);
        return false;
    }
    item.SetNodeVisible(naming->GetName("mesh_iconmesh"_h, 0), true);
    const ItemHeader* record = GetItemRecordOfHandle(entry->handle);
    const VS_INVINFO_EQUIPMENT_P* equipment = GetEquipmentRecordOfHandle(entry->handle);
    if (equipment != nullptr) {
        FillEquipStatusPanel(item, nullptr, equipment, naming, nullptr, IsEligible(*entry) ? 0u : kEquipPanelGrayed);
    } else {
        // BuildTab lists only items with an equipment record, so this is for one whose record has
        // gone since: the plain name, or an empty text.
        const varo::NounInfoRecord* name = record != nullptr ? GDSItemConfig::GetItemName(*record) : nullptr;
        varo::SetMenuLayerText(item, naming->GetName("text_itemname"_h, 0),
                               name != nullptr && name->forms[0] != nullptr ? name->forms[0] : "");
    }
    item.SetNodeVisible(naming->GetName("mesh_deactive"_h, 0), !IsEligible(*entry));
    if (priced) {
        char text[16];
        std::snprintf(text, sizeof text, "%u", entry->price);
        varo::SetMenuLayerText(item, naming->GetName("text_price"_h, 0), text);
    }
    if (index == cursor) {
        if (info != nullptr) info->m_hideBits &= static_cast<uint8_t>(~varo::CMenuLayerObject::kBitListHidden);
        if (info != nullptr && equipment != nullptr) FillEquipStatusPanel(*info, &m_equipPanelDigits, equipment, nullptr, nullptr, 0);
        if (varo::CMenuLayerObject* held = screen != nullptr ? screen->FindLayerInstance(kDisenchantCountLayer, 0) : nullptr) {
            const CGDDInventoryStatus* inventory = GetInventory();
            const uint32_t count =
                inventory != nullptr && record != nullptr ? inventory->GetItemCount(record->itemId, false, false) : 0;
            char text[16];
            std::snprintf(text, sizeof text, "%u", count);
            varo::SetMenuLayerText(*held, "_text_count"_h, text);
        }
        // Set last, once the panels show this entry; from now on OnDecide acts on it and later
        // calls for the unchanged row return early.
        m_currentIndex = static_cast<uint32_t>(index);
    }
    return true;
}

bool CMenuDisenchantListView::SelectTab(int32_t index) {
    if (index < 0 || static_cast<uint32_t>(index) >= kTabCount) return true;
    m_currentTab = static_cast<uint8_t>(index);
    // After m_currentTab is set, because the guide text depends on whether that tab is empty.
    UpdateGuide();
    RefreshList(true);
    return true;
}

void CMenuDisenchantListView::UpdateGuide() {
    // The hashes travel as signed script integers with the same bits; 0 in second place means no
    // second text, as on an empty tab.
    const int32_t args[2] = {static_cast<int32_t>("curse_btn_info_01"_h),
                             m_tabs[m_currentTab].empty() ? 0 : static_cast<int32_t>("sysmes_shop_btn_info_03"_h)};
    CallScript("UpdateGuideText", args, 2);
}

bool CMenuDisenchantListView::OnListEvent(uint32_t eventHash, int32_t) {
    // An empty tab has nothing to sort, so the window stays closed.
    if (eventHash == "sort"_h && GetOwnerScreen() != nullptr && !m_tabs[m_currentTab].empty()) OpenSortWindow();
    return true;
}

void CMenuDisenchantListView::OpenSortWindow() {
    GENERAL_WINDOW_SORT sort;
    SetInventorySortCaptions(sort, kInventorySortAccessories);
    sort.head.scriptName = "kg_menu_btn_info_13"_h;
    sort.head.scriptNumber = 2.0f;
    sort.head.closeCallback = &OnDisenchantSort;
    sort.cursorMoved = &OnDisenchantSortCursor;
    sort.initialSelection = static_cast<int8_t>(m_sortIndex);
    m_lastWindow = {INVENTORY_VIEW_WINDOW::kSort, 0, "kg_menu_btn_info_13"_h, {}, kSortOptions};
    GENERAL_WINDOW_REQUEST request;
    // The request points at a local, so the pointer holds only until this method returns.
    request.sort = &sort;
    request.replace = true;
    OpenGeneralWindow(request);
}

void CMenuDisenchantListView::OnSortDecided(int32_t index) {
    // Before the checks, so a cancelled or unchanged choice also replaces the guide text that the
    // sort window's cursor set.
    UpdateGuide();
    if (index < 0 || index >= static_cast<int32_t>(kSortOptions) || index == m_sortIndex) return;
    m_sortIndex = static_cast<uint8_t>(index);
    // Stored plus one, matching SetupTabs: option 0 is saved as 1 and read back as 0.
    SetGlobalByteFlag(&kSortDispelFlag, static_cast<uint32_t>(index) + 1);
    for (uint32_t tab = 0; tab < kTabCount; ++tab) {
        if (tab != m_currentTab) BuildTab(tab);
    }
    // The open tab comes last, so m_items ends up holding its rows.
    BuildTab(m_currentTab);
    RefreshList(false);
}

bool CMenuDisenchantListView::IsEligible(const DISENCHANT_ENTRY& entry) const {
    const int32_t money = GetMoney();
    // The sign is tested before the cast, since -1 as unsigned would be 4294967295 and cover any
    // price.
    return money >= 0 && static_cast<uint32_t>(money) >= entry.price && entry.rarity <= m_enabledRarity &&
           entry.locked == 0;
}

// Meant for an entry IsEligible has turned down. The reasons are tried in a fixed order, so a
// locked item that is also too dear reports the lock, and money is what remains when the other two
// do not apply.
CMenuDisenchantListView::Refusal CMenuDisenchantListView::GetRefusal(const DISENCHANT_ENTRY& entry) const {
    if (entry.locked != 0) return kRefuseLocked;
    if (entry.rarity > m_enabledRarity) return kRefuseRarity;
    return kRefuseMoney;
}

bool CMenuDisenchantListView::OnDecide() {
    const std::vector<DISENCHANT_ENTRY>& entries = m_tabs[m_currentTab];
    // Also true between RefreshList and the next fill of the cursor's row, so no decision falls on
    // an entry the panels do not show yet.
    if (m_currentIndex >= entries.size()) return false;
    const DISENCHANT_ENTRY& entry = entries[m_currentIndex];
    if (!IsEligible(entry)) {
        m_lastRefusal = GetRefusal(entry);
        CallScript("OpenMessageWin", &m_lastRefusal, 1);
        SetDisenchantHostMotion("meisya_05_not_enough"_h);
        return true;
    }
    // The window's text gets the item and its price.
    const uint32_t args[2] = {entry.handle.value, entry.price};
    OpenInventoryViewWindow(m_lastWindow, INVENTORY_VIEW_WINDOW::kYesNo, 110, "curse_confirm_txt_01"_h, args, 2,
                            &OnDisenchantConfirm, nullptr, GetOwnerMenu(), 0, 0, 0);
    return true;
}

// The list and its screen each have an input switch, and both are set together so that neither
// reacts during a removal.
void CMenuDisenchantListView::SetInput(bool on) {
    SetInputEnable(on);
    if (varo::CMenuObject* screen = GetOwnerScreen()) screen->m_inputEnable = on ? 1 : 0;
}

void CMenuDisenchantListView::OnConfirmAnswer(int32_t result) {
    // Answer 1 leaves money, item and screen as they are.
    if (result == 1) return;
    const std::vector<DISENCHANT_ENTRY>& entries = m_tabs[m_currentTab];
    if (m_currentIndex >= entries.size()) return;
    const DISENCHANT_ENTRY& entry = entries[m_currentIndex];
    SetDisenchantHostMotion("meisya_05_select_out_to_disenchant_in"_h);
    m_effectTimer = AskScriptFloat("GetDisenchantEffectInfoStartTime");
    // The curse is cleared only after the effect, so the item paid for is kept here until
    // OnRemovalComplete.
    m_paidHandle = entry.handle;
    // The amount is capped at 9999999 before the sign change, which also keeps the cast within a
    // signed integer. The coin text is refreshed after it to show the new sum.
    AddMoney(entry.price > 9999999u ? -9999999 : -static_cast<int32_t>(entry.price));
    SetCoinText("general_reception_menu"_h, "shop_money"_h);
    PlayUiSound("sy0047"_h);
    SetInput(false);
    // A script that gives no wait still starts the removal, so a paid removal always completes.
    if (m_effectTimer <= 0.0f) StartEffect();
}

void CMenuDisenchantListView::Update(float frameTime) {
    varo::CMenuListView::Update(frameTime);
    // Zero or less means no removal is waiting. With a wait of 1.0 and frames of 0.4 the timer
    // goes 0.6, 0.2, -0.2, and the third call starts the effect.
    if (m_effectTimer <= 0.0f) return;
    m_effectTimer -= frameTime;
    if (m_effectTimer <= 0.0f) StartEffect();
}

// The three menus are raised and lowered together, and one that is not open is skipped.
// StartEffect raises them and OnTelopFinished lowers them.
void CMenuDisenchantListView::SetPriorities(bool raised) {
    for (const uint32_t name : {kMenuName, static_cast<uint32_t>("general_reception_menu"_h), static_cast<uint32_t>("common_menu"_h)}) {
        if (varo::CMenuObject* menu = varo::GetMenuObject(name)) menu->SetDrawPriority(raised ? 1 : 0);
    }
}

void CMenuDisenchantListView::StartEffect() {
    // Below zero, so Update does not start the effect again.
    m_effectTimer = -1.0f;
    SetPriorities(true);
    uint32_t effectId = 0;
    float speed = 1.0f;
    AskEffectInfo(&effectId, &speed);
    auto* screen = dynamic_cast<CMenuDisenchant*>(varo::GetMenuObject(kMenuName));
    if (effectId != 0 && screen != nullptr) {
        // When it started, the effect's end calls OnRemovalComplete through the callback; in every
        // other case the end of this method does.
        const bool started = screen->PlayRemovalEffect(effectId, speed, &OnDisenchantEffectDone);
        PlayGameSoundCue(GetGameSoundManager(), nullptr, "sy0122"_h, nullptr);
        if (started) return;
    }
    // No effect to wait for: the removal completes now instead of leaving the screen without input.
    OnRemovalComplete();
}

void CMenuDisenchantListView::OnRemovalComplete() {
    const ItemHandle handle = m_paidHandle;
    // Taken out before use, so one payment clears one item.
    m_paidHandle = {};
    CGDDInventoryStatus* inventory = GetInventory();
    // The item paid for is the one cleared, wherever the cursor stands now.
    if (inventory == nullptr || handle.Kind() != 1 || inventory->GetEquipmentRecordOfHandle(handle) == nullptr ||
        GetItemRecordOfHandle(handle) == nullptr) {
        // The item can no longer be cleared, but the telop's end step still runs, because it
        // restores input and draw priority.
        OnTelopFinished();
        return;
    }
    inventory->ClearItemCurse(handle);
    if (CGDDPlayData* play = GetPlayData()) {
        uint32_t& count = play->m_Permanent.m_dispelNum;
        // Stops at kDispelCountMax instead of running past it.
        count = count < kDispelCountMax ? count + 1 : kDispelCountMax;
    }
    KingdomTelopRequest request;
    request.kind = 11;
    request.values[0] = "curse_finish_txt_01"_h;
    request.values[1] = handle.value;
    // The telop's end is what brings the list back, through OnTelopFinished.
    request.closeEnd = &OnDisenchantTelopEnd;
    request.closeEndUser = MakeKingdomTelopUser(kMenuName);
    m_telopShown = 1;
    SetDisenchantHostMotion("meisya_06_telop_comp_in"_h);
    // Without a telop to wait for, the list comes back at once.
    if (!ShowKingdomTelop(request)) OnTelopFinished();
}

// Every removal ends here, with or without effect and telop, undoing the raised priorities and the
// blocked input.
void CMenuDisenchantListView::OnTelopFinished() {
    SetPriorities(false);
    SetInput(true);
    SetDisenchantHostMotion("meisya_06_telop_comp_out"_h);
    // Rebuilt before the refresh, which fits the cursor to the new entry count; the guide follows
    // because the tab may now be empty.
    RebuildTab(m_currentTab);
    RefreshList(false);
    UpdateGuide();
}

}  // namespace vesk
