// The inventory list view: tabs, sorting, new marks and the actions on the current entry (see
// inventory_view.h).
#include "game/menu/main/inventory_view.h"

#include <algorithm>
#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/menu/resource_group.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/runtime/frame_clock.h"
#include "game/data/items/item_config.h"
#include "game/data/loaded_table.h"
#include "game/data/request_config.h"
#include "game/menu/main/equip_status_panel.h"
#include "game/menu/hud/field_hud_menus.h"
#include "game/menu/main/main_menu_status.h"
#include "game/menu/kingdom/material_panel.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/object/property_values.h"
#include "game/save/access/item_checks.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/play_counters.h"
#include "game/save/game_data_container.h"
#include "game/save/items/inventory_status.h"
#include "game/save/party/chara_status.h"
#include "game/save/party/party_status.h"
#include "game/save/play_data.h"
#include "game/sound/game_sound_manager.h"
#include "game/system/seam.h"

namespace vesk {
namespace inventory_view_detail {

// The item table while it is loaded, else null.
const GDSItemConfig* InvViewItems() {
    return LoadedGameTable<GDSItemConfig>(GameDataSlot::ItemConfig);
}

using varo::operator""_h;

// The opener of a selection publishes a pointer to its request under this key. BindList copies the
// request out and removes the entry, so a list bound later does not pick up an old selection.
constexpr uint32_t kInvViewSelectParam = "INVENTORY_SELECT_SINGLE_ITEMID"_h;
constexpr uint32_t kInvViewTabNewLayer = "inventory_tab_new"_h;
constexpr uint32_t kInvViewItemInfoLayer = "inventory_item_info"_h;
constexpr uint32_t kInvViewEquipInfoLayer = "inventory_item_info_equip"_h;
// The reason bit under which the view hides a layer of its screen.
constexpr uint32_t kInvViewHiddenBit = 0x80;

// A null layer is accepted, so callers can pass the result of a layer lookup straight in. The bit
// keeps this view's reason apart from other reasons for the same layer.
void ShowViewLayer(varo::CMenuLayerObject* layer, bool on) {
    if (layer != nullptr) layer->SetHidden(on, kInvViewHiddenBit);
}

GameDataTableSet* InvViewData() {
    return GetGameDataContainer();
}

// Points into the game data container, and is null while there is no container. CollectItems
// fetches it anew on each collection instead of relying on the pointer taken at construction.
CGDDInventoryStatus* InvViewInventory() {
    GameDataTableSet* data = InvViewData();
    return data != nullptr ? &data->inventoryStatus : nullptr;
}

using View = CMenuInventoryEquipView;
// Plain function pointers for the windows' callbacks, one per answering member. They work with
// `this` as the window's user value, which OpenWindow and OpenSortWindow pass. That is why the
// destructor has to withdraw the view from the windows.
constexpr auto OnThrowCountWindow = &ForwardWindowAnswer<View, &View::OnThrowCountChosen>;
constexpr auto OnThrowAnswerWindow = &ForwardWindowAnswer<View, &View::OnThrowAnswer>;
constexpr auto OnThrowNoticeWindow = &ForwardWindowAnswer<View, &View::OnThrowNoticeClosed>;
constexpr auto OnSelectAnswerWindow = &ForwardWindowAnswer<View, &View::OnSelectAnswer>;
constexpr auto OnNothingWindow = &ForwardWindowAnswer<View, &View::OnNothingSelectableClosed>;
constexpr auto OnUseAnswerWindow = &ForwardWindowAnswer<View, &View::OnUseAnswer>;
constexpr auto OnSortWindow = &ForwardWindowAnswer<View, &View::OnSortWindowClosed>;
constexpr auto OnSortCursorWindow = &ForwardWindowAnswer<View, &View::OnSortCursorMoved>;

}  // namespace inventory_view_detail

using namespace inventory_view_detail;

// An unknown layer gives kOther, which BindList treats as a plain list: no header tabs, no new
// marks and no selection mode.
InventoryListKind GetInventoryListKind(uint32_t listLayerHash) {
    switch (listLayerHash) {
        case "inventory_item_list"_h: return InventoryListKind::kItemList;
        case "inventory_itemsel_list"_h: return InventoryListKind::kSelectList;
        case "inventory_itembtl_list"_h: return InventoryListKind::kBattleList;
        case "equip_list"_h: return InventoryListKind::kEquipList;
        case "result_equip_list"_h: return InventoryListKind::kResultEquipList;
        default: return InventoryListKind::kOther;
    }
}

// The bits of the item groups a tab collects, narrowed or widened by the selection kind (0 when
// browsing). Tab 1 normally gives 0x70, the sum of tabs 9, 10 and 11 (0x10, 0x20, 0x40). Kind 9
// widens it to 0x3F0, which adds the 0x380 of tab 2, and kind 4 to 0x7BF0, which adds tabs 3 to 6
// as well. An unknown tab gives 0, an empty mask.
uint32_t GetInventoryTabMask(uint32_t tab, uint8_t kind) {
    switch (tab) {
        case 0:
            switch (kind) {
                case 2: return 0x6000C;
                case 5: return 0x4;
                case 6: return 0x20000;
                case 8: return 0x40000;
                case 21: return 0xA0004;
                default: return 0x60004;
            }
        case 1:
            switch (kind) {
                case 4: return 0x7BF0;
                case 9: return 0x3F0;
                case 13: return 0x10;
                case 14: return 0x20;
                case 15: return 0x40;
                default: return 0x70;
            }
        case 2:
            switch (kind) {
                case 16: return 0x80;
                case 17: return 0x100;
                case 18: return 0x200;
                default: return 0x380;
            }
        case 3: return kind == 22 ? 0x1800 : 0x800;
        case 4: return 0x1000;
        case 5: return kind == 12 ? 0x6000 : 0x2000;
        case 6: return 0x4000;
        case 7: return 0x8;
        case 8: return 0x2;
        case 9: return 0x10;
        case 10: return 0x20;
        case 11: return 0x40;
        case 12: return 0x80;
        case 13: return 0x100;
        case 14: return 0x200;
        default: return 0;
    }
}

// Tabs 0, 7 and 8 hold items, and numbers above 14 count as items too. The answer decides which
// row filler, which info panel and which window name form are used, so a new equipment tab has to
// be added here and in InvViewEquipGroup.
bool IsInventoryEquipTab(uint32_t tab) {
    return (tab >= 1 && tab <= 6) || (tab >= 9 && tab <= 14);
}

// Slot n belongs to tab n + 1, so slot 0 opens tab 1 and slot 5 opens tab 6. A slot out of range
// falls back to tab 1.
uint32_t GetEquipSlotInventoryTab(uint32_t slot) {
    return slot <= 5 ? slot + 1 : 1u;
}

namespace inventory_view_detail {
// 0 weapons of the first group (tabs 1, 9-11), 1 the second (2, 12-14), 2 tabs 3 and 4, 3 tabs
// 5 and 6; -1 for the item tabs.
int32_t InvViewEquipGroup(uint32_t tab) {
    if (tab == 1 || (tab >= 9 && tab <= 11)) return 0;
    if (tab == 2 || (tab >= 12 && tab <= 14)) return 1;
    if (tab == 3 || tab == 4) return 2;
    if (tab == 5 || tab == 6) return 3;
    return -1;
}
}  // namespace inventory_view_detail

// The index into m_sortChoice and the saved sort types. Item tabs use their own number (0, 7, 8),
// while equipment groups use 9 to 11 in the equipment list and 12 to 14 elsewhere, so the two
// never collide. Both weapon groups share one place. Tab 4 in the inventory is group 2 and gives
// 12 + 1 = 13; tab 6 in the equipment list is group 3 and gives 9 + 2 = 11.
uint32_t GetInventorySortSlot(uint32_t tab, bool equipList) {
    const int32_t group = InvViewEquipGroup(tab);
    if (group < 0) return tab < kInventoryTabCount ? tab : 0;
    const uint32_t base = equipList ? 9u : 12u;
    return base + (group <= 1 ? 0u : static_cast<uint32_t>(group - 1));
}

// Has to agree with the key arrays in GetInventorySortKey and with the captions of the sort
// window, because the window's answer is stored as an index below this count.
uint32_t GetInventorySortChoiceCount(uint32_t tab, bool equipList) {
    const int32_t group = InvViewEquipGroup(tab);
    if (group < 0) return tab == 8 ? 2u : 3u;
    if (group == 3) return 5;
    return equipList ? 5u : 6u;
}

// Turns a remembered choice into the sort key. The result list has a fixed key per group and
// ignores the choice. A choice beyond the tab's count falls back to the first key, so an old or
// damaged saved value cannot read past the arrays.
uint32_t GetInventorySortKey(uint32_t tab, InventoryListKind list, uint32_t choice) {
    const int32_t group = InvViewEquipGroup(tab);
    if (list == InventoryListKind::kResultEquipList) return group == 0 ? 9u : group == 1 ? 10u : 12u;
    static constexpr uint32_t kItem[] = {19, 5, 20};
    static constexpr uint32_t kWeaponA[] = {9, 11, 21, 20, 19, 5};
    static constexpr uint32_t kWeaponB[] = {10, 11, 21, 20, 19, 5};
    static constexpr uint32_t kArmour[] = {13, 14, 21, 20, 19, 5};
    static constexpr uint32_t kAccessory[] = {13, 14, 20, 19, 5};
    const bool equipList = list == InventoryListKind::kEquipList;
    const uint32_t count = GetInventorySortChoiceCount(tab, equipList);
    if (choice >= count) choice = 0;
    if (group < 0) return kItem[choice];
    if (group == 3) return kAccessory[choice];
    // Armour on the equipment list with choice 4 is moved to index 5 and gives key 5, jumping over
    // key 19. In the inventory the same choice 4 gives key 19. Accessories have returned before
    // this step, so their five keys are the same in both lists.
    const uint32_t* keys = group == 0 ? kWeaponA : group == 1 ? kWeaponB : kArmour;
    // The equipment list leaves out the table order (its fifth key).
    if (equipList && choice >= 4) ++choice;
    return keys[choice];
}

// SortItems passes the opposite of this as the descending flag. Of the keys GetInventorySortKey
// can give, 5 and 19 run upwards; 9 to 14, 20 and 21 run downwards.
bool IsInventorySortAscending(uint32_t key) {
    switch (key) {
        case 1:
        case 2:
        case 3:
        case 5:
        case 7:
        case 19:
        case 22: return true;
        default: return false;
    }
}

// The tab a selection opens on when no wanted item decides it. The tab goes together with
// GetInventoryTabMask: kind 9 starts on tab 1, whose mask for that kind covers both weapon groups.
// With -1 (kinds 19 and 20, for example) BindList keeps the current tab and lets the header's tabs
// take input.
int32_t GetSelectKindFirstTab(uint8_t kind) {
    switch (kind) {
        case 1:
        case 7: return 7;
        case 2:
        case 5:
        case 6:
        case 8:
        case 21: return 0;
        case 3: return 8;
        case 4:
        case 9:
        case 13:
        case 14:
        case 15: return 1;
        case 10:
        case 22: return 3;
        case 11: return 4;
        case 12: return 5;
        case 16:
        case 17:
        case 18: return 2;
        default: return -1;
    }
}

// Finds the main tab that lists an item, for opening a selection on it. A consumable of category 2
// gives 0, of category 4 gives 7 and of category 40 gives 8, while equipment gives its category 1
// to 6. The narrower weapon tabs 9 to 14 are never returned. An unknown item, an unloaded table or
// an unlisted category gives -1.
int32_t GetItemInventoryTab(uint32_t itemId) {
    const GDSItemConfig* items = InvViewItems();
    const ItemHeader* item = items != nullptr ? items->FindItem(itemId) : nullptr;
    if (item == nullptr) return -1;
    if (item->kind == kItemImportant) return 8;
    const uint8_t sub = item->category;
    if (item->kind == kItemConsume || item->kind == kItemBattle) {
        if (sub == 4) return 7;
        if (sub == 40) return 8;
        if ((sub >= 1 && sub <= 3) || sub == 5) return 0;
        return -1;
    }
    const uint8_t category = GetItemCategory(sub);
    return category >= 1 && category <= 6 ? static_cast<int32_t>(category) : -1;
}

// ---- The view ------------------------------------------------------------------------------

constexpr uint32_t kInvViewResourceGroups[2] = {"item"_h, "equip"_h};

// Takes the saved sort choices and acquires both resource groups once for the view's whole life.
// The table they were taken from is remembered, since the destructor must give them back to that
// same table and to no other.
CMenuInventoryEquipView::CMenuInventoryEquipView() : m_items(InvViewInventory()) {
    if (const CGDDPlayData* play = GetPlayData()) {
        for (uint32_t i = 0; i < kInventoryTabCount; ++i)
            m_sortChoice[i] = static_cast<uint8_t>(play->m_Permanent.m_InventorySortType[i]);
    }
    m_groupTable = varo::GetResourceGroupRef();
    for (const uint32_t group : kInvViewResourceGroups) varo::AcquireResourceGroup(m_groupTable, group);
}

CMenuInventoryEquipView::~CMenuInventoryEquipView() {
    ForgetGeneralWindowUser(this);  // a sort window still up must not call back into a gone view
    // Given back to the table they were taken from, even if the game data set-up moved on since.
    if (m_groupTable != nullptr && m_groupTable == varo::GetResourceGroupRef()) {
        for (const uint32_t group : kInvViewResourceGroups) varo::ReleaseResourceGroup(m_groupTable, group);
    }
    // Detach may have released the digits already. The record is emptied on release, so the second
    // call finds no quad numbers to give back.
    ReleaseNumberPrimitive(m_equipPanelDigits);
}

// In an empty list the index becomes 0, although no entry has that number. Users of the current
// entry therefore test the record for null rather than the index.
void CMenuInventoryEquipView::SetCurrentIndex(int32_t index) {
    const int32_t count = GetItemCount();
    m_current = std::clamp(index, 0, std::max(count - 1, 0));
}

const VS_INVINFO_MENU* CMenuInventoryEquipView::GetCurrentRecord() const {
    return m_current >= 0 ? m_items.At(static_cast<uint32_t>(m_current)) : nullptr;
}

// The id to show and look up for an entry. With a handle the inventory is asked, so a handle whose
// record is gone gives 0 instead of the id copied into the list. An entry without a handle, or a
// view without an inventory, uses the copied id.
uint32_t CMenuInventoryEquipView::GetRecordItemId(const VS_INVINFO_MENU& record) const {
    const CGDDInventoryStatus* inventory = m_items.GetInventory();
    if (record.handle && inventory != nullptr) {
        const VS_INVINFO_BASE_P* base = inventory->GetRecordOfHandle(record.handle);
        if (base == nullptr) return 0;
        // A unique piece goes by its own record.
        if (const VS_INVINFO_EQUIPMENT_P* piece = inventory->GetEquipmentRecordOfHandle(record.handle))
            return piece->status.uniqItemId != 0 ? piece->status.uniqItemId : piece->item_id_crc;
        return base->item_id_crc;
    }
    return record.itemId;
}

// Concerns unique pieces alone: an ordinary piece, a stackable item or an unloaded item table
// answers false. Key items are caught separately, by the tab test in BeginThrowAway.
bool CMenuInventoryEquipView::IsImportantEntry(const VS_INVINFO_MENU& record) const {
    const CGDDInventoryStatus* inventory = m_items.GetInventory();
    const VS_INVINFO_EQUIPMENT_P* piece = inventory != nullptr ? inventory->GetEquipmentRecordOfHandle(record.handle) : nullptr;
    if (piece == nullptr || piece->status.uniqItemId == 0) return false;
    const GDSItemConfig* items = InvViewItems();
    const ItemUniqueRecord* unique = items != nullptr ? items->FindKind40Item(piece->status.uniqItemId) : nullptr;
    // The keep flag (its third flag) marks a unique piece as not to be given away.
    return unique != nullptr && unique->flag3 != 0;
}

// The equipment lookup comes first, so an entry that is not a piece of equipment is never reported
// as worn. IsLockedEntry applies the same rule to the lock.
bool CMenuInventoryEquipView::IsWornEntry(const VS_INVINFO_MENU& record) const {
    const CGDDInventoryStatus* inventory = m_items.GetInventory();
    return inventory != nullptr && inventory->GetEquipmentRecordOfHandle(record.handle) != nullptr &&
           inventory->IsEquipItemHeld(record.handle);
}

bool CMenuInventoryEquipView::IsLockedEntry(const VS_INVINFO_MENU& record) const {
    const CGDDInventoryStatus* inventory = m_items.GetInventory();
    return inventory != nullptr && inventory->GetEquipmentRecordOfHandle(record.handle) != nullptr &&
           inventory->GetItemLock(record.handle);
}

// Fills the ids the list is limited to. A single item id wins, and the request record is read just
// when there is none. BindList clears the item id for kinds 1 and 19 before calling this, so those
// kinds are not narrowed to one item.
void CMenuInventoryEquipView::ReadWantedIds() {
    m_wantedCount = 0;
    m_wantedFromRequest = 0;
    if (m_request.itemId != 0) {
        m_wanted[m_wantedCount++] = m_request.itemId;
        return;
    }
    if (m_request.requestId == 0) return;
    const GDSRequestConfig* requests = LoadedGameTable<GDSRequestConfig>(GameDataSlot::RequestConfig);
    const RequestRecord* record = requests != nullptr ? requests->FindRequest(m_request.requestId) : nullptr;
    if (record == nullptr) return;
    for (uint32_t n = 0; n < kWantedCapacity; ++n) {
        int32_t id = 0;
        // The record's ids are read up to the first missing one, and ids beyond kWantedCapacity
        // are left out.
        if (!requests->GetRequestId(record, n, &id)) break;
        m_wanted[m_wantedCount++] = static_cast<uint32_t>(id);
    }
    m_wantedFromRequest = 1;
}

// Puts the view on a list layer: resets the selection state, reads a published request, picks the
// tab, tells the layer script and collects the entries. The order matters, as the tab and the
// filter have to be settled before CollectItems. Outside the main menu the list gets neither
// selection nor new marks. The current tab survives a new binding unless the selection names one.
void CMenuInventoryEquipView::BindList(uint32_t screenName, uint32_t listLayerHash) {
    m_request = ITEM_SELECT_REQUEST{};
    m_selectMode = 0;
    m_newMarkMode = 0;
    m_sortDisabled = 0;
    m_firstTab = -1;
    m_wantedCount = 0;
    m_wantedSubKind = 0;
    m_screen = screenName;
    m_listName = listLayerHash;
    m_listKind = GetInventoryListKind(listLayerHash);
    m_hasTabLayer = m_listKind == InventoryListKind::kItemList ? 1 : 0;
    if (screenName == kMainMenuName) {
        switch (m_listKind) {
            case InventoryListKind::kItemList:
            case InventoryListKind::kEquipList: m_newMarkMode = 1; break;
            case InventoryListKind::kSelectList:
            case InventoryListKind::kBattleList: {
                m_selectMode = 1;
                m_newMarkMode = m_listKind == InventoryListKind::kBattleList ? 1 : 0;
                // The request is used once: its published entry is taken out.
                if (PropertyValueList* list = PropertyValues::GetList()) {
                    const PROPERTY_VALUE* element = FindPropertyValue(*list, kInvViewSelectParam);
                    // The value must be a non-null pointer before it is read as a request. The
                    // request is copied whole, so the view does not need the publisher's object
                    // after this line.
                    if (element != nullptr && element->m_value.m_type == varo::kParamPointer &&
                        element->m_value.GetPointer() != nullptr) {
                        m_request = *static_cast<const ITEM_SELECT_REQUEST*>(element->m_value.GetPointer());
                        RemovePropertyValue(*list, kInvViewSelectParam);
                    }
                }
                if (m_request.selectKind == 1) {
                    // Consumables of the wanted item's sub-kind, whichever they are.
                    const GDSItemConfig* items = InvViewItems();
                    const ItemHeader* wanted = items != nullptr ? items->FindItem(m_request.itemId) : nullptr;
                    // Cleared after the lookup and before ReadWantedIds; otherwise the list would
                    // hold that one item rather than everything of its category. An unknown item
                    // leaves the category at 0.
                    m_request.itemId = 0;
                    m_wantedSubKind = wanted != nullptr ? wanted->category : 0;
                }
                // The mode for an over-full inventory: the script is told 0 here, and ThrowAwayNow
                // tells it 1 just before the view goes back.
                if (m_request.selectKind == 19) {
                    m_request.itemId = 0;
                    const int32_t off[1] = {0};
                    CallScript("SetEnableBackThrow", off, 1);
                }
                ReadWantedIds();
                // The first wanted item decides the tab, and the selection kind is the fallback. A
                // wanted consumable of category 4 opens tab 7 whatever the kind; an unknown item
                // gives -1 and leaves the choice to GetSelectKindFirstTab.
                m_firstTab = m_wantedCount > 0 ? GetItemInventoryTab(m_wanted[0]) : -1;
                if (m_firstTab < 0) m_firstTab = GetSelectKindFirstTab(m_request.selectKind);
                if (m_firstTab >= 0) {
                    m_tab = static_cast<uint32_t>(m_firstTab);
                    m_tabIndex = m_firstTab;  // the tab commands step from here
                }
                const int32_t kind[1] = {m_request.selectKind};
                CallScript("SetInventoryMode", kind, 1);
                if (m_firstTab >= 0) {
                    const int32_t tab[1] = {m_firstTab};
                    CallScript("UpdateHeaderTabIconDraw", tab, 1);
                }
                // With several ids from a request record the list follows the record's order,
                // which SortItems applies after the chosen key. A choice by the player would have
                // no effect, so the script is told to disable sorting.
                m_sortDisabled = m_wantedFromRequest != 0 && m_wantedCount > 1 ? 1 : 0;
                break;
            }
            default: break;
        }
    }
    // The header's tabs take the tab keys, except in a selection that chose its tab.
    if (screenName == kMainMenuName && (m_listKind == InventoryListKind::kItemList ||
                                        (m_selectMode != 0 && m_firstTab < 0))) {
        if (varo::CMenuObject* screen = varo::GetMenuObject(screenName)) screen->SetCtrlLayerEnable("inventory_item_listhead"_h, true);
    }
    const int32_t disable[1] = {m_sortDisabled};
    CallScript("SetDisableSort", disable, 1);
    CollectItems();
    m_current = 0;
    // The entry count is an index no row has, so the next SetupItem sees the cursor as moved and
    // fills the info panel. With 5 entries and the cursor on 0, 0 differs from 5 and row 0 is
    // drawn; MarkCurrentSeen then sets this to 0.
    m_lastDrawn = GetItemCount();
}

bool CMenuInventoryEquipView::OnSetup(varo::CMenuLayerObject& list) {
    const varo::CMenuObject* screen = GetOwnerScreen();
    // Binding happens once per list layer. Detach clears the name, so attaching to the same layer
    // again binds it again and looks for a new request. A missing screen passes 0, which leaves
    // the main menu's modes off.
    if (m_listName != list.m_nameHash) BindList(screen != nullptr ? screen->m_menuId : 0, list.m_nameHash);
    if (m_listKind == InventoryListKind::kItemList || m_selectMode != 0) list.SetNodeVisible("_240_cnt_bg00"_h, false);
    return true;
}

// Clearing the name and the ready mark makes the next attachment run BindList and SetupData again.
// SetupData then builds new digits, for which the old quads have to be released first.
void CMenuInventoryEquipView::Detach() {
    ReleaseNumberPrimitive(m_equipPanelDigits);
    m_equipPanelDigits = NUMBER_PRIMITIVE_INFO{};
    varo::CMenuListView::Detach();
    m_listName = 0;
    m_ready = 0;
}

// Called from Update until it returns true; false means that a resource group is still loading.
// The tab marks are scanned first, as that scan uses up the entry list, and RefillList then
// collects the entries again.
bool CMenuInventoryEquipView::SetupData() {
    if (m_ready != 0) return true;
    // The icons and panels draw from the two groups: the list waits until their textures are in.
    for (const uint32_t group : kInvViewResourceGroups) {
        if (varo::IsResourceGroupLoading(m_groupTable, group)) return false;
    }
    varo::CMenuObject* screen = GetOwnerScreen();
    // Without the equipment panel no digits are made. The record then has no quad list, and
    // SetupEquipItem passes null for it.
    if (varo::CMenuLayerObject* equipInfo = screen != nullptr ? screen->FindLayerInstance(kInvViewEquipInfoLayer, 0) : nullptr) {
        PrepareEquipStatusPanel(*equipInfo, m_equipPanelDigits, screen->m_layerHeapId, nullptr);
        m_equipPanelDigits.startX = 33.0f;
        m_equipPanelDigits.spacing = -4.0f;
    }
    UpdateTabNewMarks();
    // Set before RefillList, which leaves the info panels untouched while the view is not ready.
    m_ready = 1;
    if (m_newMarkMode != 0) SetupNewIconLayer(*this, 0);
    RefillList(true, true);
    // Kinds 19 and 21 do not return a chosen entry, so an empty list is no reason to stop them.
    // For the others the notice's callback clears the result and leaves the screen.
    if (m_selectMode != 0 && m_request.selectKind != 19 && m_request.selectKind != 21 && !HasSelectableEntry()) {
        m_nothingSelectable = 1;
        OpenWindow(INVENTORY_VIEW_WINDOW::kSingle, 0, "sysmes_nothing_item_list"_h, nullptr, 0, OnNothingWindow);
    }
    return true;
}

// Without the strict flag one entry of any sort is enough. With it an entry counts when it is
// neither kept, worn nor locked, so a list of two worn pieces and a locked one answers false. An
// empty list answers false in both cases.
bool CMenuInventoryEquipView::HasSelectableEntry() const {
    for (const VS_INVINFO_MENU* record : m_items) {
        if (m_request.strict == 0) return true;
        if (!IsImportantEntry(*record) && !IsWornEntry(*record) && !IsLockedEntry(*record)) return true;
    }
    return false;
}

// Rebuilds the entry list from the inventory, replacing the old records. Record pointers taken
// earlier should not be used after this call. Outside a selection the filter is neutral: no level
// limits (-1), no passive and no id list, so the tab's mask alone decides.
void CMenuInventoryEquipView::CollectItems() {
    m_items.ClearCount();
    m_items.SetInventory(InvViewInventory());
    const uint8_t kind = m_selectMode != 0 ? m_request.selectKind : 0;
    INVENTORY_LIST_FILTER filter;
    filter.ids = m_wantedCount > 0 ? m_wanted : nullptr;
    filter.idCount = m_wantedCount;
    filter.minQualityTotal = m_selectMode != 0 ? m_request.minLevel : -1;
    filter.maxQualityTotal = m_selectMode != 0 ? m_request.maxLevel : -1;
    filter.passiveId = m_selectMode != 0 ? static_cast<uint32_t>(m_request.requiredValue) : 0u;
    filter.consumeClass = m_wantedSubKind;
    filter.passiveFreeOnly = m_selectMode != 0 ? m_request.skipSpecial : 0;
    // Kind 20 always asks for this, other kinds when the request is strict. Kind 19 is exempt, so
    // worn and locked pieces stay in its list and BeginThrowAway turns them down with a message.
    filter.disposableOnly = m_selectMode != 0 && (kind == 20 || (m_request.strict != 0 && kind != 19)) ? 1 : 0;
    m_items.Collect(GetInventoryTabMask(m_tab, kind), &filter);
    SortItems();
}

// The choice goes from slot to key to direction. On tab 2 of the inventory, choice 1 is read from
// slot 12 and gives key 11, sorted downwards. The order of a request's ids is applied last,
// because it has to override the key.
void CMenuInventoryEquipView::SortItems() {
    const uint32_t slot = GetInventorySortSlot(m_tab, m_listKind == InventoryListKind::kEquipList);
    const uint32_t key = GetInventorySortKey(m_tab, m_listKind, m_sortChoice[slot]);
    m_items.Sort(key, !IsInventorySortAscending(key));
    if (m_wantedFromRequest != 0 && m_wantedCount > 1) m_items.OrderByIds(m_wanted, m_wantedCount);
}

// Collects again after a tab change, a use or a deletion. `resetCursor` starts at the top;
// otherwise the index stays and is pulled back if it is past the end. Deleting the last of 5
// entries at index 4 leaves 4 entries and moves the cursor to 3.
void CMenuInventoryEquipView::RefillList(bool updateMarks, bool resetCursor) {
    CollectItems();
    const int32_t count = GetItemCount();
    if (resetCursor) {
        m_current = 0;
        if (IsSetUp()) ResetList();
    } else if (m_current >= count) {
        m_current = std::max(count - 1, 0);
        if (IsSetUp()) SetSelectIndex(m_current);
    }
    m_lastDrawn = count;
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr) return;
    if (updateMarks && m_hasTabLayer != 0) {
        for (uint32_t tab = 0; tab < kInventoryHeaderTabs; ++tab) {
            if (varo::CMenuLayerObject* mark = screen->FindLayerInstance(kInvViewTabNewLayer, tab)) {
                ShowViewLayer(mark, m_tabMarkShown[tab] != 0);
            }
        }
    }
    if (m_ready == 0) return;
    varo::CMenuLayerObject* itemInfo = screen->FindLayerInstance(kInvViewItemInfoLayer, 0);
    varo::CMenuLayerObject* equipInfo = screen->FindLayerInstance(kInvViewEquipInfoLayer, 0);
    const bool equip = IsInventoryEquipTab(m_tab);
    // At most one of the two panels gets true: the item panel on an item tab, the equipment panel
    // on an equipment tab. With no entries both get false, since there is no current entry to
    // describe.
    ShowViewLayer(itemInfo, !(equip || count == 0));
    ShowViewLayer(equipInfo, !(!equip || count == 0));
}

