// The quest screens' and the reception desk's commands with screens found by name: a screen of
// another class counts as absent, the decided slot arrives sign-extended, and the desk's choice
// state follows its scripts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/file/res_text.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/menu/text/system_font.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/game_data_slots.h"
#include "game/data/events/npc_talk_config.h"
#include "game/data/items/quest_config.h"
#include "game/data/items/zaduzorav_quest_config.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/rpg_info_window.h"
#include "game/object/property_values.h"
#include "game/menu/game_screens.h"
#include "game/menu/menu_controller.h"
#include "game/menu/town/menu_quest_list.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Stands in for the menu controller. The quest and notice screens are there from the start, while
// the desk and the info window appear only when their flags are set, so one test can check a
// command before and after its screen opens.
class MenuGameQuestController final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        if (menuId == CMenuQuest::kName) return &quest;
        if (menuId == CMenuQuestNotice::kName) return &notice;
        if (menuId == CMenuGeneralReception::kName && receptionOpen) return &reception;
        if (menuId == "rpg_info_window"_h && infoOpen) return &info;
        return menuId == "other_menu"_h ? &other : nullptr;
    }
    CMenuQuest quest;
    CMenuQuestNotice notice;
    CMenuGeneralReception reception;
    bool receptionOpen = false;
    // A plain menu object with no quest class, used to show that finding a screen by id is not
    // enough.
    varo::CMenuObject other;
    varo::CMenuObject info;
    bool infoOpen = false;
};

class MenuGameQuestCommands : public ::testing::Test {
protected:
    // The controller pointer is global, so the one before is kept and put back after each test.
    void SetUp() override {
        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&controller);
    }
    void TearDown() override { varo::SetCurrentMenuController(previous); }
    std::string Run(const char* command, std::initializer_list<long long> args = {}) {
        return runner.Run(command, test::LuaArgs(args));
    }

    test::PlayDataRootFixture data;
    MenuGameQuestController controller;
    varo::IMenuController* previous = nullptr;
    test::LuaCommandRunner runner{&funcLuaMenuCommand, "funcLuaMenuCommand"};
};

TEST_F(MenuGameQuestCommands, ScreensAreCheckedByClass) {
    const long long quest = CMenuQuest::kName;
    // The first id finds a plain screen, the second a screen of another quest class and 5 finds
    // none; the answer is the same for all three.
    for (long long wrong : {static_cast<long long>("other_menu"_h), static_cast<long long>(CMenuQuestNotice::kName), 5LL})
        EXPECT_EQ(Run("CMND_GET_CURRENT_QUEST_IDX_TYPE", {wrong}), "false") << wrong;

    // Before a decision the slot is -1, which is printed as a 32-bit unsigned number: 4294967295.
    // The second number changes from 0 to 3 once the slot comes from the accepted list.
    EXPECT_EQ(Run("CMND_GET_CURRENT_QUEST_IDX_TYPE", {quest}), "4294967295 0");
    controller.quest.m_decidedSlot = 7;
    controller.quest.m_decidedFromAccepted = true;
    EXPECT_EQ(Run("CMND_GET_CURRENT_QUEST_IDX_TYPE", {quest}), "7 3");

    EXPECT_EQ(Run("CMND_QUEST_SCOUT_CHARA_HAVE_ARMY_UNIT", {0x7777}), "false");
    EXPECT_EQ(Run("CMND_QUEST_SCOUT_CHARA_HAVE_ARMY_UNIT", {0x7777, 1}), "false");
}

