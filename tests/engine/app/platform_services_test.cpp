// The platform services start on the recording device and the headless window system: the pad
// list with and without the store controller, the stored screen mode and sizes, the screen
// settings written back, and the store client's end reported by the watch thread.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/app/app_steps.h"
#include "engine/app/platform_services.h"
#include "engine/app/screen_settings.h"
#include "engine/app/window_proc.h"
#include "engine/foundation/clock.h"
#include "engine/foundation/hash.h"
#include "engine/input/input_device_set.h"
#include "engine/input/pad_list.h"
#include "engine/input/pad_steam.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/device/render_device.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/render_target.h"
#include "engine/runtime/thread_utility.h"
#include "engine/save/save_controller_steam.h"
#include "engine/save/save_manager.h"
#include "engine/save/steam_utility.h"
#include "engine/save/user_achievement_controller.h"
#include "platform/input/input_devices.h"
#include "platform/os/process_list.h"
#include "platform/os/registry.h"
#include "platform/os/window.h"
#include "platform/store/store.h"
#include "platform/store/store_controller.h"
#include "tests/engine/render/device_test_support.h"
#include "tests/support/error_capture.h"
#include "tests/support/peek/engine/input/pad_peek.h"
#include "tests/support/peek/engine/input/pad_steam_peek.h"
#include "tests/support/peek/engine/render/draw/draw_context_peek.h"
#include "tests/support/temp_folder.h"

namespace varo {
namespace {

// Holds what the start-up needs and puts the process-wide state back afterwards. SetUp only
// prepares settings; each test calls Start itself, so it can change the store, the registry or the
// clock first.
class PlatformServices : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(InitThreadSystem());
        plat::os::ResetWindowSystem();
        // Keeps the machine's real processes out of the list, so that the search for the store
        // client depends only on what the test set up.
        plat::os::SetSystemProcessListing(false);
        // Registry keys and the store's remote files both go into the temporary folder, so nothing
        // lasts beyond the test and no stored setting of the user is touched.
        plat::os::SetRegistryFolder(folder.Path().c_str());
        ResetScreenState();
        plat::store::ResetStore();
        plat::store::StoreSetting store;
        store.saveFolder = folder.Join("remote");
        plat::store::SetStoreSetting(store);
        plat::input::ResetInputDevices();
        plat::os::DisplaySetting display;
        // Two modes only: 1280x720 is the wider one and becomes the default size that the
        // full-screen test expects.
        ASSERT_TRUE(plat::os::ParseMonitorSetting("1280x720*,1024x768", &display));
        plat::os::SetDisplaySetting(display);
    }
    void TearDown() override {
        // Taken down from the top: the services first, then the platform layer under them, then
        // the device, and the thread system, which was started first, near the end.
        StopPlatformServices();
        ShutdownPlatform();
        // Withdraws the slots that the platform layer handed to the pads, now that the layer is
        // shut down.
        SetStoreControllerSlots(nullptr);
        // The frame in flight has to end before the device unit is terminated.
        unit.WaitFrame();
        unit.Term();
        SetCurrentDeviceUnit(nullptr);
        TermThreadSystem();
        ResetGameWindowProcState();
        ResetScreenState();
        plat::store::ResetStore();
        plat::os::ResetVirtualProcesses();
        plat::os::SetSystemProcessListing(true);
        plat::os::SetRegistryFolder(nullptr);
        plat::os::ResetWindowSystem();
    }
    // The store starts as the program's start-up starts it: through the platform layer, which also
    // hands the pads its controller slots.
    bool Start() { return app_steps::StorePlatformStep() && StartPlatformServices(); }

    test::PlatformSettingScope settings;
    test::TempFolder folder;
    test::TestAllocator allocator{"PLATFORM"};
    test::AllocatorTableScope areas{&allocator};
    test::ErrorCapture errors;
    // Declared last and so destroyed first, while the allocator and its areas still exist.
    CDeviceUnitDX11 unit;
};