// Scans every header tab with its browsing mask, using the view's own entry list as the work
// space. The list is empty afterwards, so the caller must collect again. Marks are set here and
// not taken away; ClearTabNewMark and MarkCurrentSeen do that as entries are looked at.
void CMenuInventoryEquipView::UpdateTabNewMarks() {
    InventoryAggregate& scan = m_items;
    for (uint32_t tab = 0; tab < kInventoryHeaderTabs; ++tab) {
        scan.ClearCount();
        scan.Collect(GetInventoryTabMask(tab, 0), nullptr);
        bool anyNew = false;
        for (const VS_INVINFO_MENU* record : scan) anyNew = anyNew || record->isNew != 0;
        if (anyNew) {
            m_tabMarkShown[tab] = 1;
            m_tabHoldsNew[tab] = 1;
        }
    }
    scan.ClearCount();
}

// Drops the current tab's mark, but not while the tab is still noted as holding a new entry. The
// narrower weapon tabs have no header icon, so for them just the stored state changes.
void CMenuInventoryEquipView::ClearTabNewMark() {
    if (m_tab >= kInventoryTabCount || m_tabHoldsNew[m_tab] != 0) return;
    m_tabMarkShown[m_tab] = 0;
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen != nullptr && m_tab < kInventoryHeaderTabs) {
        ShowViewLayer(screen->FindLayerInstance(kInvViewTabNewLayer, m_tab), false);
    }
}

