/*
 * Runs the laboratory's equipment development list: designs to make, or owned pieces to enhance or
 * awaken, with prices, materials, stat previews and the panels around them. OnSetup takes the kind
 * and mode from the screen and builds the tabs; OnSetupEnd waits for the layers; SetupItem then
 * fills the rows and, for the row under the cursor, the side panels. When making, m_tabEntries
 * owns the entries and m_tabOrder points into them in sort order; in the other modes the entries
 * are stored already sorted and their item field holds an item handle instead of an item id.
 * Script events come in through OnListEvent, and notices wait as pending flags until Update finds
 * the layers settled.
 */
#include "game/menu/kingdom/equip_dev_list_view.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "game/data/kingdom/equip_development_config.h"
#include "game/data/items/item_config.h"
#include "game/data/loaded_table.h"
#include "game/menu/hud/field_menus.h"
#include "game/menu/game_screens.h"
#include "game/menu/main/inventory_view.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/kingdom/material_panel.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/save/access/item_checks.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/access/money_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/items/item_status.h"
#include "game/save/play_data.h"

namespace vesk {

using varo::operator""_h;

namespace equip_dev_view_detail {

// Rows are the tab kinds of EquipDevTabKind, columns the options of the sort window. The last row
// has five real keys and a 0 as filler, which is why OnSortDecided accepts options only up to 4 on
// the accessory tabs. A change in the order of a row also changes what a stored sort choice means.
constexpr uint32_t kEquipDevSortKeys[4][CMenuEquipDevListView::kSortEntries] = {
    {9, 11, 21, 20, 19, 5}, {10, 11, 21, 20, 19, 5}, {13, 14, 21, 20, 19, 5}, {13, 14, 20, 19, 5, 0}};
// The first index is 0 for weapons and 1 for the rest, the second is the tab. BuildOwnedList hands
// one mask to each Collect call, so an owned list fills two tabs and leaves tabs 2 and 3 empty.
constexpr uint32_t kEquipDevOwnedMasks[2][2] = {{0x70, 0x380}, {0x800, 0x1000}};
// The made counters stop here instead of running on.
constexpr uint32_t kEquipDevCountMax = 999999999;
constexpr uint8_t kEquipDevTrophyWeaponDesigns = 19;
constexpr uint8_t kEquipDevTrophyArmorDesigns = 20;
constexpr uint32_t kEquipDevCompareBg = "equip_dev_cmp_bg"_h;
constexpr uint32_t kEquipDevCompareList = "shop_party_equip_list"_h;
constexpr uint32_t kEquipDevCompareItem = "shop_party_equip_listitem"_h;
constexpr uint32_t kEquipDevCompareItems = 6;
// Separate bits of m_hideBits, so that independent causes can hide one layer without undoing each
// other. Reason 5 serves the compare background and its rows, reason 6 the information panels and
// the new marks of the tabs.
constexpr uint8_t kEquipDevHideReason5 = 0x20;
constexpr uint8_t kEquipDevHideReason6 = 0x40;

// Gives null both when the slot has no table and when the table is there but not loaded yet, so
// callers need a single test.
const GDSItemConfig* EquipDevItems() {
    const auto* items = LoadedGameTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    return items != nullptr && items->IsLoaded() ? items : nullptr;
}

// The item record that decides a product's tab and category: a kind-40 item stands for the
// kind-30 equipment its record names.
const ItemHeader* EquipDevTabItem(const GDSItemConfig& items, uint32_t itemId) {
    const ItemHeader* item = items.FindItem(itemId);
    // A missing item falls through here as null too, and any kind other than the unique one speaks
    // for itself.
    if (item == nullptr || item->kind != kItemUnique) return item;
    const ItemUniqueRecord* unique = items.FindKind40Item(itemId);
    // Null when the unique record or its base item is missing. Both passes of BuildMakeList then
    // leave the design out, and CountDevelopedDesigns does not count it.
    return unique != nullptr ? items.FindItem(unique->baseItemId) : nullptr;
}

// Both passes of BuildMakeList must use this same mapping, or the space reserved for a tab would
// not match what is put in it. For weapons, category 64 goes to tab 1 and category 62 to tab 0.
// For the rest, 91 to 93 go to tabs 1 to 3 and everything else lands in tab 0.
uint32_t EquipDevMakeTabOf(uint8_t kind, uint8_t category) {
    if (kind == CMenuEquipDevListView::kWeapons) return category >= 63 && category <= 65 ? 1u : 0u;
    switch (category) {
        case 91: return 1;
        case 92: return 2;
        case 93: return 3;
        default: return 0;
    }
}

// Picks the row of kEquipDevSortKeys. Weapon tabs 0 and 1 have rows of their own, because their
// first key differs (9 or 10), while the other kinds share row 2 for tabs 0 and 1 and row 3 for
// tabs 2 and 3.
uint32_t EquipDevTabKind(uint8_t kind, uint32_t tab) {
    if (kind == CMenuEquipDevListView::kWeapons) return tab == 1 ? 1u : 0u;
    return tab >= 2 ? 3u : 2u;
}

// One flag name per design, used with two separate sets of global flags: the new flag says the
// entry has been seen, the development flag that the product has been made. Callers use 0 when the
// design cannot be found.
uint32_t EquipDevDesignFlag(const MakeEquipRecord& design) { return static_cast<uint32_t>(design.value7); }

// The laboratory's list view on its "equip_dev_list", found again at call time (windows answer
// after frames, when the view may be gone).
CMenuEquipDevListView* FindEquipDevView() {
    // The cast also turns a view of another type on that layer into null, so the callbacks have to
    // test only the pointer.
    return dynamic_cast<CMenuEquipDevListView*>(
        FindMenuLayerListView(CMenuKingdomLaboratory::kName, CMenuEquipDevListView::kListLayer));
}

// Only passes the answer on. If the view has gone by the time the window closes, the choice is
// dropped and nothing is stored.
void OnEquipDevSortDecided(int32_t index, void*) {
    if (CMenuEquipDevListView* view = FindEquipDevView()) view->OnSortDecided(index);
}

// Keeps the guide line in step with the option under the sort window's cursor, before anything is
// decided. The accessory tabs need their own script function because the same index names a
// different key there: option 2 is key 20 in their row, but key 21 in the others.
void OnEquipDevSortCursor(int32_t index, void*) {
    CMenuEquipDevListView* view = FindEquipDevView();
    CMenuController* controller = GetMenuController();
    CLuaMenuObject* screen = controller != nullptr ? controller->FindScreen(CMenuKingdomLaboratory::kName) : nullptr;
    if (view == nullptr || screen == nullptr || !screen->HasLayerScript()) return;
    const bool accessory = view->m_kind == CMenuEquipDevListView::kArmor && view->m_currentTab >= 2;
    varo::ScriptValue values[1] = {CLuaMenuObject::Integer(index)};
    screen->CallLayerFunction(accessory ? "UpdateEquipDevSortAccessoryGuideText" : "UpdateEquipDevSortGuideText",
                              values, 1);
}

// Gives back the input that BuildOwnedList took away when it found nothing to list, and then
// leaves the list. Update also calls this directly when the notice window cannot be opened, so it
// must work without a window having been shown.
void OnEquipDevEmptyNoticeClosed(int32_t, void*) {
    varo::CMenuObject* screen = varo::GetMenuObject(CMenuKingdomLaboratory::kName);
    if (screen == nullptr) return;
    screen->m_inputEnable = 1;
    screen->OnBack(CMenuEquipDevListView::kListLayer);
}

// The product of an entry as made with `added` extra materials: each enhancement level stays
// within what the piece's own level leaves below 10.
bool BuildEquipDevMadeInstance(ITEM_STATUS* out, const EquipDevEntry& entry, uint32_t added) {
    // The levels are passed as 0 here because they can be worked out only after the roll has
    // filled in the piece's quality.
    if (!BuildEquipDevInstance(out, entry.item, 0, 0)) return false;
    // Worked in 64 bits so that a large count of added materials cannot overflow before the clamp.
    // With 3 added, a step of 2 and a bonus of 1 the wish is 7; quality 4 leaves room for 6, so
    // that level becomes 6, while quality 0 lets the full 7 through.
    const int64_t wanted = int64_t{added} * entry.levelStep + entry.gradeBonus;
    out->lv[0] = ClampEquipDevLevel(wanted, out->quality[0]);
    out->lv[1] = ClampEquipDevLevel(wanted, out->quality[1]);
    return true;
}

// The laboratory's material focus panes: the required materials, their rows, the production
// pane, and the guide line the production pane stands in for.
const MATERIAL_VIEW_LAYERS kEquipDevMaterialLayers = {"equip_dev_material_list"_h, "mat_info_baseitem"_h,
                                                      "mat_info_production"_h, "labo_text"_h};

// A window of the common window screen ("window_ctrl"), or null.
varo::CMenuLayerObject* FindEquipDevWindow(uint32_t layer) {
    // The number windows belong to this shared screen and not to the laboratory, so a search on
    // the owner screen would not find them.
    varo::CMenuObject* windows = varo::GetMenuObject("window_ctrl"_h);
    return windows != nullptr ? windows->FindLayerInstance(layer, 0) : nullptr;
}

// The quality panel of a piece: the quality threshold in the panel's digits and its check mark
// once the piece's level value reaches it. The item tables hold no quality thresholds (0 for
// every product) and name no quality skills for a product, so no quality skill line is shown.
void FillEquipDevQualityPanel(varo::CMenuLayerObject& layer, const ITEM_STATUS& piece) {
    constexpr uint32_t kThreshold = 0;
    if (CMenuCreatePrimitiveComponent* digits = GetOrAddCreatePrimitiveComponent(layer)) digits->SetNumber(0, kThreshold);
    // With a threshold of 0 this unsigned comparison holds for each piece, even a cursed one whose
    // level value is 0, so the check mark is shown.
    const bool reached = GetEquipDevLevelValue(piece) >= kThreshold;
    layer.SetNodeVisibleInTree("_220_quality_check00"_h, reached);
    varo::SetMenuTextVisibleInTree(layer, "_220_quality_check00"_h, reached);
    for (const uint32_t line : {"_text_quality_list_01"_h, "_text_quality_list_11"_h, "_text_quality_list_12"_h})
        varo::SetMenuLayerTextVisible(layer, line, false);
}

// Sets or clears one reason and leaves the others alone: a layer with bits 0x60 from which reason
// 0x20 is cleared still carries 0x40. A missing screen or layer is passed over quietly.
void SetEquipDevLayerHidden(varo::CMenuObject* screen, uint32_t layer, uint8_t reason, bool hidden) {
    varo::CMenuLayerObject* object = screen != nullptr ? screen->FindLayerInstance(layer, 0) : nullptr;
    if (object == nullptr) return;
    object->m_hideBits = hidden ? static_cast<uint8_t>(object->m_hideBits | reason)
                                : static_cast<uint8_t>(object->m_hideBits & ~reason);
}

}  // namespace equip_dev_view_detail

using namespace equip_dev_view_detail;

// Limits an enhancement level to what is left below 10. Base level 7 leaves 3, so a wish of 5
// gives 3; a base of 10 or more leaves nothing, and a negative wish gives 0.
uint8_t ClampEquipDevLevel(int64_t wanted, uint32_t baseLevel) {
    // The test for 10 comes first so that a base above 10 gives no room instead of a negative
    // upper bound, which std::clamp does not allow.
    const int64_t room = baseLevel >= 10 ? 0 : 10 - static_cast<int64_t>(baseLevel);
    return static_cast<uint8_t>(std::clamp<int64_t>(wanted, 0, room));
}

// Anything outside the table gives key 0. In SortMakeTab that key has no case of its own, so all
// entries tie and the order falls back to the item's list position.
uint32_t GetEquipDevSortKey(uint32_t tabKind, uint32_t sortIndex) {
    return tabKind < 4 && sortIndex < CMenuEquipDevListView::kSortEntries ? kEquipDevSortKeys[tabKind][sortIndex] : 0u;
}

// A bit set per key: 0x4800AE has bits 1, 2, 3, 5, 7, 19 and 22 set. Of the keys in the sort table
// only 5 (name) and 19 (list position) therefore run upwards, while the stats and key 20 and 21
// put the largest first. The range test also keeps the shift below the width of the mask.
bool IsEquipDevKeyAscending(uint32_t key) { return key < 23 && ((0x4800AEu >> key) & 1u) != 0; }

uint32_t GetEquipDevLevelValue(const ITEM_STATUS& status) {
    // A curse of either sort makes the piece count as level 0, whatever its quality and levels
    // are.
    if (status.bCurce || status.bDLCCurce) return 0;
    // The better of the two qualities counts once, but both enhancement levels are added:
    // qualities 3 and 5 with levels 1 and 2 give 8.
    return std::max(status.quality[0], status.quality[1]) + status.lv[0] + status.lv[1];
}

// Rolls a fresh status for the item and then puts the given levels on it. The levels are held only
// to what a byte can store; the limit of 10 together with quality is applied by
// BuildEquipDevMadeInstance, so use that one for what the player is to receive or see.
bool BuildEquipDevInstance(ITEM_STATUS* out, uint32_t itemId, int32_t level0, int32_t level1) {
    if (!RollItemStatus(out, itemId, 0, nullptr)) return false;
    out->lv[0] = static_cast<uint8_t>(std::clamp(level0, 0, 255));
    out->lv[1] = static_cast<uint8_t>(std::clamp(level1, 0, 255));
    return true;
}

CMenuEquipDevListView::CMenuEquipDevListView() : m_owned(GetInventory()) {}

// Returns the number primitives and empties the view so that a later setup starts afresh.
void CMenuEquipDevListView::Detach() {
    ReleaseNumberPrimitive(m_infoDigits);
    m_infoDigits = NUMBER_PRIMITIVE_INFO{};
    for (NUMBER_PRIMITIVE_INFO& digits : m_compareDigits) {
        ReleaseNumberPrimitive(digits);
        digits = NUMBER_PRIMITIVE_INFO{};
    }
    m_compareRows = EQUIP_ROW_LIST{};
    // Must fall together with the rows and digits released above, since OnSetupEnd prepares the
    // compare rows only while this is false.
    m_compareRowsReady = false;
    for (uint32_t tab = 0; tab < kTabs; ++tab) {
        // The order holds pointers into the entries, so both have to be emptied together; an order
        // left behind would point at destroyed entries.
        m_tabOrder[tab].clear();
        m_tabEntries[tab].clear();
        m_tabCounts[tab] = 0;
    }
    varo::CMenuListView::Detach();
}

// Calls a function of the owner screen's layer script with integer arguments. No more than two are
// passed on and further ones are dropped. Without a screen or script the call does nothing, so
// callers must not rely on its effects.
void CMenuEquipDevListView::CallScript(const char* name, const int32_t* args, int32_t count) {
    CMenuController* controller = GetMenuController();
    CLuaMenuObject* screen = controller != nullptr ? controller->FindScreen(GetOwnerMenu()) : nullptr;
    if (screen == nullptr || !screen->HasLayerScript()) return;
    varo::ScriptValue values[2];
    for (int32_t i = 0; i < count && i < 2; ++i) values[i] = CLuaMenuObject::Integer(args[i]);
    screen->CallLayerFunction(name, values, std::min(count, 2));
}

// Returns null on failure instead of throwing, which SortMakeTab depends on to give up and keep
// the present order. The block is raw memory, so only plain values belong in it.
void* CMenuEquipDevListView::AllocateSortWork(size_t bytes) { return ::operator new(bytes, std::nothrow); }

void CMenuEquipDevListView::FreeSortWork(void* block) { ::operator delete(block); }

// Depends on m_kind, so it gives the right table only once OnSetup has read the kind from the
// screen. Every kind other than weapons reads the armour table. Null means missing or not loaded.
const GDSEquipDevelopmentConfig* CMenuEquipDevListView::GetDesignTable() const {
    const auto* table = LoadedGameTable<GDSEquipDevelopmentConfig>(
        m_kind == kWeapons ? GameDataSlot::WeaponDevelopConfig : GameDataSlot::ArmorDevelopConfig);
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

// Settles kind, mode and sort choice, in that order, because the flag names depend on the first
// two and the list depends on all three.
bool CMenuEquipDevListView::OnSetup(varo::CMenuLayerObject&) {
    for (uint32_t& count : m_tabCounts) count = 0;
    // On a screen of another type the kind and mode keep the values they already had.
    if (const auto* laboratory = dynamic_cast<const CMenuKingdomLaboratory*>(GetOwnerScreen())) {
        const auto type = static_cast<uint32_t>(laboratory->GetDevelopType());
        m_kind = type == "WEAPON_DEV"_h ? kWeapons : type == "ARMOR_DEV"_h ? kArmor : kOther;
        m_mode = laboratory->GetTopIndex();
    }
    const int32_t args[2] = {m_kind, m_mode};
    CallScript("SetDevelopType", args, 2);
    // Any kind that is not weapons takes the armour path from here on.
    const bool armor = m_kind != kWeapons;
    uint8_t defaults[2] = {0, 0};
    // Cleared first because only making sets it. In the other modes it stays 0, which stops
    // OnSortDecided from writing a choice for accessory tabs.
    m_accessorySortFlag = 0;
    switch (m_mode) {
        case kMake:
            m_sortFlag = armor ? "sort_protect_prod"_h : "sort_weapon_prod"_h;
            m_accessorySortFlag = armor ? "sort_protect_prod_accessory"_h : 0u;
            // Making starts in list order: index 4 is key 19 in the equipment rows and index 3 is
            // key 19 in the accessory row. The owned lists start on index 0, their first stat.
            defaults[0] = 4;
            defaults[1] = armor ? 3 : 0;
            break;
        case kEnhance: m_sortFlag = armor ? "sort_protect_strength"_h : "sort_weapon_strength"_h; break;
        case kAwaken: m_sortFlag = armor ? "sort_protect_awake"_h : "sort_weapon_awake"_h; break;
        default: m_sortFlag = "sort_weapon_prod"_h; break;
    }
    // A stored value v is the index v - 1; 0 (never chosen) or one past the table gives the default.
    auto stored = [](uint32_t flag, uint8_t fallback) {
        // A stored 3 gives index 2. The offset by one is what lets 0 mean that nothing was chosen,
        // and OnSortDecided has to add it back when it stores.
        const uint8_t v = flag != 0 ? GetGlobalByteFlag(&flag) : 0;
        return v != 0 && v <= kSortEntries ? static_cast<uint8_t>(v - 1) : fallback;
    };
    // Tabs share their sort choice in pairs, 0 with 1 and 2 with 3, each pair backed by one stored
    // flag.
    m_sortIndices[0] = m_sortIndices[1] = stored(m_sortFlag, defaults[0]);
    m_sortIndices[2] = m_sortIndices[3] = stored(m_accessorySortFlag, defaults[1]);
    BuildEquipDevList();
    return true;
}

// Fills all tabs for the current mode. Making lists designs from the table, while the other modes
// list what the player owns, which can leave the shown tab empty.
void CMenuEquipDevListView::BuildEquipDevList() {
    if (m_mode == kMake) {
        BuildMakeList();
        return;
    }
    BuildOwnedList();
    if (GetItemCount() == 0) {
        // The compare entries live on the compare background, which the empty tab hides.
        SetEquipDevLayerHidden(GetOwnerScreen(), kEquipDevCompareBg, kEquipDevHideReason5, true);
        CallScript("UpdateEquipDevAllGuideText", nullptr, 0);
    }
}

// Lists the open designs by tab with their prices, sorts each tab and sets its new mark. If a
// table is not loaded, the tabs stay empty and their marks are turned off.
void CMenuEquipDevListView::BuildMakeList() {
    for (uint32_t tab = 0; tab < kTabs; ++tab) {
        m_tabOrder[tab].clear();
        m_tabEntries[tab].clear();
        m_tabCounts[tab] = 0;
        m_tabNew[tab] = false;
    }
    const GDSEquipDevelopmentConfig* table = GetDesignTable();
    const GDSItemConfig* items = EquipDevItems();
    if (table != nullptr && items != nullptr) {
        const uint32_t designs = table->m_makeEquips.GetCount();
        // Count pass: each array is sized once, so the order's pointers stay valid.
        uint32_t sizes[kTabs] = {};
        // This pass also counts designs that are not open yet, so the sizes are upper limits. With
        // 5 designs in a tab and 3 of them open, 5 places are reserved and 3 are used, and the
        // vector never has to move its entries.
        for (uint32_t i = 0; i < designs; ++i) {
            const MakeEquipRecord& design = *table->m_makeEquips.At(static_cast<int32_t>(i));
            const ItemHeader* item = EquipDevTabItem(*items, static_cast<uint32_t>(design.id));
            if (item != nullptr) ++sizes[EquipDevMakeTabOf(m_kind, item->category)];
        }
        for (uint32_t tab = 0; tab < kTabs; ++tab) {
            m_tabEntries[tab].reserve(sizes[tab]);
            m_tabOrder[tab].reserve(sizes[tab]);
        }
        int32_t discount = 0;
        // The result says whether a discount applies at all; without one the base price is used
        // untouched.
        const bool discounted =
            m_kind == kWeapons ? GetWeaponGoldDiscountTech(&discount) : GetArmorGoldDiscountTech(&discount);
        int32_t grade = 0;
        if (m_kind == kWeapons) {
            // The result is not looked at: grade starts at 0, and whatever the call leaves there
            // is clamped when the entry is filled.
            GetWeaponGradeUpTech(&grade);
        } else {
            GetArmorGradeUpTech(&grade);
        }
        for (uint32_t i = 0; i < designs; ++i) {
            const MakeEquipRecord& design = *table->m_makeEquips.At(static_cast<int32_t>(i));
            const ItemHeader* item = EquipDevTabItem(*items, static_cast<uint32_t>(design.id));
            if (item == nullptr) continue;
            const uint32_t tab = EquipDevMakeTabOf(m_kind, item->category);
            if (!GDSEquipDevelopmentConfig::IsMakeEquipOpen(&design)) continue;
            EquipDevEntry entry;
            entry.item = static_cast<uint32_t>(design.id);
            entry.materialSet = static_cast<uint32_t>(design.value4);
            entry.addMaterial = static_cast<uint32_t>(design.value5);
            // A price that is negative in the table counts as 0 instead of turning into a huge
            // unsigned number.
            const uint32_t base = design.value3 > 0 ? static_cast<uint32_t>(design.value3) : 0u;
            entry.price = discounted ? ApplyDevelopDiscount(base, discount) : base;
            entry.levelStep = design.value6;
            entry.gradeBonus = static_cast<uint16_t>(std::clamp(grade, 0, 0xFFFF));
            // The design's place in the table is the way back from a sorted row to its record, for
            // the flags that IsEntryNew, MarkEntrySeen and MakeEquipItem use.
            entry.designIndex = static_cast<uint16_t>(i);
            m_tabEntries[tab].push_back(entry);
            // Takes the address of the element just stored, not of the local entry. It stays valid
            // only as long as m_tabEntries[tab] neither grows past its reserved size nor is
            // cleared.
            m_tabOrder[tab].push_back(&m_tabEntries[tab].back());
            // One new entry is enough for the mark, so the flag lookup stops for a tab once it is
            // set.
            if (!m_tabNew[tab]) m_tabNew[tab] = IsEntryNew(entry);
            ++m_tabCounts[tab];
        }
    }
    for (uint32_t tab = 0; tab < kTabs; ++tab) {
        m_currentTab = tab;
        SortTab(tab);
        ShowTabNewIcon(tab, m_tabNew[tab]);
    }
    // The loop has moved the current tab along, so it is put back on the first one, whichever tab
    // was shown before the build.
    m_currentTab = 0;
}

// Turns the tab's stored option into a key and a direction. Used for the making lists only; the
// owned lists are sorted while they are collected.
void CMenuEquipDevListView::SortTab(uint32_t tab) {
    const uint32_t key = GetEquipDevSortKey(EquipDevTabKind(m_kind, tab), m_sortIndices[tab]);
    SortMakeTab(tab, key, IsEquipDevKeyAscending(key));
}

// Sorts the pointers of one making tab and leaves the entries where they are. Each entry first
// gets a main key and a tie key, and then the three arrays are exchanged in step.
void CMenuEquipDevListView::SortMakeTab(uint32_t tab, uint32_t key, bool ascending) {
    const GDSItemConfig* items = EquipDevItems();
    if (tab >= kTabs || items == nullptr) return;
    std::vector<EquipDevEntry*>& order = m_tabOrder[tab];
    const size_t count = order.size();
    if (count < 2) return;
    // Work arrays of the tab's own size: a tab of any length sorts whole, and a failed
    // allocation leaves the order as it was.
    auto* keys = static_cast<int32_t*>(AllocateSortWork(count * sizeof(int32_t)));
    auto* seconds = static_cast<uint16_t*>(keys != nullptr ? AllocateSortWork(count * sizeof(uint16_t)) : nullptr);
    if (keys == nullptr || seconds == nullptr) {
        // When only the second block fails, the first still has to be given back before leaving.
        if (keys != nullptr) FreeSortWork(keys);
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        // Zeroed before the item is looked up, so an entry whose item is missing takes part in the
        // sort with defined values.
        keys[i] = 0;
        seconds[i] = 0;
        const EquipDevEntry& entry = *order[i];
        const ItemHeader* item = items->FindItem(entry.item);
        const ItemIndexRecord* index = item != nullptr ? items->FindItemIndex(item->itemId) : nullptr;
        if (item == nullptr) continue;
        const auto listIndex = static_cast<uint16_t>(index != nullptr ? index->position : 0);
        ITEM_STATUS status{};
        int32_t stats[25] = {};
        // Stats are compared on a sample piece that carries the development bonus in both levels,
        // since a product has no stats of its own until it is built.
        const bool built = BuildEquipDevInstance(&status, entry.item, entry.gradeBonus, entry.gradeBonus);
        // The stat block is worked out only for the keys that read it; for any other key the stats
        // stay 0 and are not used.
        if (built && key >= 9 && key <= 14) CalcItemStatBlock(status, stats, nullptr);
        switch (key) {
            case 5: {
                const varo::NounInfoRecord* name = GDSItemConfig::GetItemName(*item);
                // Going through 16 unsigned bits keeps the number between 0 and 65535, so a name
                // number with its top bit set does not sort as negative.
                keys[i] = name != nullptr ? static_cast<int32_t>(static_cast<uint16_t>(name->number)) : 0;
                break;
            }
            case 9: keys[i] = stats[2]; break;
            case 10: keys[i] = stats[3]; break;
            case 11: keys[i] = stats[4]; break;
            case 13: keys[i] = stats[5]; break;
            case 14: keys[i] = stats[6]; break;
            case 19: keys[i] = listIndex; break;
            case 20: keys[i] = item->headByte; break;
            case 21:
                // Only unique products are compared by level value. The others all get 0 and, as
                // this key runs downwards, follow behind in list order.
                keys[i] = built && item->kind == kItemUnique ? static_cast<int32_t>(GetEquipDevLevelValue(status)) : 0;
                break;
            default: break;
        }
        // List position breaks ties. For key 19 it is already the main key, and for key 5 equal
        // names are left as the exchanges place them.
        if (key != 5 && key != 19) seconds[i] = listIndex;
    }
    // The exchange sort as the player knows it: equal keys are not kept in order, and the order
    // of ties is what the list shows.
    for (size_t i = 0; i + 1 < count; ++i) {
        for (size_t j = i + 1; j < count; ++j) {
            const bool before = ascending ? keys[j] < keys[i] : keys[j] > keys[i];
            // The tie key runs upwards in both directions of the main key. For descending keys 5,
            // 7, 7 with tie keys 2, 4, 1, the exchanges end in 7 (1), 7 (4), 5 (2).
            if (before || (keys[j] == keys[i] && seconds[j] < seconds[i])) {
                std::swap(order[i], order[j]);
                // Both key arrays must follow the pointers, or later comparisons would use the
                // keys of another entry.
                std::swap(keys[i], keys[j]);
                std::swap(seconds[i], seconds[j]);
            }
        }
    }
    FreeSortWork(seconds);
    FreeSortWork(keys);
}

// True while the design's seen flag is not set. The table index is checked again here because the
// entry keeps only a number and the table is fetched anew at each call.
bool CMenuEquipDevListView::IsEntryNew(const EquipDevEntry& entry) const {
    const GDSEquipDevelopmentConfig* table = GetDesignTable();
    const MakeEquipRecord* design =
        table != nullptr && entry.designIndex < table->m_makeEquips.GetCount() ? table->m_makeEquips.At(entry.designIndex)
                                                                              : nullptr;
    // No flag, a name the registry does not know or a table not ready all read as not seen.
    const uint32_t flag = design != nullptr ? EquipDevDesignFlag(*design) : 0u;
    return !GetGlobalNewFlag(&flag);
}

// The icon's instance number is the tab number. A tab without an icon layer is passed over, so
// callers may run through all tabs for weapons too.
void CMenuEquipDevListView::ShowTabNewIcon(uint32_t tab, bool show) {
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr) return;
    const uint32_t icon = m_kind != kWeapons ? "icon_new_tab_armor"_h : "icon_new_tab_weapon"_h;
    varo::CMenuLayerObject* object = screen->FindLayerInstance(icon, tab);
    if (object == nullptr) return;
    object->m_hideBits = show ? static_cast<uint8_t>(object->m_hideBits & ~kEquipDevHideReason6)
                              : static_cast<uint8_t>(object->m_hideBits | kEquipDevHideReason6);
}

// Works the mark out again from all entries of the tab, since one seen entry does not mean that
// the others have been seen. Owned lists have no such marks and are left alone.
void CMenuEquipDevListView::UpdateTabNewIcon(uint32_t tab) {
    if (tab >= kTabs || m_mode != kMake) return;
    bool any = false;
    for (const EquipDevEntry* entry : m_tabOrder[tab]) {
        if (IsEntryNew(*entry)) {
            any = true;
            break;
        }
    }
    m_tabNew[tab] = any;
    ShowTabNewIcon(tab, any);
}

// The index is a row of the sorted list, not a design number. Positions outside the tab are
// ignored, so SetupItem can pass the remembered row without checking that it still exists.
void CMenuEquipDevListView::MarkEntrySeen(uint32_t tab, uint32_t index) {
    if (tab >= kTabs || index >= m_tabOrder[tab].size()) return;
    const GDSEquipDevelopmentConfig* table = GetDesignTable();
    const uint16_t at = m_tabOrder[tab][index]->designIndex;
    if (table == nullptr || at >= table->m_makeEquips.GetCount()) return;
    const uint32_t flag = EquipDevDesignFlag(*table->m_makeEquips.At(at));
    SetGlobalNewFlag(&flag);
    // Comes after the flag is set, so the mark goes out as soon as the last new entry of the tab
    // has been seen.
    UpdateTabNewIcon(tab);
}

// Collects the owned pieces that this mode can work on into tabs 0 and 1, with the cost of the
// next step for each. Run again after a sort change, because the sort order is made during
// collection.
void CMenuEquipDevListView::BuildOwnedList() {
    const EquipDevEntry* current = GetDevEntry(m_currentIndex);
    // Copied as a value because the entry it comes from is destroyed by the clearing below.
    const uint32_t remembered = current != nullptr ? current->item : 0u;
    const GDSEquipDevelopmentConfig* table = GetDesignTable();
    const bool armor = m_kind != kWeapons;
    for (uint32_t tab = 0; tab < kTabs; ++tab) {
        m_tabOrder[tab].clear();
        m_tabEntries[tab].clear();
        m_tabCounts[tab] = 0;
    }
    // Taken anew at each build, so the list is not tied to the inventory that was current when the
    // view was created.
    m_owned.SetInventory(GetInventory());
    for (uint32_t tab = 0; tab < 2; ++tab) {
        m_owned.ClearCount();
        m_owned.Collect(kEquipDevOwnedMasks[armor ? 1 : 0][tab], nullptr);
        const uint32_t key = GetEquipDevSortKey(EquipDevTabKind(m_kind, tab), m_sortIndices[tab]);
        // Sort wants to know whether the order is descending, hence the negation.
        m_owned.Sort(key, !IsEquipDevKeyAscending(key));
        std::vector<EquipDevEntry>& entries = m_tabEntries[tab];
        for (const VS_INVINFO_MENU* row : m_owned) {
            const VS_INVINFO_EQUIPMENT_P* piece = GetEquipmentRecordOfHandle(row->handle);
            if (piece == nullptr) continue;
            const ITEM_STATUS& status = piece->status;
            // Cursed pieces of either sort are left out of both modes.
            if (status.bCurce || status.bDLCCurce) continue;
            // Awakening needs something in the second skill slot that has not been released yet;
            // other pieces are not listed.
            if (m_mode == kAwaken && (status.skillId[1] == 0 || status.releaseSkill)) continue;
            EquipDevEntry entry;
            // The handle's value and not an item id: here two copies of one item are two entries.
            // Code that needs the item itself must resolve the handle first.
            entry.item = row->handle.value;
            // The level picks the slot in the material and cost tables. Levels 2 and 1 read slot
            // 3, the step from 3 to 4, while awakening reads slot 10 whatever the levels are.
            const uint32_t level = m_mode == kAwaken ? 10u : uint32_t{status.lv[0]} + status.lv[1];
            const bool atMax = m_mode == kEnhance && level >= GetEquipLevelMax(piece->item_id_crc);
            // A piece at its maximum stays in the list without a material set or price. The test
            // against 10 keeps the index inside the slots the code uses.
            if (!atMax && level <= 10 && table != nullptr) {
                const EquipGradeUpRecord* set = table->FindGradeUp(status.itemId);
                entry.materialSet = set != nullptr ? set->hashes[level] : 0u;
                const ItemHeader* item = GetItemRecordOfHandle(row->handle);
                const uint8_t rank = item != nullptr ? item->headByte : 0;
                // Rank 0 has no cost row to look for, and a missing row or a cost that is not
                // positive gives a price of 0.
                const EquipGradeUpCost* cost = rank != 0 ? table->FindGradeUpCost(rank) : nullptr;
                entry.price = cost != nullptr && cost->costs[level] > 0 ? static_cast<uint32_t>(cost->costs[level]) : 0u;
            }
            entries.push_back(entry);
        }
        m_tabCounts[tab] = static_cast<uint32_t>(entries.size());
    }
    // Both tabs are empty, so there is nothing to select. Input goes off at once, while the notice
    // itself waits for Update, because the list layer may still be opening; closing the notice
    // turns input on again.
    if (m_tabCounts[0] == 0 && m_tabCounts[1] == 0) {
        m_emptyNoticePending = true;
        if (varo::CMenuObject* screen = GetOwnerScreen()) screen->m_inputEnable = 0;
    }
    // Enhancing changes the values the list is sorted by, so the piece worked on can move to
    // another row. It is found again by its handle and the cursor follows it; if it has gone, the
    // cursor is left alone.
    if (m_mode == kEnhance && remembered != 0 && m_currentTab < kTabs) {
        const std::vector<EquipDevEntry>& entries = m_tabEntries[m_currentTab];
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].item != remembered) continue;
            if (static_cast<uint32_t>(i) != m_currentIndex) SetSelectIndex(static_cast<int32_t>(i));
            break;
        }
    }
}

