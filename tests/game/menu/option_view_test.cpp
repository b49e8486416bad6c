// The options view over option tables installed in the game-data root and the system save data
// of a play-data root: rows read from the tables, stepping with and without wrap, bars, graphics
// presets, reset, the size lists of the screen modes, the flip option, the settings handed over
// at detach, and the voice sample bank while the sound manager runs.
#include "game/menu/options/menu_option_view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app_main.h"
#include "engine/app/screen_settings.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_object.h"
#include "engine/object/property/system_global_param.h"
#include "engine/pipeline/post_effect_global_param.h"
#include "engine/sound/sound_manager.h"
#include "game/data/menus/menu_tables.h"
#include "game/input/pad_vibration.h"
#include "game/menu/game_screens.h"
#include "game/menu/options/key_assign.h"
#include "game/menu/options/option_presets.h"
#include "game/save/game_save_control.h"
#include "game/sound/game_sound_manager.h"
#include "platform/fs/fs.h"
#include "tests/engine/file/file_test_fixture.h"
#include "tests/support/option_tables.h"
#include "tests/support/peek/game/menu/game_screens_peek.h"
#include "tests/support/peek/game/menu/options/menu_option_view_peek.h"
#include "tests/support/play_data_root.h"
#include "tools/assetwriter/sound_writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Holds the option tables, the view built over them and the save data it reads. The view's items
// point into the tables, so wherever both go, the view goes first. The display size lists are
// process-wide and are copied away for the time of a test.
class OptionViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        save = GetSystemSaveDataPart();
        ASSERT_NE(save, nullptr);
        // Copied before SetList replaces them; TearDown writes these copies back.
        savedFull = varo::GetFullscreenList();
        savedWindow = varo::GetWindowSizeList();
        SetList(varo::GetFullscreenList(), {{1280, 720}, {1920, 1080}});
        // 1280 x 720 stands here twice, at index 1 and 2. The nearest-size check further down
        // depends on that pair and on 1600 x 900 being index 3.
        SetList(varo::GetWindowSizeList(), {{1024, 576}, {1280, 720}, {1280, 720}, {1600, 900}});
    }
    void TearDown() override {
        view.reset();
        tables.reset();
        varo::GetFullscreenList() = savedFull;
        varo::GetWindowSizeList() = savedWindow;
        varo::ResetScreenState();
    }
    // Replaces the whole list and counts up while filling. There is no bounds check, so callers
    // must pass no more sizes than the fixed array holds.
    static void SetList(varo::DisplaySizeList& list, std::vector<varo::DisplaySize> sizes) {
        list = {};
        for (varo::DisplaySize size : sizes) list.sizes[list.count++] = size;
    }
    // The view set up in game (or from the title) over these rows, the screen in full screen
    // 1280 x 720 with a 1600 x 900 window.
    void Build(const std::vector<test::OptionRowSpec>& rows, uint8_t context = CMenuOptionView::kContextGame) {
        // The old view still points into the old tables, so it has to go before they do.
        view.reset();
        tables.reset();  // its end clears the lists the next one fills
        tables = std::make_unique<test::OptionTablesScope>(data.Root(), rows);
        view = std::make_unique<CMenuOptionView>();
        view->SetupList(context == CMenuOptionView::kContextTitle);
        // The save fields are written first, because RememberScreenSizes copies the sizes and
        // BuildItems reads the row values from them. A test that changes these sizes later must
        // call RememberScreenSizes again.
        save->m_ScreenSize = 1;
        save->m_ResolutionWidth = 1280;
        save->m_ResolutionHeight = 720;
        save->m_windowWidth = 1600;
        save->m_windowHeight = 900;
        view->RememberScreenSizes();
        view->BuildItems(context);
    }
    // "next" or "prev" on row `index`.
    void Step(int32_t index, bool next) {
        // The event carries no row: it acts on the row under the cursor, so the cursor has to be
        // placed first.
        view->Scroll().cursorRow = index;
        view->OnListEvent(next ? "next"_h : "prev"_h, 0);
    }
    // For binds that are in the built list; the found item is dereferenced without a check.
    uint8_t ValueOf(const char* bind) { return view->FindItemByBind(varo::CalcNameHash(bind))->value; }

    // Before the play data: the sound tests' file layer outlives the play data's areas.
    varo::test::FileLayerFixture files;
    test::PlayDataRootFixture data;
    // Declared before the view, so that even without TearDown the view would be destroyed first.
    std::unique_ptr<test::OptionTablesScope> tables;
    std::unique_ptr<CMenuOptionView> view;
    CSystemSaveData* save = nullptr;
    varo::DisplaySizeList savedFull, savedWindow;
};

