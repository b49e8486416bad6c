// The main menu's quest log over the program's frames: its detail panel ("quest_info", named by
// the page's script) shows the quest table's first quest through the quest detail command, and
// the list's own panel ("quest_info_normal") shows the quest of the list's tab and page.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/pipeline/screen_fade.h"
#include "game/menu/game_screens.h"
#include "game/menu/menu_access.h"
#include "game/menu/town/menu_quest_list.h"
#include "game/save/game_data_container.h"
#include "game/save/quest_status.h"
#include "game/scene/scene_manager.h"
#include "game/world/scene_state_trg.h"
#include "tests/main/menus/main_menu_keys.h"
#include "tests/support/peek/game/menu/town/menu_quest_list_peek.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class QuestInfoFrames : public test::ProgramFrames {
protected:
    QuestInfoFrames() : ProgramFrames(test::ProgramRest::kField) {}

    static std::string PanelText(const char* node, uint32_t layer = "quest_info"_h) {
        const CMenuLayerObject* panel = vesk::FindMenuLayerObject("main_menu"_h, layer, 0);
        const MENU_LAYER_TEXT* entry = panel != nullptr ? FindMenuLayerText(*panel, CalcNameHash(node)) : nullptr;
        const CMenuTextObject* text = entry != nullptr ? GetMenuText(entry->text) : nullptr;
        return text != nullptr && text->text != nullptr ? std::string(text->text) : std::string();
    }

    // The main menu opened on key I and its quest log row decided (the keys must be the menus').
    static bool OpenQuestLog() {
        test::MainMenuKeys::Tap(0x49);  // I
        const bool menu = RunUntil(
            [] {
                const CMenuLayerObject* commands = vesk::FindMenuLayerObject("main_menu"_h, "main_cmd"_h, 0);
                return commands != nullptr && commands->IsFullyOpen();
            },
            "the main menu's commands open");
        if (!menu) return false;
        Frames(100);
        for (int i = 0; i < 6; ++i) test::MainMenuKeys::Tap(0x28);  // down to the quest log
        test::MainMenuKeys::Tap(0x0D);
        return true;
    }
    // Cancel back to the top page, then out of the menu: true once its scene ended.
    static bool CloseQuestLog() {
        test::MainMenuKeys::Tap(0x1B);
        const bool closed = RunUntil(
            [] {
                const CMenuLayerObject* list = vesk::FindMenuLayerObject("main_menu"_h, "quest_list"_h, 0);
                return list == nullptr || list->IsClosed();
            },
            "the quest log closed");
        if (!closed) return false;
        Frames(10);
        test::MainMenuKeys::Tap(0x1B);
        return RunUntil([] { return vesk::FindScene("SceneMenu"_h) == nullptr; }, "the main menu's scene ended");
    }
};

// The sample's first quest fills the panel when the quest log opens: its number, title,
// recommended level, client, description, reward with its item, and the purpose of its taken
// step; the list head names the tabs; the log and the menu close again.
TEST_F(QuestInfoFrames, TheQuestLogsDetailPanelShowsTheFirstQuest) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    {
        const test::MainMenuKeys keys;
        ASSERT_TRUE(OpenQuestLog());
        ASSERT_TRUE(RunUntil([] { return PanelText("_text_qstno") == "007"; }, "the detail panel shows the quest"));
        EXPECT_EQ(PanelText("_text_qstname"), "Herbs for the Inn");
        EXPECT_EQ(PanelText("_text_head_lv"), "Lv");
        EXPECT_EQ(PanelText("_text_lv"), "5");
        EXPECT_EQ(PanelText("_text_head_client"), "Client");
        EXPECT_EQ(PanelText("_text_client"), "Innkeeper");
        EXPECT_EQ(PanelText("_text_descript"), "The inn has run out of healing herbs.");
        EXPECT_EQ(PanelText("_text_head_rw"), "Reward");
        EXPECT_EQ(PanelText("_text_exp"), "120");
        EXPECT_EQ(PanelText("_text_exp_font"), "EXP");
        EXPECT_EQ(PanelText("_text_money"), "500");
        EXPECT_EQ(PanelText("_text_head_money"), "Gold");
        EXPECT_EQ(PanelText("_text_item_count00"), "2");
        EXPECT_EQ(PanelText("_text_item_count01"), "") << "one reward item";
        EXPECT_EQ(PanelText("_text_head_purpose"), "Next");
        EXPECT_EQ(PanelText("_text_purpose"), "Bring herbs to the inn.");
        EXPECT_EQ(PanelText("_text_hint00"), "No hints yet.");
        // The list's head names the two quest tabs from the menu's own text table.
        EXPECT_TRUE(RunUntil([] { return PanelText("_text_head_tabname00", "quest_listhead"_h) == "Story"; },
                             "the list head names the story tab"));
        EXPECT_EQ(PanelText("_text_head_tabname01", "quest_listhead"_h), "Sub quests");

        Frames(30);
        ASSERT_TRUE(CloseQuestLog());
    }
    SettleField(*field);
}

