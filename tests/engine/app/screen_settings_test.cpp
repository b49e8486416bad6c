// Screen settings: the registry record read back with its clamps and type rules, written and read
// again, a key that cannot be opened, a display without modes, and mode requests on a started
// DX11 unit (exclusive full screen in the background is deferred with the window minimised).
#include <gtest/gtest.h>

#include <string>

#include "engine/app/screen_settings.h"
#include "engine/render/device/window_unit.h"
#include "platform/os/registry.h"
#include "platform/os/window.h"
#include "tests/engine/render/device_test_support.h"
#include "tests/support/temp_folder.h"

namespace varo {
namespace {

// Points the registry at a temporary folder, with no window or device, so these tests cover only
// the stored record and its rules.
class ScreenSettingsRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        plat::os::SetRegistryFolder(folder.Path().c_str());
        ResetScreenState();
    }
    void TearDown() override {
        // Undone here and not in the test, so that the failure switch is cleared even when a check
        // ends the test early.
        plat::os::SetRegistryOpenFailure(false);
        plat::os::SetRegistryFolder(nullptr);
        ResetScreenState();
    }
    // Writes one value as text; the key is local, so it is gone before the settings are loaded.
    static void Store(const char* name, const std::string& text) {
        RegistryKey key;
        // The last argument, 1, opens the key for writing; a key opened with 0 refuses to set
        // values.
        ASSERT_TRUE(key.Open(5, kScreenRegistryPath, 1));
        ASSERT_TRUE(key.SetString(name, text.c_str()));
    }
    test::TempFolder folder;
};

TEST_F(ScreenSettingsRegistry, StoredSizesAreParsedClampedOrIgnored) {
    struct Case {
        const char* text;
        uint16_t width, height;  // 7 x 7: left as the caller set it
    };
    // The smallest size is 1024x576 and each side is raised on its own: 800x600 gives 1024x600 and
    // 1600x500 gives 1600x576. A number too large for 32 bits ends at 8192 and doesn't wrap. Where
    // one side is missing, zero or not a number, both sides are ignored, as with "1920x".
    const Case cases[] = {
        {"800x600", 1024, 600},
        {"1600x500", 1600, 576},
        {"3840", 7, 7},
        {"0x0", 7, 7},
        {"abcx600", 7, 7},
        {"1920x", 7, 7},
        {"99999999999x700", 8192, 700},
        {"2560x1440", 2560, 1440},
    };
    for (const Case& c : cases) {
        Store("ScreenSize", c.text);
        SCREEN_SETTINGS settings;
        // 7 is below the smallest size that clamping can give, so finding it afterwards proves
        // that the field was not written.
        settings.fullScreenWidth = 7;
        settings.fullScreenHeight = 7;
        ASSERT_TRUE(LoadScreenSettings(&settings));
        EXPECT_EQ(settings.fullScreenWidth, c.width) << c.text;
        EXPECT_EQ(settings.fullScreenHeight, c.height) << c.text;
    }
}

TEST_F(ScreenSettingsRegistry, SizesAreCappedToTheLargestListedEntry) {
    // Filled by hand, since this fixture sets up no display to fill it from.
    DisplaySizeList& list = GetWindowSizeList();
    list.count = 2;
    list.sizes[0] = {1280, 720};
    list.sizes[1] = {1600, 900};
    // Larger than both entries, so the result has to be the largest one, 1600x900.
    Store("WindowSize", "3840x2160");
    SCREEN_SETTINGS settings;
    ASSERT_TRUE(LoadScreenSettings(&settings));
    EXPECT_EQ(settings.windowWidth, 1600);
    EXPECT_EQ(settings.windowHeight, 900);
}

TEST_F(ScreenSettingsRegistry, ModeIsReadAsTextOrNumberAndCappedAtTwo) {
    RegistryKey key;
    ASSERT_TRUE(key.Open(kRegistryRootCurrentUser, kScreenRegistryPath, 1));
    struct Case {
        int kind;  // 0 text, 1 dword, 2 qword
        uint64_t value;
        uint8_t mode;
    };
    // 5 and 3 come down to 2. The last case stores 4294967295 as text, which must also end at 2
    // and not be cut to a small or negative number.
    for (const Case c :
         {Case{0, 1, 1}, Case{1, 5, 2}, Case{2, 0, 0}, Case{1, 3, 2}, Case{0, 0xFFFFFFFF, 2}}) {
        // All three write under the same name, so the type of the value changes from case to case
        // and the load has to follow it.
        if (c.kind == 0) key.SetString("ScreenMode", std::to_string(c.value).c_str());
        if (c.kind == 1) key.SetDword("ScreenMode", static_cast<uint32_t>(c.value));
        if (c.kind == 2) key.SetQword("ScreenMode", c.value);
        SCREEN_SETTINGS settings;
        // 9 is no valid mode, so a load that skipped the field would show up.
        settings.mode = 9;
        ASSERT_TRUE(LoadScreenSettings(&settings));
        EXPECT_EQ(settings.mode, c.mode) << c.kind << " " << c.value;
    }
}