TEST_F(OptionViewTest, RowsComeFromTheTablesInListOrder) {
    save->m_SubTitle = false;
    save->m_BGMVol = 7;
    // A row lists bind, property, flags, default, lowest and highest value; a further 0 disables
    // it, as for bind_hidden. The eight rows cover a bar, a negated value, a missing property and
    // rows whose value or right to change depends on display and context.
    Build({{"bind_bgm_vol", "BGMVol", 1, 8, 0, 10},
           {"bind_hidden", "SEVol", 0, 0, 0, 10, 0},
           {"bind_subtitle", "SubTitle", MenuBindRecord::kNegated, 0, 0, 1},
           {"bind_missing", "", 0, 0, 0, 3},
           {"bind_hdr", "HDRMode", 0, 1, 0, 1},
           {"bind_voice_language_ja", "VoiceLanguage", 0, 1, 0, 1},
           {"bind_screen_size", "ScreenSize", 0, 2, 0, 2},
           {"bind_resolution", "Resolution", 0, 0, 0, 255}});
    ASSERT_EQ(view->GetItemCount(), 7) << "the disabled row leaves no gap";
    // The table index still counts the disabled row, so 7 is the resolution, the last of the
    // eight. With its option id unknown the list ends before it, leaving 6 of the 7 items.
    tables->menu[7].optionId = "unknown_option"_h;
    view->BuildItems(CMenuOptionView::kContextGame);
    ASSERT_EQ(view->GetItemCount(), 6) << "an option without record ends the list";
    EXPECT_EQ(view->GetItem(0)->value, 7);
    EXPECT_EQ(view->GetItem(1)->bind->id, "bind_subtitle"_h);
    EXPECT_EQ(view->GetItem(1)->value, 1) << "inverted: shown 1 for a stored 0";
    EXPECT_EQ(view->GetItem(2)->value, 0) << "no such property";
    // The default 1 is shown even though the row cannot be changed here.
    EXPECT_EQ(view->GetItem(3)->value, 1) << "no HDR on this display: the default";
    EXPECT_FALSE(view->IsChangeable("bind_hdr"_h));
    EXPECT_FALSE(view->IsChangeable("bind_voice_language_ja"_h)) << "in game";
    // 6 is one past the last item; both ends of the range answer null instead of reading outside
    // the list.
    EXPECT_EQ(view->GetItem(6), nullptr);
    EXPECT_EQ(view->GetItem(-1), nullptr);
    // Building alone is no edit, even where a row shows a default or an inverted value.
    EXPECT_FALSE(view->IsDataChanged());

    // From the title screen the voice language may change; the resolution is found in the list.
    Build({{"bind_voice_language_ja", "VoiceLanguage", 0, 1, 0, 1},
           {"bind_screen_size", "ScreenSize", 0, 2, 0, 2},
           {"bind_resolution", "Resolution", 0, 0, 0, 255}},
          CMenuOptionView::kContextTitle);
    EXPECT_TRUE(view->IsChangeable("bind_voice_language_ja"_h));
    EXPECT_EQ(ValueOf("bind_resolution"), 0) << "1280 x 720 in the full-screen list";
}

TEST(OptionItemStep, BarsStopAtTheirEndsAndChoicesWrap) {
    const struct {
        bool wrap;
        uint8_t upper, min, from;
        bool next;
        uint8_t to;
        bool changed;
    } cases[] = {
        {false, 10, 0, 10, true, 10, false}, {false, 10, 0, 0, false, 0, false}, {false, 10, 0, 5, true, 6, true},
        {true, 2, 0, 2, true, 0, true},      {true, 2, 0, 0, false, 2, true},    {true, 2, 1, 1, false, 2, true},
        {true, 0, 0, 0, true, 0, false},
    };
    for (const auto& c : cases) {
        OptionItem item;
        item.value = c.from;
        const bool changed = c.next ? item.StepUp(c.wrap, c.upper, c.min) : item.StepDown(c.wrap, c.upper, c.min);
        EXPECT_EQ(item.value, c.to) << int(c.from) << (c.next ? " next" : " prev") << " wrap " << c.wrap;
        EXPECT_EQ(changed, c.changed) << int(c.from);
    }
}

// 5 in 0..10 is 0.5, and 12 is cut to 1.0. Equal ends would divide by zero, so they give 0.
// Backwards, 0.37 of 0..10 is 3.7 and rounds to 4, and 1.0 of 2..12 is 2 + 10 = 12.
TEST(OptionBar, RatioOfAnEmptyRangeIsZeroAndAReleaseRounds) {
    EXPECT_FLOAT_EQ(OptionBarRatio(5, 0, 10), 0.5f);
    EXPECT_FLOAT_EQ(OptionBarRatio(3, 3, 3), 0.0f) << "max = min";
    EXPECT_FLOAT_EQ(OptionBarRatio(12, 0, 10), 1.0f);
    EXPECT_EQ(OptionBarValue(0.37f, 0, 10), 4);
    EXPECT_EQ(OptionBarValue(1.0f, 2, 12), 12);
}