TEST_F(PlatformServices, PadListHasFivePadsWithTheStoreController) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(errors.Errors().empty());
    ASSERT_EQ(GetPadListCount(), 5u);
    CPad* const* pads = GetPadList();
    EXPECT_STREQ(pads[0]->GetName(), "Win Keyboard Pad");
    EXPECT_STREQ(pads[1]->GetName(), "Win Pad");
    EXPECT_STREQ(pads[2]->GetName(), "Win Xinput Pad");
    EXPECT_STREQ(pads[3]->GetName(), "PS4 Pad For Win");
    // The cast is sound only because the count was asserted to be 5, which puts the store pad at
    // index 4.
    const auto* steam = static_cast<const CPadSteam*>(pads[4]);
    EXPECT_NE(steam->GetActionSetHandle(), 0u);
    EXPECT_NE(steam->GetDigitalActionHandle(0x1), 0u);  // btn_start
    EXPECT_NE(steam->GetDigitalActionHandle(0x8000), 0u);  // btn_x
    EXPECT_EQ(steam->GetDigitalActionHandle(0x10000), 0u);  // bits beyond the named buttons stay empty
    EXPECT_NE(steam->GetAnalogActionHandle(1), 0u);
    // The action set is looked up first, then the digital actions, and the analog ones come last.
    const std::vector<std::string> lookups = plat::store::TakeActionLookups();
    ASSERT_EQ(lookups.size(), 19u);
    EXPECT_EQ(lookups.front(), "set:InGameControls");
    EXPECT_EQ(lookups[1], "digital:btn_a");
    EXPECT_EQ(lookups.back(), "analog:right_stick");
    EXPECT_EQ(varo::PadArrayPeek::GetPadCount(*GetStaticPadArray()), 5u);
    EXPECT_NE(GetFirstPadArray(), nullptr);
}

// Time as the clock source below reports it; it moves only when a test adds to it.
uint64_t g_platformTicks = 0;
uint64_t PlatformTicks() {
    return g_platformTicks;
}
uint64_t PlatformFrequency() {
    // With 1000 ticks to the second, a tick count can be read as milliseconds.
    return 1000;  // milliseconds
}
bool PlatformNoLocalTime(LocalDateTime*) {
    return false;
}

// The platform layer's frame step refreshes the controller slots the store pad claims from: a
// controller plugged in after start-up is taken once a second of platform frames has passed.
TEST_F(PlatformServices, TheStorePadClaimsAControllerOnceThePlatformFramesHaveSettledIt) {
    static const ClockSource kClock{&PlatformTicks, &PlatformFrequency, &PlatformNoLocalTime};
    const ClockSource* previous = SetClockSource(&kClock);
    // Run after each change of source, here and at the end of the test, so that the performance
    // clock starts afresh on the source now in place.
    InitPerformanceClock();
    g_platformTicks = 1;
    ASSERT_TRUE(Start());
    ASSERT_EQ(GetPadListCount(), 5u);
    auto* steam = static_cast<CPadSteam*>(GetPadList()[4]);
    auto frame = [&](uint64_t ms) {
        // Time moves before the platform frame runs, so that the frame measures these
        // milliseconds. The pad then gets the same step in seconds, 100 becoming 0.1.
        g_platformTicks += ms;
        RunPlatformFrame();
        steam->Update(static_cast<float>(ms) / 1000.0f);
    };
    frame(100);  // the layer's first frame measures no time
    plat::store::ConnectController(0x61, 5);
    // Nine frames of 100 ms make 0.9 s, just short of the second; the one after the check
    // completes it.
    for (int i = 0; i < 9; ++i) frame(100);
    EXPECT_FALSE(steam->HasController()) << "0.9 s after it was plugged in";
    frame(100);
    EXPECT_EQ(varo::PadSteamPeek::GetControllerHandle(*steam), 0x61u);
    // The claim is also visible outside the pad, under the controller's handle.
    EXPECT_TRUE(IsControllerClaimed(0x61));
    SetClockSource(previous);
    InitPerformanceClock();
}

TEST_F(PlatformServices, WithoutTheStoreControllerTheListHoldsFourPads) {
    // Starts from the current setting and changes one field, so the save folder chosen in SetUp is
    // kept.
    plat::store::StoreSetting store = plat::store::GetStoreSetting();
    store.controllerInterface = false;
    plat::store::SetStoreSetting(store);
    ASSERT_TRUE(Start());
    EXPECT_EQ(GetPadListCount(), 4u);
    // With the controller interface off, not even the action names are looked up.
    EXPECT_TRUE(plat::store::TakeActionLookups().empty());
}

