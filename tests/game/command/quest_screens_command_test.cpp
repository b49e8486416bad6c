// The quest notice screen: the quest it takes when it opens, its fade-in out of the black left on
// screen, and the command that reads the quest and its kind; the zaduzorav board's list presets.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/pipeline/screen_fade.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/data/record_lookups.h"
#include "game/menu/game_screens.h"
#include "game/menu/menu_controller.h"
#include "game/menu/town/menu_quest_list.h"
#include "game/save/game_data_container.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/peek/game/menu/town/menu_quest_list_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

// Takes the notice through two openings on a real menu controller, from the pending quest id to
// the fade and the Lua answer: 555 has a record, 557 has none. The fade slots are a local set
// installed in place of the current one, so the checks read only what the screen itself did to
// them.
TEST(QuestNoticeScreen, OpensOnThePendingQuestFadesInAndAnswersItsKind) {
    test::PlayDataRootFixture data;
    data.SetQuests({{555, 0}, {556, 0}});
    // The lookup gives out a const record, hence the cast. The 5 written here is the second number
    // of the expected answer "555 5".
    const_cast<QuestDataRecord*>(FindQuestRecord(555))->kind = 5;
    ASSERT_TRUE(CreateMenuController(7, 7, 8, 8));
    varo::FADE_SLOT_SET fades{};
    varo::InitFadeSlots(&fades);
    varo::FADE_SLOT_SET* previousFades = varo::GetFadeSlotSet();
    varo::SetFadeSlotSet(&fades);
    test::LuaCommandRunner lua(&funcLuaMenuCommand, "funcLuaMenuCommand");

    struct Case {
        float blackAlpha;
        uint32_t quest;
        const char* answer;
    };
    // The second case opens a screen that holds an id without a record, so the command answers
    // false although the screen exists. Its alpha of 0 covers a fade that starts with nothing on
    // screen.
    for (const Case& c : {Case{0.6f, 555, "555 5"}, Case{0.0f, 557, "false"}}) {
        // The pending id has to be in place before the screen opens and is set up, since that is
        // where m_questId comes from.
        GetGameDataContainer()->playRun.pendingQuestNotice = c.quest;
        varo::FADE_SLOT& slot = fades.slots[varo::kFadeSlotMain];
        // Both ends of the slot get the same colour, so it stands still at blackAlpha and the
        // alpha read later does not depend on its timer.
        for (int i = 0; i < 3; ++i) slot.from[i] = slot.to[i] = 0.0f;
        slot.from[3] = slot.to[3] = c.blackAlpha;
        ASSERT_TRUE(GetMenuController()->OpenScreen(CMenuQuestNotice::kName, 1));
        auto* notice = dynamic_cast<CMenuQuestNotice*>(GetMenuController()->FindScreen(CMenuQuestNotice::kName));
        ASSERT_NE(notice, nullptr);
        notice->OnSetupMenu();
        EXPECT_EQ(notice->m_questId, c.quest);
        // No time has passed since the setup, so the alpha is still the starting value: 0.6 in the
        // first case, where a fade from full black would read 1.
        EXPECT_FLOAT_EQ(varo::GetFadeAlpha(&fades, varo::kFadeSlotMain), c.blackAlpha) << "from the black on screen";
        EXPECT_FLOAT_EQ(slot.to[3], 0.0f);
        EXPECT_FLOAT_EQ(slot.timer.duration, 0.5f);
        EXPECT_EQ(slot.timer.kind, 0u);
        EXPECT_EQ(lua.Run("CMND_GET_QUEST_NOTICE_ID_TYPE", test::LuaArgs({CMenuQuestNotice::kName})), c.answer) << c.quest;
        // Closing lets the next case open the screen anew, and after the last case it leaves none
        // open for the two checks below the loop.
        GetMenuController()->CloseScreen(CMenuQuestNotice::kName);
    }
    EXPECT_EQ(lua.Run("CMND_GET_QUEST_NOTICE_ID_TYPE", test::LuaArgs({CMenuQuestNotice::kName})), "false") << "no screen";
    EXPECT_EQ(lua.Run("CMND_GET_QUEST_NOTICE_ID_TYPE"), "false");
    // The local set ends with this function, so the earlier one goes back first.
    varo::SetFadeSlotSet(previousFades);
    DestroyMenuController();
}