TEST_F(MenuGameQuestCommands, ReceptionChoiceStateFollowsItsScripts) {
    EXPECT_EQ(Run("CMND_RECEPTION_SET_CHOICE_OPEN", {1}), "false") << "no desk";
    EXPECT_EQ(Run("CMND_RECEPTION_GET_CHOICE_EXIST"), "false");
    controller.receptionOpen = true;
    CMenuGeneralReception& desk = controller.reception;
    // The arguments are whether a choice exists, its text id and the number of choices.
    EXPECT_EQ(Run("CMND_RECEPTION_SET_CHOICE_TYPE", {1, 0x99, 3}), "true");
    EXPECT_EQ(desk.m_choiceTextId, 0x99u);
    EXPECT_EQ(desk.m_choiceNum, 3);
    // The refused call must leave the desk alone: the choice still exists and its text id is 0x99,
    // not 0x77.
    EXPECT_EQ(Run("CMND_RECEPTION_SET_CHOICE_TYPE", {1, 0x77}), "false") << "a text without a count";
    EXPECT_TRUE(desk.m_choiceExist);
    EXPECT_EQ(desk.m_choiceTextId, 0x99u);
    EXPECT_EQ(Run("CMND_RECEPTION_GET_CHOICE_EXIST"), "true");
    EXPECT_EQ(Run("CMND_RECEPTION_GET_CHOICE_EXIST", {1}), "false") << "takes no argument";

    EXPECT_EQ(Run("CMND_RECEPTION_GET_CHOICE_INDEX"), "false") << "nothing decided";
    // The decision is set by hand here, because no frames run in this test. The index can be read
    // only while this flag is set.
    desk.m_choiceDecided = true;
    desk.m_choiceIdx = 2;
    EXPECT_EQ(Run("CMND_RECEPTION_GET_CHOICE_INDEX"), "2");
    EXPECT_EQ(Run("CMND_RECEPTION_SET_CANCEL_CURSOR_IDX", {4}), "true");
    EXPECT_EQ(Run("CMND_RECEPTION_GET_CANCEL_CURSOR_IDX"), "4");
    // Only the low byte is kept: 0x105 becomes 5.
    EXPECT_EQ(Run("CMND_RECEPTION_SET_SUBMENU_TYPE", {0x105}), "true");
    EXPECT_EQ(desk.m_subMenuType, 5u);
    // The end notice records itself and its argument, and also withdraws the choice. Without an
    // argument it is refused.
    EXPECT_EQ(Run("CMND_RECEPTION_END_NOTIFY", {1}), "true");
    EXPECT_TRUE(desk.m_endNotified && desk.m_endArg);
    EXPECT_FALSE(desk.m_choiceExist);
    EXPECT_EQ(Run("CMND_RECEPTION_END_NOTIFY"), "false");
}

