// CMenuInventoryEquipView: the inventory list of the main menu (its item page, the item selection
// lists other systems open, the battle item list and the equipment lists). It collects the
// inventory for one of fifteen tabs into an aggregate, sorts it by the saved choice of the tab's
// sort slot, keeps the per-tab new marks and performs the actions on the current entry: use,
// throw away (with a count and two windows), lock, and picking one entry for an item selection.
// Windows go through the general window; the answers come back through the On... functions,
// which are the windows' callbacks. Main thread only.
#pragma once

#include <cstdint>

#include "engine/menu/menu_list_view.h"
#include "engine/menu/resource_group.h"
#include "game/menu/main/main_menu.h"
#include "game/save/items/inventory_menu_list.h"

namespace vesk {

inline constexpr uint32_t kInventoryTabCount = 15;
inline constexpr uint32_t kInventoryHeaderTabs = 9;
inline constexpr uint32_t kInventoryCategoryCap = 300;

// The list layers the view serves, by what their name makes of it.
enum class InventoryListKind : uint8_t { kOther, kItemList, kSelectList, kBattleList, kEquipList, kResultEquipList };
InventoryListKind GetInventoryListKind(uint32_t listLayerHash);

// The category mask of a tab's fill for a select kind (0 outside a selection).
uint32_t GetInventoryTabMask(uint32_t tab, uint8_t selectKind);
bool IsInventoryEquipTab(uint32_t tab);
// The tab of the pieces an equipment slot takes: the main weapon (slot 0) tab 1, the second
// weapon (1) tab 2, the other slots (2-5) the tabs of their categories (3-6); tab 1 for a slot
// outside 0-5.
uint32_t GetEquipSlotInventoryTab(uint32_t slot);
// The sort slot whose saved choice applies to the tab in that list.
uint32_t GetInventorySortSlot(uint32_t tab, bool equipList);
// The number of sort choices the tab offers in that list.
uint32_t GetInventorySortChoiceCount(uint32_t tab, bool equipList);
// The sort key of a choice (a choice past the list counts as choice 0).
uint32_t GetInventorySortKey(uint32_t tab, InventoryListKind list, uint32_t choice);
// Table order, kinds and names sort lowest first; every other key highest first.
bool IsInventorySortAscending(uint32_t key);
// The first tab of a select kind when no wanted item decides it; -1 for none.
int32_t GetSelectKindFirstTab(uint8_t selectKind);
// The tab that holds an item, from its record; -1 for none.
int32_t GetItemInventoryTab(uint32_t itemId);

struct GENERAL_WINDOW_SORT;

// A window the view asked for: its form code, text, arguments and kind.
struct INVENTORY_VIEW_WINDOW {
    enum Kind : uint8_t { kNone, kSingle, kYesNo, kNumber, kSort };
    Kind kind = kNone;
    uint32_t form = 0;
    uint32_t text = 0;
    uint32_t args[5] = {};
    uint32_t maximum = 0;
    uint8_t initialFocus = 0;  // a message or question's first cursor (yes/no: 1 on no)
};

// A general window's answer handed to the member of the view that asked (the window's user).
template <class View, void (View::*Answer)(int32_t)>
void ForwardWindowAnswer(int32_t result, void* user) {
    (static_cast<View*>(user)->*Answer)(result);
}

// Opens the general window a list view asks with (a message, a yes/no question or a number
// choice with its total text and style) and notes what was asked in `note`; `screen` is the
// screen the window's answer goes back to. When the window screen ("general_window_ctrl") is
// not open it is opened and the window shown once it can take it (StepInventoryViewWindows);
// true when the window opened or waits for its screen.
bool OpenInventoryViewWindow(INVENTORY_VIEW_WINDOW& note, INVENTORY_VIEW_WINDOW::Kind kind, uint32_t form, uint32_t text,
                             const uint32_t* args, uint32_t argCount, void (*callback)(int32_t, void*), void* user,
                             uint32_t screen, uint32_t maximum, uint32_t totalText, uint8_t style,
                             uint8_t initialFocus = 0);
// Each frame of a screen whose views ask for windows: a waiting window opens once its screen can
// take it (after 300 frames it is tried anyway), and a window screen the views opened closes once
// no window is shown on it, giving the menus' input back.
void StepInventoryViewWindows();
// True while a window asked for waits for its screen to take it (not open yet, not answered).
bool IsInventoryViewWindowWaiting();
// A list view's sort or refine choice opened the same way: at once when the window screen can
// take it, else once it can. False when it neither opened nor waits; a waiting choice that then
// fails to open answers its close callback as cancelled (the entry count), so that the asker can
// undo what it showed for the window.
bool OpenInventoryViewChoiceWindow(const GENERAL_WINDOW_SORT& sort);

// What using a consumable on a character needs of the battle side; without the link nothing can
// be used.
class IInventoryItemUse {
public:
    // The item's battle command targets the character (or the whole party).
    virtual bool CanActOn(uint32_t itemId, uint32_t charaHandle) const = 0;
    virtual bool TargetsWholeParty(uint32_t itemId) const = 0;
    // The character carries the lasting dish effect.
    virtual bool HasDishEffect(uint32_t charaHandle) const = 0;
    virtual void Apply(uint32_t itemId, uint32_t battleCharaHandle, uint32_t charaHandle) const = 0;

protected:
    ~IInventoryItemUse() = default;
};

class CMenuInventoryEquipView : public varo::TAddPropertyCreator<CMenuInventoryEquipView, varo::CMenuListView> {
public:
    // The view holds the "item" and "equip" resource groups (its icons and panels) for its life.
    CMenuInventoryEquipView();
    ~CMenuInventoryEquipView() override;

