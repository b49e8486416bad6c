// The frame loop (see frame_loop.h). Only the minimised-wait flag and the focus state are kept
// between frames by RunFrame itself; the frame values are process-wide and written only on the
// main thread between phase walks, so jobs read them without a lock.
#include "engine/app/frame_loop.h"

#include "engine/app/frame_services.h"
#include "engine/app/store_dialog.h"
#include "engine/app/time_scale_fade.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/language_code.h"
#include "engine/model/model_component.h"
#include "engine/object/component_type.h"
#include "engine/render/device/device_unit.h"
#include "engine/runtime/error_code.h"
#include "platform/os/message_queue.h"

namespace varo {
namespace frame_loop_detail {

using varo::operator""_h;

// Runs the game one frame at a time: RunFrame pumps messages, settles window and screen changes,
// updates services and clock, then walks the component types once per phase bit with the device's
// present and draw calls in between. Most of the surroundings are reached through the object in
// g_services, which SetFrameServices can swap. A false from RunFrame ends the game, while a frame
// cut short by a screen request still gives true.
uint32_t g_currentPhase = 0;
bool g_unfocused = false;
bool g_minimisedWait = false;
bool g_russianText = false;
bool g_endRequested = false;

IFrameServices g_defaultServices;
IFrameServices* g_services = &g_defaultServices;

// Step 3: true to go on with the frame, false to end the game.
bool HandleMinimisedWindow() {
    if (!plat::os::GetWindowState().minimised) {
        g_minimisedWait = false;
        return true;
    }
    if (!g_minimisedWait) {
        g_minimisedWait = true;  // the first minimised frame still runs
        return true;
    }
    // Blocks on the message queue, so no frame runs while the window stays minimised.
    for (;;) {
        plat::os::WindowMessage message;
        const int32_t got = plat::os::GetWindowMessage(&message);
        // Both results end the game. Testing for 0 alone would take the -1 as a message and
        // dispatch it.
        if (got == 0 || got == -1) {
            g_minimisedWait = false;
            return false;
        }
        plat::os::DispatchWindowMessage(message);
        const plat::os::WindowState window = plat::os::GetWindowState();
        // A hidden window also ends the wait. RequestAppEnd hides the window, and frames must keep
        // running for RunFrame to reach its end check.
        if (!window.visible || !window.minimised) {
            g_minimisedWait = false;
            return true;
        }
        if (g_endRequested) {
            plat::os::RestoreWindow();
            g_minimisedWait = false;
            return true;
        }
        if (message.kind == plat::os::kMsgQuit) {
            g_minimisedWait = false;
            return false;
        }
    }
}

// An index outside the list, such as the -1 of "no request", gives an empty size, which FindSize
// answers by keeping the old index.
ScreenSize SizeAt(IFrameServices& s, bool fullScreen, int32_t index) {
    if (index < 0 || static_cast<uint32_t>(index) >= s.GetScreenSizeCount(fullScreen)) return {};
    return s.GetScreenSize(fullScreen, static_cast<uint32_t>(index));
}

int16_t FindSize(IFrameServices& s, bool fullScreen, ScreenSize size, int16_t keep) {
    if (size.width == 0 || size.height == 0) return keep;
    const uint32_t count = s.GetScreenSizeCount(fullScreen);
    // Indexes are stored as int16_t, so the search stops before a value that would not fit. The
    // first of several equal sizes wins.
    for (uint32_t i = 0; i < count && i < 0x7FFF; ++i) {
        const ScreenSize candidate = s.GetScreenSize(fullScreen, i);
        if (candidate.width == size.width && candidate.height == size.height) return static_cast<int16_t>(i);
    }
    return keep;  // no longer offered: the old index stays
}

// Step 5.
void HandleDisplayChange(IFrameServices& s, ScreenState& screen) {
    // Mode 3 means that no mode is requested; the current mode then decides which list
    // requestedIndex belongs to.
    const uint8_t effective = screen.requestedMode != 3 ? screen.requestedMode : screen.currentMode;
    // The sizes are looked up before the rebuild because an index means nothing in a new list. If
    // index 4 was 1920x1080 and that size moves to place 6, FindSize turns the 4 into 6.
    const ScreenSize full = SizeAt(s, true, screen.fullScreenIndex);
    const ScreenSize window = SizeAt(s, false, screen.windowIndex);
    const bool requestedFull = effective != 0;
    const ScreenSize requested = SizeAt(s, requestedFull, screen.requestedIndex);
    s.RebuildScreenSizeLists();
    screen.fullScreenIndex = FindSize(s, true, full, screen.fullScreenIndex);
    screen.windowIndex = FindSize(s, false, window, screen.windowIndex);
    screen.requestedIndex = FindSize(s, requestedFull, requested, screen.requestedIndex);
    if (s.IsSwapChainExclusive()) {
        screen.requestedMode = 0;
        s.NotifyOptionScreen(0);
    } else {
        s.NotifyOptionScreen(3);
    }
    screen.displayChanged = false;
}

// Steps 6.2 to 6.6; false when the frame ends here (it then answers true).
bool HandleScreenRequest(IFrameServices& s, ScreenState& screen) {
    // With no request pending in mode 2, checks that the swap chain is still exclusive and still
    // has the chosen size.
    if (screen.currentMode == 2 && screen.requestedMode == 3 && screen.requestedIndex < 0) {
        bool lost = !s.IsSwapChainExclusive();
        if (!lost && screen.fullScreenIndex >= 0 &&
            static_cast<uint32_t>(screen.fullScreenIndex) < s.GetScreenSizeCount(true)) {
            const ScreenSize chain = s.GetSwapChainSize();
            const ScreenSize want = SizeAt(s, true, screen.fullScreenIndex);
            lost = chain.width != want.width || chain.height != want.height;
        }
        if (lost) {
            // Asks again for the same full-screen size. Setting the current mode to 3 keeps the
            // "already in place" test below from matching: with index 5 the request is mode 2,
            // index 5, and 3 differs from 2, so ApplyScreenRequest is called.
            screen.requestedMode = 2;
            screen.requestedIndex = screen.fullScreenIndex;
            screen.currentMode = 3;
        }
    }
    if (screen.requestedMode != 3 || screen.requestedIndex >= 0) {
        const int16_t compare = screen.requestedMode != 0 ? screen.fullScreenIndex : screen.windowIndex;
        // A request for what is already in place is accepted without calling ApplyScreenRequest.
        bool accept = screen.currentMode == screen.requestedMode && compare == screen.requestedIndex;
        if (!accept) {
            const int32_t answer = s.ApplyScreenRequest(screen.requestedMode, screen.requestedIndex,
                                                        screen.currentMode == screen.requestedMode);
            // The request is left as it stands, so the next frame tries it again.
            if (answer == 1) return false;
            // A failed exclusive full screen falls back to windowed, also when the request is the
            // re-request made above after losing it (the current mode was set to 3 for it).
            const bool leavingExclusive =
                screen.currentMode == 2 || (screen.currentMode == 3 && screen.requestedMode == 2);
            if (answer == 3 && leavingExclusive) {
                // The windowed request is carried out by the next frame, since this one ends here.
                // The settings flag stays set until a frame gets as far as the write below.
                screen.requestedMode = 0;
                screen.requestedIndex = screen.windowIndex;
                screen.storeSettings = true;
                return false;
            }
            // Other answers leave the request pending, but the frame goes on.
            accept = answer == 0;
        }
        if (accept) {
            screen.currentMode = screen.requestedMode;
            if (screen.currentMode != 0) {
                screen.fullScreenIndex = screen.requestedIndex;
            } else {
                screen.windowIndex = screen.requestedIndex;
            }
            // Mode 3 with index -1 is the "no request" state that the tests above look for.
            screen.requestedMode = 3;
            screen.requestedIndex = -1;
        }
    }
    // Runs after the request is handled, so an accepted change is what gets written. Sizes are
    // passed instead of indexes, which hold only for the present lists.
    if (screen.storeSettings) {
        s.WriteScreenSettings(screen.currentMode, SizeAt(s, true, screen.fullScreenIndex),
                              SizeAt(s, false, screen.windowIndex));
        screen.storeSettings = false;
    }
    return true;
}

}  // namespace frame_loop_detail

using namespace frame_loop_detail;

bool IFrameServices::PumpMessages() {
    plat::os::WindowMessage message;
    while (plat::os::PeekWindowMessage(&message)) {
        // The quit message is not dispatched, and whatever follows it stays in the queue.
        if (message.kind == plat::os::kMsgQuit) return false;
        plat::os::DispatchWindowMessage(message);
    }
    return true;
}

bool IFrameServices::IsGameWindowForeground() {
    return plat::os::GetWindowState().foreground;
}

IFrameServices* SetFrameServices(IFrameServices* services) {
    // The default object is reported as null. Passing the result back to SetFrameServices
    // therefore restores the earlier state in either case.
    IFrameServices* previous = g_services == &g_defaultServices ? nullptr : g_services;
    g_services = services != nullptr ? services : &g_defaultServices;
    return previous;
}

IFrameServices& GetFrameServices() {
    return *g_services;
}

bool IsAppUnfocused() {
    return g_unfocused;
}
bool IsMinimisedWait() {
    return g_minimisedWait;
}
bool IsRussianText() {
    return g_russianText;
}

// Only marks the request and hides the window. Frames go on until RunFrame finds the flag set and
// CanEndNow true, so a running load or save can finish first.
void RequestAppEnd() {
    g_endRequested = true;
    plat::os::HideWindow();
}
bool IsAppEndRequested() {
    return g_endRequested;
}
bool CanEndNow() {
    return !g_services->IsFileLoadPending() && !g_services->IsSaveBusy();
}

uint32_t GetCurrentPhase() {
    return g_currentPhase;
}
bool IsInComponentPhase() {
    return g_currentPhase != 0;
}

void RunComponentPhase(uint32_t phase) {
    g_currentPhase = phase;
    for (CComponentType* type = GetFirstComponentType(); type != nullptr;) {
        // The next type is fetched before the call, so the walk does not depend on this type's
        // link afterwards.
        CComponentType* next = static_cast<CComponentType*>(type->GetNext());
        type->RunFramePhase(phase);
        type = next;
    }
    // Zero means "outside the phases", which is what IsInComponentPhase tests.
    g_currentPhase = 0;
}

void JoinTypeJobs() {
    for (CComponentType* type = GetFirstComponentType(); type != nullptr;
         type = static_cast<CComponentType*>(type->GetNext())) {
        if (type->HasTypeJob()) type->FinishTypeJob();
    }
}

bool RunFrame(float frameTime, bool limiting) {
    IFrameServices& s = *g_services;
    if (!s.PumpMessages()) return false;  // 1
    // The last frame's draw may still run on the draw workers: it has ended before this frame
    // changes anything it reads (the hand-over rule of device_unit.h); the present stays at 19.
    FinishKickedDraws();
    if (g_endRequested && CanEndNow()) return false;  // 2
    if (!HandleMinimisedWindow()) return false;  // 3
    s.StoreStep();  // 4
    ScreenState* screen = s.GetScreenState();
    if (screen != nullptr && screen->displayChanged) HandleDisplayChange(s, *screen);  // 5
    // Once the end is requested, no controller warning is shown and no screen request is handled.
    if (!g_endRequested) {  // 6
        if (s.TakeControllerDisconnected()) ShowErrorCodeWarning("ErrorCode_Env_ControllerDisconnect"_h);
        if (screen != nullptr && !HandleScreenRequest(s, *screen)) return true;
    }
    g_russianText = s.GetGameLanguage() == kGameLanguageRussian;  // 7
    // Written as a negated test so that a NaN becomes 0 as well as a negative time.
    if (!(frameTime > 0.0f)) frameTime = 0.0f;
    const float clamped = frameTime < kMaxFrameTime ? frameTime : kMaxFrameTime;  // 8
    if (TimeScaleFade* fade = GetTimeScaleFadeRecord()) {  // 9
        SetGlobalTimeScale(UpdateWorldFadeDelay(fade, clamped));
    }
    s.UpdateFileSystem();  // 10
    const plat::os::WindowState window = plat::os::GetWindowState();  // 11
    const bool focused = s.IsGameWindowForeground() && !window.minimised;
    // Play time grows by the unclamped frame time, and only while the game has the focus.
    if (focused) SetPlayTime(GetPlayTime() + static_cast<double>(frameTime));
    // The two flags are opposites, so equal values mean that the focus changed: true and true is a
    // focus just regained. OnFocusChanged thus runs once per change, not once per frame.
    if (focused == g_unfocused) {
        g_unfocused = !focused;
        s.OnFocusChanged(focused);
    }
    s.UpdateSound(clamped);  // 12
    UpdateStoreDialog(clamped);  // 13
    s.UpdateScenes();  // 14
    SetFrameTime(frameTime);  // 15 (clamped as above)
    UpdateModelComponents();  // the model pass runs before the phase updates
    RunComponentPhase(0x1);  // 16
    RunComponentPhase(0x2);
    // Type jobs are finished after phase 0x2 and again after 0x4, so none of them runs on into the
    // next step.
    JoinTypeJobs();
    RunComponentPhase(0x4);  // 17
    JoinTypeJobs();
    s.SetMenu2DDrawFactor(1.0f);  // 18
    // Presents what the previous frame kicked; this frame's drawing begins at DeviceBeginDraw
    // below.
    s.DeviceFinishAndPresent(limiting);  // 19
    RunComponentPhase(0x8);  // 20
    IncrementFrameCounter();  // the device unit's counter, immediately before its BeginFrame
    s.DeviceBeginDraw();
    SubmitDefaultModelRenderList();  // the models that joined the default list in phase 0x8
    RunComponentPhase(0x20);  // 21
    s.DeviceAfterPhase20();
    // The phase values are bits, not an order: 0x20 runs before 0x10.
    RunComponentPhase(0x10);  // 22
    RunComponentPhase(0x40);
    RunComponentPhase(0x80);
    RunComponentPhase(0x100);
    s.DeviceKick();  // 23
    return true;  // 24
}

// Clears the clock and the flags but leaves the installed services in place.
void ResetFrameLoopState() {
    ResetFrameClock();
    g_currentPhase = 0;
    g_unfocused = g_minimisedWait = g_russianText = g_endRequested = false;
}

}  // namespace varo
