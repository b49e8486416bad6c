// The options screen's commands on an option view bound to the system save data of a play-data
// root: the screen options tried, stored, accepted and reverted; key maps edited and stored; all
// options stored; and the play data screen's play time. Missing arguments, screens, layers and
// views of another class answer false.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/screen_settings.h"
#include "engine/foundation/registration.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/data/game_data_root.h"
#include "game/data/menus/menu_tables.h"
#include "game/menu/options/menu_option_view.h"
#include "game/menu/main/menu_play_data_view.h"
#include "game/save/access/play_counters.h"
#include "game/save/game_save_control.h"
#include "game/save/play_data.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/option_tables.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

class OptionCmdController final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return screen.IsInUse() && menuId == screen.m_menuId ? &screen : nullptr;
    }
    varo::CMenuObject screen;
};

// Binds an option view to the one layer of the screen: a command goes from menuObj to the screen,
// from the layer hash to the layer, and from there to the view, whose items are compared with and
// stored to the save data.
class MenuOptionCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs for each test, so the registration has to report success on repeated calls
        // within one process too.
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&controller);
        controller.screen.Reset("option_menu"_h);
        list = controller.screen.AddLayerObject("option_menu_list"_h);
        ASSERT_NE(list, nullptr);
        list->m_listView = &view;
        runner.SetMenuObj("option_menu"_h);
        save = GetSystemSaveDataPart();
        ASSERT_NE(save, nullptr);
        // Both size lists are global, so they are saved here and put back in TearDown. The test
        // lists share no size: 1920 x 1080 can only come from the full-screen list, 1600 x 900
        // only from the window list.
        savedFull = varo::GetFullscreenList();
        savedWindow = varo::GetWindowSizeList();
        varo::GetFullscreenList() = {};
        varo::GetFullscreenList().sizes[0] = {1280, 720};
        varo::GetFullscreenList().sizes[1] = {1920, 1080};
        varo::GetFullscreenList().count = 2;
        varo::GetWindowSizeList() = {};
        varo::GetWindowSizeList().sizes[0] = {1024, 576};
        varo::GetWindowSizeList().sizes[1] = {1600, 900};
        varo::GetWindowSizeList().count = 2;
    }
    void TearDown() override {
        if (list != nullptr) list->m_listView = nullptr;
        controller.screen.Reset(0);
        varo::SetCurrentMenuController(previous);
        varo::GetFullscreenList() = savedFull;
        varo::GetWindowSizeList() = savedWindow;
        // Drops the mode and index a test requested, which would otherwise carry over into the
        // next one.
        varo::ResetScreenState();
    }
    // The three screen options as the screen reads them: HDR off, full screen, the first size.
    void AddScreenItems() {
        BuildView({{"bind_hdr", "HDRMode", 0, 0, 0, 1},
                   {"bind_screen_size", "ScreenSize", 0, 2, 0, 2},
                   {"bind_resolution", "Resolution", 0, 0, 0, 255}});
    }
    // The order matters: the tables stand before the view is set up, the settings are overwritten
    // after that, and BuildItems comes last because the items take their values from the save
    // data.
    void BuildView(const std::vector<test::OptionRowSpec>& rows, const char* padBind = nullptr) {
        tables = std::make_unique<test::OptionTablesScope>(data.Root(), rows, padBind);
        view.SetupList(false);
        // The set-up took the registry's screen settings; the test's own stand in their place.
        save->m_HDRMode = false;
        // Screen size 1 is full screen and resolution 0 the first entry of its list, so the index
        // and the stored 1280 x 720 agree and nothing counts as changed at the start.
        save->m_ScreenSize = 1;
        save->m_Resolution = 0;
        save->m_ResolutionWidth = 1280;
        save->m_ResolutionHeight = 720;
        save->m_windowWidth = 1024;
        save->m_windowHeight = 576;
        view.RememberScreenSizes();
        view.BuildItems(CMenuOptionView::kContextGame);
    }
    std::string Layer() const { return ", " + std::to_string("option_menu_list"_h); }

    // Declared before tables, which is built on its root: members are destroyed in reverse order,
    // so the tables go while the root still exists.
    test::PlayDataRootFixture data;
    OptionCmdController controller;
    varo::IMenuController* previous = nullptr;
    varo::CMenuLayerObject* list = nullptr;
    std::unique_ptr<test::OptionTablesScope> tables;
    CMenuOptionView view;
    CSystemSaveData* save = nullptr;
    varo::DisplaySizeList savedFull, savedWindow;
    test::LuaCommandRunner runner{&funcLuaMenuCommand, "funcLuaMenuCommand"};
};

