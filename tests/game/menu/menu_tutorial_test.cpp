// The tutorial queue's starts through the tutorial screens, and the screens' script commands.
#include "game/menu/books/menu_tutorial.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "game/command/mainmenu/lua_command_menu_tutorial.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/menu/menu_controller.h"
#include "game/world/scene_state_trg.h"
#include "game/world/tutorial_queue.h"
#include "tests/game/field/world_fixture.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/peek/game/menu/lua_menu_object_peek.h"
#include "tests/support/peek/game/world/tutorial_queue_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

// A world with a menu controller and a tutorial table of one hint and one window. The table is
// installed as a pointer to a member, and the queue, the scene requests and the menus outlive a
// single call, so set-up and tear-down have to bracket them in order.
class MenuTutorialTest : public test::WorldFixture {
protected:
    // The first two ids have a record in the table below, the third has none; the tests compare
    // how a start, an open and a script read behave in both cases.
    static constexpr uint32_t kHint = "rt_menu_tutorial_hint"_h;
    static constexpr uint32_t kWindow = "menu_tutorial_window"_h;
    static constexpr uint32_t kBare = "menu_tutorial_no_record"_h;

    void SetUp() override {
        WorldFixture::SetUp();
        // The tests read the menu request a start leaves: begin with none pending from earlier.
        GetScnStateTrg().ResetSceneRequests();
        ASSERT_TRUE(CreateMenuController(7, 7, 8, 8));
        m_table.SetTutorials(m_bases, 1);
        m_table.SetTutorialTitles(m_hints, 1);
        m_table.SetWindows(m_windows, 1);
        m_table.m_windowTextures.Init(m_textures, 3);
        m_table.m_windowTexturesKb.Init(m_texturesKb, 1);
        // The installed pointer leads into this fixture, which is why TearDown sets it back to
        // null.
        SetTutorialSettingConfig(&m_table);
    }
    void TearDown() override {
        // SetUp may have stopped before the world was there, and queue() dereferences it without a
        // check. The queue is emptied while the menu controller still exists.
        if (world != nullptr) queue().Clear();
        GetScnStateTrg().ResetSceneRequests();
        DestroyMenuController();
        SetTutorialSettingConfig(nullptr);
        WorldFixture::TearDown();
    }
    TutorialQueue& queue() { return world->GetTutorialQueue(); }
    // A screen that has opened and closed again: no longer running.
    static void Finish(uint32_t menuId) {
        CMenuTutorial* screen = FindTutorialScreen(menuId);
        // A failed assertion leaves just this helper; the calling test runs on.
        ASSERT_NE(screen, nullptr);
        screen->m_opened = 1;
        screen->m_screenState = varo::CMenuObject::kWaitingData;
    }
    static void Open(uint32_t menuId) {
        CMenuTutorial* screen = FindTutorialScreen(menuId);
        ASSERT_NE(screen, nullptr);
        screen->m_opened = 1;
        screen->m_screenState = varo::CMenuObject::kRunning;
    }

    // Realtime record: info, title, message, keyboard message; commands 11, 12, 0; needed 2; 4.5 s.
    const GDSTutorialSettingConfig::RealtimeRecord m_hints[1] = {{kHint, 0x51, 0x52, 0x53, 0x54, {11, 12, 0, 2}, 4.5f}};
    // Links the hint to its window: 0x51 is also the first number of the hint record, so a running
    // hint with that number has kWindow as its key target.
    const GDSTutorialSettingConfig::TutorialRecord m_bases[1] = {{nullptr, 0x51, kWindow, 0, 0}};
    // Window record: info, title, message; 3 pages (keyboard 0); textures 0..2, keyboard 0..0.
    const GDSTutorialSettingConfig::WindowRecord m_windows[1] = {
        {{kWindow, 0x61, 0x62, 0x63}, "pack", 3, 0x64, nullptr, 0, 0, 3, 0, 1}};
    // The first number is the page, counted from 1, the second the texture a script gets for it:
    // page 2 answers 0x902, which is 2306.
    GDSTutorialSettingConfig::WindowTexture m_textures[3] = {{1, 0x901}, {2, 0x902}, {3, 0x903}};
    GDSTutorialSettingConfig::WindowTexture m_texturesKb[1] = {{1, 0x9F1}};
    GDSTutorialSettingConfig m_table;
};

