// CMenuQuestListView: the list of the player's quests. The quest log (list type 0, in the main
// menu) has three tabs: the story quests, the other quests taken, the zaduzorav quests in
// progress. The zaduzorav board (list type 1, "zaduzorav_quest_menu") has three boards: the
// offered zaduzorav quests, the accepted ones ready to report, and the scout quests bought with
// coins. The entries are built from the quest table and the quest status, then sorted by the
// view's exchange sorts (the order of equal keys is part of the behaviour). Main thread only.
#pragma once

#include <cstdint>

#include "engine/menu/menu_list_view.h"
#include "game/menu/main/inventory_view.h"

namespace varo {
class CResTexture;
}

namespace vesk {

struct QuestDataRecord;
struct QuestRewardRecord;
struct ZaduzoravOrderRecord;

// One listed entry.
struct QuestListEntry {
    uint64_t receiveTime = 0;  // zaduzorav slots: seconds of the receive time
    int32_t coinReward = 0;  // zaduzorav slots
    // Quest lists: the record's position in the quest table; slot lists: the slot index. Kept in
    // 16 bits so that a quest table of more than 256 records is still addressed whole.
    uint16_t position = 0;
    uint8_t recordFlag = 0;  // 1: `position` is a quest table position
    uint32_t questId = 0;  // the quest or the zaduzorav quest
};

class CMenuQuestListView : public varo::TAddPropertyCreator<CMenuQuestListView, varo::CMenuListView> {
public:
    // The four quest status tables together.
    static constexpr uint32_t kEntryCapacity = 380;
    static constexpr uint8_t kListLog = 0;
    static constexpr uint8_t kListBoard = 1;
    static constexpr uint8_t kBoardOrder = 0;
    static constexpr uint8_t kBoardReport = 1;
    static constexpr uint8_t kBoardScout = 2;
    static constexpr uint8_t kQuestCleared = 255;

    struct LayerNames {
        uint32_t listHead = 0;
        uint32_t info = 0;
        uint32_t background = 0;
        uint32_t clearMark = 0;
        uint32_t scoutInfo = 0;
        uint32_t newIcon = 0;
    };

    // The tables are taken as they are now; with no guided quest the default one is guided. The
    // first build follows. The view holds the resource groups "item" and "equip" while it lives.
    CMenuQuestListView();
    ~CMenuQuestListView() override;
    CMenuQuestListView(const CMenuQuestListView&) = delete;
    CMenuQuestListView& operator=(const CMenuQuestListView&) = delete;

    // The list's set-up: the requests' progress brought up to date, the entries built with the
    // cursor reset, then the stored cleared-last and sort settings read and the first page shown.
    bool OnSetup(varo::CMenuLayerObject& list) override { return SetupList(list); }
    bool SetupList(varo::CMenuLayerObject& list);
    // Retried until true: false while the quest table is missing, the item group or the status
    // icon pack is still loading (a pack that failed does not hold the list), or the info layer
    // or the list head (each with its naming table filled) is missing or going; then the guide marks and a
    // fresh build with the layers and the cursor reset.
    bool OnSetupEnd(varo::CMenuLayerObject& list) override { (void)list; return SetupData(); }
    bool SetupData();
    // The report layer opened hidden, the status icon pack dropped and the item marks hidden
    // before the base detach closes the item layers.
    void Detach() override;

    int32_t GetItemCount() override { return static_cast<int32_t>(m_entryCount); }
    int32_t GetTabCount() override { return m_listType == kListLog ? 3 : 1; }
    // The tab switch: the slot type, then the entries again with the cursor reset.
    bool SelectTab(int32_t index) override { return ChangeTab(index); }
    bool ChangeTab(int32_t tab);
    // "switch_page" flips the info window's page; "subenter" in the log's tabs 0 and 1 toggles
    // cleared-last and builds again. Refused while the list is empty.
    bool OnListEvent(uint32_t eventHash, int32_t value) override;

    void SetListType(uint8_t type);
    void SetSlotType(uint8_t type);
    // The board's scout list sorts by kind 0; the order and report lists are not sorted.
    void SetZaduzoravMenuType(uint8_t type);
    void SelectLayerNames();

    // The entries of the current list (see the table in the source), then their sort.
    void BuildEntries();
    void SortEntries();
    // The entries built and sorted; the cursor reset or kept inside the list; the next fill of
    // the current item forced; then the list layer's order count, the list head, the scout info
    // layer and, with `rebuildLayers`, the info, background, clear mark and new icon layers.
    // `list` is the list layer (null: the view's own).
    void Refresh(bool rebuildLayers = false, bool resetCursor = false, varo::CMenuLayerObject* list = nullptr,
                 bool showInfo = false);
    // The texts of both info layers (normal and request) emptied.
    void ClearItemTexts();
    // The status icon pack asked for once (kept until Detach).
    void LoadStatusIcons();