// Notes that the cursor has reached an entry. The new flag exists twice, in the inventory and in
// the list's copy, and both are cleared so that they agree until the next collection.
void CMenuInventoryEquipView::MarkCurrentSeen(int32_t index) {
    VS_INVINFO_MENU* record = index >= 0 ? m_items.At(static_cast<uint32_t>(index)) : nullptr;
    if (record == nullptr) return;
    if (m_newMarkMode != 0) {
        if (CGDDInventoryStatus* inventory = m_items.GetInventory(); inventory != nullptr && record->handle)
            inventory->ClearNewFlag(record->handle);
        record->isNew = 0;
    }
    if (m_tab < kInventoryTabCount && m_tabMarkShown[m_tab] != 0) {
        // Called before the rest of the tab is checked, so the mark outlives the look at the last
        // new entry. With one new entry left, this look clears m_tabHoldsNew, and the mark goes
        // when the next row is seen or the tab is left.
        ClearTabNewMark();
        bool anyNew = false;
        for (const VS_INVINFO_MENU* r : m_items) anyNew = anyNew || r->isNew != 0;
        if (!anyNew) m_tabHoldsNew[m_tab] = 0;
    }
    m_lastDrawn = index;
}

// Draws a row when its entry changed, or when the cursor has just arrived on it. Moving from row 3
// to row 4 changes neither entry, but 4 differs from m_lastDrawn (3), so row 4 is handled and the
// info panel follows. False means that nothing was drawn.
bool CMenuInventoryEquipView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) {
    const int32_t cursor = IsSetUp() ? GetCursorIndex() : m_current;
    if (!changed && !(cursor != m_lastDrawn && index == cursor)) return false;
    const VS_INVINFO_MENU* record = index >= 0 ? m_items.At(static_cast<uint32_t>(index)) : nullptr;
    if (IsInventoryEquipTab(m_tab)) {
        SetupEquipItem(item, record, changed, index == cursor);
    } else {
        SetupConsumeItem(item, record, changed, index == cursor);
    }
    // A new entry keeps its mark on the row until the row is drawn again after it was looked at.
    if (m_newMarkMode != 0) UpdateNewIcon(item.m_instance, record != nullptr && record->isNew != 0, 0);
    // Comes after the row's new icon has been updated, because MarkCurrentSeen clears the flag the
    // icon was drawn from.
    if (index == cursor) {
        m_current = cursor;
        MarkCurrentSeen(index);
    }
    return true;
}