TEST_F(MenuTutorialTest, OneRequestShowsAtATimeAndTheNextWaitsForItsMenu) {
    const SlotHandle window = queue().Push(kWindow, kTutorialPage, 0);
    // Queued behind the window, and kept as a handle so the test can try to start it before and
    // after the window screen has finished.
    const SlotHandle hint = queue().Push(kHint, kTutorialRealtimeHint, 5);
    ASSERT_TRUE(queue().StartHeadWindow());
    EXPECT_EQ(queue().GetCurrent().tutorialId, kWindow);
    EXPECT_EQ(queue().FindSlot(window), nullptr);  // out of the chain, its slot free
    EXPECT_EQ(GetScnStateTrg().m_menu.words[0], CMenuTutorial::kName);
    EXPECT_EQ(GetScnStateTrg().m_menu.words[1], static_cast<uint32_t>("tutorial_window"_h));
    // Made but not opened yet: still running, so the hint must wait.
    ASSERT_NE(FindTutorialScreen(CMenuTutorial::kName), nullptr);
    // An empty handle asks about whatever was started last; further down a filled one asks about
    // that one request, and the answers differ for hint and window.
    EXPECT_TRUE(queue().IsRunning({}));
    EXPECT_TRUE(IsTutorialMenuRunning());
    // Refused because the window screen still counts as running, not because of the handle: the
    // same handle starts once the screen has finished.
    EXPECT_FALSE(queue().Start(hint, true));
    EXPECT_FALSE(queue().Start(window, true)) << "a started handle is stale";

    Finish(CMenuTutorial::kName);
    EXPECT_FALSE(queue().IsRunning({}));
    ASSERT_TRUE(queue().Start(hint, true));
    // The window menu goes once a request of another kind follows it.
    EXPECT_EQ(FindTutorialScreen(CMenuTutorial::kName), nullptr);
    EXPECT_EQ(GetRealtimeTutorialId(), kHint);
    const TutorialQueue::ActionCheck& check = queue().GetActionCheck();
    // Taken over from the hint record, whose command list starts with 11 and 12.
    EXPECT_EQ(check.commandA, 11u);
    EXPECT_EQ(check.commandB, 12u);
    EXPECT_EQ(queue().GetKeyTarget(), kWindow) << "the hint's library entry opens its window";
    EXPECT_TRUE(queue().IsRunning(hint));
    EXPECT_FALSE(queue().IsRunning(window));

    // A window tutorial follows the hint: the realtime screen goes, the window one stays.
    const SlotHandle next = queue().Push(kBare, kTutorialPage, 0);
    // The hint lives in the screen of the render-target name, the window tutorial in the other, so
    // it is this one that must finish before the next start.
    Finish(CMenuTutorial::kRenderTargetName);
    ASSERT_TRUE(queue().Start(next, false));
    EXPECT_EQ(FindTutorialScreen(CMenuTutorial::kRenderTargetName), nullptr);
    ASSERT_NE(FindTutorialScreen(CMenuTutorial::kName), nullptr);
    // A start needs no window record: the screen is made all the same and carries the id.
    EXPECT_EQ(FindTutorialScreen(CMenuTutorial::kName)->m_tutorialId, kBare);
    EXPECT_EQ(queue().GetActionCheck().commandA, 0u) << "the finished hint's check is gone";
}