// The entry shown in a row of the current tab, or null outside it. Making reads through the sorted
// pointers, the other modes read the entries directly. The pointer lasts only until the next
// build.
const EquipDevEntry* CMenuEquipDevListView::GetDevEntry(uint32_t index) const {
    if (m_currentTab >= kTabs || index >= m_tabCounts[m_currentTab]) return nullptr;
    if (m_mode == kMake) {
        const std::vector<EquipDevEntry*>& order = m_tabOrder[m_currentTab];
        return index < order.size() ? order[index] : nullptr;
    }
    const std::vector<EquipDevEntry>& entries = m_tabEntries[m_currentTab];
    return index < entries.size() ? &entries[index] : nullptr;
}

// Counts the designs of a group that have been made at least once. A group covers two item
// categories: group 0 takes 1 and 2, group 1 takes 3 and 4, group 2 takes 5 and 6. A design
// without an item gets category 0 and so falls into none.
uint32_t CMenuEquipDevListView::CountDevelopedDesigns(uint32_t group) const {
    const GDSEquipDevelopmentConfig* table = GetDesignTable();
    const GDSItemConfig* items = EquipDevItems();
    if (table == nullptr || items == nullptr || group > 2) return 0;
    uint32_t count = 0;
    for (uint32_t i = 0; i < table->m_makeEquips.GetCount(); ++i) {
        const MakeEquipRecord& design = *table->m_makeEquips.At(static_cast<int32_t>(i));
        const ItemHeader* item = EquipDevTabItem(*items, static_cast<uint32_t>(design.id));
        const uint8_t category = item != nullptr ? GetItemCategory(item->category) : 0;
        if (category != group * 2 + 1 && category != group * 2 + 2) continue;
        const uint32_t flag = EquipDevDesignFlag(design);
        if (GetGlobalEquipDevFlag(&flag)) ++count;
    }
    return count;
}

