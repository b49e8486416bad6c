// The save and load menu's list view over real slots in the store layer: the rows and their
// background reads (present, missing, broken, too new), the cursor on the newest save, the
// confirm and error windows, a save through the menu read back into its row, a failing save,
// and the slot handed to the scene.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/save/save_controller_steam.h"
#include "game/command/general/lua_command_general.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/shared_menu_state.h"
#include "game/menu/windows/save_load_menu.h"
#include "game/save/game_save_control.h"
#include "game/save/system_save_data.h"
#include "platform/store/store.h"
#include "tests/support/error_capture.h"
#include "tests/support/peek/game/menu/windows/menu_general_window_peek.h"
#include "tests/support/peek/game/menu/windows/save_load_menu_peek.h"
#include "tests/support/play_data_root.h"
#include "tests/support/temp_folder.h"

namespace vesk {
namespace {

// Records what the screen asks for; windows answer 0 (yes / closed) when told to.
class ScriptedHost final : public ISaveLoadMenuHost {
public:
    bool IsMenuOpen(const char* name) override {
        for (const std::string& m : open)
            if (m == name) return true;
        return false;
    }
    void CloseMenu(const char* name) override {
        closed.push_back(name);
        std::erase(open, std::string(name));
    }
    void SuspendField() override { fieldSuspended = true; }
    void ResumeField() override { fieldSuspended = false; }
    void OpenWindow(const SaveLoadWindow& window) override {
        windows.push_back(window.text);
        answer = -1;
    }
    void CloseWindow() override {}
    int32_t GetWindowAnswer() override { return answer; }
    bool IsFadeBlack() override { return false; }
    bool IsFadeDone() override { return true; }
    void FadeIn(float) override {}
    void FadeOut(float) override { fadedOut = true; }
    void PlaySound(const char* name) override { sounds.push_back(name); }
    void SetLoadSlotValue(int32_t slot) override { loadSlot = slot; }
    bool IsLoadSlotPending() override { return loadSlot != 100; }
    void RedrawItems() override {}

    std::vector<std::string> open, closed, windows, sounds;
    int32_t answer = -1;
    int32_t loadSlot = 100;
    bool fieldSuspended = false;
    bool fadedOut = false;
};

class SaveLoadMenu : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        plat::store::ResetStore();
        plat::store::StoreSetting setting;
        setting.saveFolder = folder.Join("remote");
        plat::store::SetStoreSetting(setting);
        ASSERT_TRUE(plat::store::StartStore());
        varo::ISaveController* controllers[] = {&controller};
        ASSERT_TRUE(files.Init(7, controllers, 1));
        ASSERT_TRUE(CSaveRequestManager::Init({&files, &GetSaveDataDialogWin(), 7, 6}));
        ASSERT_TRUE(InitGameSaveControl(control));
    }
    void TearDown() override {
        view.Detach();
        TermGameSaveControl(control);
        CSaveRequestManager::Term();
        files.Term();
        plat::store::ResetStore();
    }
    void Frame() {
        plat::store::RunStoreCallbacks();
        CSaveRequestManager::Update();
        view.Update(0.1f);
    }
    // Frames until the screen reaches `state` (false after too many).
    bool RunTo(uint8_t state) {
        for (int i = 0; i < 400 && view.GetScreenState() != state; ++i) Frame();
        return view.GetScreenState() == state;
    }
    // A whole game file of the live parts with a data version.
    void WriteSlot(const char* name, uint16_t major, uint16_t minor, uint16_t year) {
        Data().playData.m_Permanent.major_version = major;
        Data().playData.m_Permanent.minor_version = minor;
        Data().playData.m_Permanent.m_save_year = year;
        std::vector<uint8_t> file(kGameSaveFileMax);
        uint32_t written = 0;
        ASSERT_TRUE(SerializePlayData(file.data(), kGameSaveFileMax, written));
        ASSERT_TRUE(plat::store::RemoteWrite(name, file.data(), written));
    }
    uint8_t RowState(uint32_t row) { return view.GetRow(row)->LoadState(); }
    void MoveTo(int32_t row) { view.MoveCursor(row - view.GetCursor()); }