TEST_F(MenuTutorialTest, ANoticeHintShowsItsButtonsAndTheLeafBookIsItsKeyTarget) {
    // This id is in neither the hint nor the window records, so what follows comes from the
    // request's kind and id and not from the table.
    const SlotHandle notice = queue().Push("rt_leafbook_notice_01"_h, kTutorialNoticeHint, 99);
    ASSERT_TRUE(queue().StartHead());
    EXPECT_EQ(GetRealtimeTutorialIconType(), 1);
    EXPECT_TRUE(FindTutorialScreen(CMenuTutorial::kRenderTargetName)->m_drawButtonInfo);
    EXPECT_EQ(queue().GetKeyTarget(), static_cast<uint32_t>("menu_leaf_book_notice"_h));
    EXPECT_EQ(queue().GetActionCheck().commandA, 0u) << "no record: no action check";
    // The request has left the queue with its start, so its handle opens nothing a second time.
    EXPECT_FALSE(queue().Start(notice, true));
    // Ends the running notice as well: the key target falls to 0 and the hint screen no longer
    // reports an id.
    queue().Reset(false);
    EXPECT_EQ(queue().GetKeyTarget(), 0u);
    EXPECT_EQ(GetRealtimeTutorialId(), 0u) << "the hint screen was closed";
}

TEST_F(MenuTutorialTest, ShowPendingNowNeedsAWindowRecordAndKeepsTheIdOtherwise) {
    // Nothing is pending yet, which is a plain false.
    EXPECT_FALSE(queue().ShowPendingNow());
    ASSERT_TRUE(queue().SetPending(kBare));
    EXPECT_FALSE(queue().ShowPendingNow());
    // The refusal must not lose the id, or the push into the queue that follows would have nothing
    // to take.
    EXPECT_EQ(vesk::TutorialQueuePeek::GetPendingId(queue()), kBare);
    EXPECT_TRUE(queue().PushPending());  // queued later instead
    // Drops the request just pushed, so the second half begins with nothing queued from the first.
    queue().Clear();
    ASSERT_TRUE(queue().SetPending(kWindow));
    ASSERT_TRUE(queue().ShowPendingNow());
    // Shown, so the pending id is used up; otherwise the same window could be queued again later.
    EXPECT_EQ(vesk::TutorialQueuePeek::GetPendingId(queue()), 0u);
    const CMenuTutorial* screen = FindTutorialScreen(CMenuTutorial::kName);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->m_tutorialId, kWindow);
    EXPECT_FALSE(vesk::LuaMenuObjectPeek::IsPreloaded(*screen)) << "opened at once";
}

// The menu script's open: a tutorial without a window record is refused and forgotten, so the
// next open works; a waiting window tutorial refuses it and stays.
TEST_F(MenuTutorialTest, TheScriptOpensAWindowAtOnceAndForgetsOneWithoutRecord) {
    test::LuaCommandRunner menu(&funcLuaMenuCommand, "funcLuaMenuCommand");
    const std::string bare = ", " + std::to_string(kBare), window = ", " + std::to_string(kWindow);
    // The same refusal as in the direct call, but with another end: the script's open drops the
    // id, while ShowPendingNow keeps it.
    EXPECT_EQ(menu.Run("CMND_MENU_TUTORIAL_OPEN_WINDOW", bare), "false");
    EXPECT_EQ(vesk::TutorialQueuePeek::GetPendingId(queue()), 0u);
    EXPECT_EQ(menu.Run("CMND_MENU_TUTORIAL_OPEN_WINDOW", window), "true");
    EXPECT_EQ(vesk::TutorialQueuePeek::GetPendingId(queue()), 0u);
    const CMenuTutorial* screen = FindTutorialScreen(CMenuTutorial::kName);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->m_tutorialId, kWindow);

    // Occupies the one pending id, so the open that follows is refused although its own window has
    // a record.
    ASSERT_TRUE(queue().SetPending(kBare));
    EXPECT_EQ(menu.Run("CMND_MENU_TUTORIAL_OPEN_WINDOW", window), "false");
    EXPECT_EQ(vesk::TutorialQueuePeek::GetPendingId(queue()), kBare) << "the waiting one is kept";
    // Without an id argument the command answers false and opens nothing.
    EXPECT_EQ(menu.Run("CMND_MENU_TUTORIAL_OPEN_WINDOW"), "false");
}