// The list's own panel ("quest_info_normal") follows the list over real keys: on opening it shows
// the story tab's quest, right moves the list to the sub quest tab and the panel is filled again
// with that tab's quest, down and up fill it with the tab's second quest and the first again, the
// assist key turns it to the detail page (the reward rows go, the hint stays) and back, and left
// returns to the story tab's quest. Left and right are the list's tab commands: left again wraps
// to the last tab (the requests) and right from there back to the first. The quests' phases are
// set for the test and put back.
TEST_F(QuestInfoFrames, TheListsOwnPanelIsFilledAgainOnTabAndPageKeys) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CGDDQuestStatus* status = vesk::GetQuestStatus();
    ASSERT_NE(status, nullptr);
    // The story quest (kind 5) open and both sub quests (kind 0) taken; the whole quest status
    // (its acceptance order too) put back however the test ends.
    struct StatusBack {
        vesk::CGDDQuestStatus* status;
        vesk::VS_QUEST_STATUS_P kept = status->m_Permanent;
        ~StatusBack() { status->m_Permanent = kept; }
    } const statusBack{status};
    status->SetQuestPhase(5, 1, 1);
    status->SetQuestPhase(0, 1, 2);
    status->SetQuestPhase(0, 2, 2);
    auto listed = [](const char* node) { return PanelText(node, "quest_info_normal"_h); };
    {
        const test::MainMenuKeys keys;
        ASSERT_TRUE(OpenQuestLog());
        ASSERT_TRUE(RunUntil([&] { return listed("_text_qstno") == "000"; }, "the panel shows the story quest"));
        EXPECT_EQ(listed("_text_qstname"), "");
        const CMenuLayerObject* panel = vesk::FindMenuLayerObject("main_menu"_h, "quest_info_normal"_h, 0);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->m_drawOffBits & CMenuLayerObject::kBitListHidden, 0u) << "the list's panel is shown";
        Frames(30);
        test::MainMenuKeys::Tap(0x27);  // right: the sub quests
        ASSERT_TRUE(RunUntil([&] { return listed("_text_qstno") == "007"; }, "the panel shows the sub quest"));
        EXPECT_EQ(listed("_text_qstname"), "Herbs for the Inn");
        EXPECT_EQ(listed("_text_item_count00"), "2");
        EXPECT_EQ(listed("_text_head_rw"), "Reward");
        test::MainMenuKeys::Tap(0x28);  // down: the tab's second quest
        ASSERT_TRUE(RunUntil([&] { return listed("_text_qstno") == "008"; }, "the panel shows the second sub quest"));
        EXPECT_EQ(listed("_text_qstname"), "The Lost Letter");
        EXPECT_EQ(listed("_text_item_count00"), "") << "its reward has no items";
        test::MainMenuKeys::Tap(0x26);  // up: the first again
        ASSERT_TRUE(RunUntil([&] { return listed("_text_qstno") == "007"; }, "the panel shows the first sub quest again"));
        test::MainMenuKeys::Tap(0x58);  // X: the detail page
        ASSERT_TRUE(RunUntil([&] { return listed("_text_item_count00").empty(); }, "the detail page"));
        EXPECT_NE(listed("_text_head_rw"), "Reward");
        EXPECT_EQ(listed("_text_hint00"), "No hints yet.");
        EXPECT_EQ(listed("_text_qstno"), "007");
        test::MainMenuKeys::Tap(0x58);  // and back to the overview
        ASSERT_TRUE(RunUntil([&] { return listed("_text_item_count00") == "2"; }, "the overview page"));
        test::MainMenuKeys::Tap(0x25);  // left: the story tab again
        ASSERT_TRUE(RunUntil([&] { return listed("_text_qstno") == "000"; }, "the story quest again"));
        EXPECT_EQ(PanelText("_text_qstno"), "007") << "the page's own panel keeps the first quest";
        const auto tab = [] {
            const CMenuLayerObject* list = vesk::FindMenuLayerObject("main_menu"_h, "quest_list"_h, 0);
            return list != nullptr && list->m_listView != nullptr ? list->m_listView->GetTabIndex() : -1;
        };
        EXPECT_EQ(tab(), 0);
        Frames(10);
        test::MainMenuKeys::Tap(0x25);  // left from the first tab
        EXPECT_TRUE(RunUntil([&] { return tab() == 2; }, "the list wrapped to its last tab", 60));
        Frames(10);
        test::MainMenuKeys::Tap(0x27);  // right from the last
        EXPECT_TRUE(RunUntil([&] { return tab() == 0 && listed("_text_qstno") == "000"; }, "the first tab again", 60));
        ASSERT_TRUE(CloseQuestLog());
    }
    SettleField(*field);
}