TEST_F(MenuOptionCommands, ScreenOptionsAreTriedAcceptedAndReverted) {
    AddScreenItems();
    EXPECT_EQ(runner.Run("CMND_OPTION_IS_CHANGE_SCREEN_CONFIG", Layer()), "0");
    view.FindItemByBind(CMenuOptionView::kBindResolution)->value = 1;
    EXPECT_EQ(runner.Run("CMND_OPTION_IS_CHANGE_SCREEN_CONFIG", Layer()), "1");
    EXPECT_EQ(runner.Run("CMND_OPTION_IS_CHANGE_DATA", Layer()), "1");

    // Trying an option takes two commands: this one writes the chosen size and index to the save
    // data, and UPDATE_SCREEN_CONFIG then requests the mode and index. Item value 1 is the second
    // full-screen entry, 1920 x 1080.
    EXPECT_EQ(runner.Run("CMND_OPTION_UPDATE_SCREEN_SYSTEM_DATA", Layer()), "true");
    EXPECT_EQ(save->m_ResolutionWidth, 1920);
    EXPECT_EQ(save->m_ResolutionHeight, 1080);
    EXPECT_EQ(save->m_Resolution, 1) << "written through its bind";
    EXPECT_EQ(save->m_windowWidth, 1024) << "full screen: the window size stays";
    EXPECT_EQ(runner.Run("CMND_OPTION_UPDATE_SCREEN_CONFIG", Layer()), "true");
    EXPECT_EQ(varo::GetScreenState().requestedMode, 1);
    EXPECT_EQ(varo::GetScreenState().requestedIndex, 1);

    // Accepting makes the current values the ones to compare with, so the same item value 1 that
    // counted as a change before now answers 0.
    EXPECT_EQ(runner.Run("CMND_OPTION_MODIFY_CURRENT_SCREEN_CONFIG", Layer()), "true");
    EXPECT_EQ(runner.Run("CMND_OPTION_IS_CHANGE_SCREEN_CONFIG", Layer()), "0") << "accepted";

    // A second try reverted: the value, the sizes of the acceptance and the bound property.
    view.FindItemByBind(CMenuOptionView::kBindResolution)->value = 0;
    // The last argument chooses the direction: false, like no argument, stores the items, and true
    // goes back to the accepted state. Value 0 first gives width 1280; the revert then restores
    // item value 1, width 1920 and the bound index 1.
    EXPECT_EQ(runner.Run("CMND_OPTION_UPDATE_SCREEN_SYSTEM_DATA", Layer() + ", false"), "true");
    EXPECT_EQ(save->m_ResolutionWidth, 1280);
    EXPECT_EQ(runner.Run("CMND_OPTION_UPDATE_SCREEN_SYSTEM_DATA", Layer() + ", true"), "true");
    EXPECT_EQ(view.FindItemByBind(CMenuOptionView::kBindResolution)->value, 1);
    EXPECT_EQ(save->m_ResolutionWidth, 1920);
    EXPECT_EQ(save->m_Resolution, 1);
    EXPECT_EQ(runner.Run("CMND_OPTION_IS_CHANGE_SCREEN_CONFIG", Layer()), "0");

    // Windowed: the chosen size is the window's; a choice past the list stores no size.
    uint8_t resolutionValue = 0;
    view.FindItemByBind(CMenuOptionView::kBindScreenSize)->value = 0;
    // Rebuilt for the window, so that value 1 now stands for 1600 x 900. The full-screen width
    // keeps its 1920, since window and full screen store into separate fields.
    ASSERT_TRUE(view.BuildSizeList(0, 1, resolutionValue));
    view.FindItemByBind(CMenuOptionView::kBindResolution)->value = 1;
    runner.Run("CMND_OPTION_UPDATE_SCREEN_SYSTEM_DATA", Layer());
    EXPECT_EQ(save->m_windowWidth, 1600);
    EXPECT_EQ(save->m_ResolutionWidth, 1920);
    EXPECT_EQ(save->m_ScreenSize, 0);
    // The list has two entries, so 7 selects none and the width stays 1600.
    view.FindItemByBind(CMenuOptionView::kBindResolution)->value = 7;
    runner.Run("CMND_OPTION_UPDATE_SCREEN_SYSTEM_DATA", Layer());
    EXPECT_EQ(save->m_windowWidth, 1600);
    save->m_windowWidth = 1280;  // not a window size: no index
    runner.Run("CMND_OPTION_UPDATE_SCREEN_CONFIG", Layer());
    // The window mode is requested even though no size matches; -1 says that 1280 is neither 1024
    // nor 1600.
    EXPECT_EQ(varo::GetScreenState().requestedMode, 0);
    EXPECT_EQ(varo::GetScreenState().requestedIndex, -1);
}