TEST_F(MenuTutorialTest, WithoutMenusNothingShowsAndNothingRuns) {
    // TearDown destroys the controller again, so the call has to cope with there being none.
    DestroyMenuController();
    const SlotHandle h = queue().Push(kHint, kTutorialRealtimeHint, 0);
    // The queue takes the request as started even with no screen to show it; as no screen runs, it
    // does not block the queue afterwards.
    ASSERT_TRUE(queue().Start(h, true));
    EXPECT_FALSE(queue().IsRunning({}));
    EXPECT_FALSE(OpenTutorialWindow(kWindow, true, false));
    EXPECT_FALSE(ShowRealtimeTutorial(kHint));
    EXPECT_FALSE(CloseRealtimeTutorial());
    EXPECT_FALSE(IsTutorialMenuRunning());
    EXPECT_FALSE(ShowMenu(CMenuTutorial::kName));
}

// The commands as a layer script calls them, with "menuObj" naming the screen.
class MenuTutorialCommandTest : public MenuTutorialTest {
protected:
    std::string Run(const char* command, const std::string& args = "") { return lua.Run(command, args); }
    // These commands have their own dispatcher, apart from the one the menu script's open goes
    // through.
    test::LuaCommandRunner lua{&funcLuaMenuTutorialCommand, "funcLuaMenuTutorialCommand"};
};

TEST_F(MenuTutorialCommandTest, TheRealtimeCommandsReadTheHintAndTheActionCheck) {
    // Asked before menuObj names a screen, so the id falls back to 0 and not to an error.
    EXPECT_EQ(Run("CMND_MENU_TUTORIAL_GET_TUTORIAL_ID_FROM_RT"), "0") << "no screen";
    EXPECT_EQ(Run("CMND_MENU_TUTORIAL_CHECK_ACTION_DONE"), "false");
    ASSERT_TRUE(queue().Start(queue().Push(kHint, kTutorialRealtimeHint, 0), true));
    // From here the script's menuObj points at the hint screen, which the commands read.
    lua.SetMenuObj(CMenuTutorial::kRenderTargetName);
    // The record's numbers in decimal: 0x51, 0x52 and 0x53 are 81, 82 and 83, and 4.5 is its
    // playing time in seconds.
    EXPECT_EQ(Run("CMND_MENU_TUTORIAL_GET_TUTORIAL_ID_FROM_RT") + " " + Run("CMND_MENU_TUTORIAL_GET_TUTORIAL_TITLE_ID_FROM_RT") +
                  " " + Run("CMND_MENU_TUTORIAL_GET_TUTORIAL_MSG_ID_FROM_RT") + " " + Run("CMND_MENU_TUTORIAL_GET_PLAYING_TIME"),
              "81 82 83 4.5");
    EXPECT_EQ(Run("CMND_MENU_TUTORIAL_IS_CHECK_ACTION"), "true");
    EXPECT_EQ(Run("CMND_MENU_TUTORIAL_CHECK_ACTION_DONE"), "false");
    // The record needs 2 actions, and one count for each of its two commands is enough to reach
    // that.
    queue().CountAction(11);
    queue().CountAction(12);
    EXPECT_EQ(Run("CMND_MENU_TUTORIAL_CHECK_ACTION_DONE"), "true");
    EXPECT_EQ(Run("CMND_MENU_TUTORIAL_GET_POS_INFO"), "0 0");
    EXPECT_EQ(Run("CMND_MENU_TUTORIAL_CHECK_TALK_RUNNING"), "false");
    EXPECT_EQ(Run("CMND_MENU_TUTORIAL_GET_TUTORIAL_ICON_TYPE"), "0");
    EXPECT_EQ(Run("CMND_MENU_TUTORIAL_GET_TEXT_MODE"), "0");
    EXPECT_EQ(Run("CMND_MENU_TUTORIAL_GET_CMD_AVOID_TEXT"), std::to_string("sysmes_unit_button_avoid_type_a"_h));
    // Keyboard mode takes the keyboard message and text.
    FindTutorialScreen(CMenuTutorial::kRenderTargetName)->m_keyboardMode = 1;
    // 0x54, the hint record's fourth number, in place of 0x53; the mode is looked at when the
    // command runs, as the screen was not opened anew.
    EXPECT_EQ(Run("CMND_MENU_TUTORIAL_GET_TUTORIAL_MSG_ID_FROM_RT"), "84");
    EXPECT_EQ(Run("CMND_MENU_TUTORIAL_GET_TEXT_MODE"), "1");
    EXPECT_EQ(Run("CMND_MENU_TUTORIAL_GET_CMD_AVOID_TEXT"), std::to_string("sysmes_unit_button_avoid_type_b"_h));
    // A name the dispatcher does not know answers false and raises no Lua error.
    EXPECT_EQ(lua.Run("CMND_MENU_TUTORIAL_NO_SUCH_COMMAND"), "false");
}