    varo::test::TempFolder folder;
    varo::test::ErrorCapture errors;
    varo::CSaveControllerSteam controller;
    varo::CSaveManager files;
    GameSaveControl control;
    ScriptedHost host;
    CMenuSaveLoadListView view{host, control, nullptr};
};

TEST_F(SaveLoadMenu, LoadModeReadsEveryRowAndHandsTheChosenSlotOver) {
    WriteSlot("AUTOSAVE/data.bin", 1, 2, 2030);
    WriteSlot("USERDATA01/data.bin", 1, 2, 2020);
    WriteSlot("USERDATA03/data.bin", 1, 3, 2020);  // a newer data version
    ASSERT_TRUE(plat::store::RemoteWrite("USERDATA02/data.bin", "not a save", 10));
    GetSystemSaveDataPart()->m_requestByte = 1;  // slot 1 was used last
    ASSERT_TRUE(view.Setup({true, 0, 0}));
    EXPECT_TRUE(host.fieldSuspended);  // opened from the field
    ASSERT_TRUE(RunTo(5));
    ASSERT_EQ(view.GetRowCount(), 33);
    EXPECT_EQ(view.GetRow(0)->Slot(), -1);
    EXPECT_EQ(host.windows.front(), "systems_save_data_check");
    EXPECT_EQ(view.GetCursor(), 0);  // the autosave is newer than slot 1
    const auto allRead = [&] {
        for (uint32_t row = 0; row < view.GetRowCount(); ++row)
            if (!view.GetRow(row)->IsRead()) return false;
        return true;
    };
    for (int i = 0; i < 200 && !allRead(); ++i) Frame();
    EXPECT_FALSE(view.IsLoadingIconShown(4));
    const uint8_t expected[] = {kRowShown, kRowShown, kRowShown, kRowBroken, kRowTooNew, kRowShown};
    for (uint32_t row = 0; row < 6; ++row) EXPECT_EQ(RowState(row), expected[row]) << row;
    EXPECT_EQ(view.GetRow(2)->summary.year, 2020);

    const struct {
        int32_t row;
        const char* window;
    } refused[] = {{3, "systems_error_load_msg"}, {4, "systems_error_load_msg2"}, {5, "sysmes_save_window_msg_05"}};
    for (const auto& r : refused) {
        MoveTo(r.row);
        view.Decide();
        ASSERT_TRUE(RunTo(13));
        EXPECT_EQ(host.windows.back(), r.window);
        host.answer = 0;
        ASSERT_TRUE(RunTo(5));
    }
    MoveTo(2);
    view.Decide();
    ASSERT_TRUE(RunTo(13));
    EXPECT_EQ(host.windows.back(), "sysmes_save_window_msg_04");  // from the field
    host.answer = 0;
    ASSERT_TRUE(RunTo(0));
    EXPECT_EQ(host.loadSlot, 1);
    EXPECT_EQ(host.closed, std::vector<std::string>{"save_load_menu"});
    view.Detach();
    EXPECT_FALSE(host.fieldSuspended);
    // The scene takes the slot over.
    EXPECT_FALSE(LoadSlotFromMenu(control, 32));
    ASSERT_TRUE(LoadSlotFromMenu(control, static_cast<int8_t>(host.loadSlot)));
    for (int i = 0; i < 20 && !HasLoadedGame(control); ++i) Frame();
    EXPECT_TRUE(HasLoadedGame(control));
}