void CMenuInventoryEquipView::SetupEquipItem(varo::CMenuLayerObject& item, const VS_INVINFO_MENU* record, bool changed,
                                            bool current) {
    const CGDDInventoryStatus* inventory = m_items.GetInventory();
    const VS_INVINFO_EQUIPMENT_P* equipment =
        record != nullptr && inventory != nullptr ? inventory->GetEquipmentRecordOfHandle(record->handle) : nullptr;
    // The row gets no digits and no comparison, as those belong to the info panel. A row without
    // an entry passes null and becomes an empty panel, so reused rows do not keep the previous
    // piece.
    if (changed) FillEquipStatusPanel(item, nullptr, equipment, nullptr, nullptr, 0);
    if (record == nullptr || !current) return;
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* info = screen != nullptr ? screen->FindLayerInstance(kInvViewEquipInfoLayer, 0) : nullptr;
    // A non-null piece also proves that the inventory is there, so the comparison lookup below
    // uses it without another test.
    if (equipment == nullptr || info == nullptr) return;
    // The current piece beside the one the equipment page compares it with.
    const VS_INVINFO_EQUIPMENT_P* against =
        m_compareHandle.value != 0 ? inventory->GetEquipmentRecordOfHandle(m_compareHandle) : nullptr;
    FillEquipStatusPanel(*info, m_equipPanelDigits.quadIds != nullptr ? &m_equipPanelDigits : nullptr, equipment, nullptr,
                         against != nullptr ? &against->status : nullptr, 0);
    ShowViewLayer(info, true);
}

void CMenuInventoryEquipView::SetupConsumeItem(varo::CMenuLayerObject& item, const VS_INVINFO_MENU* record, bool changed,
                                              bool current) {
    // The sub-description caption of the item tabs: ordinary items, the others, key items.
    ITEM_PANEL_INFO panel;
    // One description serves both the row and the info panel. A null entry is passed on for rows
    // past the end of the list.
    panel.entry = record;
    panel.descriptionMode = m_tab == 7 ? 1u : m_tab == 8 ? 2u : 0u;
    panel.required = -1;
    panel.iconFlag = 1;
    if (changed) FillItemInfoPanel(item, panel, false);
    if (record == nullptr || !current) return;
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* info = screen != nullptr ? screen->FindLayerInstance(kInvViewItemInfoLayer, 0) : nullptr;
    if (info == nullptr) return;
    FillItemInfoPanel(*info, panel, false);
    ShowViewLayer(info, true);
}