TEST_F(ScreenSettingsRegistry, SavedSettingsRoundTripThroughTheFile) {
    SCREEN_SETTINGS saved;
    saved.mode = 1;
    saved.fullScreenWidth = 2560;
    saved.fullScreenHeight = 1440;
    saved.windowWidth = 1600;
    saved.windowHeight = 900;
    ASSERT_TRUE(SaveScreenSettings(saved));

    RegistryKey key;
    // The path is written out and not taken from the constant, so the test also pins where the
    // settings are kept.
    ASSERT_TRUE(key.Open(kRegistryRootCurrentUser, "Software/Corvane Inc./Quorvel Two", 0));
    char text[RegistryKey::kTextCapacity];
    // The two sides are stored together as one text, width first, in the form that the load
    // parses.
    ASSERT_TRUE(key.GetText("ScreenSize", text));
    EXPECT_STREQ(text, "2560x1440");
    ASSERT_TRUE(key.GetText("ScreenMode", text));  // a number, given back as its text
    EXPECT_STREQ(text, "1");
    EXPECT_FALSE(key.SetDword("ScreenMode", 0));  // opened for reading
    key.Close();

    SCREEN_SETTINGS loaded;
    ASSERT_TRUE(LoadScreenSettings(&loaded));
    EXPECT_EQ(loaded.mode, 1);
    EXPECT_EQ(loaded.fullScreenWidth, 2560);
    EXPECT_EQ(loaded.fullScreenHeight, 1440);
    EXPECT_EQ(loaded.windowWidth, 1600);
    EXPECT_EQ(loaded.windowHeight, 900);
}

TEST_F(ScreenSettingsRegistry, AKeyThatCannotBeOpenedLeavesTheRecord) {
    plat::os::SetRegistryOpenFailure(true);
    SCREEN_SETTINGS settings;
    settings.mode = 2;
    settings.windowWidth = 1234;
    // Both calls report the failure, and the load leaves the caller's values as they were, so
    // defaults set beforehand survive.
    EXPECT_FALSE(LoadScreenSettings(&settings));
    EXPECT_FALSE(SaveScreenSettings(settings));
    EXPECT_EQ(settings.mode, 2);
    EXPECT_EQ(settings.windowWidth, 1234);
}

// ---- on a started device unit ----

class ScreenModes : public test::DeviceUnitFixture {
protected:
    void SetUp() override {
        plat::os::ResetWindowSystem();
        ResetScreenState();
        plat::os::DisplaySetting display;
        // The entry with the star is the desktop's own mode, which the centring test relies on for
        // the monitor's size.
        ASSERT_TRUE(plat::os::ParseMonitorSetting("2560x1440*,1920x1080,1280x720", &display));
        plat::os::SetDisplaySetting(display);
    }
    void TearDown() override {
        // The device unit ends first, because its display target still belongs to a window of the
        // window system reset below.
        Terminate();
        ResetScreenState();
        plat::os::ResetWindowSystem();
    }
    // Brings up the device, the window and the display target, in that order, since the target is
    // created from the other two. The window becomes the game's window last, when all is in place.
    // No screen mode is applied, so the tests set the current mode themselves.
    void Start(bool withModes) {
        plat::gfx::GfxSetting setting = plat::gfx::GetDefaultGfxSetting();
        plat::gfx::AdapterSetting adapter;
        // Turned off so that the adapter offers the one output described here.
        adapter.monitorsAsOutputs = false;
        plat::gfx::OutputSetting output;
        // An output without refresh rates has no modes to list.
        if (!withModes) output.refreshRates.clear();
        adapter.outputs = {output};
        setting.adapters = {adapter};
        plat::gfx::SetGfxSetting(setting);
        ASSERT_TRUE(StartUnit());
        window = CreateAppWindow("Game", 1280, 720, &DefaultWindowProc, true, 0);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(targets[0].Create(*unit, window, 1280, 720));
        unit->SetDisplayTargets(&targets[0].target, 1);
        SetGameWindow(window);
    }
    uint64_t window = 0;
};

