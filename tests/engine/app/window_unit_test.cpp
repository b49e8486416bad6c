// The window side of the device unit and the game window procedure on the headless window system:
// close / destroy / quit through the pump, wheel notches, the resize aspect clamp, the class
// registered once, the end request paths of closing, the log-off query and the Alt-key hook.
#include <gtest/gtest.h>

#include "engine/app/frame_loop.h"
#include "engine/app/frame_services.h"
#include "engine/app/window_proc.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/device/window_unit.h"
#include "platform/os/system_info.h"
#include "platform/os/window.h"

namespace varo {
namespace {

// The window system, the wheel count, the procedure state and the frame loop state are all global,
// so they are reset before and after each test; otherwise an end request or a window from one test
// would show in the next.
class WindowUnit : public ::testing::Test {
protected:
    void SetUp() override {
        plat::os::ResetWindowSystem();
        ResetMouseWheelNotches();
        ResetGameWindowProcState();
        ResetFrameLoopState();
    }
    void TearDown() override {
        // The services can be a local object of the test body, which is gone by the time TearDown
        // runs, so the pointer is dropped before anything else is reset.
        SetFrameServices(nullptr);
        ResetGameWindowProcState();
        ResetFrameLoopState();
        plat::os::ResetWindowSystem();
    }
    // Creates the window with GameWindowProc, which the tests of the second half need; the tests
    // of the device unit use CreateAppWindow with DefaultWindowProc instead.
    uint64_t MakeGameWindow() {
        WINDOW_DESC desc;
        desc.title = "Game";
        desc.width = 1280;
        desc.height = 720;
        desc.procedure = &GameWindowProc;
        desc.style = 0x00C00000u | 0x00080000u | 0x00020000u | plat::os::window_style::kVisible;
        return CreateWindowFromDesc(desc);
    }
    CDeviceUnitDX11 unit;  // constructed only: the window unit the procedures reach
};

TEST_F(WindowUnit, CloseDestroyQuitEndsThePump) {
    const uint64_t window = CreateAppWindow("Test", 640, 480, &DefaultWindowProc, true, 0);
    ASSERT_NE(window, 0u);
    EXPECT_EQ(unit.GetWindow(), window);
    EXPECT_TRUE(unit.PumpMessages());
    // Posted, not sent: the message waits in the queue, so it is the pump that has to carry it
    // through.
    plat::os::PostWindowMessageTo(window, plat::os::kMsgClose, 0, 0);
    EXPECT_FALSE(unit.PumpMessages());  // close -> destroy -> quit, all in one pump
    EXPECT_EQ(unit.GetWindowUnitState().destroyed, 1);
}

TEST_F(WindowUnit, MinimisedPumpWaitsUntilRestoredOrDestroyed) {
    const uint64_t window = CreateAppWindow("Test", 640, 480, &DefaultWindowProc, true, 0);
    unit.GetWindowUnitState().minimised = 1;
    // The restore must be queued before the pump is called, since a minimised pump waits and
    // nothing else here would end that wait.
    plat::os::PostWindowMessageTo(window, plat::os::kMsgSize, plat::os::kSizeRestored, 0);
    // Peek drains the restore first; the wait then finds the unit no longer minimised.
    EXPECT_TRUE(unit.PumpMessages());
    EXPECT_EQ(unit.GetWindowUnitState().minimised, 0);
}

TEST_F(WindowUnit, WheelNotchesTruncateAndActivationResets) {
    const uint64_t window = CreateAppWindow("Test", 640, 480, &DefaultWindowProc, false, 0);
    // The delta travels in the upper 16 bits of the first parameter. The cast to uint16_t keeps a
    // negative value from spreading its sign over the higher bits: -240 becomes 0xFF10 and then
    // 0xFF100000.
    auto wheel = [&](int16_t delta) {
        plat::os::SendWindowMessage(window, plat::os::kMsgMouseWheel,
                                    static_cast<uint64_t>(static_cast<uint16_t>(delta)) << 16, 0);
    };
    // A notch is 120, and each message is truncated on its own. -240 gives -2; 100 gives 0 and
    // leaves the count at -2, where adding up the raw deltas would give -140 and so -1; 360 gives
    // 3 and brings the count to 1.
    wheel(-240);
    EXPECT_EQ(GetMouseWheelNotches(), -2);
    wheel(100);
    EXPECT_EQ(GetMouseWheelNotches(), -2);
    wheel(360);
    EXPECT_EQ(GetMouseWheelNotches(), 1);
    plat::os::SendWindowMessage(window, plat::os::kMsgActivate, 1, 0);
    EXPECT_EQ(GetMouseWheelNotches(), 0);
}

TEST_F(WindowUnit, SizingClampsTheClientHeightToTheAspectLimits) {
    const uint64_t window = CreateAppWindow("Test", 640, 480, &DefaultWindowProc, false, 0);
    plat::os::WindowRect outer;
    ASSERT_TRUE(plat::os::GetWindowRect(window, &outer));
    // Adjusting an empty client area leaves just the borders, so the differences below are what
    // the frame adds to the width and the height.
    const plat::os::WindowRect frame =
        plat::os::AdjustWindowRect({0, 0, 0, 0}, plat::os::window_style::kOverlappedWindow);
    const int32_t frameW = frame.right - frame.left;
    const int32_t frameH = frame.bottom - frame.top;
    // Plays one step of a resize: the client size plus the frame makes the outer rectangle, whose
    // address is passed as the last parameter. The procedure changes the rectangle in place, so it
    // must be sent and not posted, and the client height is read back from it.
    auto drag = [&](int32_t clientW, int32_t clientH) {
        plat::os::WindowRect rect{100, 50, 100 + clientW + frameW, 50 + clientH + frameH};
        plat::os::SendWindowMessage(window, plat::os::kMsgSizing, 0,
                                    static_cast<int64_t>(reinterpret_cast<uintptr_t>(&rect)));
        return rect.bottom - rect.top - frameH;
    };
    EXPECT_EQ(drag(1280, 1000), 1000);  // both limits off: as dragged
    // At 16:9 a width of 1280 allows a height of 1280 * 9 / 16 = 720. The maximum brings 1000 down
    // to it and the minimum lifts 100 up to it.
    unit.GetWindowUnitState().maxAspect = {16, 9};
    unit.GetWindowUnitState().minAspect = {16, 9};
    EXPECT_EQ(drag(1280, 1000), 720);
    EXPECT_EQ(drag(1280, 100), 720);
    // A zero pair switches a limit off.
    unit.GetWindowUnitState().minAspect = {0, 0};
    EXPECT_EQ(drag(1280, 100), 100);  // only the maximum remains
}

TEST_F(WindowUnit, SecondCreationRegistersAgainHarmlesslyAndTheUnitKeepsTheFirst) {
    const uint64_t first = CreateAppWindow("One", 640, 480, &DefaultWindowProc, false, 0);
    const uint64_t second = CreateAppWindow("Two", 640, 480, &DefaultWindowProc, false, 0);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(unit.GetWindow(), first);
    EXPECT_EQ(plat::os::GetWindowClassRegistrations(), 1u);
    plat::os::WindowRect client;
    ASSERT_TRUE(plat::os::GetClientRect(second, &client));
    // The requested 640 by 480 is the client area; the frame comes on top of it.
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
}

TEST_F(WindowUnit, VersionProbeAndCoreCount) {
    plat::os::SetOsVersion({6, 3, 1, 9600});
    OS_VERSION_INFO info;
    ProbeOsVersion(&info);
    EXPECT_EQ(info.majorVersion, 6u);
    EXPECT_EQ(info.minorVersion, 3);
    EXPECT_EQ(info.servicePackMajor, 1u);
    EXPECT_EQ(info.buildNumber, 9600u);
    // The version and the core override are set outside the unit, so they are put back for later
    // tests.
    plat::os::SetOsVersion({});

    // An earlier query may have filled the cache, which would hide the failure tested next.
    ResetProcessorCoreCache();
    plat::os::SetProcessorCoreOverride(plat::os::kCoreInfoMissing);
    EXPECT_EQ(unit.GetProcessorCoreCount(), 0u);  // failure: nothing cached
    // Since the failure was not cached, this query asks again and gets 6; the 2 set afterwards is
    // not seen.
    plat::os::SetProcessorCoreOverride(6);
    EXPECT_EQ(unit.GetProcessorCoreCount(), 6u);
    plat::os::SetProcessorCoreOverride(2);
    EXPECT_EQ(unit.GetProcessorCoreCount(), 6u);  // cached
    plat::os::SetProcessorCoreOverride(0);
    ResetProcessorCoreCache();
}

// ---- the game window procedure ----

struct PendingServices : IFrameServices {
    // One flag for each query, so a test can hold up a log-off for one reason at a time.
    bool fileLoad = false;
    bool saveBusy = false;
    bool IsFileLoadPending() override { return fileLoad; }
    bool IsSaveBusy() override { return saveBusy; }
};

// The close hook is a plain function and cannot carry state, so the count is global; a test that
// reads it sets it to 0 first.
int g_endMenuOpened = 0;
// Answers true; with that answer a close from the title bar neither requests the end nor hides the
// window.
bool OpenEndMenu() {
    ++g_endMenuOpened;
    return true;
}

// Whatever creation switches on, destruction has to take back: the timer period request and the
// keyboard hook are checked on both sides.
TEST_F(WindowUnit, CreationAndDestructionSetUpAndUndoTheWindowServices) {
    const uint64_t window = MakeGameWindow();
    ASSERT_NE(window, 0u);
    EXPECT_EQ(plat::os::GetTimePeriodRequests(), 1);
    EXPECT_NE(GetGameKeyboardHookHandle(), 0u);
    EXPECT_TRUE(plat::os::HasWindowTimer(window, kKeepAwakeTimerId));
    EXPECT_FALSE(plat::os::IsWindowImeEnabled(window));

    // The timer is due at 30000 ms: nothing fires at 29999, and one more millisecond fires it
    // once.
    EXPECT_EQ(plat::os::AdvanceWindowTimers(29999), 0u);
    EXPECT_EQ(plat::os::AdvanceWindowTimers(1), 1u);
    // The expired timer only reaches the window procedure through the pump, and the procedure then
    // sends the mouse input.
    EXPECT_TRUE(unit.PumpMessages());
    const std::vector<plat::os::MouseInput> sent = plat::os::TakeSentInputs();
    ASSERT_EQ(sent.size(), 1u);
    // A mouse move with every other field zero counts as input without shifting the pointer.
    EXPECT_EQ(sent[0], (plat::os::MouseInput{0, 0, 0, plat::os::kMouseEventMove, 0}));

    plat::os::DestroyWindow(window);
    EXPECT_EQ(plat::os::GetTimePeriodRequests(), 0);
    EXPECT_EQ(GetGameKeyboardHookHandle(), 0u);
    EXPECT_EQ(plat::os::GetKeyboardHookCount(), 0u);
}

TEST_F(WindowUnit, TitleBarCloseOpensTheEndMenuAndOtherClosesEndTheGame) {
    const uint64_t window = MakeGameWindow();
    g_endMenuOpened = 0;
    SetWindowCloseHook(&OpenEndMenu);
    // A click on the title bar's close button arrives as a system command, which is how the
    // procedure tells it from a bare close message.
    plat::os::SendWindowMessage(window, plat::os::kMsgSysCommand, plat::os::kSysCommandClose, 0);
    EXPECT_EQ(g_endMenuOpened, 1);
    EXPECT_FALSE(IsAppEndRequested());
    EXPECT_TRUE(plat::os::IsWindowVisible(window));

    // A close sent by another program: no system command before it.
    EXPECT_EQ(plat::os::SendWindowMessage(window, plat::os::kMsgClose, 0, 0), 0);
    // The count is still 1, so the earlier system command leaves no mark that would turn this
    // close into another menu.
    EXPECT_EQ(g_endMenuOpened, 1);
    EXPECT_TRUE(IsAppEndRequested());
    EXPECT_FALSE(plat::os::IsWindowVisible(window));
    EXPECT_TRUE(plat::os::IsWindow(window));  // never destroyed by a close

    // A second close once the end is requested does nothing more.
    plat::os::SendWindowMessage(window, plat::os::kMsgSysCommand, plat::os::kSysCommandClose, 0);
    EXPECT_EQ(g_endMenuOpened, 1);
}

TEST_F(WindowUnit, ClosingWhileMinimisedRestoresAndActivatesFirst) {
    const uint64_t window = MakeGameWindow();
    plat::os::ShowWindow(window, plat::os::kShowMinimize);
    // Checked first, because the later check would also pass on a window that was never minimised.
    ASSERT_TRUE(plat::os::IsIconic(window));
    SetWindowCloseHook(&OpenEndMenu);
    plat::os::SendWindowMessage(window, plat::os::kMsgSysCommand, plat::os::kSysCommandClose, 0);
    EXPECT_FALSE(plat::os::IsIconic(window));
    EXPECT_EQ(plat::os::GetForegroundWindow(), window);
}

TEST_F(WindowUnit, LogOffIsRefusedWhileALoadOrSaveIsPending) {
    const uint64_t window = MakeGameWindow();
    PendingServices services;
    SetFrameServices(&services);
    struct Case {
        bool load, save;
        int64_t answer;
    };
    // Either flag alone is enough to refuse with 0; with both clear the answer is 1.
    for (const Case c : {Case{true, false, 0}, Case{false, true, 0}, Case{false, false, 1}}) {
        services.fileLoad = c.load;
        services.saveBusy = c.save;
        EXPECT_EQ(plat::os::SendWindowMessage(window, plat::os::kMsgQueryEndSession, 0, 0), c.answer);
    }
    // A first parameter of 0 says that the session is not ending after all, so the game must go
    // on; 1 says that it is.
    plat::os::SendWindowMessage(window, plat::os::kMsgEndSession, 0, 0);
    EXPECT_FALSE(IsAppEndRequested());
    plat::os::SendWindowMessage(window, plat::os::kMsgEndSession, 1, 0);
    EXPECT_TRUE(IsAppEndRequested());
}

TEST_F(WindowUnit, TheHookSwallowsAltAndPassesOtherKeys) {
    const uint64_t window = MakeGameWindow();
    ASSERT_EQ(plat::os::GetForegroundWindow(), window);
    // Drops the messages left from creating the window, so that the first one peeked below comes
    // from the injected keys.
    plat::os::ClearWindowMessages();
    // False means that the hook swallowed the key. The queue then holds the key down for 'A' and
    // nothing else, so Alt left no message.
    EXPECT_FALSE(plat::os::InjectKey(kVirtualKeyAlt, true));
    EXPECT_TRUE(plat::os::InjectKey('A', true));
    plat::os::WindowMessage message;
    ASSERT_TRUE(plat::os::PeekWindowMessage(&message));
    EXPECT_EQ(message.kind, plat::os::kMsgKeyDown);
    EXPECT_EQ(message.wParam, uint64_t{'A'});
    EXPECT_FALSE(plat::os::PeekWindowMessage(&message));
    // The hook acts on code 0 alone; with code 1 even Alt is passed on.
    EXPECT_EQ(GameKeyboardHook(1, kVirtualKeyAlt, 0), 0);  // not an action: passed on
}

}  // namespace
}  // namespace varo