bool CMenuInventoryEquipView::OnUpdate(varo::CMenuLayerObject& list) {
    (void)list;
    return false;
}

// Tries the setup again on each update while the view has an owner and the list layer exists
// without a view bound to it. A setup that has failed for good is not repeated.
void CMenuInventoryEquipView::RetrySetup() {
    varo::CMenuLayerObject* list = m_owner != 0 ? GetListLayerObject() : nullptr;
    if (list != nullptr && list->m_listView == nullptr && !HasSetupFailed()) Setup(m_owner, m_listLayer, m_listInstance);
}

// The order counts: the list is set up first, then the data, and the current index is taken from
// the cursor before the use timer may call RefreshAfterUse, which works on the current entry.
void CMenuInventoryEquipView::Update(float frameTime) {
    RetrySetup();
    if (m_ready == 0 && IsSetUp()) SetupData();
    if (IsSetUp()) m_current = GetCursorIndex();
    // Runs RefreshAfterUse once, when the time is up. A wait of 0.05 with steps of 0.02 goes to
    // 0.03, then 0.01, and ends on the third update. Setting exactly 0 lets ApplyItemUse accept
    // the next use.
    if (m_useTimer > 0.0f) {
        m_useTimer -= frameTime;
        if (m_useTimer <= 0.0f) {
            m_useTimer = 0.0f;
            RefreshAfterUse();
        }
    }
    varo::CMenuListView::Update(frameTime);
}

bool CMenuInventoryEquipView::OnEvent(uint32_t eventHash, uint32_t menuId, uint32_t layerHash, uint32_t instance) {
    // The result is handed over when the screen starts to close, whichever way it was closed.
    // FinishSelection merely stores the choice, so it must do that before the screen goes back.
    if (eventHash == kEventCloseStart && m_selectMode != 0) SetItemSelectResult(m_selectedHandle, m_selectedItemId);
    return varo::CMenuListView::OnEvent(eventHash, menuId, layerHash, instance);
}

bool CMenuInventoryEquipView::SelectTab(int32_t index) {
    // The negative test comes first, as a negative index would turn into a huge number in the
    // unsigned comparison.
    if (index < 0 || static_cast<uint32_t>(index) >= kInventoryTabCount) return false;
    ChangeTab(static_cast<uint32_t>(index));
    return true;
}

void CMenuInventoryEquipView::ChangeTab(uint32_t tab) {
    if (tab >= kInventoryTabCount) return;
    // Done while m_tab still names the tab being left, as that is the tab whose entries have been
    // seen.
    ClearTabNewMark();
    m_tab = tab;
    RefillList(true, true);
    UpdateCountHeader();
}

// The counter belongs to the six main equipment tabs; item tabs and the narrower weapon tabs hide
// it. The number is the length of the collected list, so a filtered selection counts just the
// entries it lists, while the second number is the fixed cap.
void CMenuInventoryEquipView::UpdateCountHeader() {
    varo::CMenuLayerObject* list = GetListLayerObject();
    if (list == nullptr) return;
    const bool shown = m_tab >= 1 && m_tab <= 6;
    for (uint32_t node : {"mesh_itemNumBG"_h, "text_itemNum"_h, "text_slash"_h, "text_maxNum"_h}) {
        list->SetNodeVisible(node, shown);
        SetMenuLayerTextVisible(*list, node, shown);
    }
    if (!shown) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", GetItemCount());
    SetMenuLayerText(*list, "text_itemNum"_h, text);
    std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(kInventoryCategoryCap));
    SetMenuLayerText(*list, "text_maxNum"_h, text);
}

// False with fewer than two entries, as there is nothing to sort. The accessory tabs are tested
// before the equipment list, because accessories offer the same five choices in both lists.
bool CMenuInventoryEquipView::OpenSortWindow() {
    if (GetItemCount() < 2) return false;
    const bool equipList = m_listKind == InventoryListKind::kEquipList;
    uint32_t kind = kInventorySortEquipment;
    if (m_tab == 0 || m_tab == 7) kind = kInventorySortItems;
    else if (m_tab == 8) kind = kInventorySortKeyItems;
    else if (m_tab == 5 || m_tab == 6) kind = kInventorySortAccessories;
    else if (equipList) kind = kInventorySortEquipList;
    uint32_t count = 0;
    const uint32_t* captions = GetInventorySortCaptionList(kind, &count);
    GENERAL_WINDOW_SORT sort;
    sort.head.scriptName = "systems_subwindow_head_01"_h;
    sort.head.scriptNumber = 2.0f;
    sort.head.values[6] = kMainMenuName;
    sort.head.closeCallback = OnSortWindow;
    sort.head.user = this;
    for (uint32_t i = 0; i < count; ++i) sort.entryValues[i] = captions[i];
    sort.entryCount = count;
    sort.titleValue = "systems_subwindow_head_01"_h;
    // The window starts on the remembered choice. It answers with an index into these captions,
    // which is stored as the new choice without translation.
    sort.initialSelection = static_cast<int8_t>(m_sortChoice[GetInventorySortSlot(m_tab, equipList)]);
    sort.cursorMoved = OnSortCursorWindow;
    m_lastWindow = {INVENTORY_VIEW_WINDOW::kSort, 0, "systems_subwindow_head_01"_h, {}, count};
    GENERAL_WINDOW_REQUEST request;
    request.sort = &sort;
    request.replace = true;
    OpenGeneralWindow(request);
    return true;
}

void CMenuInventoryEquipView::OnSortWindowClosed(int32_t index) {
    const int32_t tab[1] = {static_cast<int32_t>(m_tab)};
    // Comes before the answer is checked: OnSortCursorMoved changed the caption while the window
    // was up, and a cancelled window has to restore it too. Cancelling can arrive as the entry
    // count itself, which the range test below rejects.
    CallScript("ChangeMainMenuItemTextNormal", tab, 1);
    const bool equipList = m_listKind == InventoryListKind::kEquipList;
    const uint32_t count = GetInventorySortChoiceCount(m_tab, equipList);
    if (index < 0 || static_cast<uint32_t>(index) >= count) return;
    const uint32_t slot = GetInventorySortSlot(m_tab, equipList);
    if (m_sortChoice[slot] == index) return;
    m_sortChoice[slot] = static_cast<uint8_t>(index);
    // Written to the play data as well as to the view, since the next view reads its choices from
    // there when it is constructed.
    if (CGDDPlayData* play = GetPlayData()) play->m_Permanent.m_InventorySortType[slot] = static_cast<char>(index);
    CollectItems();
    // The cursor keeps its row; every row and the current entry's panels are drawn again.
    m_lastDrawn = GetItemCount();
    if (IsSetUp()) ForceRedraw();
}

// Shows the caption of the choice under the cursor, without sorting yet. For weapons and armour
// the second argument tells the script which list is open, as index 4 stands for a different key
// in the equipment list.
void CMenuInventoryEquipView::OnSortCursorMoved(int32_t index) {
    if (!IsInventoryEquipTab(m_tab)) {
        CallScript("ChangeMainMenuItemTextSortItem", &index, 1);
    } else if (m_tab == 5 || m_tab == 6) {
        CallScript("ChangeMainMenuItemTextSortEquipAcce", &index, 1);
    } else {
        const int32_t args[2] = {index, m_listKind == InventoryListKind::kEquipList ? 1 : 0};
        CallScript("ChangeMainMenuItemTextSortEquip", args, 2);
    }
}

// ---- Commands ------------------------------------------------------------------------------

bool CMenuInventoryEquipView::OnListEvent(uint32_t command, int32_t value) {
    // The first switch sorts out foreign commands, which return false and are left to others. A
    // known command on an empty list is taken and does nothing. The second switch can therefore
    // treat its default as "use_item".
    switch (command) {
        case "sort"_h:
        case "throw"_h:
        case "to_use"_h:
        case "lock"_h:
        case "to_select"_h:
        case "use_item"_h: break;
        default: return false;
    }
    if (GetItemCount() == 0) return true;
    switch (command) {
        case "sort"_h: OpenSortWindow(); break;
        case "throw"_h: BeginThrowAway(); break;
        case "to_use"_h: BeginUse(); break;
        case "lock"_h: ToggleLock(); break;
        case "to_select"_h: FocusStatusPanel(); break;
        default: UseItem(value); break;
    }
    return true;
}