// Builds the product of the selected entry, grants it and updates the counters. False means
// nothing was granted; true means the item was, even if the counters could not be kept. Money and
// materials are not taken in here.
bool CMenuEquipDevListView::MakeEquipItem(uint32_t added) {
    const EquipDevEntry* entry = GetSelectedRecord();
    if (entry == nullptr || m_mode != kMake) return false;
    ITEM_STATUS status{};
    if (!BuildEquipDevMadeInstance(&status, *entry, added)) return false;
    ITEM_GRANT_OPTIONS options;
    // The grant is given this exact piece, so the player gets the levels worked out above. It
    // points at a local and must not be used after this method returns.
    options.status = &status;
    const ItemHandle made = ResolveItemGrant(entry->item, 1, &options);
    if (!made) return false;
    // Kept for SwapEquip, which puts on this piece, and for Update, which picks the notice by
    // whether the handle still leads to a piece.
    m_devItemHandle = made.value;
    CGDDPlayData* play = GetPlayData();
    if (play == nullptr) return true;
    CPlayData::PERMANENT& counts = play->m_Permanent;
    uint32_t& madeCount = m_kind == kWeapons ? counts.m_createWeaponNum : counts.m_createAccessoryNum;
    madeCount = madeCount < kEquipDevCountMax ? madeCount + 1 : kEquipDevCountMax;
    const GDSEquipDevelopmentConfig* table = GetDesignTable();
    const MakeEquipRecord* design =
        table != nullptr && entry->designIndex < table->m_makeEquips.GetCount() ? table->m_makeEquips.At(entry->designIndex)
                                                                                : nullptr;
    const uint32_t flag = design != nullptr ? EquipDevDesignFlag(*design) : 0u;
    // From here on only the first product of a design matters; later ones raise the total above
    // but not the number of different designs.
    if (flag == 0 || GetGlobalEquipDevFlag(&flag)) return true;
    // Must come before the counting below, which reads these flags: with 4 designs made before,
    // the count then comes to 5 and includes this one.
    SetGlobalEquipDevFlag(&flag);
    if (m_kind == kWeapons) {
        counts.m_createWeaponTypeNum = static_cast<uint16_t>(std::min(CountDevelopedDesigns(0), 0xFFFFu));
        CheckTrophyConditions(kEquipDevTrophyWeaponDesigns, false, counts.m_createWeaponTypeNum, 0, false);
        return true;
    }
    // The tab decides which of the two counts is renewed, but the trophy is checked against the
    // sum of both.
    if (m_currentTab <= 1) {
        counts.m_createArmorTypeNum = static_cast<uint16_t>(std::min(CountDevelopedDesigns(1), 0xFFFFu));
    } else {
        counts.m_createAccessoryTypeNum = static_cast<uint16_t>(std::min(CountDevelopedDesigns(2), 0xFFFFu));
    }
    CheckTrophyConditions(kEquipDevTrophyArmorDesigns, false,
                          uint32_t{counts.m_createArmorTypeNum} + counts.m_createAccessoryTypeNum, 0, false);
    return true;
}