TEST_F(SaveLoadMenu, SaveModeSavesIntoTheChosenRowAndReadsItAgain) {
    host.open = {"system_menu", "main_menu"};
    ASSERT_TRUE(view.Setup({false, 0, 0}));
    EXPECT_FALSE(host.fieldSuspended);
    ASSERT_TRUE(RunTo(5));
    ASSERT_EQ(view.GetRowCount(), 32);
    EXPECT_EQ(view.GetRow(0)->Slot(), 0);  // no autosave row to save over
    MoveTo(5);
    view.Decide();
    ASSERT_TRUE(RunTo(13));
    EXPECT_EQ(host.windows.back(), "sysmes_save_window_msg_01");
    host.answer = 0;
    Frame();
    ASSERT_TRUE(RunTo(13));
    EXPECT_EQ(host.windows.back(), "sysmes_save_window_msg_02");  // only once the row reads again
    EXPECT_EQ(RowState(5), kRowShown);
    EXPECT_EQ(view.GetRow(5)->Exists(), 1);
    EXPECT_GT(plat::store::RemoteSize("USERDATA05/data.bin"), 0);
    EXPECT_GT(plat::store::RemoteSize("SYSTEM/data.bin"), 0);
    EXPECT_EQ(control.pendingSlot, 5u);
    host.answer = 0;
    ASSERT_TRUE(RunTo(5));

    // The store fails every write: the error window, and back to the list.
    plat::store::RemoteFaults faults;
    faults.failCompletions = 100;
    plat::store::SetRemoteFaults(faults);
    MoveTo(6);
    view.Decide();
    ASSERT_TRUE(RunTo(13));
    host.answer = 0;
    Frame();
    for (int i = 0; i < 400 && host.windows.back() != "systems_error_save_msg2"; ++i) Frame();
    EXPECT_EQ(host.windows.back(), "systems_error_save_msg2");
    host.answer = 0;
    ASSERT_TRUE(RunTo(5));
    view.Back();
    EXPECT_EQ(host.sounds, std::vector<std::string>{"sy0006"});
    ASSERT_TRUE(RunTo(0));
    EXPECT_EQ(host.closed, std::vector<std::string>{"save_load_menu"});  // the menus stay open
}

// The list takes the shared 2D layer's shown flag only when nobody else had set it, and gives
// back only what it took; the screen holds the shared display byte while it is open and restores
// the value it found.
TEST_F(SaveLoadMenu, TheSharedMenuFlagsAreTakenAndGivenBackAsFound) {
    SharedMenuState& shared = GetSharedMenuState();
    shared = {};
    ASSERT_TRUE(view.Setup({true, 0, 0}));
    EXPECT_EQ(shared.layer2DShown, 1);
    view.Detach();
    EXPECT_EQ(shared.layer2DShown, 0);
    shared.layer2DShown = 1;  // another screen shows the layer: it stays shown after the list
    ASSERT_TRUE(view.Setup({true, 0, 0}));
    view.Detach();
    EXPECT_EQ(shared.layer2DShown, 1);

    shared = {};
    shared.display = 7;
    {
        CMenuSaveLoad screen;
        EXPECT_EQ(shared.display, 1);
        screen.Term();
        EXPECT_EQ(shared.display, 7);
        shared.display = 9;  // a second close gives nothing back again
    }
    EXPECT_EQ(shared.display, 9);
    shared = {};
}

// A load chosen over the menus closes what it was opened from: "system_menu" alone goes with the
// screen, "main_menu" takes "system_menu" with it; from the field nothing else closes.
TEST_F(SaveLoadMenu, ALoadClosesTheMenusItWasOpenedFrom) {
    WriteSlot("USERDATA00/data.bin", 1, 2, 2020);
    const struct {
        std::vector<std::string> open;
        std::vector<std::string> closed;
    } cases[] = {
        {{"system_menu"}, {"save_load_menu", "system_menu"}},
        {{"system_menu", "main_menu"}, {"save_load_menu", "system_menu", "main_menu"}},
    };
    for (const auto& c : cases) {
        ScriptedHost local;
        local.open = c.open;
        CMenuSaveLoadListView screen{local, control, nullptr};
        ASSERT_TRUE(screen.Setup({true, 0, 0}));
        EXPECT_FALSE(local.fieldSuspended);
        for (int i = 0; i < 400 && screen.GetScreenState() != 5; ++i) {
            plat::store::RunStoreCallbacks();
            CSaveRequestManager::Update();
            screen.Update(0.1f);
        }
        ASSERT_EQ(screen.GetScreenState(), 5);
        screen.MoveCursor(1 - screen.GetCursor());
        screen.Decide();
        for (int i = 0; i < 400 && screen.GetScreenState() != 0; ++i) {
            if (screen.GetScreenState() == 13) local.answer = 0;
            plat::store::RunStoreCallbacks();
            CSaveRequestManager::Update();
            screen.Update(0.1f);
        }
        EXPECT_EQ(local.windows.back(), "sysmes_save_window_msg_03");
        EXPECT_EQ(local.loadSlot, 0);
        EXPECT_EQ(local.closed, c.closed);
        screen.Detach();
    }
}