TEST_F(MenuTutorialCommandTest, TheWindowCommandsReadPagesAndKeepTheirCachedRecord) {
    ASSERT_TRUE(OpenTutorialWindow(kWindow, true, true));
    lua.SetMenuObj(CMenuTutorial::kName);
    CMenuTutorial* screen = FindTutorialScreen(CMenuTutorial::kName);
    // 0x61, 0x62 and 0x63 of the window record, read through the screen that menuObj names.
    EXPECT_EQ(Run("CMND_MENU_TUTORIAL_GET_TUTORIAL_ID_FROM_WIN") + " " + Run("CMND_MENU_TUTORIAL_GET_TUTORIAL_TITLE_ID_FROM_WIN") +
                  " " + Run("CMND_MENU_TUTORIAL_GET_TUTORIAL_MSG_ID_FROM_WIN"),
              "97 98 99");
    EXPECT_EQ(Run("CMND_MENU_TUTORIAL_IS_BACK_BTN_CLOSE"), "true");
    EXPECT_EQ(Run("CMND_MENU_TUTORIAL_IS_DRAW_BTN_INFO"), "false");
    EXPECT_EQ(Run("CMND_MENU_TUTORIAL_GET_TEXPACK_NAME"), "0");
    struct PageCase {
        uint8_t keyboard;
        const char* page;
        const char* expected;
    };
    // Page 2 gives 0x902 = 2306, and 2.7 is cut to 2. Page 9 is past the three pages and gives 0.
    // In keyboard mode page 1 gives 0x9F1 = 2545, while page 2 gives 0 because that list holds one
    // texture.
    for (const PageCase& c : {PageCase{0, "2", "2306"}, PageCase{0, "2.7", "2306"}, PageCase{0, "9", "0"},
                              PageCase{1, "1", "2545"}, PageCase{1, "2", "0"}}) {
        screen->m_keyboardMode = c.keyboard;
        EXPECT_EQ(Run("CMND_MENU_TUTORIAL_GET_PAGE_TEXTURE_INFO", std::string(",") + c.page), c.expected) << c.page;
        // No keyboard page count: the normal count in both modes.
        EXPECT_EQ(Run("CMND_MENU_TUTORIAL_GET_PAGE_NUM"), "3");
    }
    EXPECT_EQ(Run("CMND_MENU_TUTORIAL_GET_PAGE_TEXTURE_INFO"), "false") << "no page given";
    // Reused for a tutorial without a record: the first one's record answers until cleared.
    ASSERT_TRUE(OpenTutorialWindow(kBare, true, false));
    // Still 0x61 of the first window, although the screen now stands for kBare.
    EXPECT_EQ(Run("CMND_MENU_TUTORIAL_GET_TUTORIAL_ID_FROM_WIN"), "97");
    EXPECT_EQ(Run("CMND_MENU_TUTORIAL_CLEAR_INFO"), "true");
    // With the cached record gone the lookup uses the new id, which has no record, so the id and
    // the page count both read 0.
    EXPECT_EQ(Run("CMND_MENU_TUTORIAL_GET_TUTORIAL_ID_FROM_WIN"), "0");
    EXPECT_EQ(Run("CMND_MENU_TUTORIAL_GET_PAGE_NUM"), "0");
}

}  // namespace
}  // namespace vesk