// Gives the piece an entry stands for, so the panels can treat all modes alike. When making, only
// the status is filled, for a product without added materials; otherwise it is a copy of the owned
// piece. False leaves nothing in out to rely on.
bool CMenuEquipDevListView::GetEntryInstance(const EquipDevEntry& entry, VS_INVINFO_EQUIPMENT_P& out) const {
    out = VS_INVINFO_EQUIPMENT_P{};
    if (m_mode == kMake) {
        InitItemStatus(&out.status);
        return BuildEquipDevMadeInstance(&out.status, entry, 0);
    }
    const VS_INVINFO_EQUIPMENT_P* piece = GetEquipmentRecordOfHandle(ItemHandle{entry.item});
    if (piece == nullptr) return false;
    out = *piece;
    return true;
}

// Shows what the party members would gain from the candidate. Nothing is done until the first
// compare row exists.
void CMenuEquipDevListView::FillCompareEntries(const ITEM_STATUS& candidate) {
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr || screen->FindLayerInstance(kEquipDevCompareItem, 0) == nullptr) return;
    FillEquipMemberRows(GetOwnerMenu(), kEquipDevCompareItem, m_comparePage, GetItemRecord(candidate.itemId), &candidate,
                        m_compareDigits, m_compareRows);
}

// The checks come before the sound, so a press while the compare list is closed, or with nothing
// selected, stays silent and returns false.
bool CMenuEquipDevListView::ChangeComparePage() {
    varo::CMenuObject* screen = GetOwnerScreen();
    const varo::CMenuLayerObject* list = screen != nullptr ? screen->FindLayerInstance(kEquipDevCompareList, 0) : nullptr;
    const EquipDevEntry* entry = GetSelectedRecord();
    VS_INVINFO_EQUIPMENT_P instance;
    if (list == nullptr || list->IsClosed() || entry == nullptr || !GetEntryInstance(*entry, instance)) return false;
    PlayUiSound("sy0040"_h);
    FillEquipCompareRows(m_comparePage, GetOwnerMenu(), kEquipDevCompareItem, instance.status.itemId, m_compareDigits);
    return true;
}