TEST_F(OptionViewTest, AGraphicsLevelSetsTheTenAndOneOfThemMakesItCustom) {
    Build({{"bind_all_graphic", "AllGraphic", 0, 1, 0, 3}, {"bind_aa", "AntiAliasing", 0, 1, 0, 4},
           {"bind_frame", "FrameRate", 0, 1, 0, 2},         {"bind_ssao", "SSAO", 0, 1, 0, 3},
           {"bind_bloom", "Bloom", 0, 1, 0, 1},             {"bind_shadow", "ShadowQuality", 0, 1, 0, 2},
           {"bind_bgm_vol", "BGMVol", 1, 8, 0, 10}});
    // Set by hand so that one step leads to level 1, whatever the save data held.
    view->GetItem(0)->value = 0;
    Step(0, true);  // level 1
    // In row order: the level itself, anti-aliasing, frame rate, SSAO, bloom and shadow. Bloom
    // stays at 0 on this level, and the volume row is not part of it.
    const uint8_t level1[] = {1, 1, 1, 1, 0, 1};
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(view->GetItem(static_cast<int32_t>(i))->value, level1[i]) << i;
    // Bloom goes from 0 to 1 and no longer fits level 1, so the level row changes to custom.
    Step(4, true);
    EXPECT_EQ(ValueOf("bind_all_graphic"), kAllGraphicCustom);
    // Puts the level back from custom, so that a wrong change by the volume step would show.
    view->GetItem(0)->value = 1;
    Step(6, true);
    EXPECT_EQ(ValueOf("bind_all_graphic"), 1) << "a volume is no graphics setting";
}

// Each row starts away from its default, so a reset is visible. The screen mode stays at the saved
// 1 although its default is 2, and the resolution stays at index 0 although its default is 1.
TEST_F(OptionViewTest, ResetAllKeepsTheScreenRowsAndPicksTheVoiceOfTheLanguage) {
    Build({{"bind_screen_size", "ScreenSize", 0, 2, 0, 2},
           {"bind_resolution", "Resolution", 0, 1, 0, 255},
           {"bind_voice_language_not_ja", "VoiceLanguage", 0, 0, 0, 1},
           {"bind_se_vol", "SEVol", 1, 8, 0, 10},
           {"bind_game_difficulty", "", 0, 1, 0, 2}},
          CMenuOptionView::kContextTitle);
    view->GetItem(3)->value = 2;
    view->GetItem(2)->value = 0;
    varo::GetSystemGlobalParam().languageCode = varo::LANGUAGE_CODE_JA;
    view->OnListEvent("reset_all"_h, 0);
    EXPECT_EQ(ValueOf("bind_screen_size"), 1);
    EXPECT_EQ(ValueOf("bind_resolution"), 0);
    // The row's default is 0; the language set above overrules it.
    EXPECT_EQ(ValueOf("bind_voice_language_not_ja"), 1) << "Japanese";
    EXPECT_EQ(ValueOf("bind_se_vol"), 8);
}

TEST_F(OptionViewTest, FullScreenModesShareTheirListAndTheWindowListFindsTheSavedSize) {
    Build({{"bind_screen_size", "ScreenSize", 0, 2, 0, 2}, {"bind_resolution", "Resolution", 0, 0, 0, 255}});
    uint8_t resolution = 1;
    // The first argument is the new mode, the second the old one. Modes 1 and 2 use the same list,
    // so nothing is rebuilt and the resolution passed by reference keeps its 1.
    EXPECT_FALSE(view->BuildSizeList(2, 1, resolution));
    EXPECT_EQ(resolution, 1);
    EXPECT_EQ(vesk::MenuOptionViewPeek::GetSizeCount(*view), 2u);

    // Mode 0 is the window. The list changes from 2 to 4 sizes, so the old index means nothing
    // there and is looked up again from the remembered window size.
    ASSERT_TRUE(view->BuildSizeList(0, 2, resolution));
    EXPECT_EQ(vesk::MenuOptionViewPeek::GetSizeCount(*view), 4u);
    EXPECT_EQ(resolution, 3) << "the saved window size 1600 x 900";
    save->m_windowWidth = 1280;
    save->m_windowHeight = 700;
    // The lookup uses the remembered copy, so new sizes in the save data need this call before
    // they count.
    view->RememberScreenSizes();
    // 1280 x 700 is not in the list. The nearest size is 1280 x 720 at index 1 and 2, and the
    // later one wins. Window to window is rebuilt too, unlike one full-screen mode to the other.
    ASSERT_TRUE(view->BuildSizeList(0, 0, resolution));
    EXPECT_EQ(resolution, 2) << "the nearest size, and of two equal entries the later";

    // Stepping the screen mode rebuilds through the row; "next" past the last size wraps to 0.
    view->GetItem(0)->value = 1;
    // From mode 1 back to 0, the window, which swaps in the four window sizes.
    Step(0, false);
    EXPECT_EQ(ValueOf("bind_screen_size"), 0);
    EXPECT_EQ(vesk::MenuOptionViewPeek::GetSizeCount(*view), 4u);
    view->GetItem(1)->value = 3;
    // Index 3 is the last of four sizes. The row's own highest value is 255, so the end used for
    // the wrap comes from the size list.
    Step(1, true);
    EXPECT_EQ(ValueOf("bind_resolution"), 0);

    // The display fell back to a window while the options were open.
    view->GetItem(0)->value = view->GetItem(0)->oldValue = 2;
    // Brings back the full-screen list to match mode 2, so the fallback below really has a list to
    // change.
    view->BuildSizeList(2, 0, view->GetItem(1)->value);
    view->SetScreenModeFromDisplay(0);
    // The old value follows the display too, so the row does not compare against a mode the
    // display has already left.
    EXPECT_EQ(view->GetItem(0)->oldValue, 0);
    EXPECT_EQ(vesk::MenuOptionViewPeek::GetSizeCount(*view), 4u);
    view->SetScreenModeFromDisplay(varo::kScreenModeNone);
    EXPECT_EQ(ValueOf("bind_screen_size"), 0) << "mode 3 keeps the row";
}

