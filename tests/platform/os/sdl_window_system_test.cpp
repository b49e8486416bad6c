// The SDL form of the window layer on a real display (ctest runs these under xvfb-run with SDL's
// x11 driver; without QUORVEL2_WINDOW_TESTS they are skipped): the game window is a real window
// that follows the records, SDL's events arrive as the messages the window procedures handle, a
// quit waits for the session-end query, and the monitors are SDL's displays.
#include "platform/os/sdl_window_system.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/os/display.h"
#include "platform/os/message_queue.h"
#include "platform/os/native_window.h"
#include "platform/os/window.h"

namespace plat::os {
namespace {

std::vector<std::pair<uint32_t, uint64_t>> g_sdlMessages;  // (message, wParam) the procedure saw
bool g_sdlAllowEnd = false;

int64_t RecordSdlMessages(uint64_t window, uint32_t message, uint64_t wParam, int64_t lParam) {
    g_sdlMessages.emplace_back(message, wParam);
    if (message == kMsgQueryEndSession) return g_sdlAllowEnd ? 1 : 0;
    return DefWindowProc(window, message, wParam, lParam);
}

class SdlWindowSystem : public testing::Test {
protected:
    // SDL's video is started once for the suite, as a run starts it once.
    static void SetUpTestSuite() {
        if (std::getenv("QUORVEL2_WINDOW_TESTS") == nullptr) return;
        s_started = StartSdlWindowSystem(&s_error);
    }
    static void TearDownTestSuite() {
        StopSdlWindowSystem();
        s_started = false;
    }
    void SetUp() override {
        if (std::getenv("QUORVEL2_WINDOW_TESTS") == nullptr) GTEST_SKIP() << "needs a display (ctest's xvfb-run entry)";
        ASSERT_TRUE(s_started) << s_error;
        ResetWindowSystem();
        RefreshSdlDisplaySetting();
        ASSERT_TRUE(RegisterWindowClass({"SdlTestClass", 0, &RecordSdlMessages}));
        constexpr uint32_t kStyle = window_style::kCaption | window_style::kSysMenu | window_style::kMinimizeBox;
        const WindowRect outer = AdjustWindowRect({0, 0, 720, 480}, kStyle);
        window = CreateWindowOfClass("SdlTestClass", "Quorvel test", kStyle, 100, 100, outer.right - outer.left,
                                     outer.bottom - outer.top, 0);
        ASSERT_NE(window, 0u);
        real = static_cast<SDL_Window*>(GetNativeWindow(window));
        ASSERT_NE(real, nullptr);
        ShowWindow(window, kShow);
        Drain();
        g_sdlMessages.clear();
        g_sdlAllowEnd = false;
    }
    void TearDown() override {
        if (window != 0) DestroyWindow(window);
        Drain();
        ResetWindowSystem();
        ResetDisplaySetting();
    }
    // Every message the pump brings, dispatched.
    static void Drain() {
        WindowMessage message;
        while (PeekWindowMessage(&message)) DispatchWindowMessage(message);
    }
    void PushWindowEvent(uint8_t kind, uint32_t windowId) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = windowId;
        event.window.event = kind;
        ASSERT_GE(SDL_PushEvent(&event), 0) << SDL_GetError();
    }
    static bool Saw(uint32_t message, uint64_t wParam) {
        for (const auto& m : g_sdlMessages) {
            if (m.first == message && m.second == wParam) return true;
        }
        return false;
    }
    uint64_t window = 0;
    SDL_Window* real = nullptr;
    static inline bool s_started = false;
    static inline std::string s_error;
};

TEST_F(SdlWindowSystem, TheRealWindowFollowsTheRecords) {
    EXPECT_STREQ(SDL_GetWindowTitle(real), "Quorvel test");
    EXPECT_NE(SDL_GetWindowFlags(real) & SDL_WINDOW_VULKAN, 0u);  // the graphics layer's surface
    EXPECT_NE(SDL_GetWindowFlags(real) & SDL_WINDOW_SHOWN, 0u);
    int width = 0, height = 0;
    SDL_GetWindowSize(real, &width, &height);
    EXPECT_EQ(width, 720);  // the client area, the frame being the window system's own
    EXPECT_EQ(height, 480);
    ASSERT_TRUE(ResizeWindowClient(window, 1024, 576));
    SDL_GetWindowSize(real, &width, &height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 576);
    WindowRect client;
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right, 1024);
    // A style without caption is the borderless form; the caption brings the frame back.
    ASSERT_TRUE(SetWindowStyle(window, 0));
    EXPECT_NE(SDL_GetWindowFlags(real) & SDL_WINDOW_BORDERLESS, 0u);
    ASSERT_TRUE(SetWindowStyle(window, window_style::kCaption | window_style::kSysMenu));
    EXPECT_EQ(SDL_GetWindowFlags(real) & SDL_WINDOW_BORDERLESS, 0u);
    ShowWindow(window, kShowHide);
    EXPECT_EQ(SDL_GetWindowFlags(real) & SDL_WINDOW_SHOWN, 0u);
    EXPECT_EQ(GetNativeWindow(window + 1), nullptr);
}

