// CMenuEquipDevListView: the laboratory's equipment development list. One view serves three
// modes: making new weapons or armor from the development designs (up to four tabs by the
// product's kind, each in its own order with "new" marks), enhancing owned equipment to its next
// level, and awakening owned equipment (two tabs each, gathered from the inventory). The view
// keeps the sort choice of each tab in global byte flags, and makes the product of a design with
// the play counters, developed flags and trophies that go with it. Money and materials are taken
// by the kingdom commands the layer script calls, never here. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/menu/menu_list_view.h"
#include "game/menu/main/equip_status_panel.h"
#include "game/save/items/inventory_menu_list.h"
#include "game/save/items/inventory_status.h"

namespace vesk {

class GDSEquipDevelopmentConfig;

// One row of the list. Make mode: the design's product, its material set and add material, the
// discounted price, its level step, the technology grade bonus and the design's table index.
// Enhance and awaken modes: the owned piece's handle, the material set and price of its next
// level (0 at its level maximum).
struct EquipDevEntry {
    uint32_t item = 0;
    uint32_t materialSet = 0;
    uint32_t addMaterial = 0;
    uint32_t price = 0;
    uint16_t levelStep = 0;
    uint16_t gradeBonus = 0;
    uint16_t designIndex = 0;
};

// The two enhancement levels of a made piece: n x step + grade, each kept within 0 and what the
// product's base level leaves below 10 (none when the base is already 10 or more).
uint8_t ClampEquipDevLevel(int64_t wanted, uint32_t baseLevel);
// The sort key of a tab kind (0 weapons tab 0, 1 weapons tab 1, 2 armor tabs 0-1, 3 accessory
// tabs) at a sort index; 0 where the table has none.
uint32_t GetEquipDevSortKey(uint32_t tabKind, uint32_t sortIndex);
// Keys 1, 2, 3, 5, 7, 19 and 22 sort ascending, the others descending.
bool IsEquipDevKeyAscending(uint32_t key);
// The level value of a piece: its larger base quality plus both enhancements; 0 when cursed.
uint32_t GetEquipDevLevelValue(const ITEM_STATUS& status);
// A fresh instance of the item (a kind-40 item: of the equipment it names) with both enhancement
// levels set; false when the item names no equipment.
bool BuildEquipDevInstance(ITEM_STATUS* out, uint32_t itemId, int32_t level0, int32_t level1);

class CMenuEquipDevListView : public varo::TAddPropertyCreator<CMenuEquipDevListView, varo::CMenuListView> {
public:
    static constexpr uint32_t kTabs = 4;
    static constexpr uint32_t kSortEntries = 6;
    enum Kind : uint8_t { kWeapons = 0, kArmor = 1, kOther = 2 };
    enum Mode : uint8_t { kMake = 0, kEnhance = 1, kAwaken = 2 };
    static constexpr uint32_t kListLayer = varo::ConstCrc32("equip_dev_list");

    CMenuEquipDevListView();
    ~CMenuEquipDevListView() override = default;

    void Detach() override;
    // The pending notices (compare, empty list), then the base frame.
    void Update(float frameTime) override;
    // Kind and mode read from the laboratory, the sort choices restored, the lists built.
    bool OnSetup(varo::CMenuLayerObject& list) override;
    bool OnSetupEnd(varo::CMenuLayerObject& list) override;
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) override;
    bool OnDecide() override;
    int32_t GetItemCount() override { return m_currentTab < kTabs ? static_cast<int32_t>(m_tabCounts[m_currentTab]) : 0; }
    // The named controls of the laboratory's scripts ("sort", "suspend_list", ...).
    bool OnListEvent(uint32_t eventHash, int32_t value) override;
    bool SelectTab(int32_t index) override;

    // ---- Lists ----
    void BuildEquipDevList();
    void BuildMakeList();
    void BuildOwnedList();
    // Exchange sort of a make tab's order by the key (ties by the item-list index, except for
    // keys 5 and 19). Work arrays sized to the tab; when they cannot be had the order stays.
    void SortMakeTab(uint32_t tab, uint32_t key, bool ascending);
    void UpdateTabNewIcon(uint32_t tab);
    // Marks the entry's design seen and refreshes its tab's icon.
    void MarkEntrySeen(uint32_t tab, uint32_t index);
    // The entry of the current tab at a data index (make mode through the tab's order), or null.
    const EquipDevEntry* GetDevEntry(uint32_t index) const;
    // The entry at the current index: what the scripts' item queries read.
    const EquipDevEntry* GetSelectedRecord() const { return GetDevEntry(m_currentIndex); }
    // Designs of the view's table whose product is of group 0 (weapons, categories 1-2), 1 (armor,
    // 3-4) or 2 (accessories, 5-6) and whose developed flag is set.
    uint32_t CountDevelopedDesigns(uint32_t group) const;
    bool OpenEquipDevSortWindow();
    // The party compare view opened (while closed and idle) or closed (while open); nothing for
    // an empty list. False when the laboratory is missing.
    bool ToggleCompareView();
    bool IsCompareViewOpen() const;
    // The material panel entered: an open compare view closes for it (and reopens when the panel
    // is left). Nothing when the entry has no materials; false without the laboratory.
    // `position` is the material to show (the name hash of "0": the first); from the add list
    // the add list takes the input and the entry's add material is shown.
    bool EnterMaterialPanel(int32_t position = static_cast<int32_t>(varo::ConstCrc32("0")), bool fromAddList = false);
    bool LeaveMaterialPanel();
    // The input between the material list and the material add list: the add list takes it when
    // `on`, else the material list; turning it back with `showProduction` shows where the
    // material under the material list's focus is produced. Nothing without both lists.
    void SetMaterialAddMode(bool on, bool showProduction);
    // The production pane shows the material at `position` (0-4; none past them).
    void ShowProductionOf(int32_t position);
    void OnSortDecided(int32_t index);
    // Whether an entry's design is new to the player (make mode).
    bool IsEntryNew(const EquipDevEntry& entry) const;