TEST_F(OptionViewTest, ADisplayWithoutFullScreenModesKeepsTheScreenModeWindowed) {
    // Replaces the lists SetUp filled, so this test works with what a machine without a display
    // device offers.
    varo::RebuildDisplayModes();  // no device: no modes, the one fallback size
    ASSERT_FALSE(varo::IsFullScreenAvailable());
    EXPECT_EQ(varo::GetScreenSizeCount(varo::kScreenModeFullScreen), 1u);
    Build({{"bind_screen_size", "ScreenSize", 0, 2, 0, 2}, {"bind_resolution", "Resolution", 0, 0, 0, 255},
           {"bind_hdr", "HDRMode", 0, 0, 0, 1}});
    view->GetItem(0)->value = 0;
    // The row's range is 0..2, yet the step is held at 0 because no full-screen mode can be shown.
    Step(0, true);
    EXPECT_EQ(ValueOf("bind_screen_size"), 0);
    EXPECT_FALSE(view->IsChangeable(CMenuOptionView::kBindHdr)) << "HDR is never offered";
    view->GetItem(2)->value = 0;
    // The same for HDR: the range 0..1 would allow the step, the missing display support does not.
    Step(2, true);
    EXPECT_EQ(ValueOf("bind_hdr"), 0);
    varo::SetDisplayModeSource(nullptr);  // the lists come back in TearDown
}

TEST_F(OptionViewTest, TheFlipOptionTogglesWithEveryStep) {
    Build({{"bind_flip_enter_cancel", "IsFlipEnterCancel", 0, 0, 0, 1}});
    const uint8_t start = vesk::MenuOptionViewPeek::GetFlipToggled(*view);
    // The row runs 0, 1, 0, 1. Three changes are an odd number, so the toggle mark differs from
    // the start; the fourth step below makes it even again.
    for (int i = 0; i < 3; ++i) Step(0, true);
    EXPECT_NE(vesk::MenuOptionViewPeek::GetFlipToggled(*view), start);
    // The row counts the other way round from the setting: value 1 stands for a flip that is off.
    EXPECT_FALSE(varo::GetSystemGlobalParam().isFlipEnterCancel) << "value 1 after three steps from 0";
    Step(0, true);
    EXPECT_EQ(vesk::MenuOptionViewPeek::GetFlipToggled(*view), start);
}

// Each case gives three saved options and the settings expected from them. Frame rate 0, 1 and 2
// become sync interval 2, 1 and 0, the last without vsync. Shadow 0 and 2 become 1024 and 4096,
// and 3 becomes 0. Anti-aliasing 2 and 4 pass through, while 5 leaves the type alone.
TEST_F(OptionViewTest, DetachHandsTheGraphicsSettingsToTheGame) {
    Build({{"bind_bgm_vol", "BGMVol", 1, 8, 0, 10}});
    const struct {
        uint8_t frameRate, shadow, antiAliasing;
        uint8_t syncInterval;
        bool vsync;
        uint16_t shadowSize;
        uint8_t aaType;
    } cases[] = {{2, 3, 5, 0, false, 0, 7}, {0, 0, 2, 2, true, 1024, 2}, {1, 2, 4, 1, true, 4096, 4}};
    view->Detach();  // the first detach of the process gives the render settings their defaults
    for (const auto& c : cases) {
        save->m_FrameRate = c.frameRate;
        save->m_ShadowQuality = c.shadow;
        save->m_AntiAliasing = c.antiAliasing;
        save->m_Bloom = false;
        // A marker that is written again before each detach: it must survive for option 5 and be
        // replaced for 2 and 4.
        varo::GetPostEffectGlobalParam().aaType = 7;
        view->Detach();
        const varo::CSystemGlobalParam& display = varo::GetSystemGlobalParam();
        EXPECT_EQ(display.baseSyncInterval, c.syncInterval) << int(c.frameRate);
        EXPECT_EQ(display.waitForceVsync, c.vsync) << int(c.frameRate);
        EXPECT_EQ(display.m_renderTargetGroupSize, c.shadowSize) << int(c.shadow);
        EXPECT_EQ(varo::GetPostEffectGlobalParam().aaType, c.aaType) << int(c.antiAliasing);
        EXPECT_EQ(varo::GetPostEffectGlobalParam().settingBloom, 0);
    }
    // Detach wrote process-wide render settings, so they are put back before another test reads
    // them.
    ResetOptionRenderSettingsOnce();
    varo::ResetRenderSettings();
}