// Puts the piece last made or worked on, m_devItemHandle, on the member of the chosen compare row.
// If that is refused, neither the party nor the list is refreshed.
bool CMenuEquipDevListView::SwapEquip() {
    if (GetOwnerScreen() == nullptr) return false;
    if (!EquipFromRow(GetOwnerMenu(), kEquipDevCompareItem, m_comparePage, ItemHandle{m_devItemHandle}, m_compareDigits,
                      m_compareRows))
        return false;
    // The member walks with what was just put on, and the list's rows show the piece worn.
    RefreshFieldPartyAfterEquip();
    ForceRedraw();
    return true;
}

// Refreshes the previews while a number window is open. The meaning of value depends on the mode:
// when making it is the number of added materials, when enhancing it picks which of the two
// levels, 0 or 1, is raised. Awakening has no preview here and simply succeeds.
bool CMenuEquipDevListView::UpdateEquipDevInfo(uint32_t value) {
    if (m_mode == kAwaken) return true;
    const EquipDevEntry* entry = GetSelectedRecord();
    if (entry == nullptr) return false;
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* info = screen != nullptr ? screen->FindLayerInstance("equip_info_equip"_h, 0) : nullptr;
    // Digits are passed only once they have been prepared by OnSetupEnd; until then the panel is
    // filled without them.
    NUMBER_PRIMITIVE_INFO* infoDigits = m_infoDigits.quadIds != nullptr ? &m_infoDigits : nullptr;
    VS_INVINFO_EQUIPMENT_P shown{};
    if (m_mode == kMake) {
        // The preview against the product made with no added materials.
        ITEM_STATUS gradeOnly{};
        if (!BuildEquipDevMadeInstance(&gradeOnly, *entry, 0) || !BuildEquipDevMadeInstance(&m_preview, *entry, value))
            return false;
        shown.status = m_preview;
        FillCompareEntries(m_preview);
        if (varo::CMenuLayerObject* window = FindEquipDevWindow("win_num_equip_dev_material_add"_h))
            FillEquipDevQualityPanel(*window, m_preview);
        if (info != nullptr) FillEquipStatusPanel(*info, infoDigits, &shown, nullptr, &gradeOnly, 0);
        return true;
    }
    const VS_INVINFO_EQUIPMENT_P* piece = GetEquipmentRecordOfHandle(ItemHandle{entry->item});
    if (piece == nullptr) return false;
    m_preview = piece->status;
    // Raises the copy by one and leaves the owned piece as it is. A value above 1, a cursed piece
    // or a level already at 255 gives a preview without change; the last test keeps the byte from
    // wrapping to 0.
    if (value <= 1 && !m_preview.bCurce && !m_preview.bDLCCurce && m_preview.lv[value] < 0xFF) ++m_preview.lv[value];
    shown = *piece;
    shown.status = m_preview;
    if (varo::CMenuLayerObject* window = FindEquipDevWindow("win_num_equip_dev_select"_h))
        FillEquipStatusPanel(*window, nullptr, &shown, nullptr, &piece->status, 0);
    FillCompareEntries(m_preview);
    if (info != nullptr) FillEquipStatusPanel(*info, infoDigits, &shown, nullptr, &piece->status, 0);
    return true;
}

// Fills an equipment panel for an entry, either a list row or the large information panel. Rows
// pass their naming so that each finds its own nodes. With compare set, the party rows are renewed
// as well, which is wanted only for the entry under the cursor.
bool CMenuEquipDevListView::FillEntryStatus(varo::CMenuLayerObject& layer, bool compare, const EquipDevEntry& entry,
                                            const varo::CMenuNamingSetting* naming) {
    VS_INVINFO_EQUIPMENT_P instance;
    if (!GetEntryInstance(entry, instance)) return false;
    if (compare) {
        FillCompareEntries(instance.status);
        varo::CMenuObject* screen = m_mode == kMake ? GetOwnerScreen() : nullptr;
        if (varo::CMenuLayerObject* addRow = screen != nullptr ? screen->FindLayerInstance("equip_dev_material_add_listitem"_h, 0)
                                                               : nullptr)
            FillEquipDevQualityPanel(*addRow, instance.status);
    }
    if (m_mode == kEnhance) {
        // The longest unsigned number has 10 digits, so 16 bytes hold it with its terminator.
        char text[16];
        std::snprintf(text, sizeof text, "%u", uint32_t{instance.status.lv[0]} + instance.status.lv[1]);
        varo::SetMenuLayerText(layer, "_text_enhance_num00"_h, text);
        std::snprintf(text, sizeof text, "%u", GetEquipLevelMax(instance.status.itemId));
        varo::SetMenuLayerText(layer, "_text_enhance_max00"_h, text);
    }
    // The prepared digits belong to the information panel alone; handing them to a list row would
    // draw them in the wrong layer.
    const bool info = layer.m_nameHash == "equip_info_equip"_h;
    return FillEquipStatusPanel(layer, info && m_infoDigits.quadIds != nullptr ? &m_infoDigits : nullptr, &instance, naming,
                                nullptr, 0);
}

// An empty tab has nothing to sort, so no window is opened for it.
bool CMenuEquipDevListView::OpenEquipDevSortWindow() {
    if (GetItemCount() == 0) return false;
    GENERAL_WINDOW_SORT sort;
    // The armour's accessory tabs sort as accessories, every other tab as equipment.
    SetInventorySortCaptions(sort, m_kind == kArmor && m_currentTab >= 2 ? kInventorySortAccessories : kInventorySortEquipment);
    sort.head.scriptName = "kg_menu_btn_info_13"_h;
    sort.head.closeCallback = &OnEquipDevSortDecided;
    sort.cursorMoved = &OnEquipDevSortCursor;
    // The window starts on the choice now in use. The fallback to tab 0 only guards the array
    // index.
    sort.initialSelection = static_cast<int8_t>(m_sortIndices[m_currentTab < kTabs ? m_currentTab : 0]);
    GENERAL_WINDOW_REQUEST request;
    request.sort = &sort;
    request.replace = true;
    return OpenGeneralWindow(request);
}