// What the rows show goes into the text parts of the list's item layers, and the confirm text
// command, run as the scripts run it, fills its tags from the row under the cursor.
TEST_F(SaveLoadMenu, RowTextsAndTheConfirmCommandShowTheRowsAsRead) {
    SetTexts(GameDataSlot::SystemText, {{"sysmes_save_manualsave", "Save <VALUE1>"},
                                        {"sysmes_save_autosave", "Autosave"},
                                        {"sysmes_save_broken", "Broken"},
                                        {"sysmes_time_ymd", "<YEAR>/<MONTH>/<DAY>"},
                                        {"sysmes_time_hms", "<HOUR>:<MINUTE>:<SECOND>"},
                                        {"sysmes_txt_version", "Ver."},
                                        {"sysmes_txt_version_number", "<VALUE1>.<VALUE2>"},
                                        {"sysmes_txt_playtime", "Time"},
                                        {"sysmes_txt_chapter", "Chapter <VALUE1>"}});
    CPlayData::PERMANENT& p = Data().playData.m_Permanent;
    p.m_save_month = 4;
    p.m_save_day = 9;
    p.m_save_hour = 7;
    p.m_save_minute = 5;
    p.m_save_second = 3;
    p.m_play_time = 3 * 3600 + 2 * 60 + 1;
    p.release_app_version = 1;
    p.minor_app_version = 4;
    WriteSlot("USERDATA01/data.bin", 1, 2, 2024);
    ASSERT_TRUE(plat::store::RemoteWrite("USERDATA02/data.bin", "not a save", 10));

    ASSERT_TRUE(varo::CreateGlyphCache(64, 7));
    ASSERT_TRUE(varo::CreateSystemFonts(1));
    ASSERT_TRUE(varo::GetSystemFont(0)->Setup({}, nullptr));
    CMenuController menus;
    ASSERT_TRUE(menus.Init(7, 7, 8, 8));
    SetMenuController(&menus);
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    funcLuaCommand(L);
    auto run = [&](const char* command, const std::string& args) {
        const std::string code = "return funcLuaCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        return lua_type(L, 1) == LUA_TSTRING ? std::string(lua_tostring(L, 1))
                                              : std::string(lua_toboolean(L, 1) != 0 ? "true" : "false");
    };
    const std::string confirm = ", \"<FILE_NAME> <VALUE1> <YEAR>-<MONTH>-<DAY> <HOUR>:<MINUTE>:<SECOND>\"";
    EXPECT_EQ(run("CMND_SAVE_LOAD_CONFIRM_TEXT_CONVERT", confirm), "false");  // no screen
    EXPECT_EQ(run("CMND_SYSTEM_LOAD", ""), "true");
    CMenuSaveLoad* screen = GetSaveLoadScreen();
    ASSERT_NE(screen, nullptr);

    // Four item layers with their text parts.
    const char* const kParts[] = {"_tex_title", "_tex_day", "_tex_time", "_tex_ver", "_tex_chap_fnt"};
    const char* const kItems[] = {"sl_item0", "sl_item1", "sl_item2", "sl_item3"};
    std::vector<std::unique_ptr<varo::CMenuText>> texts;
    for (uint32_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(screen->SetLayerOpen(varo::CalcNameHash(kItems[i]), 0, true));
        const varo::CMenuLayerObject* item = screen->FindLayerObject(varo::CalcNameHash(kItems[i]), 0);
        ASSERT_NE(item, nullptr);
        for (const char* part : kParts) {
            texts.push_back(std::make_unique<varo::CMenuText>());
            texts.back()->SetFontId(0);
            ASSERT_NE(varo::AddMenuLayerTextPart(*item, varo::CalcNameHash(part), texts.back().get()), 0u);
        }
        ASSERT_TRUE(view.BindItemLayer(i, varo::CalcNameHash(kItems[i]), 0));
    }
    auto shown = [&](uint32_t item, const char* part) {
        const varo::CMenuLayerObject* layer = screen->FindLayerObject(varo::CalcNameHash(kItems[item]), 0);
        const varo::CMenuText* text = varo::FindMenuLayerTextPart(*layer, varo::CalcNameHash(part));
        return std::string(text != nullptr && text->GetMessage() != nullptr ? text->GetMessage() : "");
    };

    ASSERT_TRUE(view.Setup(GetSaveLoadScreenSetting()));
    screen->AttachListView(&view);
    ASSERT_TRUE(RunTo(5));
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_EQ(shown(0, "_tex_title"), "Autosave");  // missing: the caption alone
    EXPECT_EQ(shown(0, "_tex_day"), "");
    EXPECT_EQ(shown(1, "_tex_title"), "Save 01");
    EXPECT_EQ(shown(2, "_tex_title"), "Save 02");
    EXPECT_EQ(shown(2, "_tex_day"), "2024/4/9  7:05:03");
    EXPECT_EQ(shown(2, "_tex_time"), "3:02:01");
    EXPECT_EQ(shown(2, "_tex_ver"), "1.04");
    EXPECT_EQ(shown(2, "_tex_chap_fnt"), "Chapter 0");
    EXPECT_EQ(shown(3, "_tex_title"), "Broken");
    EXPECT_EQ(shown(3, "_tex_day"), "");

    // The list layer hidden: no selected row. Shown: the cursor's row.
    MoveTo(2);
    varo::CMenuLayerObject* list = screen->FindLayerObject(varo::CalcNameHash("save_load_list"), 0);
    ASSERT_NE(list, nullptr);  // the screen asks for its list at once
    list->m_hideBits = 1;
    EXPECT_EQ(run("CMND_SAVE_LOAD_CONFIRM_TEXT_CONVERT", confirm), "false");
    list->m_hideBits = 0;
    EXPECT_EQ(run("CMND_SAVE_LOAD_CONFIRM_TEXT_CONVERT", confirm), "[#D2FFA6]Save 02 02 2024-4-9 7:05:03[#]");
    EXPECT_EQ(run("CMND_SAVE_LOAD_CONFIRM_TEXT_CONVERT", ""), "");  // no text: the empty text
    EXPECT_EQ(run("CMND_SAVE_LOAD_CONFIRM_TEXT_CONVERT", ", nil"), "false");

    // Scrolling down shows later rows in the same items.
    MoveTo(5);
    Frame();
    EXPECT_EQ(view.GetFirstShownRow(), 2);
    EXPECT_EQ(shown(0, "_tex_title"), "Save 02");
    EXPECT_EQ(shown(3, "_tex_title"), "Save 05");

    // Back on the list is the list's cancel.
    screen->OnBack(varo::CalcNameHash("save_load_list"));
    EXPECT_EQ(view.GetScreenState(), 15);
    EXPECT_EQ(host.sounds, std::vector<std::string>{"sy0006"});

    screen->AttachListView(nullptr);
    view.Detach();
    lua_close(L);
    texts.clear();
    SetMenuController(nullptr);
    menus.Shutdown();
    GetSaveLoadScreenState() = {};
    varo::ReleaseFontUtility();
}