TEST_F(MenuOptionCommands, KeyMapsAreComparedAndStoredWhole) {
    AddScreenItems();
    EXPECT_EQ(runner.Run("CMND_OPTION_IS_CHANGE_DATA", Layer()), "0");
    // The view edits its own copies of the key maps, and copy 1 is the one stored as the battle
    // map. A single differing code is enough to count as changed data.
    view.GetKeyMapCopy(1)->entries[3].bindings[0][1].code = 77;
    EXPECT_EQ(runner.Run("CMND_OPTION_IS_CHANGE_DATA", Layer()), "1") << "a key assignment alone";
    EXPECT_EQ(runner.Run("CMND_OPTION_IS_CHANGE_SCREEN_CONFIG", Layer()), "0");
    EXPECT_EQ(runner.Run("CMND_OPTION_RESTORE_KEY_MAPPING_SYSTEM_DATA", Layer()), "true");
    EXPECT_EQ(save->m_Permanent.m_key_config_map_battle.entries[3].bindings[0][1].code, 77);
    EXPECT_EQ(runner.Run("CMND_OPTION_IS_CHANGE_DATA", Layer()), "0");

    controller.screen.Reset("other_menu"_h);
    // menuObj still holds the option menu's id, which the controller no longer finds. The answer
    // is the number 0, not false, and Lua takes 0 as true in a condition.
    EXPECT_EQ(runner.Run("CMND_OPTION_RESTORE_KEY_MAPPING_SYSTEM_DATA", Layer()), "0") << "no options screen";
}

TEST_F(MenuOptionCommands, CommitWritesTheRowsBeforeOneWithoutBindAndThePadRow) {
    CGDDPlayData* play = GetPlayData();
    ASSERT_NE(play, nullptr);
    save->m_BGMVol = 5;
    save->m_SEVol = 5;
    play->m_Permanent.m_GameDifficulty = 0;
    // The third row has no bind and ends the writing of rows, so the fourth, set to 9 below, never
    // reaches the save data. The second has a bind but no save property and works on the play data
    // instead.
    BuildView({{"bind_bgm_vol", "BGMVol", 1, 8, 0, 10},
               {"bind_game_difficulty", "", 0, 1, 0, 2},
               {"", ""},
               {"bind_se_vol", "SEVol", 1, 8, 0, 10}},
              "bind_pad_layout");
    ASSERT_EQ(view.GetItemCount(), 4);
    EXPECT_EQ(view.GetItem(0)->value, 5);
    EXPECT_EQ(view.GetItem(1)->value, 0) << "not a save property: the play data's difficulty";
    // In these tables the pad row stands on the screen size property, which BuildView has set to
    // 1.
    EXPECT_EQ(view.PadItem().value, 1);
    EXPECT_EQ(runner.Run("CMND_OPTION_IS_CHANGE_DATA", Layer()), "0");
    view.GetItem(0)->value = 8;
    view.GetItem(1)->value = 2;
    view.GetItem(3)->value = 9;
    view.PadItem().value = 2;
    EXPECT_EQ(runner.Run("CMND_OPTION_IS_CHANGE_DATA", Layer()), "1");
    // Rows are written in order up to the one without bind; the pad row is handled apart from them
    // and is written although the rows ended early.
    EXPECT_EQ(runner.Run("CMND_OPTION_UPDATE_SYSTEM_DATA", Layer()), "true");
    EXPECT_EQ(save->m_BGMVol, 8);
    EXPECT_EQ(play->m_Permanent.m_GameDifficulty, 2);
    EXPECT_EQ(save->m_SEVol, 5) << "after the row without bind record nothing is written";
    EXPECT_EQ(save->m_ScreenSize, 2) << "the pad row";
    EXPECT_EQ(runner.Run("CMND_OPTION_IS_CHANGE_DATA", Layer()), "1") << "old values stay";
}