// The desk's choices, run by the menu controller's frames: the windows open once the talk text is
// shown whole and take their labels (system text first, then kingdom text); the decision notice
// is taken at once, and the decided choice is readable until the windows have closed.
TEST_F(MenuGameQuestCommands, ReceptionChoicesOpenAfterTheTalkAndTakeTheDecision) {
    // The three labels share one text id and differ by their number: 0 and 1 are in the system
    // text, 2 only in the kingdom text. The third label thus shows that the second table is
    // searched as well.
    std::vector<varo::TextInfoRecord> system{{"Buy", 0, "rcp_choice"_h}, {"Sell", 1, "rcp_choice"_h}};
    std::vector<varo::TextInfoRecord> kingdom{{"Leave", 2, "rcp_choice"_h}};
    // Both tables are loaded the same way: records first, then the sort, then the loaded mark.
    for (auto [slot, records] : {std::pair{GameDataSlot::SystemText, &system}, std::pair{GameDataSlot::KingdomText, &kingdom}}) {
        varo::CResText* table = data.Root().GetTable<varo::CResText>(slot);
        table->m_texts.Init(records->data(), static_cast<uint32_t>(records->size()));
        table->m_texts.SortOnce();
        table->MarkLoaded(nullptr, 0);
    }
    // The menu controller's work areas next to the play data's.
    varo::test::TestAllocator menuAlloc{"MENU"};
    // 27 and 29 are the area ids that the controller's Init is given below, so the numbers must
    // agree.
    test::PlayDataExtraAreas areas{data, {{27, &menuAlloc}, {29, &menuAlloc}}};
    // The choice labels use font 0, which these steps create, so they come before a label is set
    // up.
    ASSERT_TRUE(varo::CreateGlyphCache(8, 7));
    ASSERT_TRUE(varo::CreateSystemFonts(1));
    ASSERT_TRUE(varo::GetSystemFont(0)->Setup({}, nullptr));
    // A real menu controller, which hides the fixture's member of the same name for the rest of
    // this test. It is needed because its frames drive the desk from one choice state to the next.
    CMenuController controller;
    ASSERT_TRUE(controller.Init(27, 29, 64, 512));
    SetMenuController(&controller);
    ASSERT_TRUE(controller.OpenScreen(CMenuGeneralReception::kName, 1));
    auto* desk = dynamic_cast<CMenuGeneralReception*>(varo::GetMenuObject(CMenuGeneralReception::kName));
    ASSERT_NE(desk, nullptr);
    // The screen needs some frames before it runs. The limit of 8 makes a screen that never starts
    // fail the test instead of hanging it.
    for (int frame = 0; frame < 8 && !desk->IsRunning(); ++frame) controller.StepAllMenus();
    ASSERT_TRUE(desk->IsRunning());
    EXPECT_EQ(desk->m_choiceState, CMenuGeneralReception::kChoiceWaitTalk);

    const auto notify = [&](long long layer) { return Run("CMND_RECEPTION_CHOICE_DECIDE_NOTIFY", {layer}); };
    const long long choiceLayer = "general_reception_choice"_h;
    EXPECT_EQ(notify(choiceLayer), "false") << "no talk text";
    varo::CMenuText talk;
    varo::CMenuText labels[4];
    // The notice looks for the talk text by layer and part name, so both names have to be exact.
    varo::CMenuLayerObject* talkWindow = desk->AddLayerObject("general_reception_talkwin"_h);
    ASSERT_NE(talkWindow, nullptr);
    ASSERT_NE(varo::AddMenuLayerTextPart(*talkWindow, "_text_win00_talk00"_h, &talk), 0u);
    // Copies of a layer follow one another.
    std::vector<varo::CMenuLayerObject*> windows, icons;
    for (varo::CMenuText& label : labels) {
        // Four windows are made for only three choices, so one is left over to show that unused
        // windows stay hidden.
        windows.push_back(desk->AddLayerObject("general_reception_choice"_h));
        ASSERT_NE(windows.back(), nullptr);
        label.SetFontId(0);
        ASSERT_NE(varo::AddMenuLayerTextPart(*windows.back(), "_text_win_choice00"_h, &label), 0u);
    }
    // One icon for each window; none of them is marked new, so all must be hidden later.
    for (size_t i = 0; i < windows.size(); ++i) {
        icons.push_back(desk->AddLayerObject("general_reception_new_icon"_h));
        ASSERT_NE(icons.back(), nullptr);
    }
    talk.m_numShowString = 0;
    talk.m_cntShowString = -1;
    EXPECT_EQ(notify(choiceLayer), "false") << "an empty talk text";
    EXPECT_EQ(Run("CMND_RECEPTION_SET_CHOICE_TYPE", {1, "rcp_choice"_h, 3}), "true");
    // 4 of 10 characters are shown, so the talk is not finished and the choices must wait,
    // although their type is already set.
    talk.m_numShowString = 10;
    talk.m_cntShowString = 4;
    controller.StepAllMenus();
    EXPECT_EQ(desk->m_choiceState, CMenuGeneralReception::kChoiceWaitTalk) << "the talk is still being shown";

    // The shown count now equals the total of 10. Two frames are enough for the desk to open the
    // windows and reach the decision step.
    talk.m_cntShowString = 10;
    controller.StepAllMenus();
    controller.StepAllMenus();
    ASSERT_EQ(desk->m_choiceState, CMenuGeneralReception::kChoiceDecide);
    const char* const kLabels[] = {"Buy", "Sell", "Leave"};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(labels[i].GetMessage(), kLabels[i]) << i;
        // Bit 0x40 of the draw-off bits hides a layer, so a clear bit means that the window is
        // shown.
        EXPECT_EQ(windows[i]->m_drawOffBits & 0x40u, 0u) << "a labelled choice is shown: " << i;
    }
    EXPECT_EQ(windows[3]->m_drawOffBits & 0x40u, 0x40u) << "a window beyond the count stays hidden";
    for (uint32_t i = 0; i < icons.size(); ++i) EXPECT_EQ(icons[i]->m_drawOffBits & 0x40u, 0x40u) << "new icon " << i;

    // The cursor is moved on the first copy, and the desk takes it over in its next frame. Index 2
    // is the "Leave" choice.
    windows[0]->m_cursor = 2;
    controller.StepAllMenus();
    EXPECT_EQ(desk->m_cursorIdx, 2);
    EXPECT_EQ(Run("CMND_RECEPTION_GET_CHOICE_INDEX"), "false") << "nothing decided yet";
    // A notice from an unknown layer must not count as a decision.
    EXPECT_EQ(notify("no_such_layer"_h), "false");
    EXPECT_FALSE(desk->m_choiceDecided);
    EXPECT_EQ(notify(choiceLayer), "true");
    EXPECT_EQ(desk->m_choiceState, CMenuGeneralReception::kChoiceClosing) << "decided in the same frame";
    EXPECT_EQ(Run("CMND_RECEPTION_GET_CHOICE_INDEX"), "2");
    // One frame after the decision the desk is back at the start, and the decided mark is gone. A
    // script therefore has to read the index before this step.
    controller.StepAllMenus();
    EXPECT_EQ(desk->m_choiceState, CMenuGeneralReception::kChoiceWaitTalk) << "the windows have no close to wait for";
    EXPECT_FALSE(desk->m_choiceDecided);
    EXPECT_EQ(Run("CMND_RECEPTION_GET_CHOICE_INDEX"), "false");
    // This decision arrives while the desk waits for a talk. It is accepted, and the index still
    // reads 2 from the cursor taken earlier.
    EXPECT_EQ(notify(choiceLayer), "true") << "a later decision waits for the next choices";
    EXPECT_EQ(Run("CMND_RECEPTION_GET_CHOICE_INDEX"), "2") << "the last decided choice until then";
    // The text records are locals, so their tables are unloaded first. The labels drop their
    // strings while the fonts still exist, and the global pointer is cleared before the controller
    // shuts down.
    for (GameDataSlot slot : {GameDataSlot::SystemText, GameDataSlot::KingdomText}) data.Unload(slot);
    CloseMenuScreen(CMenuGeneralReception::kName);
    for (varo::CMenuText& label : labels) label.SetString(nullptr);
    varo::ReleaseFontUtility();
    SetMenuController(nullptr);
    controller.Shutdown();
}