// The scripts open the screen in save mode (with its save mode and shown map) or in load mode,
// and ask whether it is still there; the list view takes its mode from the screen.
TEST(SaveLoadScreen, TheScriptCommandsOpenItAndAskForIt) {
    test::PlayDataRootFixture data;
    CMenuController menus;
    ASSERT_TRUE(menus.Init(7, 7, 8, 8));
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    funcLuaCommand(L);
    auto run = [&](const char* command, const std::string& args) {
        const std::string code = "return funcLuaCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        return lua_gettop(L) >= 1 && lua_toboolean(L, lua_gettop(L)) != 0;
    };
    EXPECT_TRUE(run("CMND_SYSTEM_SAVE", ", 2, 77"));  // no menu controller: nothing set
    EXPECT_EQ(GetSaveLoadScreenState().saveMode, 0);
    SetMenuController(&menus);
    EXPECT_FALSE(run("CMND_SYSTEM_IS_SAVE_WORKING", ""));
    EXPECT_TRUE(run("CMND_SYSTEM_SAVE", ", 2, 77"));
    EXPECT_TRUE(run("CMND_SYSTEM_IS_SAVE_WORKING", ""));
    CMenuSaveLoadListView::Setting setting = GetSaveLoadScreenSetting();
    EXPECT_FALSE(setting.loadMode);
    EXPECT_EQ(setting.saveMode, 2);
    EXPECT_EQ(setting.shownMapId, 77u);
    CloseMenuScreen(varo::CalcNameHash("save_load_menu"));
    EXPECT_TRUE(run("CMND_SYSTEM_LOAD", ""));
    EXPECT_TRUE(GetSaveLoadScreenSetting().loadMode);
    lua_close(L);
    SetMenuController(nullptr);
    menus.Shutdown();
    GetSaveLoadScreenState() = {};
}