// Applies an answer of the sort window. The guide line is restored first, even when the answer
// changes nothing, because moving the cursor in the window had replaced it.
void CMenuEquipDevListView::OnSortDecided(int32_t index) {
    CallScript("UpdateEquipDevAllGuideText", nullptr, 0);
    if (m_currentTab >= kTabs || index < 0) return;
    const uint32_t tab = m_currentTab;
    const int32_t last = tab >= 2 ? 4 : 5;
    if (index > last || index == m_sortIndices[tab]) return;
    // Flipping the lowest bit gives the other tab of the pair: 0 and 1, 2 and 3.
    const uint32_t partner = tab ^ 1u;
    m_sortIndices[tab] = m_sortIndices[partner] = static_cast<uint8_t>(index);
    const uint32_t flag = tab < 2 ? m_sortFlag : m_accessorySortFlag;
    // Stored as index plus 1, the form OnSetup reads back; index 0 is therefore kept as 1 and not
    // taken for a missing choice.
    if (flag != 0) SetGlobalByteFlag(&flag, static_cast<uint32_t>(index) + 1);
    if (m_mode == kMake) {
        SortTab(tab);
        // The partner tab shares the choice, so it has to be in the new order before the player
        // switches to it.
        SortTab(partner);
    } else {
        BuildOwnedList();
    }
    AfterRebuild();
}

void CMenuEquipDevListView::AfterRebuild() {
    ResetList();
    // One past the last row, so it differs from any row with an entry. SetupItem then sees the
    // cursor's row as newly reached and fills the side panels again, even when the cursor has not
    // moved.
    m_currentIndex = static_cast<uint32_t>(GetItemCount());
}

// A negative index changes nothing and still counts as handled.
bool CMenuEquipDevListView::SelectTab(int32_t index) {
    if (index < 0) return true;
    m_currentTab = static_cast<uint32_t>(index);
    if (varo::CMenuObject* screen = GetOwnerScreen()) {
        varo::CMenuLayerObject* bg = screen->FindLayerInstance(kEquipDevCompareBg, 0);
        // The background is touched only while the compare view is showing. When it is opened
        // later, ToggleCompareView clears the same hide reason itself.
        if (bg != nullptr && !bg->IsClosed()) SetEquipDevLayerHidden(screen, kEquipDevCompareBg, kEquipDevHideReason5, GetItemCount() == 0);
    }
    CallScript("UpdateEquipDevAllGuideText", nullptr, 0);
    AfterRebuild();
    return true;
}

// Deciding on an entry counts as having seen it, without waiting for the cursor to move on.
// Whether it can be paid for is not checked here; the decision is only passed on as a list event.
bool CMenuEquipDevListView::OnDecide() {
    if (m_mode == kMake) MarkEntrySeen(m_currentTab, m_currentIndex);
    if (varo::CMenuObject* screen = GetOwnerScreen()) screen->m_inputHandled = 1;
    SendListEvent(kListCmdDecide, GetCursorIndex());
    return false;
}

// Returns false as long as a needed layer is missing. What was done before that point may run
// again on a later call, so the digits are guarded by m_compareRowsReady and primitiveHash against
// being prepared twice.
bool CMenuEquipDevListView::OnSetupEnd(varo::CMenuLayerObject&) {
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr) return false;
    // The side panels the items fill must be there first.
    for (const uint32_t layer : {"equip_info_equip"_h, "equip_dev_material_list"_h, "equip_dev_material_add_list"_h,
                                 "equip_dev_material_add_listitem"_h}) {
        if (!IsMenuLayerReady(screen->FindLayerInstance(layer, 0))) return false;
    }
    if (varo::CMenuLayerObject* materials = screen->FindLayerInstance("equip_dev_material_list"_h, 0)) {
        // The first recipe window serves making and enhancing, the second awakening. The
        // comparison relies on kMake and kEnhance coming before kAwaken.
        materials->SetNodeVisible("_200_recipe_win00"_h, m_mode <= kEnhance);
        materials->SetNodeVisible("_200_recipe_win01"_h, m_mode == kAwaken);
    }
    const uint32_t head = m_kind == kWeapons ? "equip_dev_listhead_weapon"_h
                          : m_mode == kMake  ? "equip_dev_listhead_armor"_h
                                             : "equip_dev_listhead_armor2"_h;
    screen->NotifyEvent("MEV_SYS_OPEN_LAYER"_h, head, 0, 0);
    if (m_mode == kMake) {
        // Opens as many rows as the screen has instances, so the number is not fixed here.
        for (uint32_t i = 0; screen->FindLayerInstance("equip_dev_material_add_listitem"_h, i) != nullptr; ++i)
            screen->NotifyEvent("MEV_SYS_OPEN_LAYER"_h, "equip_dev_material_add_listitem"_h, i, 0);
    }
    // The four tab icons of the kind must be open before their marks are set.
    const uint32_t icon = m_kind != kWeapons ? "icon_new_tab_armor"_h : "icon_new_tab_weapon"_h;
    // Weapons use two tabs, every other kind four.
    for (uint32_t tab = 0; tab < (m_kind != kWeapons ? 4u : 2u); ++tab) {
        varo::CMenuLayerObject* object = screen->FindLayerInstance(icon, tab);
        if (!IsMenuLayerReady(object) || !object->IsOpened()) return false;
    }
    // The compare rows' digits once their list is there; the info panel's digits.
    if (!m_compareRowsReady && screen->FindLayerInstance(kEquipDevCompareList, 0) != nullptr) {
        if (!SetupEquipListRows(GetOwnerMenu(), kEquipDevCompareList, m_compareDigits, screen->m_layerHeapId)) return false;
        m_compareRowsReady = true;
    }
    if (m_infoDigits.primitiveHash == 0) {
        PrepareEquipStatusPanel(*screen->FindLayerInstance("equip_info_equip"_h, 0), m_infoDigits, screen->m_layerHeapId,
                                nullptr);
        m_infoDigits.startX = 33.0f;
        m_infoDigits.spacing = -4.0f;
    }
    if (m_mode == kMake) {
        // Needed again although BuildMakeList has already set the marks, because it ran in
        // OnSetup, when the icon layers may not have been there to take them.
        for (uint32_t tab = 0; tab < kTabs; ++tab) UpdateTabNewIcon(tab);
    }
    AfterRebuild();
    return true;
}