TEST_F(MenuOptionCommands, MissingArgumentsScreensLayersAndViewsAnswerFalse) {
    // The play time command must stay last: the loop further down takes the first seven, which
    // need an option view, while the eighth needs the play data view.
    const char* commands[] = {"CMND_OPTION_IS_CHANGE_DATA",           "CMND_OPTION_IS_CHANGE_SCREEN_CONFIG",
                              "CMND_OPTION_UPDATE_SCREEN_CONFIG",     "CMND_OPTION_UPDATE_SCREEN_SYSTEM_DATA",
                              "CMND_OPTION_MODIFY_CURRENT_SCREEN_CONFIG", "CMND_OPTION_UPDATE_SYSTEM_DATA",
                              "CMND_OPTION_RESTORE_KEY_MAPPING_SYSTEM_DATA", "CMND_PLAY_DATA_MENU_UPDATE_PLAY_TIME"};
    CMenuPlayDataMemoryListView other;
    for (const char* command : commands) {
        EXPECT_EQ(runner.Run(command), "false") << command << " without arguments";
        EXPECT_EQ(runner.Run(command, ", 5"), "false") << command << " without the layer";
        list->m_listView = nullptr;
        EXPECT_EQ(runner.Run(command, Layer()), "false") << command << " without a view";
        list->m_listView = &view;
    }
    list->m_listView = &other;
    for (int i = 0; i < 7; ++i) EXPECT_EQ(runner.Run(commands[i], Layer()), "false") << commands[i] << ": another view";
    // The other view is local to this test, so the layer must point to the fixture's view again
    // before the test ends.
    list->m_listView = &view;
    EXPECT_EQ(runner.Run("CMND_PLAY_DATA_MENU_UPDATE_PLAY_TIME", Layer()), "false") << "an option view";
    runner.SetMenuObj(-1);
    EXPECT_EQ(runner.Run("CMND_OPTION_IS_CHANGE_DATA", Layer()), "false") << "no calling screen";
}

TEST_F(MenuOptionCommands, PlayTimeIsBroughtUpToNowAndCapped) {
    const struct {
        uint32_t seconds;
        const char* text;
    } cases[] = {{0, "0 : 00"}, {3661, "1 : 01"}, {3599999, "999 : 59"}};
    // Hours and two-digit minutes, with the seconds cut off: 3661 s is 1 h and 61 s, so 1 minute;
    // 3599999 s is 999 h and 3599 s, so 59 minutes.
    for (const auto& c : cases) {
        char text[24];
        FormatPlayTime(c.seconds, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.seconds;
    }

    CMenuPlayDataMemoryListView playView;
    list->m_listView = &playView;
    CGDDPlayData* play = GetPlayData();
    ASSERT_NE(play, nullptr);
    // Base and running seconds add up to 3600090, above the cap of 3599999. The stored 5 is far
    // from both, so it shows when the command left the time alone.
    play->m_playTimeBase = 3599990;
    play->SetRunningSeconds(100);
    play->m_Permanent.m_play_time = 5;
    // True only says that the view was found: with no current item, or without the table, the
    // stored time is not touched.
    EXPECT_EQ(runner.Run("CMND_PLAY_DATA_MENU_UPDATE_PLAY_TIME", Layer()), "true");
    EXPECT_EQ(play->GetPlayTime(), 5u) << "no current item";
    playView.m_playTimeItem = 0;
    runner.Run("CMND_PLAY_DATA_MENU_UPDATE_PLAY_TIME", Layer());
    EXPECT_EQ(play->GetPlayTime(), 5u) << "the play data memory table is not loaded";
    // Marked as loaded with no data, which is enough for the command to go on to the update.
    data.Root().GetSlot(GameDataSlot::PlayDataMemoryConfig)->MarkLoaded(nullptr, 0);
    runner.Run("CMND_PLAY_DATA_MENU_UPDATE_PLAY_TIME", Layer());
    EXPECT_EQ(play->GetPlayTime(), 3599999u) << "capped at 999:59:59";
    data.Unload(GameDataSlot::PlayDataMemoryConfig);
    list->m_listView = &view;
}

}  // namespace
}  // namespace vesk