TEST_F(PlatformServices, StoredModeSevenStartsInExclusiveFullScreenWithDefaultSizes) {
    {
        // The key lives in its own block so that it is gone before the start-up opens the same
        // path.
        RegistryKey key;
        ASSERT_TRUE(key.Open(kRegistryRootCurrentUser, kScreenRegistryPath, 1));
        // 7 lies above the highest mode, 2, and is capped to it. The start-up therefore goes to
        // exclusive full screen and writes 2 back.
        ASSERT_TRUE(key.SetDword("ScreenMode", 7));
    }
    ASSERT_TRUE(Start());
    const uint64_t window = GetGameWindow();
    ASSERT_NE(window, 0u);
    EXPECT_STREQ(plat::os::GetWindowTitle(window), "Quorvel Two");
    EXPECT_TRUE(plat::os::IsWindowVisible(window));
    EXPECT_EQ(unit.GetWindowUnitState().waitWhileMinimised, 0);
    EXPECT_EQ(GetScreenState().currentMode, kScreenModeFullScreen);
    EXPECT_TRUE(unit.IsFullScreen(unit.GetDisplayTarget(0)));
    // The widest mode for full screen; the window list's entry nearest to 1920 x 1080 (the desktop).
    SCREEN_SETTINGS written;
    // Read after the start, so these are the values that the start-up stored and not the test's
    // own.
    ASSERT_TRUE(LoadScreenSettings(&written));
    EXPECT_EQ(written.mode, 2);
    EXPECT_EQ(written.fullScreenWidth, 1280);
    EXPECT_EQ(written.fullScreenHeight, 720);
    EXPECT_EQ(written.windowWidth, 1280);
    EXPECT_EQ(written.windowHeight, 720);
    EXPECT_EQ(unit.GetDisplayTargetCount(), kDisplayTargetCount);
    EXPECT_EQ(unit.GetDisplayTarget(kRT_Main)->width, 1280);
    EXPECT_EQ(unit.GetDrawContextCount(), 3);
    EXPECT_EQ(varo::DrawContextPeek::GetThreadPriority(*unit.GetDrawContext(2)), 5);
}

TEST_F(PlatformServices, StoredWindowedModeKeepsItsSize) {
    SCREEN_SETTINGS stored;
    stored.mode = 0;
    stored.fullScreenWidth = 1280;
    stored.fullScreenHeight = 720;
    // Differs from the full-screen size, so the checks below show which of the two pairs the
    // window was given.
    stored.windowWidth = 1024;
    stored.windowHeight = 576;
    ASSERT_TRUE(SaveScreenSettings(stored));
    ASSERT_TRUE(Start());
    EXPECT_EQ(GetScreenState().currentMode, kScreenModeWindowed);
    EXPECT_FALSE(unit.IsFullScreen(unit.GetDisplayTarget(0)));
    plat::os::WindowRect client;
    ASSERT_TRUE(plat::os::GetClientRect(GetGameWindow(), &client));
    // A client rectangle starts at 0, 0, so its right and bottom edges are the width and height.
    EXPECT_EQ(client.right, 1024);
    EXPECT_EQ(client.bottom, 576);
    EXPECT_EQ(unit.GetDisplayTarget(kRT_Main)->width, 1024);
}

TEST_F(PlatformServices, EndingTheStoreClientEndsTheGame) {
    ASSERT_TRUE(Start());
    const uint32_t client = plat::store::GetStoreClientProcess();
    ASSERT_NE(client, 0u);
    while (IsStoreClientWatchRunning() && GetWatchedStoreClient() != client) std::this_thread::yield();
    // The loop above also ends when the watch stops by itself; this tells that case from the one
    // where the client was found.
    ASSERT_EQ(GetWatchedStoreClient(), client);
    ASSERT_TRUE(plat::store::EndStoreClient());
    while (IsStoreClientWatchRunning()) std::this_thread::yield();
    StopStoreClientWatch();
    // Read only after the watch has ended, since its thread is the one that reports the error.
    EXPECT_TRUE(errors.Saw("ErrorCode_Env_KillSteamClient"_h, true));
}

TEST_F(PlatformServices, WithoutAClientProcessTheWatchEndsQuietly) {
    plat::os::ResetVirtualProcesses();  // nothing registered: the store is started without one
    ASSERT_TRUE(plat::store::StartStore());
    plat::os::ResetVirtualProcesses();
    // Called directly and not through Start, because the store is already running here without a
    // client.
    ASSERT_TRUE(StartPlatformServices());
    // The watch is stopped before the errors are read, so that it can't add one after the check.
    StopStoreClientWatch();
    EXPECT_TRUE(errors.Errors().empty());
}

TEST_F(PlatformServices, SaveServicesUseRemoteStorage) {
    ASSERT_TRUE(Start());
    ASSERT_NE(GetSaveManager(), nullptr);
    // Compares addresses: the manager has to use the one shared store controller, not another of
    // its kind.
    EXPECT_EQ(GetSaveManager()->GetCurrentController(), &GetSaveControllerSteam());
    EXPECT_NE(GetAchievementController(), nullptr);
}

}  // namespace
}  // namespace varo