// Checks whether the current item may be used on a member, then either asks or applies it at once.
// It acts on tab 0 alone. The index comes from the script after BeginUse has moved the focus to
// the members.
void CMenuInventoryEquipView::UseItem(int32_t memberIndex) {
    const VS_INVINFO_MENU* record = GetCurrentRecord();
    const GDSItemConfig* items = InvViewItems();
    const GameDataTableSet* data = InvViewData();
    if (m_tab != 0 || record == nullptr || items == nullptr || data == nullptr) return;
    const uint32_t itemId = GetRecordItemId(*record);
    const ItemHeader* item = items->FindItem(itemId);
    if (item == nullptr) return;
    const CGDDPartyStatus& party = data->partyStatus;
    // Any index outside the party, below 0 as well, means the first member.
    if (memberIndex < 0 || static_cast<uint32_t>(memberIndex) >= party.CountPartyMembers()) memberIndex = 0;
    const CharaHandle chara = party.m_Collection.handles[std::min<uint32_t>(static_cast<uint32_t>(memberIndex), 6)];
    if (chara.value == 0) return;
    // Kept in the view because the use may go through a question window, and ApplyItemUse reads
    // the target after the answer.
    m_useTarget = chara.value;
    const IInventoryItemUse* use = Seam<IInventoryItemUse>::Get();
    bool allowed = use != nullptr && use->CanActOn(itemId, chara.value);
    const uint8_t sub = item->category;
    // The head byte selects the counter: 12 reads enhanceVal[2], and a value of 255 there refuses
    // the item. A member without a status record is not refused here.
    if (allowed && sub == 5 && item->headByte >= 10 && item->headByte <= 15) {
        // One use counter per stat sub-kind, each capped at 255.
        const VS_CHARA_STATUS_P* status = data->charaStatus.GetCharaStatus(chara);
        allowed = status == nullptr || status->enhanceVal[item->headByte - 10] < 255;
    }
    if (!allowed) {
        OpenWindow(INVENTORY_VIEW_WINDOW::kSingle, 0, "inventory_window_msg_01"_h, nullptr, 0, nullptr);
        PlaySound("sy0003"_h);
        return;
    }
    // `use` cannot be null here, since `allowed` is true just when it was found. An existing dish
    // effect leads to a question first, and answer 0 then applies the item.
    if (sub == 3 && use->HasDishEffect(chara.value)) {
        OpenWindow(INVENTORY_VIEW_WINDOW::kYesNo, 0, "inventory_window_msg_07"_h, nullptr, 0, OnUseAnswerWindow);
        PlaySound("sy0002"_h);
        return;
    }
    ApplyItemUse();
}

void CMenuInventoryEquipView::OnUseAnswer(int32_t result) {
    if (result == 0) ApplyItemUse();
}

// Reads the entry again instead of receiving it, as a question window may have been up in between.
// A running timer rejects a second use until the list has caught up with the first.
void CMenuInventoryEquipView::ApplyItemUse() {
    VS_INVINFO_MENU* record = m_current >= 0 ? m_items.At(static_cast<uint32_t>(m_current)) : nullptr;
    const GDSItemConfig* items = InvViewItems();
    const IInventoryItemUse* use = Seam<IInventoryItemUse>::Get();
    if (record == nullptr || items == nullptr || use == nullptr || m_useTimer > 0.0f) return;
    const uint32_t itemId = GetRecordItemId(*record);
    const ItemHeader* item = items->FindItem(itemId);
    if (item == nullptr) return;
    const uint8_t sub = item->category;
    const float scale = varo::GetGlobalTimeScale();
    // Category 1 waits longer than the rest. The wait is stretched by the time scale: 0.5 at scale
    // 2 becomes 1.0. A scale of 0 or below counts as 1, so the timer is above 0 and
    // RefreshAfterUse is sure to come.
    m_useTimer = (sub == 1 ? 0.5f : 0.05f) * (scale > 0.0f ? scale : 1.0f);
    const bool battle = m_selectMode != 0 && m_request.selectKind == kItemSelectBattle;
    uint32_t battleChara = 0;
    // In a battle selection the effect also needs the member's battle handle, found by the status
    // handle. It stays 0 when no party member matches.
    if (battle) {
        if (const GameDataTableSet* data = InvViewData()) {
            for (const PartyMemberWork& member : data->partyStatus.work.members)
                if (member.handle.value == m_useTarget) battleChara = member.battleCharaHandle;
        }
    }
    use->Apply(itemId, battleChara, m_useTarget);
    // The item is applied before it is removed. The list's copy of the count is lowered by hand,
    // because the entries are not collected again before the timer ends, and RefreshAfterUse
    // decides by that copy.
    DeleteItemByHandle(record->handle, 1);
    if (record->count > 0) --record->count;
    if (battle) {
        if (CGDDInventoryStatus* inventory = m_items.GetInventory()) inventory->UseBattleItem(itemId);
        if (record->battleRemaining > 0) --record->battleRemaining;
    }
    RefreshStatusPanels();
    if (sub == 1) {
        PlaySound("sy0054"_h);
    } else {
        PlaySound("sy0062"_h);
        if (sub == 3) {
            if (CGDDPlayData* play = GetPlayData()) play->AddEatCookCount();
        }
    }
    // The two messages take different values: an item for the whole party needs no member,
    // otherwise the target is passed as the third value.
    if (use->TargetsWholeParty(itemId)) {
        const uint32_t args[2] = {itemId, 1};
        OpenWindow(INVENTORY_VIEW_WINDOW::kSingle, 102, "inventory_window_msg_10"_h, args, 2, nullptr);
    } else {
        const uint32_t args[3] = {itemId, 1, m_useTarget};
        OpenWindow(INVENTORY_VIEW_WINDOW::kSingle, 114, "inventory_window_msg_09"_h, args, 3, nullptr);
    }
}

void CMenuInventoryEquipView::RefreshStatusPanels() {
    // The face icon kind the status panels' script command gives by default.
    constexpr uint32_t kStatusPanelIconKind = 2;
    varo::CMenuObject* screen = m_screen == kMainMenuName ? GetOwnerScreen() : nullptr;
    if (screen != nullptr) FillCharaStatusPanel(*screen, "inventory_chara_statusitem"_h, -1, kStatusPanelIconKind, false);
}

// Runs when the use timer ends. In battle the remaining battle uses decide, not the stock: an
// entry with 5 in stock and 0 uses left is spent. A spent entry means a new collection and the
// focus taken from the members; otherwise redrawing the row is enough.
void CMenuInventoryEquipView::RefreshAfterUse() {
    RefreshStatusPanels();
    const VS_INVINFO_MENU* record = GetCurrentRecord();
    const bool battle = m_selectMode != 0 && m_request.selectKind == kItemSelectBattle;
    const bool spent = record != nullptr && (battle ? record->battleRemaining == 0 : record->count == 0);
    if (spent) {
        RefillList(true, false);
        FocusStatusPanel();
    } else if (IsSetUp()) {
        RefreshSelect(false);
    }
}

// Uses nothing yet: it moves the focus to the members, and the "use_item" command brings the
// chosen one. The second script argument is 1 when the item acts on the whole party.
void CMenuInventoryEquipView::BeginUse() {
    const VS_INVINFO_MENU* record = GetCurrentRecord();
    if (m_tab != 0 || record == nullptr) return;
    PlaySound("sy0002"_h);
    const IInventoryItemUse* use = Seam<IInventoryItemUse>::Get();
    const int32_t args[2] = {1, use != nullptr && use->TargetsWholeParty(GetRecordItemId(*record)) ? 1 : 0};
    CallScript("ChangeFocusCharaStatus", args, 2);
}

void CMenuInventoryEquipView::FocusStatusPanel() {
    PlaySound("sy0006"_h);
    const int32_t args[1] = {0};
    CallScript("ChangeFocusCharaStatus", args, 1);
}

void CMenuInventoryEquipView::ToggleLock() {
    const VS_INVINFO_MENU* record = GetCurrentRecord();
    CGDDInventoryStatus* inventory = m_items.GetInventory();
    if (!IsInventoryEquipTab(m_tab) || record == nullptr || inventory == nullptr) return;
    if (inventory->GetEquipmentRecordOfHandle(record->handle) == nullptr) return;
    // The new state is the opposite of what the inventory holds now, not of anything kept in the
    // list, so repeated presses alternate correctly. The sound and the redraw follow the new
    // state.
    const bool locked = !inventory->GetItemLock(record->handle);
    inventory->SetItemLock(record->handle, locked);
    // A lock queues no item line (those are the notices of items and equipment); the field info
    // window only hears that its contents may have changed, through its refresh flag, which its
    // script reads back.
    if (RPG_INFO_WINDOW_STATE* window = GetRpgInfoWindowState()) window->refresh = 1;
    const uint32_t itemId = GetRecordItemId(*record);
    UpdateQuestItemProgress(3, itemId, 0);
    PlaySound(locked ? "sy0041"_h : "sy0039"_h);
    if (IsSetUp()) RefreshSelect(false);
}

