// GameWindowProc over plat::os: the messages the game handles itself, then the window unit's
// default procedure.
#include "engine/app/window_proc.h"

#include "engine/app/frame_loop.h"
#include "engine/app/screen_settings.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/device/window_unit.h"
#include "platform/os/window.h"

namespace varo {

namespace window_proc_detail {
// Answers some window messages itself and passes the rest on to DefaultWindowProc. Three globals
// carry state between calls: the hook handle from creation to destruction, the system-close flag
// from a system command to the close message that follows it, and the installed close hook. An
// accepted close hides the window and requests the end; it does not destroy the window here.
uint64_t g_keyboardHook = 0;
bool g_systemClose = false;
WindowCloseHookFn g_windowCloseHook = nullptr;

int64_t HandleClose(uint64_t window) {
    const bool systemClose = g_systemClose;
    // Taken and cleared before the early returns, so one system command affects one close message
    // and a later close from elsewhere is not mistaken for it.
    g_systemClose = false;
    CDeviceUnitWin* unit = GetWindowUnit();
    if (unit == nullptr || window != unit->GetWindow()) {
        plat::os::ShowWindow(window, plat::os::kShowHide);
        return 0;
    }
    // A minimised window is restored first, so a menu opened by the hook can be seen.
    if (plat::os::IsIconic(window)) {
        plat::os::ShowWindow(window, plat::os::kShowRestore);
        plat::os::BringWindowToForeground(window);
        plat::os::PostWindowMessageTo(window, plat::os::kMsgNull, 0, 0);
    }
    if (IsAppEndRequested()) return 0;
    // True from the hook keeps the window open and leaves the decision to the menu. Closes without
    // the system command skip the question.
    if (systemClose && g_windowCloseHook != nullptr && g_windowCloseHook()) return 0;
    plat::os::ShowWindow(window, plat::os::kShowHide);
    RequestAppEnd();
    return 0;
}
}  // namespace window_proc_detail

using namespace window_proc_detail;

int64_t GameWindowProc(uint64_t window, uint32_t message, uint64_t wParam, int64_t lParam) {
    switch (message) {
        case plat::os::kMsgCreate:
            plat::os::BeginTimePeriod(1);
            g_keyboardHook = plat::os::SetKeyboardHook(&GameKeyboardHook);
            plat::os::SetWindowTimer(window, kKeepAwakeTimerId, kKeepAwakeTimerPeriodMs);
            plat::os::EnableWindowIme(window, false);
            break;
        case plat::os::kMsgDestroy:
            plat::os::EnableWindowIme(window, true);
            plat::os::KillWindowTimer(window, kKeepAwakeTimerId);
            plat::os::RemoveKeyboardHook(g_keyboardHook);
            g_keyboardHook = 0;
            plat::os::EndTimePeriod(1);
            break;
        case plat::os::kMsgSize: {
            // The default handling runs first; the size then comes from the client rectangle,
            // which excludes the frame and title bar.
            const int64_t result = DefaultWindowProc(window, message, wParam, lParam);
            plat::os::WindowRect client;
            CDeviceUnitWin* unit = GetWindowUnit();
            if (unit != nullptr && plat::os::GetClientRect(window, &client)) {
                unit->SetWindowSize(window, static_cast<uint16_t>(client.right - client.left),
                                    static_cast<uint16_t>(client.bottom - client.top));
            }
            return result;
        }
        case plat::os::kMsgClose:
            // The default procedure would destroy the window on this message, so it is not called.
            return HandleClose(window);
        case plat::os::kMsgQueryEndSession:
            return CanEndNow() ? 1 : 0;
        case plat::os::kMsgEndSession:
            // A zero wParam means the session is not ending after all.
            if (wParam != 0) RequestAppEnd();
            break;
        case plat::os::kMsgDisplayChange: {
            CDeviceUnitDX11* unit = GetDeviceUnitDX11();
            GetScreenState().displayChanged = unit != nullptr && unit->UpdateOutputMask();
            break;
        }
        case plat::os::kMsgSysCommand:
            // Windows uses the low four bits of this wParam internally, so they are masked off
            // before the comparison. The command still goes to the default procedure, which turns
            // it into the close message.
            if ((wParam & 0xFFF0) == plat::os::kSysCommandClose) g_systemClose = true;
            break;
        case plat::os::kMsgTimer:
            if (wParam == kKeepAwakeTimerId) {
                // Injected input counts as user activity, which holds off the screen saver and
                // display sleep.
                plat::os::MouseInput input;
                input.flags = plat::os::kMouseEventMove;
                plat::os::SendMouseInput(&input, 1);
                return 0;
            }
            break;
        default:
            break;
    }
    return DefaultWindowProc(window, message, wParam, lParam);
}

int64_t GameKeyboardHook(int32_t code, uint64_t wParam, int64_t lParam) {
    // A nonzero return swallows the key, so Alt does not reach the window's menu handling.
    if (code == plat::os::kHookAction && wParam == kVirtualKeyAlt) return 1;
    if (g_keyboardHook == 0) return 1;
    return plat::os::CallNextKeyboardHook(g_keyboardHook, code, wParam, lParam);
}

WindowCloseHookFn SetWindowCloseHook(WindowCloseHookFn hook) {
    const WindowCloseHookFn previous = g_windowCloseHook;
    g_windowCloseHook = hook;
    return previous;
}

uint64_t GetGameKeyboardHookHandle() {
    return g_keyboardHook;
}

bool IsSystemCloseRequested() {
    return g_systemClose;
}

void ResetGameWindowProcState() {
    if (g_keyboardHook != 0) plat::os::RemoveKeyboardHook(g_keyboardHook);
    g_keyboardHook = 0;
    g_systemClose = false;
    g_windowCloseHook = nullptr;
}

}  // namespace varo