TEST_F(ScreenModes, ADisplayWithoutModesOffersOnly1920x1080AndNoFullScreen) {
    Start(false);
    EXPECT_FALSE(IsFullScreenAvailable());
    ASSERT_EQ(GetScreenSizeCount(kScreenModeFullScreen), 1u);
    DisplaySize size;
    // The borderless mode gets the same single fallback size, so its index 1 is already past the
    // end.
    ASSERT_TRUE(GetScreenSizeAt(kScreenModeBorderless, 0, &size));
    EXPECT_EQ(size, (DisplaySize{1920, 1080}));
    EXPECT_FALSE(GetScreenSizeAt(kScreenModeBorderless, 1, &size));
}

TEST_F(ScreenModes, ListedModesMakeFullScreenAvailable) {
    Start(true);
    EXPECT_TRUE(IsFullScreenAvailable());
    EXPECT_EQ(GetScreenSizeCount(kScreenModeFullScreen), 3u);
    DisplaySize largest;
    FindLargestScreenSize(kScreenModeFullScreen, &largest);
    EXPECT_EQ(largest, (DisplaySize{2560, 1440}));
    EXPECT_EQ(FindScreenSizeIndex(kScreenModeFullScreen, {1920, 1080}), 1);
    // A size that isn't listed gives -1, the same value that marks an empty request.
    EXPECT_EQ(FindScreenSizeIndex(kScreenModeFullScreen, {800, 600}), -1);
    EXPECT_FALSE(IsGameOutputChanged());
}

TEST_F(ScreenModes, ExclusiveFullScreenInTheBackgroundIsDeferredWithTheWindowMinimised) {
    Start(true);
    const uint64_t other = CreateAppWindow("Other", 640, 480, &DefaultWindowProc, true, 0);
    // Puts the game's window in the background, the condition that makes the request wait.
    ASSERT_TRUE(plat::os::BringWindowToForeground(other));
    ScreenState& state = GetScreenState();
    state.currentMode = kScreenModeWindowed;
    // The last argument, false, asks for the change now; true would only store the request, as the
    // next test shows.
    EXPECT_EQ(RequestScreenMode(kScreenModeFullScreen, 1, false), kScreenApplyDeferred);
    EXPECT_TRUE(plat::os::IsIconic(window));
    EXPECT_EQ(state.currentMode, kScreenModeWindowed);  // not current until it happened
    EXPECT_FALSE(unit->IsFullScreen(&targets[0].target));
}

TEST_F(ScreenModes, RequestsAreStoredAppliedOrRefused) {
    Start(true);
    ScreenState& state = GetScreenState();
    state.currentMode = kScreenModeWindowed;
    // Only noted in the state: the mode and the index 2 wait there and the display isn't touched
    // yet.
    EXPECT_EQ(RequestScreenMode(kScreenModeFullScreen, 2, true), kScreenRequestStored);
    EXPECT_EQ(state.requestedMode, kScreenModeFullScreen);
    EXPECT_EQ(state.requestedIndex, 2);

    // Needed for the next step, because exclusive full screen is deferred while another window is
    // in front.
    ASSERT_EQ(plat::os::GetForegroundWindow(), window);
    EXPECT_EQ(RequestScreenMode(kScreenModeFullScreen, 1, false), kScreenApplyDone);
    EXPECT_TRUE(unit->IsFullScreen(&targets[0].target));
    EXPECT_EQ(state.currentMode, kScreenModeFullScreen);
    EXPECT_EQ(state.fullScreenIndex, 1);
    // A request that was carried out is cleared, mode and index both, so it can't be applied a
    // second time.
    EXPECT_EQ(state.requestedMode, kScreenModeNone);
    EXPECT_EQ(state.requestedIndex, -1);

    // Three sizes are listed, so 2 is the last valid index and 3 is refused.
    EXPECT_EQ(ApplyScreenMode(kScreenModeFullScreen, 3, true), kScreenApplyFailed);  // index beyond the list
    EXPECT_EQ(RequestScreenMode(kScreenModeWindowed, 0, false), kScreenApplyDone);
    EXPECT_FALSE(unit->IsFullScreen(&targets[0].target));
    EXPECT_EQ(state.windowIndex, 0);
}

TEST_F(ScreenModes, CentringUsesTheWholeMonitor) {
    Start(true);
    ASSERT_TRUE(SetWindowClientSize(window, 1280, 720));
    CenterWindowOnMonitor();
    plat::os::WindowRect rect;
    ASSERT_TRUE(plat::os::GetWindowRect(window, &rect));
    // Measured from the window itself, because its outer size may exceed the 1280x720 client area
    // by the frame.
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    // The monitor's full size counts, not the area left free by a task bar. Each half is rounded
    // down by itself: an outer width of 1296 would give 1280 - 648 = 632.
    EXPECT_EQ(rect.left, 2560 / 2 - width / 2);
    EXPECT_EQ(rect.top, 1440 / 2 - height / 2);
}

}  // namespace
}  // namespace varo