// First step of throwing away. Kept items, worn pieces and locked pieces are refused in that
// order, each with its own message and no callback, so nothing follows. A single entry goes
// straight to the question, a stack asks for the number first.
void CMenuInventoryEquipView::BeginThrowAway() {
    const VS_INVINFO_MENU* record = GetCurrentRecord();
    const GDSItemConfig* items = InvViewItems();
    if (record == nullptr || items == nullptr) return;
    const uint32_t itemId = GetRecordItemId(*record);
    if (items->FindItem(itemId) == nullptr) return;
    CallScript("SetOnlyDecideButtonGuide", nullptr, 0);
    const CGDDInventoryStatus* inventory = m_items.GetInventory();
    const VS_INVINFO_EQUIPMENT_P* piece = inventory != nullptr ? inventory->GetEquipmentRecordOfHandle(record->handle) : nullptr;
    // Equipment entries name their piece by handle, so that the window shows that piece.
    const bool byHandle = IsInventoryEquipTab(m_tab) || (piece != nullptr && piece->status.uniqItemId != 0);
    const uint32_t nameArg = byHandle ? record->handle.value : itemId;
    const uint32_t nameForm = byHandle ? 110u : 102u;
    if (m_tab == 8 || IsImportantEntry(*record)) {
        const uint32_t args[1] = {itemId};
        OpenWindow(INVENTORY_VIEW_WINDOW::kSingle, 102, "inventory_window_msg_04"_h, args, 1, nullptr);
        PlaySound("sy0003"_h);
        return;
    }
    const uint32_t nameArgs[1] = {nameArg};
    if (IsWornEntry(*record)) {
        OpenWindow(INVENTORY_VIEW_WINDOW::kSingle, nameForm, "inventory_window_msg_05"_h, nameArgs, 1, nullptr);
        PlaySound("sy0003"_h);
        return;
    }
    if (IsLockedEntry(*record)) {
        OpenWindow(INVENTORY_VIEW_WINDOW::kSingle, nameForm, "inventory_window_msg_06"_h, nameArgs, 1, nullptr);
        PlaySound("sy0003"_h);
        return;
    }
    PlaySound("sy0002"_h);
    // The number for an entry without a stack. For a stack OnThrowCountChosen replaces it before
    // the question appears.
    m_throwCount = 1;
    if (record->count < 2) {
        const uint32_t args[2] = {nameArg, 1};
        OpenWindow(INVENTORY_VIEW_WINDOW::kYesNo, nameForm, "inventory_window_msg_03"_h, args, 2, OnThrowAnswerWindow);
        return;
    }
    const uint32_t args[2] = {itemId, record->count};
    OpenWindow(INVENTORY_VIEW_WINDOW::kNumber, 102, "inventory_window_msg_02"_h, args, 2, OnThrowCountWindow,
               record->count);
    const int32_t zero[1] = {0};
    CallScript("SetTextThrowNum", zero, 1);
}

void CMenuInventoryEquipView::OnThrowCountChosen(int32_t count) {
    const int32_t one[1] = {1};
    CallScript("SetTextThrowNum", one, 1);
    CallScript("SetOnlyDecideButtonGuide", nullptr, 0);
    const VS_INVINFO_MENU* record = GetCurrentRecord();
    // A count of 0 or less is the cancelled number window: the button guide is restored and
    // nothing is removed.
    if (count <= 0 || record == nullptr) {
        CallScript("BackBottonGuide", nullptr, 0);
        return;
    }
    m_throwCount = static_cast<uint32_t>(count);
    const uint32_t args[2] = {GetRecordItemId(*record), m_throwCount};
    OpenWindow(INVENTORY_VIEW_WINDOW::kYesNo, 102, "inventory_window_msg_03"_h, args, 2, OnThrowAnswerWindow);
}

// The question's answer, where 0 means yes. Nothing is deleted yet: a notice opens, and
// ThrowAwayNow runs when that notice closes with 0.
void CMenuInventoryEquipView::OnThrowAnswer(int32_t result) {
    const VS_INVINFO_MENU* record = GetCurrentRecord();
    if (result != 0 || record == nullptr) {
        CallScript("BackBottonGuide", nullptr, 0);
        return;
    }
    const bool byHandle = IsInventoryEquipTab(m_tab);
    const uint32_t args[2] = {byHandle ? record->handle.value : GetRecordItemId(*record), m_throwCount};
    OpenWindow(INVENTORY_VIEW_WINDOW::kSingle, byHandle ? 110u : 102u, "inventory_window_msg_11"_h, args, 2,
               OnThrowNoticeWindow);
}

void CMenuInventoryEquipView::OnThrowNoticeClosed(int32_t result) {
    if (result != 0) return;  // cancelled: the entry stays
    ThrowAwayNow();
}

// Removes the chosen number from the inventory and from the list's copy. The number is cleared at
// the end, so a second call without a new choice does nothing.
void CMenuInventoryEquipView::ThrowAwayNow() {
    VS_INVINFO_MENU* record = m_current >= 0 ? m_items.At(static_cast<uint32_t>(m_current)) : nullptr;
    if (record == nullptr || m_throwCount == 0) return;
    DeleteItemByHandle(record->handle, m_throwCount);
    // Stops at 0 instead of wrapping: 5 thrown from a copy that says 3 leaves 0. An emptied entry
    // is collected away with the cursor kept in place; a smaller stack just has its row redrawn.
    record->count = static_cast<uint16_t>(record->count > m_throwCount ? record->count - m_throwCount : 0u);
    if (record->count == 0) RefillList(false, false);
    else if (IsSetUp()) RefreshSelect(false);
    UpdateCountHeader();
    CallScript("BackBottonGuide", nullptr, 0);
    m_throwCount = 0;
    if (m_selectMode == 0 || m_request.selectKind != 19) return;
    // The over-full mode stays while the current tab's category is still over its cap.
    const CGDDInventoryStatus* inventory = m_items.GetInventory();
    if (inventory != nullptr && m_tab >= 1 && m_tab <= 6) {
        bool over = false;
        // Several item categories can belong to one tab, so each one that maps to it is checked.
        // Being exactly at the cap is allowed; one more keeps the mode going. The bound of 255
        // matters, as an 8-bit counter would never get past 255 and the loop would not end.
        for (uint8_t sub = 0; sub < 255 && !over; ++sub) {
            if (GetItemCategory(sub) != m_tab) continue;
            over = inventory->GetCategoryCount(sub) > static_cast<int32_t>(CGDDInventoryStatus::GetCategoryCap(sub));
        }
        if (over) return;
    }
    const int32_t on[1] = {1};
    CallScript("SetEnableBackThrow", on, 1);
    GoBack();
}

// ---- Selection -----------------------------------------------------------------------------

bool CMenuInventoryEquipView::Decide() {
    // When browsing, tabs 7 and 8 and the equipment tabs outside the equipment and result lists
    // swallow the decision: it counts as handled and nothing happens. Selections skip this test.
    if (m_selectMode == 0) {
        const bool otherEquip = IsInventoryEquipTab(m_tab) && m_listKind != InventoryListKind::kEquipList &&
                                m_listKind != InventoryListKind::kResultEquipList;
        if (m_tab == 7 || m_tab == 8 || otherEquip) return true;
    }
    const bool decided = IsSetUp() ? varo::CMenuListView::Decide() : true;
    if (m_selectMode != 0) {
        const uint8_t kind = m_request.selectKind;
        // Kind 1 sounds just when there is an entry to ask about. Kinds 19 and 21 stay silent
        // here; for 19 BeginThrowAway plays the sound that fits its outcome.
        if ((kind == 1 && GetCurrentRecord() != nullptr) || (kind != 1 && kind != 19 && kind != 21)) PlaySound("sy0001"_h);
    }
    return decided;
}

bool CMenuInventoryEquipView::OnDecide() {
    if (IsSetUp()) varo::CMenuListView::OnDecide();
    if (m_selectMode == 0) return true;
    const VS_INVINFO_MENU* record = GetCurrentRecord();
    // Kinds 1 and 20 ask first and finish through OnSelectAnswer, 19 starts throwing away, and 21
    // leaves the choice without effect. Any other kind finishes at once. An empty list is harmless
    // there, as FinishSelection checks for a missing entry itself.
    switch (m_request.selectKind) {
        case 1: {
            if (record == nullptr) break;
            const uint32_t args[2] = {GetRecordItemId(*record), 1};
            OpenWindow(INVENTORY_VIEW_WINDOW::kYesNo, 102, "inventory_window_msg_08"_h, args, 2, OnSelectAnswerWindow);
            break;
        }
        case 20: {
            const uint32_t args[3] = {static_cast<uint32_t>(m_request.argument), "sysmes_quest_report_check"_h,
                                      "sysmes_quest_pps_target_equip"_h};
            OpenWindow(INVENTORY_VIEW_WINDOW::kYesNo, 19, 0, args, 3, OnSelectAnswerWindow);
            break;
        }
        case 19: BeginThrowAway(); break;
        case 21: break;
        default: FinishSelection(); break;
    }
    return true;
}

void CMenuInventoryEquipView::OnSelectAnswer(int32_t result) {
    if (result == 0) FinishSelection();
}

void CMenuInventoryEquipView::OnNothingSelectableClosed(int32_t result) {
    (void)result;
    // Both are cleared before going back, so the closing event hands over an empty result.
    m_selectedHandle = 0;
    m_selectedItemId = 0;
    GoBack();
}

void CMenuInventoryEquipView::FinishSelection() {
    const VS_INVINFO_MENU* record = GetCurrentRecord();
    if (record == nullptr) return;
    // Handle and id are stored before GoBack, because the closing that follows reads them in
    // OnEvent. Without a current entry the screen stays open.
    m_selectedHandle = record->handle.value;
    m_selectedItemId = GetRecordItemId(*record);
    GoBack();
}