// Each preset command takes the screen name, a layer, a copy and one value. The values gather on
// the screen and reach a list view only when OnOpenLayer names the preset layer and copy.
TEST(QuestBoardPresets, TheLayerScriptsPresetTheListOfTheBoard) {
    test::PlayDataRootFixture data;
    ASSERT_TRUE(CreateMenuController(7, 7, 8, 8));
    test::LuaCommandRunner lua(&funcLuaMenuCommand, "funcLuaMenuCommand");
    EXPECT_EQ(lua.Run("CMND_SET_QUEST_LIST_TYPE", test::LuaArgs({CMenuQuest::kName, 0x44, 1, 1})), "false") << "no screen";
    ASSERT_TRUE(GetMenuController()->OpenScreen(CMenuQuest::kName, 1));
    const auto* board = dynamic_cast<const CMenuQuest*>(GetMenuController()->FindScreen(CMenuQuest::kName));
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(lua.Run("CMND_SET_QUEST_LIST_TYPE", test::LuaArgs({CMenuQuest::kName, 0x44, 1})), "false") << "too few";
    EXPECT_EQ(lua.Run("CMND_SET_QUEST_LIST_TYPE", test::LuaArgs({CMenuQuest::kName, 0x44, 1, 1})), "true");
    EXPECT_EQ(lua.Run("CMND_SET_QUEST_SLOT_TYPE", test::LuaArgs({CMenuQuest::kName, 0x44, 1, 2})), "true");
    // This call moves the shared layer and copy from 0x44 and 1 to 0x45 and 2, while the list type
    // 1 and slot type 2 of the two calls before it stay.
    EXPECT_EQ(lua.Run("CMND_SET_QUEST_ZADUZORAV_MENU_TYPE", test::LuaArgs({CMenuQuest::kName, 0x45, 2, 2})), "true");
    EXPECT_EQ(board->m_presetLayer, 0x45u);
    EXPECT_EQ(board->m_presetCopy, 2u);
    EXPECT_EQ(board->m_presetListType, 1u);
    EXPECT_EQ(board->m_presetSlotType, 2u);
    EXPECT_EQ(board->m_presetBoardType, 2u);
    // The preset layer's list takes them when that copy opens; another copy changes nothing.
    auto* screen = GetMenuController()->FindScreen(CMenuQuest::kName);
    CMenuQuestListView list;
    // Copies count from 0, so three objects are needed for copy 2 to exist.
    for (int i = 0; i < 3; ++i) ASSERT_NE(screen->AddLayerObject(0x45), nullptr);
    screen->FindLayerObject(0x45, 2)->m_listView = &list;
    // Copy 1 is on the preset layer but is not the preset copy, so the view keeps kListLog.
    screen->OnOpenLayer(0x45, 1);
    EXPECT_EQ(vesk::MenuQuestListViewPeek::GetListType(list), CMenuQuestListView::kListLog);
    screen->OnOpenLayer(0x45, 2);
    EXPECT_EQ(vesk::MenuQuestListViewPeek::GetListType(list), CMenuQuestListView::kListBoard);
    EXPECT_EQ(vesk::MenuQuestListViewPeek::GetSlotType(list), 2);
    EXPECT_EQ(vesk::MenuQuestListViewPeek::GetZaduzoravMenuType(list), CMenuQuestListView::kBoardScout);
    EXPECT_EQ(vesk::MenuQuestListViewPeek::GetLayerNames(list).info, varo::ConstCrc32("quest_info_normal_t"));
    // The view belongs to this function, so the screen lets go of it before the controller is
    // destroyed.
    screen->FindLayerObject(0x45, 2)->m_listView = nullptr;
    DestroyMenuController();
}

}  // namespace
}  // namespace vesk