// The vibration switch a commit left in the system save data reaches the vibration table when
// the screen goes, both ways.
TEST_F(OptionViewTest, DetachSetsTheVibrationOffSwitchFromTheCommittedOption) {
    // Set before Build, because the row takes its value from the save data there.
    save->m_Vibration = true;
    Build({{"bind_vibration", "Vibration", 0, 1, 0, 1}});
    Step(0, true);  // on wraps to off
    // The step changes the row; this call carries the row's value into the save data, where Detach
    // reads it.
    view->CommitSystemData();
    EXPECT_FALSE(save->m_Vibration);
    view->Detach();
    EXPECT_TRUE(GetPadVibrationRequests().IsOff());
    // Written straight into the save data while the row still says off. The next detach follows
    // the save data and not the row.
    save->m_Vibration = true;
    view->Detach();
    EXPECT_FALSE(GetPadVibrationRequests().IsOff());
    ResetOptionRenderSettingsOnce();
    varo::ResetRenderSettings();
}

// A click is a press and a release over the same button: the press is remembered, and the release
// steps the row just when the pointer is still on that button.
TEST_F(OptionViewTest, APressAndReleaseOnARowsButtonStepsIt) {
    save->m_SEVol = 4;
    Build({{"bind_se_vol", "SEVol", 1, 8, 0, 10}});
    CMenuOption screen;
    screen.Reset(CMenuOption::kName);
    varo::CMenuLayerObject* list = screen.AddLayerObject("option_menu_list"_h);
    varo::CMenuLayerObject* item = screen.AddLayerObject("option_menu_list_item"_h);
    ASSERT_NE(item, nullptr);
    // The layer borrows the fixture's view; the link is cut again before the screen is reset at
    // the end.
    list->m_listView = view.get();
    item->m_hits[0].focusPos = 2;  // the next button
    screen.OnMouseLDown("option_menu_list_item"_h, 0);
    EXPECT_TRUE(vesk::MenuOptionPeek::IsNextPressed(screen));
    screen.OnMouseLUp("option_menu_list_item"_h, 0);
    EXPECT_EQ(ValueOf("bind_se_vol"), 5);
    EXPECT_FALSE(vesk::MenuOptionPeek::IsNextPressed(screen));

    screen.OnMouseLDown("option_menu_list_item"_h, 0);
    // Position 1 is the previous button. Pressed on next and released here, the click counts for
    // neither, and the value stays 5.
    item->m_hits[0].focusPos = 1;  // let go over the other button
    screen.OnMouseLUp("option_menu_list_item"_h, 0);
    EXPECT_EQ(ValueOf("bind_se_vol"), 5);
    // Press and release both on the previous button now, so the value goes from 5 back to 4.
    screen.OnMouseLDown("option_menu_list_item"_h, 0);
    screen.OnMouseLUp("option_menu_list_item"_h, 0);
    EXPECT_EQ(ValueOf("bind_se_vol"), 4);

    screen.OnMouseLDown("option_menu_bar_knob"_h, 0);
    EXPECT_EQ(vesk::MenuOptionPeek::GetDraggedKnob(screen), -1) << "no knob layer";
    list->m_listView = nullptr;
    screen.Reset(0);
}