    // The item's texts, fonts and marks; without `all` only the current index, and only when it
    // differs from the one filled last.
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool all) override;
    void FillItem(varo::CMenuLayerObject& item, int32_t index);
    // The decide on the entry under the cursor (see DecideEntry).
    bool OnDecide() override;
    bool OnUpdate(varo::CMenuLayerObject& list) override;
    // The log turns the guide on or off for the entry; the board asks to order, report or scout
    // it. Nothing with no entries or an index outside them.
    void DecideEntry(int32_t index);
    // A yes/no question of this view that has closed is carried out when it was answered yes:
    // give up (log), order, scout or report (board). Polled each frame; a question whose window
    // is gone without an answer counts as cancelled.
    void PollConfirmation();
    // The general window's answer to this view's question (0 yes).
    void OnConfirmAnswer(int32_t result);
    // The message after an order or a scout closed: the board is built again and, when nothing
    // is left on it, says so and closes when that message is dismissed.
    void OnOrderMessageClosed();
    bool RebuildAndCheckEmpty();
    // The main menu's item choice for a report that hands over one chosen item: none chosen
    // resumes the board; a chosen item hands the request in when it is complete, and the main
    // menu closes either way.
    void OnReportItemSelected(const uint32_t* itemHandle);
    void OnBoardEmptyMessageClosed();
    // The guided quest falls back to the default one (the story quest the quest pass ranked
    // first) when the quest table is ready and that quest exists.
    void RestoreDefaultGuide();
    // The list head's guide mark: 1 a story quest, 2 another quest of the table, 3 a zaduzorav
    // quest, 0 none.
    void RefreshGuideIcons();
    // The list head's guide nodes ("quest_icon_meshname" 1 to 3) as the guide mark says.
    void ShowGuideNodes();
    // The sort window: its cursor renames the sort button; a choice other than the current one
    // is kept (also in the play data) and the list sorted again.
    void OnSortCursorMoved(int32_t index);
    void OnSortWindowClosed(int32_t index);
    bool IsMessagePending() const { return m_messagePending; }
    // What the view last asked the general window for (kind, form, text id, values).
    const INVENTORY_VIEW_WINDOW& GetLastWindow() const { return m_lastWindow; }

    void SetSortKind(uint8_t kind) { m_sortKind = kind; }
    void SetClearedLast(bool on) { m_clearedLast = on; }
    const QuestListEntry& GetEntry(uint32_t index) const { return m_entries[index < kEntryCapacity ? index : 0]; }
    uint32_t GetEntryCount() const { return m_entryCount; }

private:
    // The quest record of an entry of a quest list, or null (a slot entry, no table or record).
    static const QuestDataRecord* RecordOf(const QuestListEntry& entry);
    static bool IsCleared(const QuestListEntry& entry);
    // The quest's reward record, or null.
    static const QuestRewardRecord* RewardOf(const QuestDataRecord* quest);
    uint32_t SortKey(const QuestListEntry& entry) const;
    bool AddEntry(const QuestListEntry& entry);
    enum class Confirm : uint8_t { kNone, kGiveUp, kOrder, kScout, kReport };
    void OpenMessageWindow(uint32_t form, uint32_t text, uint32_t value, void (*callback)(int32_t, void*));
    void OpenConfirmWindow(Confirm what, uint32_t form, uint32_t text, const uint32_t* values, uint32_t count,
                           uint8_t initialFocus = 0);
    void CarryOut(Confirm what);
    void DecideGuide(const QuestListEntry& entry);
    void DecideReport(const QuestListEntry& entry);
    void FinishReport(uint32_t questId);
    void CallLayerScript(const char* name, int32_t value);
    // The copy of the new icon layer for the item slot: shown for a titled quest with its new
    // mark that is not cleared, else disabled.
    void UpdateItemNewIcon(const varo::CMenuLayerObject& item, int32_t index);
    // The info window's guide line: the guided quest's title, its purpose line and marks cleared.
    void WriteGuideToInfoWindow(uint32_t questId);
    // The title of an entry (a quest or a request); null when it has none.
    const char* TitleOf(const QuestListEntry& entry) const;
    // The info layer (the list type's) filled for the entry with the current page.
    void FillInfoLayer(const QuestListEntry& entry);

    QuestListEntry m_entries[kEntryCapacity];
    uint32_t m_entryCount = 0;
    LayerNames m_names;
    uint8_t m_listType = kListLog;
    uint8_t m_slotType = 0;
    uint8_t m_boardType = 3;  // none until a board is chosen
    uint8_t m_sortKind = 0;
    uint8_t m_page = 0;
    bool m_clearedLast = true;
    bool m_confirmPending = false;
    bool m_messagePending = false;
    Confirm m_confirm = Confirm::kNone;
    int32_t m_confirmAnswer = -1;  // -1: no answer yet
    QuestListEntry m_confirmEntry;  // the entry the question is about
    uint8_t m_guideMark = 0;
    int32_t m_lastFilled = -1;
    uint32_t m_currentItemLayer = 0;
    uint32_t m_previousItemLayer = 0;
    uint16_t m_currentPosition = 0;
    INVENTORY_VIEW_WINDOW m_lastWindow;
    int32_t m_previousCursor = -1;  // the cursor at the last fill of the current item
    varo::CResTexture* m_statusIcons = nullptr;  // one reference while held
    friend struct MenuQuestListViewPeek;  // read accessors only tests use
};

}  // namespace vesk