// The quest notice over the field, as a field entry with a notice waiting asks for it: the
// screen takes the waiting quest when it is set up and fades the picture in from the black the
// field left (here full black) to clear over half a second; decide closes it, and the menu's close
// hands the quest on with the closing menu's trigger, leaving no notice waiting.
TEST_F(QuestInfoFrames, TheQuestNoticeTakesTheWaitingQuestAndFadesIn) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    FADE_SLOT_SET* fades = GetFadeSlotSet();
    ASSERT_NE(data, nullptr);
    ASSERT_NE(fades, nullptr);
    {
        const test::MainMenuKeys keys;
        data->playRun.pendingQuestNotice = 1001;
        StartBlackFade(fades, 1.0f, 1.0f, 0.0f);
        vesk::MENU_SCENE_REQUEST request;
        request.words[0] = "quest_notice"_h;
        ASSERT_TRUE(vesk::GetScnStateTrg().RequestMenuScene(request));
        ASSERT_TRUE(RunUntil(
            [] {
                const auto* notice = dynamic_cast<const vesk::CMenuQuestNotice*>(GetMenuObject("quest_notice"_h));
                return notice != nullptr && notice->m_questId == 1001;
            },
            "the notice takes the waiting quest"));
        const FADE_SLOT& slot = fades->slots[kFadeSlotMain];
        EXPECT_FLOAT_EQ(slot.timer.duration, 0.5f);
        EXPECT_FLOAT_EQ(slot.to[3], 0.0f) << "toward clear";
        EXPECT_GT(slot.from[3], 0.9f) << "from the black the field left";
        ASSERT_TRUE(RunUntil([&] { return GetBlackFadeAlpha(fades) < 0.01f; }, "the notice faded in", 60));
        ASSERT_TRUE(RunUntil(
            [] {
                const CMenuLayerObject* panel = vesk::FindMenuLayerObject("quest_notice"_h, "quest_notice_panel"_h, 0);
                return panel != nullptr && panel->IsFullyOpen();
            },
            "the notice's panel open"));
        test::MainMenuKeys::Tap(0x0D);
        ASSERT_TRUE(RunUntil([] { return vesk::FindScene("SceneMenu"_h) == nullptr; }, "the notice's scene ended"));
        EXPECT_EQ(data->playRun.pendingQuestNotice, 0u) << "handed on at the close";
    }
    SettleField(*field);
}