// Fills one row and, when it is the cursor's row, everything around the list that depends on the
// selection: materials, equipment panel, compare rows, number held and skill panel.
bool CMenuEquipDevListView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) {
    const int32_t cursor = GetCursorIndex();
    // An unchanged row is skipped unless it is the cursor's row and the panels still show another
    // entry. With the cursor on 4 and m_currentIndex at 3, only row 4 goes on.
    if (!changed && (index != cursor || static_cast<uint32_t>(cursor) == m_currentIndex)) return true;
    const varo::CMenuNamingSetting* naming = GetNamingSetting(item);
    auto name = [&](uint32_t hash) { return naming != nullptr ? naming->GetName(hash, 0) : hash; };
    const EquipDevEntry* entry = index >= 0 ? GetDevEntry(static_cast<uint32_t>(index)) : nullptr;
    const GDSEquipDevelopmentConfig* table = GetDesignTable();
    varo::SetMenuLayerTextVisible(item, name("text_itemname"_h), entry != nullptr);
    // A row beyond the entries may still carry the marks of an earlier one, so each of them is
    // switched off.
    if (entry == nullptr) {
        for (const uint32_t node : {"mesh_iconmesh"_h, "mesh_deactive"_h, "mesh_lockicon"_h, "mesh_usefaceicon"_h})
            item.SetNodeVisible(name(node), false);
        varo::SetMenuLayerTextVisible(item, name("text_price"_h), false);
        varo::SetMenuLayerTextVisible(item, name("text_money"_h), false);
    } else {
        // The row's own equipment panel first: the marks below are the list's.
        FillEntryStatus(item, false, *entry, naming);
        bool atMax = false;
        if (m_mode == kMake) {
            const MakeEquipRecord* design = table != nullptr && entry->designIndex < table->m_makeEquips.GetCount()
                                                ? table->m_makeEquips.At(entry->designIndex)
                                                : nullptr;
            const uint32_t flag = design != nullptr ? EquipDevDesignFlag(*design) : 0u;
            // This mark is shown for designs that have been made at least once, following the flag
            // MakeEquipItem sets.
            item.SetNodeVisible(name("mesh_lockicon"_h), GetGlobalEquipDevFlag(&flag));
        } else if (m_mode == kEnhance) {
            const VS_INVINFO_EQUIPMENT_P* piece = GetEquipmentRecordOfHandle(ItemHandle{entry->item});
            atMax = piece != nullptr &&
                    uint32_t{piece->status.lv[0]} + piece->status.lv[1] >= GetEquipLevelMax(piece->item_id_crc);
        }
        item.SetNodeVisible(name("mesh_iconmesh"_h), true);
        // The first five places are the material ids, the last five the amounts needed, so
        // materials[1] is wanted in the amount materials[6]. An id of 0 is an unused place.
        uint32_t materials[10] = {};
        if (table != nullptr) table->GetDevelopMaterials(entry->materialSet, materials);
        bool held = true;
        for (uint32_t i = 0; i < 5; ++i) {
            // A single material that falls short is enough to grey the row.
            if (materials[i] != 0 && GetItemCountResolved(materials[i], false, false, false) < materials[i + 5]) held = false;
        }
        const int32_t money = GetMoney();
        // Negative money is tested first, since the cast would turn it into a very large sum.
        const bool poor = money < 0 || static_cast<uint32_t>(money) < entry->price;
        item.SetNodeVisible(name("mesh_deactive"_h), poor || !held || atMax);
        char text[16];
        std::snprintf(text, sizeof text, "%u", entry->price);
        varo::SetMenuLayerText(item, name("text_price"_h), text);
        // At the maximum there is no next step to pay for, so the price and its unit are hidden.
        varo::SetMenuLayerTextVisible(item, name("text_price"_h), !atMax);
        varo::SetMenuLayerTextVisible(item, name("text_money"_h), !atMax);
    }
    // Other rows end here. Row 0 of an empty tab goes on, so that the panels are cleared instead
    // of keeping the last entry's contents.
    if (index != cursor && !(GetItemCount() == 0 && index == 0)) return true;
    if (m_mode == kMake && (static_cast<uint32_t>(cursor) != m_seenIndex || m_currentTab != m_seenTab)) {
        // Marks the entry the cursor has left, not the one it has reached, so the new mark of an
        // entry stays visible while the player is still on it.
        MarkEntrySeen(m_seenTab, m_seenIndex);
        m_seenIndex = static_cast<uint32_t>(cursor);
        m_seenTab = m_currentTab;
    }
    // From here on the selection and the panels belong together again, which is what the test at
    // the top of this method compares.
    m_currentIndex = static_cast<uint32_t>(index);
    // Stays all zero without an entry, which also empties m_materialIds and the material rows.
    uint32_t materials[10] = {};
    if (entry != nullptr && table != nullptr) table->GetDevelopMaterials(entry->materialSet, materials);
    std::copy(materials, materials + 5, m_materialIds);
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr) return true;
    // Without an entry the panel still stays while a piece was made or worked on, because it can
    // be showing that piece.
    SetEquipDevLayerHidden(screen, "equip_info_equip"_h, kEquipDevHideReason6, entry == nullptr && m_devItemHandle == 0);
    // The equipment panel of the piece the entry stands for, and the party's compare rows for it.
    if (entry != nullptr) {
        varo::CMenuLayerObject* info = screen->FindLayerInstance("equip_info_equip"_h, 0);
        VS_INVINFO_EQUIPMENT_P instance;
        // Filling the panel with compare set renews the party rows as well. The branch below does
        // that part alone when the panel layer is missing.
        if (info != nullptr) FillEntryStatus(*info, true, *entry, nullptr);
        else if (GetEntryInstance(*entry, instance)) FillCompareEntries(instance.status);
    }
    FillMaterialRows(GetOwnerMenu(), "mat_info_baseitem"_h, materials, 1, false);
    // The number held of the entry's item (an owned piece: of its own item).
    uint32_t heldId = entry != nullptr ? entry->item : 0u;
    if (entry != nullptr && m_mode != kMake) {
        const VS_INVINFO_EQUIPMENT_P* piece = GetEquipmentRecordOfHandle(ItemHandle{entry->item});
        heldId = piece != nullptr ? piece->item_id_crc : 0u;
    }
    if (varo::CMenuLayerObject* have = screen->FindLayerInstance("equip_dev_have_num"_h, 0)) {
        char text[16];
        std::snprintf(text, sizeof text, "%u", heldId != 0 ? GetItemCountResolved(heldId, false, false, false) : 0u);
        varo::SetMenuLayerText(*have, "_text_count"_h, text);
        have->m_hideBits = heldId != 0 ? static_cast<uint8_t>(have->m_hideBits & ~kEquipDevHideReason6)
                                       : static_cast<uint8_t>(have->m_hideBits | kEquipDevHideReason6);
    }
    // The awakening skill panel: only for a piece still to be awakened.
    const VS_INVINFO_EQUIPMENT_P* awaken =
        entry != nullptr && m_mode == kAwaken ? GetEquipmentRecordOfHandle(ItemHandle{entry->item}) : nullptr;
    SetEquipDevLayerHidden(screen, "equip_dev_skill_info_bg"_h, kEquipDevHideReason6,
                           awaken == nullptr || awaken->status.releaseSkill);
    return true;
}

// Counts as open while the list is not fully closed, so also during its opening and closing
// animation.
bool CMenuEquipDevListView::IsCompareViewOpen() const {
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* list = screen != nullptr ? screen->FindLayerInstance(kEquipDevCompareList, 0) : nullptr;
    return list != nullptr && !list->IsClosed();
}

// Opens or closes the party comparison: list, background and all six rows together. An empty tab
// has nothing to compare and is left as it is.
bool CMenuEquipDevListView::ToggleCompareView() {
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr) return false;
    if (GetItemCount() == 0) return true;
    const bool open = !IsCompareViewOpen();
    varo::CMenuLayerObject* list = screen->FindLayerInstance(kEquipDevCompareList, 0);
    // Only a settled view turns: a list still opening or closing keeps its way.
    if (list != nullptr && !list->IsClosed() && !list->IsOpened()) return true;
    PlayUiSound(open ? "sy0035"_h : "sy0006"_h);
    screen->SetLayerOpen(kEquipDevCompareList, 0, open);
    screen->SetLayerOpen(kEquipDevCompareBg, 0, open);
    for (uint32_t i = 0; i < kEquipDevCompareItems; ++i) screen->SetLayerOpen(kEquipDevCompareItem, i, open);
    if (open) {
        // An empty tab may have hidden the background earlier. Opening needs an entry, so that
        // reason no longer holds and is cleared here.
        SetEquipDevLayerHidden(screen, kEquipDevCompareBg, kEquipDevHideReason5, false);
        for (uint32_t i = 0; i < kEquipDevCompareItems; ++i) {
            if (varo::CMenuLayerObject* item = screen->FindLayerInstance(kEquipDevCompareItem, i))
                item->m_hideBits = static_cast<uint8_t>(item->m_hideBits & ~kEquipDevHideReason5);
        }
    }
    return true;
}

// The material add list and its rows brought to the front and open to the pointer (layer state
// 3 without the lock), or put back and locked out of it (state 0 with the lock). Only where the
// add list serves: making on the weapon and armour tabs, and enhancing.
void SetEquipDevAddListState(varo::CMenuObject& screen, const CMenuEquipDevListView& view, bool front) {
    const bool serves = (view.m_mode == CMenuEquipDevListView::kMake && view.m_currentTab <= 1) ||
                        view.m_mode == CMenuEquipDevListView::kEnhance;
    if (!serves) return;
    // Going back also switches the add list's control off. Bringing it forward does not switch it
    // on; that is left to SetMaterialAddMode.
    if (!front) screen.SetCtrlLayerEnable("equip_dev_material_add_list"_h, false);
    for (const uint32_t name : {"equip_dev_material_add_list"_h, "equip_dev_material_add_listitem"_h}) {
        for (uint32_t i = 0; varo::CMenuLayerObject* layer = screen.FindLayerInstance(name, i); ++i) {
            layer->m_drawPriority = front ? 3 : 0;
            layer->m_pointerEnabled = front ? 1 : 0;
        }
    }
}

// Moves control from the equipment list to the materials of the selected entry, or straight to the
// added material when fromAddList is set. Without an entry or materials nothing changes and the
// event counts as handled.
bool CMenuEquipDevListView::EnterMaterialPanel(int32_t position, bool fromAddList) {
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr) return false;
    const EquipDevEntry* entry = GetSelectedRecord();
    const uint32_t count =
        static_cast<uint32_t>(std::count_if(m_materialIds, m_materialIds + 5, [](uint32_t id) { return id != 0; }));
    if (entry == nullptr || count == 0) return true;
    // Remembered so that LeaveMaterialPanel can restore it; the comparison makes way while the
    // materials have control.
    m_compareViewWasOpen = IsCompareViewOpen();
    if (m_compareViewWasOpen) ToggleCompareView();
    SetMaterialViewMode(GetOwnerMenu(), kEquipDevMaterialLayers, count, true);
    if (!fromAddList) {
        // The production pane follows the position the focus really went to, which need not be the
        // one asked for.
        const uint32_t shown = FocusMaterialOfControl(*screen, kEquipDevMaterialLayers, position, count, false);
        ShowProductionOf(static_cast<int32_t>(shown));
    }
    CallScript("UpdateEquipDevAllGuideText", nullptr, 0);
    CallScript("ChangeMouseEventMatList", nullptr, 0);
    SetEquipDevAddListState(*screen, *this, true);
    if (fromAddList) {
        SetMaterialAddMode(true, true);
        ShowMaterialProduction(GetOwnerMenu(), kEquipDevMaterialLayers.production, entry->addMaterial);
    }
    PlayUiSound("sy0002"_h);
    return true;
}

// Undoes EnterMaterialPanel and gives control back to the equipment list.
bool CMenuEquipDevListView::LeaveMaterialPanel() {
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr) return false;
    // Worked out before the remembered state is cleared. A comparison that has not finished
    // closing still counts as open and is not toggled, since that would close it.
    const bool reopen = m_compareViewWasOpen && !IsCompareViewOpen();
    if (reopen) ToggleCompareView();
    m_compareViewWasOpen = false;
    SetMaterialAddMode(false, false);
    SetMaterialViewMode(GetOwnerMenu(), kEquipDevMaterialLayers, 0, false);
    if (!reopen) CallScript("UpdateEquipDevAllGuideText", nullptr, 0);
    CallScript("ChangeMouseEventDevList", nullptr, 0);
    SetEquipDevAddListState(*screen, *this, false);
    PlayUiSound("sy0006"_h);
    return true;
}

// Moves control between the required materials and the list of added material. showProduction
// matters only on the way back, where it puts the focused material into the production pane again.
// If a layer or its list view is missing, nothing changes, m_addListActive included.
void CMenuEquipDevListView::SetMaterialAddMode(bool on, bool showProduction) {
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* materials = screen != nullptr ? screen->FindLayerObject(kEquipDevMaterialLayers.base, 0) : nullptr;
    varo::CMenuLayerObject* addList = screen != nullptr ? screen->FindLayerObject("equip_dev_material_add_list"_h, 0) : nullptr;
    if (materials == nullptr || addList == nullptr || addList->m_listView == nullptr) return;
    materials->m_pointerEnabled = on ? 0 : 1;
    if (!on && showProduction) ShowProductionOf(materials->m_cursor);
    // The count travels as a byte, so it is clamped instead of cut: 300 rows would be passed on as
    // 255 and not as 44.
    SetListLayerActive(on, GetOwnerMenu(), "equip_dev_material_add_list"_h,
                       static_cast<uint8_t>(std::clamp(addList->m_listView->GetItemCount(), 0, 255)));
    m_addListActive = on;
}