    // ---- List set-up ----
    // Binds the view to its list on a screen (the selection fields cleared, the selection request
    // read on a selection list), collects and sorts the entries.
    void BindList(uint32_t screenName, uint32_t listLayerHash);
    // Binds on the list layer's set-up unless BindList already bound the view to that layer.
    bool OnSetup(varo::CMenuLayerObject& list) override;
    // Detached from its list: the next list binds it anew.
    void Detach() override;
    // The data set-up: the tab marks, ready, the first build and, in a strict selection with
    // nothing selectable, the nothing-selectable notice. True once done.
    bool SetupData();
    // An item layer of the list: equipment tabs draw the piece's status panel, item tabs the
    // item panel; the current row also fills its info layer (equipment compared with the piece
    // the equipment page names) and is marked seen. New entries show the list's new icon.
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) override;
    bool OnUpdate(varo::CMenuLayerObject& list) override;
    void Update(float frameTime) override;
    bool OnEvent(uint32_t eventHash, uint32_t menuId, uint32_t layerHash, uint32_t instance) override;
    int32_t GetItemCount() override { return static_cast<int32_t>(m_items.GetCount()); }
    // The piece the equipment info panel compares the current row with (0: none).
    void SetCompareItem(ItemHandle handle) { m_compareHandle = handle; }
    ItemHandle GetCompareItem() const { return m_compareHandle; }
    const NUMBER_PRIMITIVE_INFO& GetEquipPanelDigits() const { return m_equipPanelDigits; }
    int32_t GetTabCount() override { return static_cast<int32_t>(kInventoryTabCount); }
    bool Decide() override;
    bool OnDecide() override;
    bool SelectTab(int32_t index) override;

    // ---- Collecting and sorting ----
    void CollectItems();
    void SortItems();
    // Collect; reset the cursor or keep it within the list; with `updateMarks` the tab marks.
    void RefillList(bool updateMarks, bool resetCursor);
    void ChangeTab(uint32_t tab);
    void UpdateTabNewMarks();
    void ClearTabNewMark();
    // The current row looked at: its new flags cleared and the tab marks moved on.
    void MarkCurrentSeen(int32_t index);
    void UpdateCountHeader();
    // The sort window (fewer than 2 entries: nothing, false).
    bool OpenSortWindow();
    // The sort window closed on an index: the cancel index and the unchanged choice change
    // nothing, any other choice is stored and the list sorted again.
    void OnSortWindowClosed(int32_t index);
    // The sort window's cursor on an entry: the screen words its guide for the tab's kind of list.
    void OnSortCursorMoved(int32_t index);

    // ---- Commands ----
    // "sort", "throw", "to_use", "lock", "to_select", "use_item"; false for any other.
    bool OnListEvent(uint32_t commandHash, int32_t value) override;
    void UseItem(int32_t memberIndex);
    void ApplyItemUse();
    void RefreshAfterUse();
    // On the main menu, the party's status panels ("inventory_chara_statusitem") after a use.
    void RefreshStatusPanels();
    void BeginUse();
    void FocusStatusPanel();
    void ToggleLock();
    void BeginThrowAway();
    void OnThrowCountChosen(int32_t count);
    void OnThrowAnswer(int32_t result);
    void OnThrowNoticeClosed(int32_t result);
    void ThrowAwayNow();
    void OnSelectAnswer(int32_t result);
    void OnNothingSelectableClosed(int32_t result);
    void OnUseAnswer(int32_t result);
    void FinishSelection();