// The key tabs over key rows of the three lists and the system save data's key maps.
class OptionKeyTabsTest : public OptionViewTest {
protected:
    void SetUp() override {
        OptionViewTest::SetUp();
        // The key maps live in the save data and not in the view, so they are cleared here; the
        // tests count on finding actions unbound.
        for (uint32_t i = 0; i < 3; ++i) std::memset(GetKeyConfigMap(i), 0, sizeof(KeyConfigMap));
    }
    void TearDown() override {
        GDSOptionConfig* options = data.Root().GetTable<GDSOptionConfig>(GameDataSlot::OptionConfig);
        // These lists point into keyRows, which dies with the fixture, so they are emptied while
        // the data root still exists.
        for (auto& list : options->m_keyMappings) list.Reset();
        OptionViewTest::TearDown();
    }
    // A row binding `action` in key map 0 in both its cells, with conflict mask 2.
    static OptionKeyMappingRecord KeyRow(const char* action, uint8_t hidden = 0, uint8_t fixed = 0) {
        OptionKeyMappingRecord r{};
        r.value1 = varo::CalcNameHash(action);
        r.flag3 = hidden;
        // Both cells get the same content; the first group is the keyboard cell, the second the
        // pad cell.
        for (OptionKeyAssignGroup& slot : r.groups) {
            slot.value1 = 2;
            slot.value3 = 1;
            slot.value4 = varo::CalcNameHash(action);
            slot.flag9 = fixed;
        }
        return r;
    }
    // The option rows, then these key rows in list 0 (field) and list 1 (battle).
    void BuildWithKeys(const std::vector<test::OptionRowSpec>& options, std::vector<OptionKeyMappingRecord> field,
                       std::vector<OptionKeyMappingRecord> battle = {}) {
        // Build comes first because it installs fresh tables; key rows set before it would be
        // lost.
        Build(options);
        keyRows[0] = std::move(field);
        keyRows[1] = std::move(battle);
        GDSOptionConfig* table = data.Root().GetTable<GDSOptionConfig>(GameDataSlot::OptionConfig);
        // The lists and later the items point straight into these vectors, so keyRows must not
        // grow or move while the view uses them.
        for (uint32_t i = 0; i < 2; ++i)
            table->m_keyMappings[i].Init(keyRows[i].data(), static_cast<uint32_t>(keyRows[i].size()));
        // A second pass, since the first one inside Build ran before the key rows were in the
        // table.
        view->BuildItems(CMenuOptionView::kContextGame);
        // Takes the copy of the key maps that IsDataChanged compares with and RestoreKeyMapping
        // puts back.
        view->CopyKeyMapsFromSystemData();
    }
    // Looks an action up in key map 0 and returns the code in one slot, -1 when nothing is bound.
    // The tests read the keyboard from slot 0 and the pad from slot 4.
    static int32_t BoundCode(const char* action, uint32_t scope, int slot) {
        KeyBindingSet bound;
        GetKeyAssignView(bound, 0u, varo::CalcNameHash(action), scope);
        return bound.bindings[slot].code;
    }
    // A frame where only this key was let go.
    static KeyCaptureFrame KeyReleased(int32_t code) {
        KeyCaptureFrame frame;
        frame.keysReleased.Set(code);
        return frame;
    }

    std::vector<OptionKeyMappingRecord> keyRows[2];
};

TEST_F(OptionKeyTabsTest, KeyTabsListTheVisibleRowsAndTheColumnSwitches) {
    BuildWithKeys({{"bind_bgm_vol", "BGMVol", 1, 8, 0, 10}},
                  {KeyRow("CMD_JUMP"), KeyRow("CMD_SECRET", 1), KeyRow("CMD_ACT")}, {KeyRow("CMD_GUARD")});
    view->ChangeTab(1);
    ASSERT_EQ(view->GetItemCount(), 2) << "the hidden row is not listed";
    EXPECT_EQ(view->GetItem(1)->keyboardSlot->value4, "CMD_ACT"_h);
    // The third record, because the hidden second one is skipped, and the record itself rather
    // than a copy.
    EXPECT_EQ(view->GetItem(1)->padSlot, &keyRows[0][2].groups[1]);
    view->ChangeTab(2);
    EXPECT_EQ(view->GetItemCount(), 1);
    // Tab 3 shows the third list, which BuildWithKeys leaves empty.
    view->ChangeTab(3);
    EXPECT_EQ(view->GetItemCount(), 0);

    view->ChangeTab(1);
    // In a key tab next and prev change the column, not a value: the cursor stays on its row and
    // the current cell moves from keyboard to pad.
    Step(0, true);
    EXPECT_EQ(view->GetColumn(), 1);
    EXPECT_EQ(view->GetCurrentSlot(), &keyRows[0][0].groups[1]);
    Step(0, false);
    EXPECT_EQ(view->GetColumn(), 0);
    view->SetColumn(1);
    view->ChangeTab(2);
    EXPECT_EQ(view->GetColumn(), 0) << "a tab starts on the keyboard column";
    EXPECT_EQ(view->GetItem(0)->bind, nullptr);
}