// The board's empty check rebuilds the layer's quest list: an empty board says so in a message
// window; the answer is whether the layer has a quest list at all.
TEST_F(MenuGameQuestCommands, TheBoardsEmptyCheckNeedsItsQuestList) {
    const long long menu = CMenuQuest::kName;
    const long long listLayer = "zaduzorav_list"_h;
    // Both arguments are hashes, the screen and then the layer that should hold the list.
    const auto check = [&] { return Run("CMND_CHECK_EXEC_ZADUZORAV_LIST_EMPTY_WIN", {menu, listLayer}); };
    EXPECT_EQ(Run("CMND_CHECK_EXEC_ZADUZORAV_LIST_EMPTY_WIN"), "false");
    CMenuQuest& board = controller.quest;
    // No controller opens this screen, so it is given its name by hand before a layer is added.
    board.Reset(CMenuQuest::kName);
    EXPECT_EQ(check(), "false") << "no layer";
    varo::CMenuLayerObject* layer = board.AddLayerObject("zaduzorav_list"_h);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(check(), "false") << "a layer without a quest list";
    data.SetQuests({});
    CMenuQuestListView list;
    list.SetListType(CMenuQuestListView::kListBoard);
    list.SetZaduzoravMenuType(CMenuQuestListView::kBoardOrder);
    layer->m_listView = &list;
    // A single order in slot 2, with the slots before it empty, must still be found; the entry
    // count of 1 shows that empty slots are skipped.
    data.Data().questStatus.m_Permanent.board[2].orderId = varo::hash32(0x501u);
    EXPECT_EQ(check(), "true");
    EXPECT_EQ(list.GetEntryCount(), 1u);
    EXPECT_EQ(list.GetLastWindow().kind, INVENTORY_VIEW_WINDOW::kNone) << "a board with an order says nothing";
    // An id of 0 empties the slot again. The answer stays "true", so a script learns of the empty
    // board from the window and not from this value.
    data.Data().questStatus.m_Permanent.board[2].orderId = varo::hash32(0u);
    EXPECT_EQ(check(), "true");
    EXPECT_EQ(list.GetEntryCount(), 0u);
    EXPECT_EQ(list.GetLastWindow().text, varo::ConstCrc32("sysmes_quest_order3"));
    // The list is a local, so the layer drops it before the screen is reset.
    layer->m_listView = nullptr;
    board.Reset(0);
}