    // ---- State ----
    const VS_INVINFO_MENU* GetCurrentRecord() const;
    // The item id of a record (its inventory entry's, or a key item's own).
    uint32_t GetRecordItemId(const VS_INVINFO_MENU& record) const;
    uint32_t GetTab() const { return m_tab; }
    uint8_t GetSortChoice(uint32_t slot) const { return slot < kInventoryTabCount ? m_sortChoice[slot] : 0; }
    uint8_t IsTabMarkShown(uint32_t tab) const { return tab < kInventoryTabCount ? m_tabMarkShown[tab] : 0; }
    uint8_t TabHoldsNew(uint32_t tab) const { return tab < kInventoryTabCount ? m_tabHoldsNew[tab] : 0; }
    const ITEM_SELECT_REQUEST& GetSelectRequest() const { return m_request; }
    bool IsSortDisabled() const { return m_sortDisabled != 0; }
    uint32_t GetThrowCount() const { return m_throwCount; }
    float GetUseTimer() const { return m_useTimer; }
    bool IsReady() const { return m_ready != 0; }
    const INVENTORY_VIEW_WINDOW& GetLastWindow() const { return m_lastWindow; }
    InventoryAggregate& Items() { return m_items; }
    // Tests and the screen place the cursor through the list view; the view reads it here.
    void SetCurrentIndex(int32_t index);
    int32_t GetCurrentIndex() const { return m_current; }

protected:
    bool OpenWindow(INVENTORY_VIEW_WINDOW::Kind kind, uint32_t form, uint32_t text, const uint32_t* args,
                    uint32_t argCount, void (*callback)(int32_t, void*), uint32_t maximum = 0);
    void CallScript(const char* name, const int32_t* args, int32_t count);
    void PlaySound(uint32_t cue);
    // The list layer was still loading when the view was set up on it: set up again once it is
    // there.
    void RetrySetup();
    // Nothing is selectable: no entry, or with the strict byte none that is neither important,
    // worn nor locked.
    bool HasSelectableEntry() const;
    // The entry's piece is unique equipment its record marks not to be given away.
    bool IsImportantEntry(const VS_INVINFO_MENU& record) const;
    bool IsWornEntry(const VS_INVINFO_MENU& record) const;
    bool IsLockedEntry(const VS_INVINFO_MENU& record) const;
    // The screen goes back from the list.
    void GoBack();
    // The wanted ids of the filter: the selection's item id, or the ids its request record
    // lists (none without either).
    void ReadWantedIds();
    // `current`: the row under the cursor, whose info layer is filled and shown.
    void SetupEquipItem(varo::CMenuLayerObject& item, const VS_INVINFO_MENU* record, bool changed, bool current);
    void SetupConsumeItem(varo::CMenuLayerObject& item, const VS_INVINFO_MENU* record, bool changed, bool current);

    InventoryAggregate m_items;
    ItemHandle m_compareHandle{};
    NUMBER_PRIMITIVE_INFO m_equipPanelDigits;  // the equipment info panel's grade
    uint32_t m_screen = 0;
    uint32_t m_listName = 0;
    InventoryListKind m_listKind = InventoryListKind::kOther;
    uint32_t m_tab = 0;
    int32_t m_current = 0;
    int32_t m_lastDrawn = 0;
    uint8_t m_sortChoice[kInventoryTabCount] = {};
    uint8_t m_tabMarkShown[kInventoryTabCount] = {};
    uint8_t m_tabHoldsNew[kInventoryTabCount] = {};
    ITEM_SELECT_REQUEST m_request;
    static constexpr uint32_t kWantedCapacity = 64;
    uint32_t m_wanted[kWantedCapacity] = {};
    uint32_t m_wantedCount = 0;
    uint8_t m_wantedFromRequest = 0;
    uint8_t m_wantedSubKind = 0;  // kind 1: only consumables of this sub-kind  // the ids come from the request record
    int32_t m_firstTab = -1;
    uint32_t m_selectedHandle = 0;
    uint32_t m_selectedItemId = 0;
    uint32_t m_throwCount = 0;
    uint32_t m_useTarget = 0;
    float m_useTimer = 0.0f;
    INVENTORY_VIEW_WINDOW m_lastWindow;
    uint8_t m_selectMode = 0;
    uint8_t m_newMarkMode = 0;
    uint8_t m_sortDisabled = 0;
    uint8_t m_ready = 0;
    varo::ResourceGroupRef* m_groupTable = nullptr;  // where "item" and "equip" are held
    uint8_t m_nothingSelectable = 0;
    uint8_t m_hasTabLayer = 0;
    friend struct MenuInventoryEquipViewPeek;  // read accessors only tests use
};

}  // namespace vesk