// A position outside the five places asks for item 0 instead of reading past the array.
void CMenuEquipDevListView::ShowProductionOf(int32_t position) {
    const uint32_t itemId = position >= 0 && position < 5 ? m_materialIds[position] : 0u;
    ShowMaterialProduction(GetOwnerMenu(), kEquipDevMaterialLayers.production, itemId);
}

// A nonzero argument puts the list aside, zero brings it back. The accessory tabs of making do
// neither: they stay in place and only ask for the notice that follows.
void CMenuEquipDevListView::OnSuspendList(int32_t argument) {
    if (m_mode == kMake && m_currentTab >= 2) {
        m_compareNoticePending = true;
        return;
    }
    varo::CMenuObject* screen = GetOwnerScreen();
    // The list and everything around it stand aside (or come back) together.
    struct Suspended {
        uint32_t layer;
        uint32_t copies;
    };
    static constexpr Suspended kSuspended[] = {
        {kListLayer, 1},
        {"labo_tabtitle"_h, 1},
        {"equip_dev_material_list"_h, 1},
        {"mat_info_baseitem"_h, kMaterialPanelRows},
        {"equip_dev_material_add_list"_h, 1},
        {"equip_dev_material_add_listitem"_h, 1},
        {"equip_dev_listhead"_h, 1},
        {"icon_new_tab_armor"_h, 4},
        {"icon_new_tab_weapon"_h, 2},
    };
    if (screen != nullptr) {
        for (const Suspended& entry : kSuspended) {
            for (uint32_t i = 0; i < entry.copies; ++i) {
                // Layers that do not exist for this kind or mode are skipped, so one table serves
                // them all.
                varo::CMenuLayerObject* layer = screen->FindLayerInstance(entry.layer, i);
                if (layer == nullptr) continue;
                if (argument != 0) layer->RequestDeactivate();
                else layer->RequestActivate();
            }
        }
        const uint32_t headName = m_kind == kWeapons ? "equip_dev_listhead_weapon"_h
                                  : m_mode == kMake  ? "equip_dev_listhead_armor"_h
                                                     : "equip_dev_listhead_armor2"_h;
        if (varo::CMenuLayerObject* head = screen->FindLayerInstance(headName, 0))
            head->PlayAnimationByIndex(argument != 0 ? 2u : 0u, 0, 0);
    }
    if (argument != 0) {
        if (screen != nullptr) screen->m_inputEnable = 0;
        return;
    }
    if (m_mode == kMake) {
        // Making may have marked designs as seen in the meantime, so the tab marks are worked out
        // again before the list is used.
        for (uint32_t tab = 0; tab < kTabs; ++tab) UpdateTabNewIcon(tab);
    }
    // Only noted here. The layers have just been told to come back, and Update gives the notice
    // once they have settled.
    m_compareNoticePending = true;
}

// Entry point for the screen's script. Most events count as handled whatever happens, unknown ones
// too; only the page, equip and material panel events pass on the result of their own method.
bool CMenuEquipDevListView::OnListEvent(uint32_t eventHash, int32_t value) {
    switch (eventHash) {
        case "sort"_h: OpenEquipDevSortWindow(); return true;
        case "swap_page"_h: return ChangeComparePage();
        case "swap_equip"_h: return SwapEquip();
        case "suspend_list"_h: OnSuspendList(value); return true;
        case "open_compare_view"_h: ToggleCompareView(); return true;
        case "open_equip_menu"_h:
            // The main menu's equipment page, unless a scene change is already on its way.
            RequestEquipMenu(0);
            return true;
        case "mat_info_ctrl_start"_h: return EnterMaterialPanel(value, false);
        case "mat_info_ctrl_start_add"_h: return EnterMaterialPanel(value, true);
        case "mat_info_ctrl_end"_h: return LeaveMaterialPanel();
        // While the add list has control, the production pane keeps showing the added material,
        // wherever the focus in the required materials goes.
        case "move_focus_matview"_h: {
            const EquipDevEntry* entry = GetSelectedRecord();
            if (entry != nullptr && m_addListActive)
                ShowMaterialProduction(GetOwnerMenu(), kEquipDevMaterialLayers.production, entry->addMaterial);
            else
                ShowProductionOf(value);
            return true;
        }
        case "add_mat_ctrl_start"_h: SetMaterialAddMode(true, true); return true;
        case "add_mat_ctrl_end"_h: SetMaterialAddMode(false, true); return true;
        case "add_mat_ctrl_start_mouse"_h:
            SetMaterialAddMode(true, false);
            if (const EquipDevEntry* entry = GetSelectedRecord())
                ShowMaterialProduction(GetOwnerMenu(), kEquipDevMaterialLayers.production, entry->addMaterial);
            PlayUiSound("sy0005"_h);
            return true;
        case "add_mat_ctrl_end_mouse"_h: {
            SetMaterialAddMode(false, false);
            PlayUiSound("sy0005"_h);
            varo::CMenuObject* screen = GetOwnerScreen();
            varo::CMenuLayerObject* materials =
                screen != nullptr ? screen->FindLayerObject(kEquipDevMaterialLayers.base, 0) : nullptr;
            // A value equal to the hash of "0" leaves the focus alone. Any other is a position,
            // and one that is out of range becomes the first: with three materials, 2 stays 2 and
            // 3 becomes 0.
            if (static_cast<uint32_t>(value) != "0"_h && materials != nullptr) {
                const int32_t count = static_cast<int32_t>(
                    std::count_if(m_materialIds, m_materialIds + 5, [](uint32_t id) { return id != 0; }));
                materials->SetFocusPos(value >= 0 && value < count ? value : 0, false);
            }
            return true;
        }
        case "equip_ctrl_start"_h:
            SetListLayerActive(true, GetOwnerMenu(), kEquipDevCompareList, kEquipDevCompareItems);
            return true;
        case "equip_ctrl_end"_h:
            SetListLayerActive(false, GetOwnerMenu(), kEquipDevCompareList, kEquipDevCompareItems);
            CallScript("ReturnCloseStateCompView", nullptr, 0);
            // The value 1 closes the comparison without the sound.
            if (value != 1) PlayUiSound("sy0006"_h);
            return true;
        default: return true;
    }
}

// The notice concerns the party rows, so it has to wait until nothing covers the list and all of
// its rows are fully open.
bool CMenuEquipDevListView::IsCompareNoticeReady() const {
    // Not while the mode's number window is up or the common menu is busy.
    const uint32_t window = m_mode == kMake ? "win_num_equip_dev_material"_h : "win_num_equip_dev_select"_h;
    varo::CMenuObject* windows = varo::GetMenuObject("window_ctrl"_h);
    varo::CMenuLayerObject* number = windows != nullptr ? windows->FindLayerInstance(window, 0) : nullptr;
    if ((number != nullptr && !number->IsClosed()) || IsMenuBusy("common_menu"_h)) return false;
    // Then every item layer of the list settled open.
    varo::CMenuObject* screen = GetOwnerScreen();
    for (int32_t slot = 0; slot < GetScroll().locatorNum; ++slot) {
        varo::CMenuLayerObject* item =
            screen != nullptr ? screen->FindLayerInstance("equip_dev_listitem"_h, static_cast<uint32_t>(slot)) : nullptr;
        if (item == nullptr || item->m_closing != 0 || !item->IsOpened()) return false;
    }
    return true;
}

// Serves the two pending notices and then runs the base frame. Both flags stay set over as many
// frames as the layers need.
void CMenuEquipDevListView::Update(float frameTime) {
    if (m_compareNoticePending) {
        // Repeated each frame while waiting, together with the index one past the end, so the rows
        // and panels are filled anew and do not show values from before the change.
        ForceRedraw();
        m_currentIndex = static_cast<uint32_t>(GetItemCount());
        if (IsCompareNoticeReady()) {
            // If the handle no longer leads to a piece of equipment, there is nothing to put on,
            // and the script is told to return from the comparison instead.
            const bool current = GetEquipmentRecordOfHandle(ItemHandle{m_devItemHandle}) != nullptr;
            CallScript(current ? "OpenNoticeSwapCompareEquip" : "ReturnCloseStateCompView", nullptr, 0);
            m_compareNoticePending = false;
        }
    }
    if (m_emptyNoticePending) {
        varo::CMenuLayerObject* list = GetListLayerObject();
        // A missing list layer counts as ready, since waiting for it would leave the screen
        // without input.
        if ((list == nullptr || (list->m_closing == 0 && list->IsOpened())) && !IsMenuBusy("common_menu"_h)) {
            INVENTORY_VIEW_WINDOW note;
            const uint32_t text = m_mode == kEnhance ? "sysmes_nothing_item_list"_h : "kg_menu_nothing_list_01"_h;
            // Without a window to wait for, the list returns at once rather than staying without input.
            if (!OpenInventoryViewWindow(note, INVENTORY_VIEW_WINDOW::kSingle, 0, text, nullptr, 0,
                                         &OnEquipDevEmptyNoticeClosed, nullptr, GetOwnerMenu(), 0, 0, 0)) {
                OnEquipDevEmptyNoticeClosed(0, nullptr);
            }
            m_emptyNoticePending = false;
        }
    }
    varo::CMenuListView::Update(frameTime);
}

}  // namespace vesk