// The program's host asks its windows through the general window "general_window_ctrl". A window
// that nothing can show (no window script names a layer for it) is never answered "yes": a
// question reads "no", a message counts as read, and a message later windows replace waits.
TEST(SaveLoadScreen, TheHostsWindowsThatCannotBeShownAreNeverAnsweredYes) {
    test::PlayDataRootFixture data;
    CMenuController menus;
    ASSERT_TRUE(menus.Init(7, 7, 8, 8));
    SetMenuController(&menus);
    CSaveLoadMenuHost host;
    struct Case {
        SaveLoadWindow window;
        int32_t answer;
    } cases[] = {
        {{"sysmes_save_window_msg_01", "", "", true, true, false}, 1},
        {{"sysmes_save_window_msg_05", "", "", false, false, false}, 0},
        {{"systems_save_data_check", "", "", false, false, true}, -1},
    };
    for (const Case& c : cases) {
        host.OpenWindow(c.window);
        EXPECT_EQ(host.GetWindowAnswer(), c.answer) << c.window.text;
        EXPECT_STREQ(host.GetLastWindow().text, c.window.text);
        EXPECT_FALSE(IsMenuScreenOpen(varo::CalcNameHash("general_window_ctrl")));  // nothing left open
    }
    EXPECT_EQ(vesk::SaveLoadMenuHostPeek::GetWindowCount(host), 3u);
    // The window screen itself: opened, it takes the request, but without a script it shows none.
    GENERAL_WINDOW_MSG message;
    GENERAL_WINDOW_REQUEST request;
    request.message = &message;
    request.yesNo = true;
    EXPECT_FALSE(OpenGeneralWindow(request));  // no window screen
    ASSERT_TRUE(OpenMenuScreen(varo::CalcNameHash("general_window_ctrl"), 1));
    EXPECT_TRUE(OpenGeneralWindow(request));
    CMenuGeneralWindow* window = GetGeneralWindowMenu(true);
    ASSERT_NE(window, nullptr);
    message.initialFocus = 1;
    message.backResult = 1;
    EXPECT_TRUE(window->OpenYesNo(message));
    EXPECT_FALSE(window->IsWindowOpen());
    EXPECT_TRUE(window->CanOpen());
    EXPECT_EQ(vesk::MenuGeneralWindowPeek::GetFocusedButton(*window), 1);
    EXPECT_EQ(window->GetResultByte(), 1);
    EXPECT_FALSE(vesk::MenuGeneralWindowPeek::IsSingle(*window));
    EXPECT_EQ(GetGeneralWindowMenu(false), nullptr);  // "general_window" is not open
    SetMenuController(nullptr);
    menus.Shutdown();
}

}  // namespace
}  // namespace vesk