// The NPC last talked to is taken once; its character's name comes with its id.
TEST_F(MenuGameQuestCommands, ReceptionNamesTheNpcLastTalkedTo) {
    // This allocator serves only the value list's area, so its live blocks at the end show whether
    // Release gave everything back.
    varo::test::TestAllocator alloc;
    test::PlayDataExtraAreas areas{data, {{PropertyValues::kAreaId, &alloc}}};
    ASSERT_TRUE(PropertyValues::Create(8));
    // NPC 0x500 is character 13, which gets a base record and a name below. NPC 0x600 is character
    // 99, which has none.
    std::vector<NpcBaseRecord> npcs{{0x500, 0, 13, 0, 0}, {0x600, 0, 99, 0, 0}};
    GDSNpcConfig& npcTable = *data.Root().GetTable<GDSNpcConfig>(GameDataSlot::NpcConfig);
    npcTable.m_bases.Init(npcs.data(), static_cast<uint32_t>(npcs.size()));
    npcTable.MarkLoaded(nullptr, 0);
    data.SetCharaBases({13});
    data.Root().GetTable<GDSCharaBase>(GameDataSlot::CharaBase)->m_records.Data()[0].nameString = "Mira";

    ASSERT_TRUE(PropertyValues::Put("TalkNpcID_JustBefore"_h, 0, varo::ParamValue::Int(0x500)));
    // 1280 is 0x500 in decimal, followed by the name as a quoted text.
    EXPECT_EQ(Run("CMND_RECEPTION_GET_NOW_NPCINFO"), "1280 'Mira'");
    EXPECT_EQ(Run("CMND_RECEPTION_GET_NOW_NPCINFO"), "0") << "the value was taken";
    ASSERT_TRUE(PropertyValues::Put("TalkNpcID_JustBefore"_h, 0, varo::ParamValue::Int(0x600)));
    // The NPC itself is in the table, but without a character record the answer is a bare 0 and
    // not its id with an empty name.
    EXPECT_EQ(Run("CMND_RECEPTION_GET_NOW_NPCINFO"), "0") << "a character without a record";
    EXPECT_EQ(Run("CMND_RECEPTION_GET_NOW_NPCINFO", {1}), "false");
    // The NPC records are a local vector, so the table is emptied before they go.
    npcTable.m_bases.Clear();
    PropertyValues::Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

// An accepted order's purpose line in its frame text; the empty text when it cannot be built.
TEST_F(MenuGameQuestCommands, OrderPurposeTextIsAlwaysAText) {
    // The arguments are the order id, the id of the frame text and a third number, which the
    // command requires; the call with only two is refused at the end of the test.
    const auto purpose = [&](long long order, long long frame) {
        return Run("CMND_GET_PURPOSE_TEXT_ZADUZORAV_QUEST", {order, frame, 0});
    };
    EXPECT_EQ(purpose(9, 0), "''") << "no order table";
    // An order with nothing to collect is complete, so the type's report line is the one used.
    data.SetTexts(GameDataSlot::ZaduzoravQuestText, {{"pps_tsuba_equip_rpt", "wear it"}, {"frame", "[<PURPOSE>]"}});
    // One order record, all zero, so it asks for nothing to be collected.
    std::vector<ZaduzoravOrderRecord> orders(1);
    GDSZaduzoravQuestConfig& table = *data.Root().GetTable<GDSZaduzoravQuestConfig>(GameDataSlot::ZaduzoravQuestConfig);
    table.m_orders.Init(orders.data(), 1);
    table.MarkLoaded(nullptr, 0);
    // The accepted order links the two sides: its id 9 is what the command looks for, and its type
    // 2 leads to the "wear it" line.
    VS_QUEST_ZADUZORAV_INFO& order = data.Data().questStatus.m_Permanent.accept[0];
    order.orderId = varo::hash32(9u);
    order.orderType = 2;
    // The frame's <PURPOSE> mark is replaced by the line, so "[<PURPOSE>]" becomes "[wear it]".
    // With frame 0 the line is returned bare.
    EXPECT_EQ(purpose(9, "frame"_h), "'[wear it]'");
    EXPECT_EQ(purpose(9, 0), "'wear it'");
    EXPECT_EQ(purpose(8, "frame"_h), "''") << "not an accepted order";
    EXPECT_EQ(Run("CMND_GET_PURPOSE_TEXT_ZADUZORAV_QUEST", {9, 0}), "false");
    table.m_orders.Clear();
}

// The notice's quest becomes the guided one; a quest of the table also writes its title as the
// info window's guide line (the old lines cleared) and asks the quest button to refresh.
TEST_F(MenuGameQuestCommands, TheNoticesQuestIsGuidedAndTheWindowsCaptionReservationIsRead) {
    // Only quest 0x71 has a record and a title; 0x72, used first, has neither.
    data.SetTexts(GameDataSlot::QuestTitleText, {{"title_q1", "Lost Ring"}});
    data.SetQuests({{0x71, "title_q1"_h}});
    CGDDQuestStatus& status = data.Data().questStatus;
    // An older guided quest is set first, so that the change to 0 can be seen.
    status.m_Permanent.QuestNaviId = varo::hash32(0x99u);
    EXPECT_EQ(Run("CMND_QUEST_ORDER_ASSIGN_GUIDE"), "false") << "a notice without a quest";
    // The guided quest is written before the other checks. A "false" answer therefore still
    // changes it: here to 0, and below to 0x72, which has no record.
    EXPECT_EQ(status.m_Permanent.QuestNaviId.value, 0u);
    controller.notice.m_questId = 0x72;
    EXPECT_EQ(Run("CMND_QUEST_ORDER_ASSIGN_GUIDE"), "false") << "no record";
    EXPECT_EQ(status.m_Permanent.QuestNaviId.value, 0x72u);

    EXPECT_EQ(Run("CMND_IS_RESERVE_QUEST_CAPTION_UPDATE"), "false") << "no info window";
    // An open info window alone reserves nothing; the answer follows the banner flag, which is set
    // and cleared below.
    controller.info.Reset("rpg_info_window"_h);
    controller.infoOpen = true;
    RPG_INFO_WINDOW_DATA* window = GetRpgInfoWindowData();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Run("CMND_IS_RESERVE_QUEST_CAPTION_UPDATE"), "false");
    SetRpgInfoTelopFlag(1);
    EXPECT_EQ(Run("CMND_IS_RESERVE_QUEST_CAPTION_UPDATE"), "true") << "a title banner waits";
    SetRpgInfoTelopFlag(0);
    // The old title has 20 characters, longer than "Lost Ring", so remains of it would show if
    // only the start of the line were overwritten.
    std::snprintf(window->titleLine, sizeof window->titleLine, "%s", "an older quest title");
    std::snprintf(window->progressLine, sizeof window->progressLine, "%s", "old progress");
    controller.notice.m_questId = 0x71;
    EXPECT_EQ(Run("CMND_QUEST_ORDER_ASSIGN_GUIDE"), "true");
    EXPECT_EQ(status.m_Permanent.QuestNaviId.value, 0x71u);
    EXPECT_STREQ(window->titleLine, "Lost Ring");
    // "Lost Ring" and its end mark take bytes 0 to 9. The next ten held the rest of the old title
    // and must be zero, so the line is cleared before it is written.
    EXPECT_EQ(std::string(window->titleLine + 10, 10), std::string(10, '\0')) << "the old title is gone";
    EXPECT_STREQ(window->progressLine, "");
    EXPECT_EQ(GetRpgInfoQuestButtonRequest(), 1u);
    // The button request is global and would stay set for later tests.
    ClearRpgInfoQuestButtonRequest();
    EXPECT_EQ(Run("CMND_QUEST_ORDER_ASSIGN_GUIDE", {1}), "false");
    controller.infoOpen = false;
    controller.info.Reset(0);
}

