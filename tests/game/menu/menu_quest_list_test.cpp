// The quest list's entries and exchange sorts over the quest table and the quest status.
#include "game/menu/town/menu_quest_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/menu/menu_object.h"
#include "game/data/items/quest_config.h"
#include "game/data/items/zaduzorav_quest_config.h"
#include "game/data/record_lookups.h"
#include "game/menu/game_screens.h"
#include "game/save/access/play_counters.h"
#include "game/save/play_data.h"
#include "game/save/quest_status.h"
#include "tests/support/peek/game/menu/town/menu_quest_list_peek.h"
#include "tests/support/play_data_root.h"
#include "tests/support/single_screen_controller.h"

namespace vesk {
namespace {

// Gives the tests a quest table, the matching quest status and a view over both. A test fills the
// data with Quests, chooses a list, calls Refresh and then reads the entries; changes to the data
// do not reach the entries until a refresh.
class MenuQuestListTest : public ::testing::Test {
protected:
    // Quests 100.. of `kind`, status index i (99 past the table), the number of `numbers[i]`, in state `states[i]`.
    void Quests(int32_t kind, const std::vector<uint16_t>& numbers, const std::vector<uint8_t>& states) {
        std::vector<std::pair<uint32_t, uint32_t>> ids;
        for (uint32_t i = 0; i < numbers.size(); ++i) ids.push_back({100 + i, 0});
        data.SetQuests(ids);
        for (uint32_t i = 0; i < numbers.size(); ++i) {
            // The lookup returns a const record of the loaded table. The cast lets the test edit
            // that record in place, so the view sees the change.
            auto* quest = const_cast<QuestDataRecord*>(FindQuestRecord(100 + i));
            quest->kind = kind;
            quest->number = static_cast<uint8_t>(i < 100 ? i : 99);
            quest->value3 = numbers[i];
            // The status is addressed by kind and index, not by quest id. Quests from the
            // hundredth on share index 99 and must not write a state there, or they would
            // overwrite that of quest 199.
            if (i < 100) GetQuestStatus()->SetQuestPhase(kind, i, states[i]);
        }
    }
    // Gives the entries as quest numbers in list order. It works only for entries from the quest
    // table, since the id of a board request would find no record.
    std::vector<uint16_t> Numbers() const {
        std::vector<uint16_t> out;
        for (uint32_t i = 0; i < view->GetEntryCount(); ++i) out.push_back(FindQuestRecord(view->GetEntry(i).questId)->value3);
        return out;
    }
    // Declared before the view because members are built in order and the view's constructor
    // already reads the quest table and the status.
    test::PlayDataRootFixture data;
    std::unique_ptr<CMenuQuestListView> view = std::make_unique<CMenuQuestListView>();
};

TEST_F(MenuQuestListTest, TheLogSortsByNumberWithClearedQuestsLast) {
    // State 2 is accepted and 255 cleared. Numbers 1 and 4 are open, 3 and 2 cleared, so sorting
    // by number inside each group gives 1, 4, 2, 3.
    Quests(0, {3, 1, 2, 4, 9}, {255, 2, 255, 2, 1});  // the last is only offered: not in the log
    view->SetSlotType(1);
    view->Refresh();
    EXPECT_EQ(Numbers(), (std::vector<uint16_t>{1, 4, 2, 3}));
    // Without the grouping the same four quests sort by number alone.
    view->SetClearedLast(false);
    view->Refresh();
    EXPECT_EQ(Numbers(), (std::vector<uint16_t>{1, 2, 3, 4}));
    EXPECT_EQ(view->GetTabCount(), 3);
    EXPECT_EQ(vesk::MenuQuestListViewPeek::GetLayerNames(*view).info,
              static_cast<uint32_t>(varo::ConstCrc32("quest_info_normal")));
    // Sort kind 2: the acceptance order of the status.
    for (uint32_t i = 0; i < 4; ++i) GetQuestStatus()->m_Permanent.normal[i].orderIdx = static_cast<uint8_t>(10 - i);
    // The loop above gave the quests numbered 3, 1, 2, 4 the order indices 10, 9, 8, 7. Ascending
    // by index, that reads 4, 2, 1, 3.
    view->SetSortKind(2);
    view->Refresh();
    EXPECT_EQ(Numbers(), (std::vector<uint16_t>{4, 2, 1, 3}));
    // "subenter" toggles cleared-last back on; "switch_page" flips the page twice back.
    EXPECT_TRUE(view->OnListEvent(varo::ConstCrc32("subenter"), 0));
    EXPECT_TRUE(vesk::MenuQuestListViewPeek::IsClearedLast(*view));
    view->OnListEvent(varo::ConstCrc32("switch_page"), 0);
    EXPECT_EQ(vesk::MenuQuestListViewPeek::GetPage(*view), 1);
    view->OnListEvent(varo::ConstCrc32("switch_page"), 0);
    EXPECT_EQ(vesk::MenuQuestListViewPeek::GetPage(*view), 0);
}

TEST_F(MenuQuestListTest, TheBoardListsOffersReportsAndScouts) {
    Quests(1, {7, 8}, {1, 1});
    // Only quest 100 gets a scout value. Quest 101 is offered in the same way but has none, so it
    // stays off the scout board.
    const_cast<QuestDataRecord*>(FindQuestRecord(100))->scoutValue = 50;
    VS_QUEST_STATUS_P& p = GetQuestStatus()->m_Permanent;
    // Slot 3 with the slots before it empty, so that the slot index and the place in the list
    // differ.
    p.board[3].orderId = varo::hash32(0x501);
    p.accept[0].orderId = varo::hash32(0x601);
    p.accept[0].info = {varo::hash32(0x77), 3, 2, {}};  // progress 2 of 3: not ready to report
    // This request has no progress to fulfil, so it counts as ready and is the one listed for
    // reporting.
    p.accept[1].orderId = varo::hash32(0x602);
    view->SetListType(CMenuQuestListView::kListBoard);
    EXPECT_EQ(view->GetTabCount(), 1);
    struct Case {
        uint8_t board;
        std::vector<uint32_t> ids;
        uint8_t sortKind;
    };
    // Choosing a board also sets the sort kind: 4 for the order and report boards, 0 for scouting.
    // One view runs through all three, so each refresh must drop the entries of the board before.
    for (const Case& c : {Case{CMenuQuestListView::kBoardOrder, {0x501}, 4}, Case{CMenuQuestListView::kBoardReport, {0x602}, 4},
                          Case{CMenuQuestListView::kBoardScout, {100}, 0}}) {
        view->SetZaduzoravMenuType(c.board);
        view->Refresh();
        std::vector<uint32_t> ids;
        for (uint32_t i = 0; i < view->GetEntryCount(); ++i) ids.push_back(view->GetEntry(i).questId);
        EXPECT_EQ(ids, c.ids) << int(c.board);
        EXPECT_EQ(vesk::MenuQuestListViewPeek::GetSortKind(*view), c.sortKind);
    }
    // The loop ended on the scout board, so entry 0 is still quest 100, which comes from the quest
    // table.
    EXPECT_EQ(view->GetEntry(0).recordFlag, 1);
    view->SetZaduzoravMenuType(CMenuQuestListView::kBoardOrder);
    view->Refresh();
    EXPECT_EQ(view->GetEntry(0).position, 3) << "the slot index";
}

TEST_F(MenuQuestListTest, PositionsPast255StayWholeAndAnEmptyListRefusesEvents) {
    // 300 quests are enough to push a table position past what one byte holds. All start in state
    // 0, so none is listed yet.
    std::vector<uint16_t> numbers(300, 0);
    std::vector<uint8_t> states(300, 0);
    Quests(0, numbers, states);
    auto* last = const_cast<QuestDataRecord*>(FindQuestRecord(399));
    const_cast<QuestDataRecord*>(FindQuestRecord(150))->number = 99;  // status index 50 is the last one's alone
    // Quest 399 takes over status index 50 after quest 150 has moved off it. Setting that one
    // state then lists quest 399 alone.
    last->number = 50;
    GetQuestStatus()->SetQuestPhase(0, 50, 2);
    view->SetSlotType(1);
    // The view was built before there was a quest table and has not been refreshed since, so it is
    // empty and turns the event down.
    EXPECT_FALSE(view->OnListEvent(varo::ConstCrc32("switch_page"), 0));
    view->Refresh();
    ASSERT_EQ(view->GetEntryCount(), 1u);
    // Held in a byte, 299 would wrap to 43.
    EXPECT_EQ(view->GetEntry(0).position, 299);
}

// Windows name their text by the CRC-32 of its key, so the tests compare hashes and need no loaded
// texts.
uint32_t QuestListText(const char* name) {
    return varo::ConstCrc32(name);
}

TEST_F(MenuQuestListTest, TheGuideTurnsOnAndOffAndTheStoryKeepsIt) {
    // Quest 101 is cleared and goes last, so the entries are 100, 102, 101 and entry 2 is the
    // cleared one.
    Quests(5, {101, 102, 103}, {2, 255, 2});
    VS_QUEST_STATUS_P& p = GetQuestStatus()->m_Permanent;
    GetQuestStatus()->m_storyQuestId = 102;  // the default the guide falls back to
    view->SetSlotType(0);
    view->Refresh();
    ASSERT_EQ(view->GetEntryCount(), 3u);
    view->DecideEntry(0);  // quest 100: on
    EXPECT_EQ(p.QuestNaviId.value, 100u);
    EXPECT_EQ(view->GetLastWindow().text, QuestListText("sysmes_quest_guide_on"));
    EXPECT_EQ(view->GetLastWindow().form, 103u);
    // Mark 1 goes with a guided story quest; a guided board request gives 3.
    EXPECT_EQ(vesk::MenuQuestListViewPeek::GetGuideMark(*view), 1);
    view->DecideEntry(0);  // the guided story quest stays guided
    EXPECT_EQ(view->GetLastWindow().text, QuestListText("sysmes_quest_guide_story_release"));
    EXPECT_EQ(p.QuestNaviId.value, 100u);
    view->DecideEntry(2);  // quest 101, cleared (listed last): refused
    EXPECT_EQ(view->GetLastWindow().text, QuestListText("sysmes_quest_guide_cleared"));
    EXPECT_EQ(p.QuestNaviId.value, 100u);
    view->DecideEntry(7);  // past the entries: nothing
    EXPECT_EQ(p.QuestNaviId.value, 100u);

    // A guided sub quest decided again turns the guide off; the default quest takes it back.
    GetQuestStatus()->SetQuestPhase(5, 0, 0);
    auto* sub = const_cast<QuestDataRecord*>(FindQuestRecord(100));
    // Turning quest 100 into kind 0 makes it a sub quest. States are kept per kind, so the old one
    // is cleared and a new one set under kind 0, index 0.
    sub->kind = 0;
    GetQuestStatus()->SetQuestPhase(0, 0, 2);
    view->SetSlotType(1);
    view->Refresh();
    ASSERT_EQ(view->GetEntryCount(), 1u);
    // The guide still points at quest 100 from the first part, so this decision switches it off.
    // The guide is not left empty: it falls back to story quest 102, which is why the mark is 1
    // again.
    view->DecideEntry(0);
    EXPECT_EQ(p.QuestNaviId.value, 102u);
    EXPECT_EQ(vesk::MenuQuestListViewPeek::GetGuideMark(*view), 1);
}

TEST_F(MenuQuestListTest, TheSortWindowKeepsTheCurrentChoiceAndStoresANewOne) {
    Quests(0, {2, 1}, {2, 2});
    for (uint32_t i = 0; i < 2; ++i) GetQuestStatus()->m_Permanent.normal[i].orderIdx = static_cast<uint8_t>(1 + i);
    view->SetSlotType(1);
    view->Refresh();
    CGDDPlayData& play = *GetPlayData();
    // No choice in this test stores a 7, so finding it unchanged proves that nothing was written,
    // which a 0 could not show.
    play.m_Permanent.m_QuestSortType = 7;
    view->OnSortWindowClosed(0);  // the current choice: nothing stored or moved
    EXPECT_EQ(play.m_Permanent.m_QuestSortType, 7);
    EXPECT_EQ(Numbers(), (std::vector<uint16_t>{1, 2}));
    view->OnSortWindowClosed(3);  // cancelled
    EXPECT_EQ(vesk::MenuQuestListViewPeek::GetSortKind(*view), 0);
    // Quest number 2 has order index 1 and quest number 1 has index 2, so the acceptance order is
    // the reverse of the number order.
    view->OnSortWindowClosed(2);  // the acceptance order
    EXPECT_EQ(play.m_Permanent.m_QuestSortType, 2);
    EXPECT_EQ(Numbers(), (std::vector<uint16_t>{2, 1}));
}

TEST_F(MenuQuestListTest, TheCurrentItemIsFilledOnceAndLosesItsNewMark) {
    Quests(0, {1, 2}, {2, 2});
    // Both quests start as new, so the checks can tell which one the fill has touched.
    GetQuestStatus()->SetQuestNewFlag(0, 0, 1);
    GetQuestStatus()->SetQuestNewFlag(0, 1, 1);
    view->SetSlotType(1);
    view->Refresh();
    varo::CMenuLayerObject item;  // no model: texts and marks find nothing to change
    item.m_nameHash = varo::ConstCrc32("quest_list_item");
    // True only means that the index is valid. Filling a row that is not current must not clear
    // its new mark, as the player has not looked at it yet.
    EXPECT_TRUE(view->SetupItem(item, 1, false));  // not the current item: left alone
    // 2 is no valid index in a list of two, so whichever entry is current next differs from it and
    // gets filled.
    EXPECT_EQ(vesk::MenuQuestListViewPeek::GetLastFilledIndex(*view), 2)
        << "a refresh forces the next fill: the entry count";
    EXPECT_TRUE(view->SetupItem(item, 0, false));
    EXPECT_EQ(vesk::MenuQuestListViewPeek::GetLastFilledIndex(*view), 0);
    EXPECT_EQ(GetQuestStatus()->GetQuestNewFlag(0, 0), 0);
    EXPECT_EQ(GetQuestStatus()->GetQuestNewFlag(0, 1), 1);
    // Setting the mark again makes a second fill visible: it would clear the mark, while the
    // skipped one leaves it at 1.
    GetQuestStatus()->SetQuestNewFlag(0, 0, 1);
    view->SetupItem(item, 0, false);  // filled last already
    EXPECT_EQ(GetQuestStatus()->GetQuestNewFlag(0, 0), 1);
    // Index 2 is past the two entries and is turned down even with the last argument true.
    EXPECT_FALSE(view->SetupItem(item, 2, true));
}

TEST_F(MenuQuestListTest, SetUpTakesTheDefaultGuideAndTheStoredSettings) {
    EXPECT_FALSE(view->SetupData()) << "no quest table yet";
    Quests(5, {1}, {2});
    GetQuestStatus()->m_storyQuestId = 100;
    CGDDPlayData& play = *GetPlayData();
    play.m_Permanent.m_QuestSortType = 2;
    play.m_Permanent.m_QuestIsNonclearSort = false;
    // The view is built anew because its constructor does the work under test: with no guide set
    // it takes the story quest, and it builds the entries once.
    view = std::make_unique<CMenuQuestListView>();
    EXPECT_EQ(GetQuestStatus()->m_Permanent.QuestNaviId.value, 100u);
    EXPECT_EQ(view->GetEntryCount(), 1u) << "the first build";
    // Leaves the first page, so that SetupList can be seen to go back to page 0.
    view->OnListEvent(varo::ConstCrc32("switch_page"), 0);
    varo::CMenuLayerObject list;
    // SetupList is where the stored sort kind and the stored cleared-last setting reach the view.
    EXPECT_TRUE(view->SetupList(list));
    EXPECT_EQ(vesk::MenuQuestListViewPeek::GetSortKind(*view), 2);
    EXPECT_FALSE(vesk::MenuQuestListViewPeek::IsClearedLast(*view));
    EXPECT_EQ(vesk::MenuQuestListViewPeek::GetPage(*view), 0);
    EXPECT_TRUE(view->SetupData());
    EXPECT_EQ(vesk::MenuQuestListViewPeek::GetGuideMark(*view), 1);
}

// Adds fourteen board requests with the ids 0x500 to 0x50D and puts the view on the board list.
// The tests place them in the board slots, where they can be ordered, or in the accept slots,
// where they are under way.
class MenuQuestBoardTest : public MenuQuestListTest {
protected:
    void SetUp() override {
        for (uint32_t i = 0; i < 14; ++i) {
            ZaduzoravOrderRecord r{};
            r.id = 0x500 + i;
            r.value3 = 3;
            orders.push_back(r);
        }
        auto* table = data.Root().GetTable<GDSZaduzoravQuestConfig>(GameDataSlot::ZaduzoravQuestConfig);
        // The address is taken only after the last push_back, because a growing vector may move
        // its storage. The vector is a member, so the records last as long as the test.
        table->m_orders.Init(orders.data(), static_cast<uint32_t>(orders.size()));
        table->m_orders.SortOnce();
        table->MarkLoaded(nullptr, 0);
        view->SetListType(CMenuQuestListView::kListBoard);
    }
    // Fills a slot as an open request in phase 1. Tests that use an accept slot raise the phase to
    // 2 afterwards. The order type is the same 3 that the records carry in value3.
    void Offer(VS_QUEST_ZADUZORAV_INFO& slot, uint32_t id) {
        slot.orderId = varo::hash32(id);
        slot.orderType = 3;
        slot.phase = 1;
    }
    std::vector<ZaduzoravOrderRecord> orders;
};

TEST_F(MenuQuestBoardTest, OrderingAsksFirstRefusesAFullListAndClosesAnEmptyBoard) {
    Quests(0, {1}, {0});  // without a quest table every list is empty
    VS_QUEST_STATUS_P& p = GetQuestStatus()->m_Permanent;
    Offer(p.board[0], 0x500);
    // The comma makes both steps the loop body. Ids 0x501 to 0x50C fill all twelve accept slots,
    // none of them equal to the offered 0x500.
    for (uint32_t i = 0; i < 12; ++i) Offer(p.accept[i], 0x501 + i), p.accept[i].phase = 2;
    view->SetZaduzoravMenuType(CMenuQuestListView::kBoardOrder);
    view->Refresh();
    view->DecideEntry(0);
    EXPECT_EQ(view->GetLastWindow().text, QuestListText("sysmes_quest_zaduzorav_full"));
    // With a full list the player gets only the message. No question is left open that a later
    // poll could act on.
    EXPECT_FALSE(vesk::MenuQuestListViewPeek::IsConfirmPending(*view));
    EXPECT_EQ(p.board[0].orderId.value, 0x500u);

    // One free slot is enough for the same decision to ask its question.
    p.accept[11] = {};
    view->DecideEntry(0);
    EXPECT_EQ(view->GetLastWindow().text, QuestListText("sysmes_quest_order"));
    EXPECT_EQ(view->GetLastWindow().args[0], 0x500u);
    ASSERT_TRUE(vesk::MenuQuestListViewPeek::IsConfirmPending(*view));
    // The answer is only recorded here; PollConfirmation acts on it. 0 is yes and 1 is no.
    view->OnConfirmAnswer(1);  // no
    view->PollConfirmation();
    EXPECT_FALSE(vesk::MenuQuestListViewPeek::IsConfirmPending(*view));
    EXPECT_EQ(p.board[0].orderId.value, 0x500u);

    view->DecideEntry(0);
    // A poll without a recorded answer counts as no, so closing the window can never order
    // anything.
    view->PollConfirmation();  // the window went away unanswered: cancelled
    EXPECT_EQ(p.board[0].orderId.value, 0x500u);

    view->DecideEntry(0);
    view->OnConfirmAnswer(0);
    view->PollConfirmation();
    EXPECT_EQ(view->GetLastWindow().text, QuestListText("sysmes_quest_order2"));
    // Accepting moves the request: its board slot is emptied and the same id is now among the
    // accepted ones.
    EXPECT_TRUE(p.board[0].orderId.IsNone());
    EXPECT_NE(GetQuestStatus()->FindAcceptedZaduzoravQuest(0x500), nullptr);
    // The entries are rebuilt only when the message closes. This was the only offer, so the board
    // is now empty and the closing message follows.
    view->OnOrderMessageClosed();
    EXPECT_EQ(view->GetEntryCount(), 0u);
    EXPECT_EQ(view->GetLastWindow().text, QuestListText("sysmes_quest_order3"));
}

// A controller with a single quest screen, found only under that screen's own id. The view reaches
// the screen through the current controller and leaves the slot of the pending report there.
class MenuQuestReportController final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override { return menuId == screen.m_menuId ? &screen : nullptr; }
    CMenuQuest screen;
};

TEST_F(MenuQuestBoardTest, ReportsAskForDeliveriesAndHandInTheRestAtOnce) {
    Quests(0, {1}, {0});
    MenuQuestReportController controller;
    controller.screen.m_menuId = CMenuQuest::kName;
    // The current controller is global and this one is local to the test, so the pointer has to be
    // cleared at the end.
    varo::SetCurrentMenuController(&controller);
    VS_QUEST_STATUS_P& p = GetQuestStatus()->m_Permanent;
    Offer(p.accept[0], 0x504);
    Offer(p.accept[1], 0x505);
    p.accept[0].phase = p.accept[1].phase = 2;
    p.accept[1].orderType = 1;  // deliver items: asked first
    // Progress 3 of 3 makes the delivery ready to report; otherwise it would not be listed.
    p.accept[1].info = {varo::hash32(0x77), 3, 3, {}};
    // The set-up event tells the view which screen and list it belongs to. It has to come before
    // the decision that writes m_reportSlot into that screen.
    view->OnEvent(varo::CMenuListView::kEventSetupDone, CMenuQuest::kName, varo::ConstCrc32("quest_list"), 0);
    view->SetZaduzoravMenuType(CMenuQuestListView::kBoardReport);
    view->Refresh();
    ASSERT_EQ(view->GetEntryCount(), 2u);
    view->DecideEntry(1);
    EXPECT_EQ(view->GetLastWindow().form, 19u);
    // The slot is kept on the screen because the hand-in happens later, after an answer or a
    // chosen item.
    EXPECT_EQ(controller.screen.m_reportSlot, 1);
    EXPECT_NE(GetQuestStatus()->FindAcceptedZaduzoravQuest(0x505), nullptr) << "waits for the answer";
    view->OnConfirmAnswer(0);
    view->PollConfirmation();
    EXPECT_EQ(GetQuestStatus()->FindAcceptedZaduzoravQuest(0x505), nullptr);
    // With request 0x505 gone, 0x504 is entry 0. It is not a delivery, so it is handed in without
    // a question and becomes the last report.
    view->DecideEntry(0);  // nothing to deliver: reported at once
    EXPECT_EQ(GetQuestStatus()->FindAcceptedZaduzoravQuest(0x504), nullptr);
    EXPECT_EQ(GetQuestStatus()->m_lastReport.orderId, 0x504u);
    // A chosen item hands in the request remembered by the screen; no choice changes nothing.
    Offer(p.accept[0], 0x506);
    p.accept[0].phase = 2;
    p.accept[0].orderType = 2;
    // Set by hand in place of deciding the entry, since only the step after the item choice is
    // tested here.
    controller.screen.m_reportSlot = 0;
    // A null handle stands for no choice, so the request has to stay accepted.
    view->OnReportItemSelected(nullptr);
    EXPECT_NE(GetQuestStatus()->FindAcceptedZaduzoravQuest(0x506), nullptr);
    const uint32_t handle = 0x1005;
    view->OnReportItemSelected(&handle);
    EXPECT_EQ(GetQuestStatus()->FindAcceptedZaduzoravQuest(0x506), nullptr);
    varo::SetCurrentMenuController(nullptr);
}

TEST_F(MenuQuestBoardTest, ScoutingSpendsTheCoinsAndTakesTheQuest) {
    Quests(1, {7}, {1});
    const_cast<QuestDataRecord*>(FindQuestRecord(100))->scoutValue = 50;
    CGDDPlayData& play = *GetPlayData();
    // One coin short of the price of 50: the message appears and no question is opened.
    play.m_Permanent.m_zaduzorav_point = 49;
    view->SetZaduzoravMenuType(CMenuQuestListView::kBoardScout);
    view->Refresh();
    view->DecideEntry(0);
    EXPECT_EQ(view->GetLastWindow().text, QuestListText("sysmes_quest_zaduzorav_notenough"));
    EXPECT_FALSE(vesk::MenuQuestListViewPeek::IsConfirmPending(*view));

    // Exactly the price is enough and leaves 0, so the comparison must let equal amounts through.
    play.m_Permanent.m_zaduzorav_point = 50;
    view->DecideEntry(0);
    EXPECT_EQ(view->GetLastWindow().form, 24u);
    EXPECT_EQ(view->GetLastWindow().args[1], 50u);
    view->OnConfirmAnswer(0);
    view->PollConfirmation();
    EXPECT_EQ(play.m_Permanent.m_zaduzorav_point, 0);
    // The quest goes from offered (1) to accepted (2), which also takes it off the scout board.
    EXPECT_EQ(GetQuestStatus()->GetQuestPhase(1, 0), 2);
    EXPECT_EQ(view->GetLastWindow().text, QuestListText("sysmes_quest_order2"));
}

TEST_F(MenuQuestBoardTest, GivingUpTheGuidedQuestRestoresTheDefaultGuide) {
    Quests(5, {1}, {2});
    GetQuestStatus()->m_storyQuestId = 100;
    VS_QUEST_STATUS_P& p = GetQuestStatus()->m_Permanent;
    Offer(p.accept[0], 0x503);
    p.accept[0].phase = 2;
    // The guide follows a board request here, not a quest of the table, so giving up the request
    // would leave it pointing at nothing.
    p.QuestNaviId = varo::hash32(0x503);
    view->SetListType(CMenuQuestListView::kListLog);
    view->SetSlotType(2);
    view->Refresh();
    view->RefreshGuideIcons();
    EXPECT_EQ(vesk::MenuQuestListViewPeek::GetGuideMark(*view), 3);
    // On the tab of accepted requests "subenter" asks to give up the entry, while on the sub quest
    // tab it toggles cleared-last.
    ASSERT_TRUE(view->OnListEvent(varo::ConstCrc32("subenter"), 0));
    EXPECT_EQ(view->GetLastWindow().text, QuestListText("sysmes_quest_giveup"));
    EXPECT_EQ(view->GetLastWindow().initialFocus, 1) << "the question starts on no";
    view->OnConfirmAnswer(0);
    view->PollConfirmation();
    EXPECT_EQ(GetQuestStatus()->FindAcceptedZaduzoravQuest(0x503), nullptr);
    // Giving up removes the request and hands the guide back to story quest 100 in the same step.
    EXPECT_EQ(p.QuestNaviId.value, 100u);
    EXPECT_EQ(view->GetEntryCount(), 0u);
}

// Sort kind 1 orders by the sort number of the title's word; a title without a word keys 0.
TEST_F(MenuQuestListTest, SortKindOneOrdersByTheTitlesWordNumber) {
    Quests(0, {1, 2, 3, 4}, {2, 2, 2, 2});
    std::vector<varo::NounInfoRecord> words(3);
    const uint16_t numbers[3] = {30, 10, 20};
    // Only three of the four quests get a title word. Quests 100 to 102 key 30, 10 and 20, and
    // quest 103 keeps 0, so the order is 103, 101, 102, 100, or 4, 2, 3, 1 by number.
    for (uint32_t i = 0; i < 3; ++i) {
        auto* quest = const_cast<QuestDataRecord*>(FindQuestRecord(100 + i));
        quest->nameTextId = 0x7000 + i;
        words[i] = {};
        words[i].idHash = quest->nameTextId;
        words[i].number = numbers[i];
    }
    auto* titles = data.Root().GetTable<varo::CResText>(GameDataSlot::QuestTitleText);
    titles->m_nouns.Init(words.data(), 3);
    titles->m_nouns.SortOnce();
    titles->MarkLoaded(nullptr, 0);
    view->SetSlotType(1);
    view->SetSortKind(1);
    view->Refresh();
    EXPECT_EQ(Numbers(), (std::vector<uint16_t>{4, 2, 3, 1}));
    // The words are local to this test, so the table is emptied before they are destroyed.
    titles->m_nouns.Init(nullptr, 0);
}

// The view with its owner screen and list layer named, as the menu data would bind it.
class OwnedQuestList final : public CMenuQuestListView {
public:
    // Sets the inherited owner and list layer directly, so the view finds its screen without a
    // set-up event.
    void OwnBy(uint32_t menu, uint32_t list) { m_owner = menu, m_listLayer = list; }
};

// A rebuild of the layers on the scout board: with entries the normal info layer follows the
// show-info flag, the request info layer and the clear mark are hidden, the background and every
// new icon copy shown, and the scout panel shown for a first entry that is a scout quest; with
// no entries everything is hidden.
TEST_F(MenuQuestBoardTest, ARebuildShowsTheInfoLayersAndHidesThemWithNoEntries) {
    using varo::operator""_h;
    Quests(1, {7}, {1});
    const_cast<QuestDataRecord*>(FindQuestRecord(100))->scoutValue = 50;
    test::SingleScreenScope scope("zaduzorav_quest_menu"_h);
    auto owned = std::make_unique<OwnedQuestList>();
    owned->OwnBy("zaduzorav_quest_menu"_h, "quest_list"_h);
    owned->SetListType(CMenuQuestListView::kListBoard);
    owned->SetZaduzoravMenuType(CMenuQuestListView::kBoardScout);
    varo::CMenuObject& screen = scope.Screen();
    auto add = [&](uint32_t name, uint16_t copy = 0) {
        varo::CMenuLayerObject* layer = screen.AddLayerObject(name);
        EXPECT_NE(layer, nullptr);
        // Copies of one layer share a name and differ by this number, which is how the two new
        // icons are told apart.
        if (layer != nullptr) layer->m_instance = copy;
        return layer;
    };
    varo::CMenuLayerObject* normal = add("quest_info_normal_t"_h);
    varo::CMenuLayerObject* request = add("quest_info_zaduzorav_t"_h);
    varo::CMenuLayerObject* background = add("zaduzorav_info_bg"_h);
    varo::CMenuLayerObject* clear = add("quest_info_clear"_h);
    varo::CMenuLayerObject* scout = add("quest_scoutinfo_t"_h);
    varo::CMenuLayerObject* icons[2] = {add("icon_new_zaduzorav"_h, 0), add("icon_new_zaduzorav"_h, 1)};
    ASSERT_NE(icons[1], nullptr);
    // One bit of the draw-off mask. Testing this bit alone ignores a layer that is hidden for some
    // other reason.
    constexpr uint32_t kBit = varo::CMenuLayerObject::kBitListHidden;
    auto hidden = [&](const varo::CMenuLayerObject* layer) { return (layer->m_drawOffBits & kBit) != 0; };
    // Every layer starts shown, so any layer found hidden afterwards was hidden by the refresh.
    for (varo::CMenuLayerObject* layer : {normal, request, background, clear, scout, icons[0], icons[1]})
        layer->SetHidden(false, kBit);
    owned->Refresh(true, true, nullptr, true);
    ASSERT_EQ(owned->GetEntryCount(), 1u);
    EXPECT_FALSE(hidden(normal));
    EXPECT_TRUE(hidden(request));
    EXPECT_FALSE(hidden(background));
    EXPECT_TRUE(hidden(clear));
    EXPECT_FALSE(hidden(scout)) << "the first entry is a scout quest";
    EXPECT_FALSE(hidden(icons[0]));
    EXPECT_FALSE(hidden(icons[1]));
    // The entries are the same as before; only the last argument changed, so the normal layer
    // follows the flag and not the entry count.
    owned->Refresh(true, true, nullptr, false);
    EXPECT_TRUE(hidden(normal)) << "the show-info flag off";

    GetQuestStatus()->SetQuestPhase(1, 0, 2);  // taken: off the scout board
    // The show-info flag is on again, which proves that the empty list and not the flag hides the
    // layers.
    owned->Refresh(true, false, nullptr, true);
    EXPECT_EQ(owned->GetEntryCount(), 0u);
    for (const varo::CMenuLayerObject* layer : {normal, request, background, clear, scout, icons[0], icons[1]})
        EXPECT_TRUE(hidden(layer));
    // The view goes while the screen it is bound to still exists.
    owned.reset();
}

}  // namespace
}  // namespace vesk