// The Zaduzorav board at its order page, as the reception counter opens it: the page's script
// presets the list made from the menu data, the view shows the offered order and names the
// board on its head; decide asks to take the order, and yes takes it: the order moves to the
// accepted ones, and with the board empty the board says so and closes once that is dismissed.
TEST_F(QuestInfoFrames, TheBoardsOrderPageTakesTheOfferedOrder) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CGDDQuestStatus* status = vesk::GetQuestStatus();
    ASSERT_NE(status, nullptr);
    struct StatusBack {
        vesk::CGDDQuestStatus* status;
        vesk::VS_QUEST_STATUS_P kept = status->m_Permanent;
        ~StatusBack() { status->m_Permanent = kept; }
    } const statusBack{status};
    for (vesk::VS_QUEST_ZADUZORAV_INFO& slot : status->m_Permanent.board) slot = {};
    for (vesk::VS_QUEST_ZADUZORAV_INFO& slot : status->m_Permanent.accept) slot = {};
    status->m_Permanent.board[0].orderId = varo::hash32(100);
    status->m_Permanent.board[0].orderType = 3;
    status->m_Permanent.board[0].phase = 1;
    auto board = [] {
        const CMenuLayerObject* list = vesk::FindMenuLayerObject("zaduzorav_quest_menu"_h, "zaduzorav_list"_h, 0);
        return list != nullptr ? dynamic_cast<vesk::CMenuQuestListView*>(list->m_listView) : nullptr;
    };
    {
        const test::MainMenuKeys keys;
        vesk::MENU_SCENE_REQUEST request;
        request.words[0] = "zaduzorav_quest_menu"_h;
        request.words[1] = "zaduzorav_quest_order"_h;
        ASSERT_TRUE(vesk::GetScnStateTrg().RequestMenuScene(request));
        ASSERT_TRUE(RunUntil(
            [&] {
                const vesk::CMenuQuestListView* view = board();
                return view != nullptr && view->IsSetUp() &&
                       vesk::MenuQuestListViewPeek::GetListType(*view) ==
                           vesk::CMenuQuestListView::kListBoard;
            },
            "the board's list set up as the order board", 300));
        vesk::CMenuQuestListView* view = board();
        EXPECT_EQ(vesk::MenuQuestListViewPeek::GetZaduzoravMenuType(*view),
                  vesk::CMenuQuestListView::kBoardOrder);
        ASSERT_EQ(view->GetEntryCount(), 1u);
        EXPECT_EQ(view->GetEntry(0).questId, 100u);
        EXPECT_NE(dynamic_cast<vesk::CMenuQuest*>(GetMenuObject("zaduzorav_quest_menu"_h)), nullptr);
        ASSERT_TRUE(RunUntil(
            [] {
                const CMenuLayerObject* head = vesk::FindMenuLayerObject("zaduzorav_quest_menu"_h, "zaduzorav_listhead"_h, 0);
                const MENU_LAYER_TEXT* entry = head != nullptr ? FindMenuLayerText(*head, "_text_head_tabname00"_h) : nullptr;
                const CMenuTextObject* text = entry != nullptr ? GetMenuText(entry->text) : nullptr;
                return text != nullptr && text->text != nullptr && std::string(text->text) == "Orders on the board";
            },
            "the head names the order board"));
        const CMenuLayerObject* panel = vesk::FindMenuLayerObject("zaduzorav_quest_menu"_h, "quest_info_zaduzorav_t"_h, 0);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->m_drawOffBits & CMenuLayerObject::kBitListHidden, 0u) << "the order panel is shown";
        Frames(20);
        test::MainMenuKeys::Tap(0x0D);  // decide: the order question
        ASSERT_TRUE(RunUntil([&] { return vesk::MenuQuestListViewPeek::IsConfirmPending(*view); },
                             "the order question"));
        EXPECT_EQ(view->GetLastWindow().text, static_cast<uint32_t>("sysmes_quest_order"_h));
        Frames(30);
        test::MainMenuKeys::Tap(0x0D);  // yes
        ASSERT_TRUE(RunUntil([&] { return status->FindAcceptedZaduzoravQuest(100) != nullptr; }, "the order taken", 300));
        EXPECT_EQ(status->FindBoardZaduzoravQuest(100), nullptr);
        EXPECT_EQ(view->GetLastWindow().text, static_cast<uint32_t>("sysmes_quest_order2"_h));
        Frames(30);
        test::MainMenuKeys::Tap(0x0D);  // the taken message dismissed: the board is empty
        ASSERT_TRUE(RunUntil([&] { return board() == nullptr || board()->GetLastWindow().text == "sysmes_quest_order3"_h; },
                             "the empty board's message", 300));
        Frames(30);
        test::MainMenuKeys::Tap(0x0D);
        ASSERT_TRUE(RunUntil([] { return vesk::FindScene("SceneMenu"_h) == nullptr; }, "the board closed", 600));
    }
    SettleField(*field);
}

}  // namespace
}  // namespace varo