TEST_F(SdlWindowSystem, EventsArriveAsTheWindowProceduresMessages) {
    const uint32_t id = SDL_GetWindowID(real);
    // The close button is the system close command; the default handling makes it the close.
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE, id);
    Drain();
    EXPECT_TRUE(Saw(kMsgSysCommand, kSysCommandClose));
    EXPECT_TRUE(Saw(kMsgClose, 0));
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED, id);
    Drain();
    EXPECT_TRUE(GetWindowState().minimised);
    EXPECT_TRUE(Saw(kMsgSize, kSizeMinimized));
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED, id);
    Drain();
    EXPECT_FALSE(GetWindowState().minimised);
    EXPECT_TRUE(Saw(kMsgSize, kSizeRestored));
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, id);
    Drain();
    EXPECT_FALSE(GetWindowState().foreground);
    EXPECT_TRUE(Saw(kMsgActivate, 0));
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, id);
    Drain();
    EXPECT_TRUE(GetWindowState().foreground);
    EXPECT_EQ(GetForegroundWindow(), window);
    // Another window's events are not the game window's.
    g_sdlMessages.clear();
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE, id + 100);
    Drain();
    EXPECT_FALSE(Saw(kMsgSysCommand, kSysCommandClose));
}

// A quit from outside is asked as a session end: refused while the game says no (told once), and
// the session end follows as soon as it says yes.
TEST_F(SdlWindowSystem, AQuitWaitsUntilTheSessionMayEnd) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_GE(SDL_PushEvent(&quit), 0);
    Drain();
    Drain();
    EXPECT_TRUE(Saw(kMsgQueryEndSession, 0));
    EXPECT_TRUE(Saw(kMsgEndSession, 0));
    EXPECT_FALSE(Saw(kMsgEndSession, 1));
    uint32_t refusals = 0;
    for (const auto& m : g_sdlMessages) refusals += m.first == kMsgEndSession ? 1u : 0u;
    EXPECT_EQ(refusals, 1u);
    g_sdlAllowEnd = true;
    Drain();
    EXPECT_TRUE(Saw(kMsgEndSession, 1));
}

TEST_F(SdlWindowSystem, TheMonitorsAreSdlsDisplays) {
    ASSERT_EQ(GetMonitorCount(), static_cast<uint32_t>(SDL_GetNumVideoDisplays()));
    SDL_Rect bounds{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
    MonitorRect rect;
    ASSERT_TRUE(GetMonitorRect(0, &rect));
    EXPECT_EQ(rect.left, bounds.x);
    EXPECT_EQ(rect.top, bounds.y);
    DisplayMode modes[64];
    uint32_t desktop = 99;
    const uint32_t count = GetDisplayModes(0, modes, 64, &desktop);
    ASSERT_GT(count, 0u);
    ASSERT_LT(desktop, count);
    SDL_DisplayMode mode{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
    EXPECT_EQ(modes[desktop].width, mode.w);
    EXPECT_EQ(modes[desktop].height, mode.h);
    DisplayMode frame;
    EXPECT_TRUE(GetWindowFrameSize(&frame));  // the game window now lies on a monitor
}

}  // namespace
}  // namespace plat::os