// The counters' lists: scout quests available with a phase run (new by their mark), posted orders
// (new by their runtime mark), accepted orders ready to report (goal met or no target).
TEST_F(MenuGameQuestCommands, ReceptionCountersSeeTheirListsEntries) {
    GDSQuestConfig& table = *data.Root().GetTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
    // Fills only the three fields these checks depend on; the rest of the record is zero.
    const auto quest = [](int32_t kind, uint8_t number, uint8_t phaseCount) {
        QuestDataRecord q{};
        q.kind = kind;
        q.number = number;
        q.phaseCount = phaseCount;
        return q;
    };
    // A scout quest without a phase run never counts; the second is not a scout quest.
    std::vector<QuestDataRecord> quests{quest(1, 4, 0), quest(0, 5, 2), quest(1, 6, 1)};
    table.m_quests.Init(quests.data(), static_cast<uint32_t>(quests.size()));
    table.MarkLoaded(nullptr, 0);
    CGDDQuestStatus& status = data.Data().questStatus;
    // Quests 4 and 5 get a phase and a new mark under kind 1, so the "false" below comes from
    // their table records and not from missing progress. Quest 4 has no phases in the table, and 5
    // is of kind 0.
    for (uint32_t number : {4u, 5u}) {
        status.SetQuestPhase(1, number, 1);
        status.SetQuestNewFlag(1, number, 1);
    }
    status.SetQuestPhase(0, 5, 1);
    // The number picks the list: 0 for posted orders, 1 for accepted orders, 2 for scout quests.
    const auto enter = [&](long long kind) { return Run("CMND_RECEPTION_ZADUZORAV_CHECK_ENTER_SUBMENU", {kind}); };
    EXPECT_EQ(enter(2), "false");
    // Quest 6 is of kind 1 and has a phase in the table, so setting its phase is all that was
    // lacking.
    status.SetQuestPhase(1, 6, 1);
    EXPECT_EQ(enter(2), "true");

    EXPECT_EQ(enter(0), "false") << "an empty board";
    // Slot 3 alone is filled, so the check has to look past the empty slots before it.
    status.m_Permanent.board[3].orderId = varo::hash32(0x55);
    EXPECT_EQ(enter(0), "true") << "a posted order, seen before";
    struct AcceptCase {
        uint32_t target;
        uint8_t need, count;
        const char* ready;
    };
    // With a target and a need of 3, a count of 2 is not ready and a count of 3 is. With target 0
    // the count does not matter, so 0 of 3 is ready.
    for (const AcceptCase& c : {AcceptCase{0x1234, 3, 2, "false"}, AcceptCase{0x1234, 3, 3, "true"},
                                AcceptCase{0, 3, 0, "true"}}) {
        // The same slot is rewritten for each case, so there is one accepted order at a time and
        // it alone decides the answer.
        VS_QUEST_ZADUZORAV_INFO& order = status.m_Permanent.accept[11];
        order.orderId = varo::hash32(0x66);
        order.info.target_id_crc = varo::hash32(c.target);
        order.info.need_num = c.need;
        order.info.count = c.count;
        EXPECT_EQ(enter(1), c.ready) << c.target << " " << int{c.count};
    }
    EXPECT_EQ(Run("CMND_RECEPTION_ZADUZORAV_CHECK_ENTER_SUBMENU"), "false");

    // The new icon needs the desk waiting for a decision and the icon's layer copy.
    const auto icon = [&](long long kind) { return Run("CMND_RECEPTION_ZADUZORAV_SET_CHOICE_NEWICON", {kind, 1}); };
    EXPECT_EQ(icon(0), "false") << "no desk";
    controller.receptionOpen = true;
    EXPECT_EQ(icon(0), "false") << "not at the decision step";
    // The decision step is set by hand, as no frames run here. This leaves the missing icon layer
    // as the reason for the next "false".
    controller.reception.m_choiceState = 3;
    EXPECT_EQ(icon(0), "false") << "no icon layer";
    CMenuGeneralReception& desk = controller.reception;
    desk.Reset(CMenuGeneralReception::kName);
    // The second argument of the icon command counts the copies from 0, so its 1 means the second
    // layer. The first only has to be there to take place 0.
    ASSERT_NE(desk.AddLayerObject("general_reception_new_icon"_h), nullptr);
    varo::CMenuLayerObject* second = desk.AddLayerObject("general_reception_new_icon"_h);
    ASSERT_NE(second, nullptr);
    // The answer says that the icon was handled, not that it is shown. Bit 0x40 tells that: set
    // for hidden, clear for shown.
    EXPECT_EQ(icon(0), "true") << "the posted order is not new";
    EXPECT_EQ(second->m_drawOffBits & 0x40u, 0x40u);
    status.m_Permanent.board[3].newFlg = true;
    EXPECT_EQ(icon(0), "true");
    EXPECT_EQ(second->m_drawOffBits & 0x40u, 0u);
    // Quests 4 and 5 do have new marks, but they are not counted as scout quests, so the icon
    // shown for the order is hidden again.
    EXPECT_EQ(icon(2), "true") << "scout quest 6 has no new mark";
    EXPECT_EQ(second->m_drawOffBits & 0x40u, 0x40u);
    status.SetQuestNewFlag(1, 6, 1);
    EXPECT_EQ(icon(2), "true");
    EXPECT_EQ(second->m_drawOffBits & 0x40u, 0u);
    EXPECT_EQ(Run("CMND_RECEPTION_ZADUZORAV_SET_CHOICE_NEWICON", {0, 2}), "false") << "no third copy";
    desk.Reset(0);
    // The phases and new marks are still set, so this "false" comes from the missing table alone.
    data.Unload(GameDataSlot::QuestConfig);
    EXPECT_EQ(enter(2), "false") << "no quest table";
    // The quest records are a local vector, so the table's list is emptied before they go.
    table.m_quests.Clear();
}

}  // namespace
}  // namespace vesk