    // ---- Making ----
    // The product of the current entry with `added` extra materials, into the inventory; the new
    // piece's handle becomes the dev item handle. Counts what was made and, the first time a
    // design is made, its developed flag, the design counts and their trophies. Takes no money
    // or materials. False without an entry or when nothing was added.
    bool MakeEquipItem(uint32_t added);
    // The compare view's other page ("swap_page"): false unless the view is open or moving and an
    // entry is under the cursor; the six rows then flip between the skill and the parameter view.
    bool ChangeComparePage();
    // "swap_equip": the dev item put on the member of the compare row under the focus, the rows
    // filled again. False without the piece, the rows or the laboratory.
    bool SwapEquip();
    // The piece an entry stands for: the owned piece (enhance, awaken) or the product made with no
    // added materials (make mode). False without one.
    bool GetEntryInstance(const EquipDevEntry& entry, VS_INVINFO_EQUIPMENT_P& out) const;
    // The compare view's six rows for a candidate piece: each party member's piece in its slot
    // against it, on the current page. Nothing without the laboratory or its compare rows.
    void FillCompareEntries(const ITEM_STATUS& candidate);
    // The preview of the current entry: make mode the product with `value` added materials,
    // shown in the compare rows, the quality panel of the material window and "equip_info_equip"
    // against the product made with none; enhance mode the owned piece with enhancement
    // component `value` raised by one, shown in the compare rows, the enhance window and
    // "equip_info_equip" against the piece as it is. False without an entry or its piece.
    bool UpdateEquipDevInfo(uint32_t value);
    // The equipment panel of an entry's piece on a layer (a list row or "equip_info_equip"); in
    // enhance mode also its enhancement sum and maximum; with `compare` the compare rows for it
    // and, in make mode, the quality panel of the material add list's row. False without the
    // piece.
    bool FillEntryStatus(varo::CMenuLayerObject& layer, bool compare, const EquipDevEntry& entry,
                         const varo::CMenuNamingSetting* naming);

    const GDSEquipDevelopmentConfig* GetDesignTable() const;
    const std::vector<EquipDevEntry*>& GetTabOrder(uint32_t tab) const { return m_tabOrder[tab < kTabs ? tab : 0]; }
    uint32_t GetTabEntryCount(uint32_t tab) const { return tab < kTabs ? m_tabCounts[tab] : 0; }
    bool TabHasNew(uint32_t tab) const { return tab < kTabs && m_tabNew[tab]; }

    InventoryAggregate m_owned;
    uint32_t m_materialIds[5] = {};
    uint32_t m_currentIndex = 0;
    uint32_t m_seenIndex = 0;
    uint32_t m_itemLayer = 0;
    uint32_t m_currentTab = 0;
    uint32_t m_seenTab = 0;
    uint32_t m_sortFlag = 0;
    uint32_t m_accessorySortFlag = 0;
    uint32_t m_devItemHandle = 0;
    uint8_t m_kind = kWeapons;
    uint8_t m_mode = kMake;
    uint8_t m_comparePage = 0;
    uint8_t m_sortIndices[kTabs] = {};
    bool m_compareNoticePending = false;
    bool m_emptyNoticePending = false;
    bool m_compareViewWasOpen = false;
    bool m_addListActive = false;  // the material add list takes the input
    ITEM_STATUS m_preview{};  // what the last UpdateEquipDevInfo showed
    // The grade digits of "equip_info_equip" and of the six compare rows, and the compare rows'
    // members; made when the laboratory's layers are ready.
    NUMBER_PRIMITIVE_INFO m_infoDigits{};
    NUMBER_PRIMITIVE_INFO m_compareDigits[6]{};
    EQUIP_ROW_LIST m_compareRows{};
    bool m_compareRowsReady = false;

protected:
    // The laboratory's current layer script (nothing without it); tests stand in.
    virtual void CallScript(const char* name, const int32_t* args, int32_t count);
    // Room for a sort's work arrays; null when it cannot be had.
    virtual void* AllocateSortWork(size_t bytes);
    virtual void FreeSortWork(void* block);

    std::vector<EquipDevEntry> m_tabEntries[kTabs];
    std::vector<EquipDevEntry*> m_tabOrder[kTabs];
    uint32_t m_tabCounts[kTabs] = {};
    bool m_tabNew[kTabs] = {};

private:
    void SortTab(uint32_t tab);
    void ShowTabNewIcon(uint32_t tab, bool show);
    void AfterRebuild();
    void OnSuspendList(int32_t argument);
    bool IsCompareNoticeReady() const;
};

}  // namespace vesk