// Return is also the key that started the wait, so the cell must not take a key until Return has
// been seen up. A frame with Return down swallows the released key, an empty frame opens the gate,
// and the next release is bound.
TEST_F(OptionKeyTabsTest, ADecidedCellTakesTheNextKeyOnlyAfterReturnIsLetGo) {
    BuildWithKeys({}, {KeyRow("CMD_JUMP")});
    view->ChangeTab(1);
    view->Scroll().cursorRow = 0;
    view->OnDecide();
    ASSERT_EQ(view->GetCaptureCell().waiting, 1);

    KeyCaptureFrame held = KeyReleased(3);
    held.keysDown.Set(39);  // Return still down from the decide
    view->StepKeyCaptureFrame(held);
    EXPECT_EQ(BoundCode("CMD_JUMP", kKeyScopeKeyboard, 0), -1) << "nothing before Return is let go";
    view->StepKeyCaptureFrame(KeyCaptureFrame{});
    view->StepKeyCaptureFrame(KeyReleased(3));  // D
    EXPECT_EQ(BoundCode("CMD_JUMP", kKeyScopeKeyboard, 0), 3);
    EXPECT_EQ(view->GetCaptureCell().waiting, 0);
    EXPECT_TRUE(view->IsDataChanged()) << "the key map differs from the view's copy";

    // A pad button while the keyboard column waits ends the wait and binds nothing.
    view->StepKeyCaptureFrame(KeyCaptureFrame{});  // the control layers come back
    view->OnDecide();
    // The new wait has the same gate, so an empty frame has to pass before the pad release can
    // count.
    view->StepKeyCaptureFrame(KeyCaptureFrame{});
    KeyCaptureFrame pad;
    pad.padReleased = 0x2;
    view->StepKeyCaptureFrame(pad);
    EXPECT_EQ(view->GetCaptureCell().waiting, 0);
    EXPECT_EQ(BoundCode("CMD_JUMP", 0, 4), -1);
    // The wait that ended without a binding leaves the earlier one in place.
    EXPECT_EQ(BoundCode("CMD_JUMP", kKeyScopeKeyboard, 0), 3);

    // Writes the view's copy back, taken while the action was unbound, so the code is -1 again and
    // nothing differs.
    view->RestoreKeyMapping();
    EXPECT_FALSE(view->IsDataChanged());
    EXPECT_EQ(BoundCode("CMD_JUMP", kKeyScopeKeyboard, 0), -1);
}

TEST_F(OptionKeyTabsTest, AFixedCellNeverWaits) {
    BuildWithKeys({}, {KeyRow("CMD_MENU", 0, 1)});
    view->ChangeTab(1);
    view->Scroll().cursorRow = 0;
    // The decide is still reported as handled, although the fixed cell starts no wait.
    EXPECT_TRUE(view->OnDecide());
    EXPECT_EQ(view->GetCaptureCell().waiting, 0);
}

TEST_F(OptionKeyTabsTest, TheFlipOptionMovesTheConfirmCommandsBothWays) {
    const auto previous = varo::GetSystemGlobalParam().languageCode;
    varo::GetSystemGlobalParam().languageCode = varo::LANGUAGE_CODE_JA;
    save->m_IsFlipEnterCancel = false;
    // Negated, so the saved false is shown as 1 and the first step to 0 turns the flip on.
    BuildWithKeys({{"bind_flip_enter_cancel", "IsFlipEnterCancel", MenuBindRecord::kNegated, 1, 0, 1}},
                  {KeyRow("CMD_JUMP"), KeyRow("CMD_ACT")});
    // Bound through the rows' pad cells, so the key map holds 14 for jump and 13 for act before
    // the flip exchanges them.
    BindPadCodeToSlot(keyRows[0][0].groups[1], 14);  // Japanese arrangement: act on 13, jump on 14
    BindPadCodeToSlot(keyRows[0][1].groups[1], 13);
    Step(0, true);  // shown 1 -> 0: the flip is on
    // Asserted first, because the exchanged codes below mean nothing unless the setting itself has
    // changed.
    ASSERT_TRUE(varo::GetSystemGlobalParam().isFlipEnterCancel);
    EXPECT_EQ(BoundCode("CMD_JUMP", 0, 4), 13);
    EXPECT_EQ(BoundCode("CMD_ACT", 0, 4), 14);

    Step(0, true);  // off again: back to their own buttons
    EXPECT_EQ(BoundCode("CMD_JUMP", 0, 4), 14);
    EXPECT_EQ(BoundCode("CMD_ACT", 0, 4), 13);

    // "reset_all" in a key tab frees the maps (this set-up has no input-control set defaults,
    // so the flip finds nothing to move back).
    view->ChangeTab(1);
    view->OnListEvent("reset_all"_h, 0);
    EXPECT_EQ(BoundCode("CMD_JUMP", 0, 4), -1);
    varo::GetSystemGlobalParam().isFlipEnterCancel = false;
    varo::GetSystemGlobalParam().languageCode = previous;
}