void CMenuInventoryEquipView::GoBack() {
    if (CMenuController* controller = GetMenuController()) {
        if (CLuaMenuObject* screen = controller->FindScreen(m_screen)) screen->OnBack(m_listName);
    }
}

// ---- Windows, scripts and sounds -------------------------------------------------------------

namespace inventory_view_window_detail {

constexpr uint32_t kViewWindowScreen = "general_window_ctrl"_h;
// Frames a window waits for its screen's data and script before it counts as one nothing shows.
constexpr uint32_t kViewWindowWaitFrames = 300;

// The window a view asked for while the window screen was not there yet, and whether the views
// opened that screen (and so close it once no window of theirs is shown: an open window screen
// takes the menus' input above every list).
struct VIEW_WINDOW_REQUEST {
    INVENTORY_VIEW_WINDOW::Kind kind = INVENTORY_VIEW_WINDOW::kNone;
    GENERAL_WINDOW_HEAD head;
    GENERAL_WINDOW_SORT sort;  // the choice, for kSort
    uint32_t maximum = 0;
    uint32_t totalText = 0;
    uint8_t style = 0;
    uint8_t initialFocus = 0;
    bool pending = false;
    bool screenOwned = false;
    uint32_t waited = 0;
};
// One slot shared by all views, so at most one window can wait. A newer request takes the place of
// the one before it.
VIEW_WINDOW_REQUEST g_viewWindow;

// Builds the request for the asked kind and opens it. The request points at locals of this
// function, so it is valid only until the function returns.
bool OpenViewWindowNow(const VIEW_WINDOW_REQUEST& asked) {
    GENERAL_WINDOW_REQUEST request;
    request.replace = true;
    GENERAL_WINDOW_MSG message;
    GENERAL_WINDOW_NUM number;
    if (asked.kind == INVENTORY_VIEW_WINDOW::kSort) {
        request.sort = &asked.sort;
    } else if (asked.kind == INVENTORY_VIEW_WINDOW::kNumber) {
        number.head = asked.head;
        number.minimum = 1;
        number.maximum = asked.maximum;
        number.scriptValueA = asked.totalText;
        number.scriptByte = asked.style;
        request.number = &number;
    } else {
        message.head = asked.head;
        // Backing out of a message answers 1. The answer handlers act on 0 alone, so going back
        // counts as no.
        message.backResult = 1;
        message.initialFocus = asked.initialFocus;
        request.message = &message;
        request.yesNo = asked.kind == INVENTORY_VIEW_WINDOW::kYesNo;
    }
    return OpenGeneralWindow(request);
}

// A waiting list choice that never opened (its screen went, or the open failed) is answered as
// cancelled, so that its asker can undo what it showed for it.
void AnswerUnopenedChoice(const VIEW_WINDOW_REQUEST& asked) {
    // The entry count is one past the last choice: with 3 choices the answer is 3.
    // OnSortWindowClosed rejects that as a choice, but still restores its caption.
    if (asked.kind == INVENTORY_VIEW_WINDOW::kSort && asked.sort.head.closeCallback != nullptr)
        asked.sort.head.closeCallback(static_cast<int32_t>(asked.sort.entryCount), asked.sort.head.user);
}

// Opens the asked window now when the window screen can take it; else the screen opens first (when
// it is not there) and the window follows once it can take it.
bool PlaceViewWindowRequest(VIEW_WINDOW_REQUEST& asked) {
    // Ownership is carried over from the slot that is about to be overwritten. Without it a second
    // window would forget that the views opened the screen, and the screen would never be closed
    // by them.
    asked.screenOwned = g_viewWindow.screenOwned;
    const CMenuGeneralWindow* windows = GetGeneralWindowMenu(true);
    if (windows != nullptr && windows->IsReadyForWindow()) {
        g_viewWindow = asked;
        return OpenViewWindowNow(asked);
    }
    // Opening the screen makes it the views' own. If that fails the slot keeps its former content.
    // A screen that exists but is not ready is just waited for, without taking ownership.
    if (windows == nullptr) {
        if (!OpenMenuScreen(kViewWindowScreen, 1)) return false;
        asked.screenOwned = true;
    }
    asked.pending = true;
    g_viewWindow = asked;
    return true;
}

}  // namespace inventory_view_window_detail

bool OpenInventoryViewWindow(INVENTORY_VIEW_WINDOW& note, INVENTORY_VIEW_WINDOW::Kind kind, uint32_t form, uint32_t text,
                             const uint32_t* args, uint32_t argCount, void (*callback)(int32_t, void*), void* user,
                             uint32_t screen, uint32_t maximum, uint32_t totalText, uint8_t style,
                             uint8_t initialFocus) {
    using namespace inventory_view_window_detail;
    // The note keeps what was asked, and is filled in even when the window cannot be opened. At
    // most five arguments are passed on, and place 6 of the values holds the asking screen.
    note = INVENTORY_VIEW_WINDOW{};
    note.kind = kind;
    note.initialFocus = initialFocus;
    note.form = form;
    note.text = text;
    note.maximum = maximum;
    VIEW_WINDOW_REQUEST asked;
    asked.kind = kind;
    asked.head.textId = form;
    asked.head.scriptName = text;
    asked.head.scriptNumber = 2.0f;
    for (uint32_t i = 0; i < argCount && i < 5; ++i) asked.head.values[i] = note.args[i] = args[i];
    asked.head.values[6] = screen;
    asked.head.closeCallback = callback;
    asked.head.user = user;
    asked.maximum = maximum;
    asked.totalText = totalText;
    asked.style = style;
    asked.initialFocus = initialFocus;
    return PlaceViewWindowRequest(asked);
}

// Moves a waiting request on, and closes the window screen the views opened. It has to be called
// regularly, since a request that found no ready screen is opened from here.
void StepInventoryViewWindows() {
    using namespace inventory_view_window_detail;
    CMenuGeneralWindow* windows = GetGeneralWindowMenu(true);
    if (windows == nullptr) {
        const VIEW_WINDOW_REQUEST dropped = g_viewWindow;
        // The slot is emptied before the callback runs, so a new request made by the callback is
        // not wiped out.
        g_viewWindow = VIEW_WINDOW_REQUEST{};
        if (dropped.pending) AnswerUnopenedChoice(dropped);
        return;
    }
    if (g_viewWindow.pending) {
        // The counter rises just while the screen is not ready. Calls 1 to 299 return and call 300
        // goes on to try the opening anyway, so a screen that never gets ready cannot hold the
        // request forever.
        if (!windows->IsReadyForWindow() && ++g_viewWindow.waited < kViewWindowWaitFrames) return;
        g_viewWindow.pending = false;
        if (!OpenViewWindowNow(g_viewWindow)) AnswerUnopenedChoice(g_viewWindow);
    }
    // Also reached right after a failed opening: no window is open then, so the views' screen is
    // closed at once and does not keep taking the input.
    if (g_viewWindow.screenOwned && !windows->IsWindowOpen()) {
        g_viewWindow.screenOwned = false;
        CloseMenuScreen(kViewWindowScreen);
    }
}

bool IsInventoryViewWindowWaiting() {
    return inventory_view_window_detail::g_viewWindow.pending;
}

bool OpenInventoryViewChoiceWindow(const GENERAL_WINDOW_SORT& sort) {
    using namespace inventory_view_window_detail;
    // A choice needs at least two entries and the window takes nine at most. Outside that range
    // nothing is placed and the callback is not called.
    if (sort.entryCount < 2 || sort.entryCount > 9) return false;
    VIEW_WINDOW_REQUEST asked;
    asked.kind = INVENTORY_VIEW_WINDOW::kSort;
    asked.head = sort.head;
    asked.sort = sort;
    return PlaceViewWindowRequest(asked);
}

bool CMenuInventoryEquipView::OpenWindow(INVENTORY_VIEW_WINDOW::Kind kind, uint32_t form, uint32_t text,
                                         const uint32_t* args, uint32_t argCount, void (*callback)(int32_t, void*),
                                         uint32_t maximum) {
    // Passes the view as the callbacks' user value and m_lastWindow as the note, so each window of
    // the view overwrites the previous note.
    return OpenInventoryViewWindow(m_lastWindow, kind, form, text, args, argCount, callback, this, m_screen, maximum,
                                   "sysmes_inventory_info_01"_h, 4);
}

// Calls a function of the screen's layer script. Nothing happens without the controller, the
// screen or its script. `args` may be null when `count` is 0, and arguments after the fourth are
// dropped.
void CMenuInventoryEquipView::CallScript(const char* name, const int32_t* args, int32_t count) {
    CMenuController* controller = GetMenuController();
    CLuaMenuObject* screen = controller != nullptr ? controller->FindScreen(m_screen) : nullptr;
    if (screen == nullptr || !screen->HasLayerScript()) return;
    varo::ScriptValue values[4];
    for (int32_t i = 0; i < count && i < 4; ++i) values[i] = CLuaMenuObject::Integer(args[i]);
    screen->CallLayerFunction(name, values, std::min(count, 4));
}

void CMenuInventoryEquipView::PlaySound(uint32_t cue) {
    PlayGameSoundCue(GetGameSoundManager(), nullptr, cue, nullptr);
}

}  // namespace vesk