TEST_F(OptionKeyTabsTest, ThePointerOverACellMovesTheColumn) {
    BuildWithKeys({}, {KeyRow("CMD_JUMP")});
    view->ChangeTab(1);
    CMenuOption screen;
    screen.Reset(CMenuOption::kName);
    varo::CMenuLayerObject* list = screen.AddLayerObject("option_menu_list"_h);
    varo::CMenuLayerObject* item = screen.AddLayerObject("option_menu_list_item"_h);
    ASSERT_NE(item, nullptr);
    list->m_listView = view.get();
    // Position 11 is the pad cell and 10 the keyboard cell; moving the pointer is enough to change
    // the column, with no click.
    item->m_hits[0].focusPos = 11;
    screen.OnMouseMove("option_menu_list_item"_h, 0);
    EXPECT_EQ(view->GetColumn(), 1);
    item->m_hits[0].focusPos = 10;
    screen.OnMouseMove("option_menu_list_item"_h, 0);
    EXPECT_EQ(view->GetColumn(), 0);
    list->m_listView = nullptr;
    screen.Reset(0);
}

// The voice sample bank with the sound manager running over a data folder that holds the
// English sample only.
class OptionViewSoundTest : public OptionViewTest {
protected:
    void SetUp() override {
        OptionViewTest::SetUp();
        // The project and sample files must be in the folder before the file layer and the sound
        // manager start over it.
        ASSERT_TRUE(files.folder.Write("data/dx11/sound/vsk.acf", varo::assetwriter::WriteSoundProject(
                                                                      {{1, "grp_BG"}, {2, "grp_SE"}, {3, "grp_VC"}}, {"BUS2"})));
        varo::assetwriter::SoundCueSpec cue;
        cue.id = 1;
        cue.name = "ev02_3000_024_0";
        cue.categories = {0};
        ASSERT_TRUE(files.folder.Write("data/dx11/sound/en/ev02_3000.acb", varo::assetwriter::WriteCueSheet({cue}, {"main"})));
        ASSERT_TRUE(files.folder.Write("data/dx11/sound/en/ev02_3000.awb", std::string("AWB")));
        files.Start(0);
        ASSERT_TRUE(sound.Start(GAME_SOUND_INIT{128, 16, 0, 8, 4, 2}));
    }
    void TearDown() override {
        // The base goes first, as it destroys the view, which gives its sample bank back while the
        // sound manager still runs. The sound manager then stops before the file layer it reads
        // through.
        OptionViewTest::TearDown();
        sound.Stop();
        files.Stop();
    }
    // Plays frames until no bank is loading: file server, sound update, then the sweep of the
    // banks. The limit of 20 keeps a load that never finishes from hanging the test.
    void Frames() {
        for (int i = 0; i < 20 && sound.IsAnySoundBankLoading(); ++i) {
            plat::fs::ExecuteServer();
            varo::GetSoundManager().Update(1.0f / 60.0f);
            sound.SweepSoundBanks();
        }
    }

    CGameSoundManager& sound = GetGameSoundManagerInstance();
};

TEST_F(OptionViewSoundTest, AVolumeFollowsAtOnceAndAFailedVoiceSampleLeavesNoBank) {
    save->m_BGMVol = 5;
    Build({{"bind_bgm_vol", "BGMVol", 1, 8, 0, 10}, {"bind_voice_language_ja", "VoiceLanguage", 0, 1, 0, 2}},
          CMenuOptionView::kContextTitle);
    Step(0, true);
    // Heard at once: the level goes from 5 to 6 with the step, without a commit.
    EXPECT_EQ(GetBgmVolumeLevel(), 6u);
    view->GetItem(0)->value = 10;
    // Changes the level behind the view's back. The bar at 10 cannot move any further, but the
    // step must still send its value, which brings the level from 3 to 10.
    SetBgmVolumeLevel(3);
    Step(0, true);
    EXPECT_EQ(ValueOf("bind_bgm_vol"), 10);
    EXPECT_EQ(GetBgmVolumeLevel(), 10u) << "set again at the bar's end";

    view->GetItem(1)->value = 1;
    Step(1, false);  // value 0: the English sample
    // The load runs over several frames, so the bank can be asked for only after them.
    Frames();
    EXPECT_EQ(vesk::MenuOptionViewPeek::GetVoiceSampleBank(*view), "#/sound/en/ev02_3000"_h);
    EXPECT_TRUE(sound.HasSoundBank("#/sound/en/ev02_3000"));
    // From 0 the choice wraps to 2. The English bank is given back and nothing replaces it, so the
    // stored hash must become 0, or the view would release the same bank again at its end.
    Step(1, false);  // wraps to 2: no sample for it
    EXPECT_EQ(vesk::MenuOptionViewPeek::GetVoiceSampleBank(*view), 0u) << "the bank given back is not kept";
    Frames();
    EXPECT_FALSE(sound.HasSoundBank("#/sound/en/ev02_3000"));
    view.reset();  // nothing is given back twice
    EXPECT_FALSE(sound.HasSoundBank("#/sound/en/ev02_3000"));
}

}  // namespace
}  // namespace vesk
