// plat::os windows: a headless window system in place of the window-class, window, message,
// keyboard-hook, timer, input-method and synthetic-input calls. Classes are registered by name;
// windows have a class, a procedure, a title, visibility and a minimised flag, their rectangle and
// style live in window_place.h, and the first window created is the process's main window, whose
// visible / minimised / foreground state is message_queue.h's WindowState (so the frame loop and
// the procedures see one state). Frames are fixed metrics, so AdjustWindowRect is deterministic.
// Timers run on a virtual clock that tests advance; keys come from InjectKey through the keyboard
// hooks. By itself it cannot show anything, take real focus or see real input: a windowed run
// starts the SDL form (sdl_window_system.h), which gives the main window a real window that
// follows these records and brings the window system's events in as messages. Thread-safe;
// procedures and hooks are always called without the layer's lock held.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/os/message_queue.h"
#include "platform/os/window_place.h"

namespace plat::os {

// A window procedure: (window, message, wParam, lParam) -> result.
using WindowProc = int64_t (*)(uint64_t window, uint32_t message, uint64_t wParam, int64_t lParam);

namespace class_style {
inline constexpr uint32_t kVRedraw = 0x0001;
inline constexpr uint32_t kHRedraw = 0x0002;
}  // namespace class_style

namespace window_style {
inline constexpr uint32_t kOverlappedWindow = 0x00CF0000u;  // caption, system menu, frame, boxes
inline constexpr uint32_t kMaximizeBox = 0x00010000u;
}  // namespace window_style

struct WindowClassDesc {
    const char* name = nullptr;
    uint32_t style = 0;
    WindowProc procedure = nullptr;
    uint64_t icon = 0;
    uint64_t cursor = 0;
    uint64_t brush = 0;
    uint64_t instance = 0;
};

// False when the name is empty, the procedure null, or a class of that name exists.
bool RegisterWindowClass(const WindowClassDesc& desc);
bool FindWindowClass(const char* name, WindowClassDesc* out);
uint32_t GetWindowClassRegistrations();  // successful registrations since the reset

inline constexpr int32_t kUseDefault = INT32_MIN;  // position chosen by the system
inline constexpr int32_t kDefaultWindowX = 64;
inline constexpr int32_t kDefaultWindowY = 64;

// Creates a window of a registered class and sends it kMsgCreate; a create answer of -1 destroys
// it again. 0 for an unknown class or a refused creation. kVisible in the style shows it.
uint64_t CreateWindowOfClass(const char* className, const char* title, uint32_t style, int32_t x, int32_t y,
                             int32_t width, int32_t height, uint64_t instance);
// Sends kMsgDestroy and forgets the window. False for an unknown window.
bool DestroyWindow(uint64_t window);
bool IsWindow(uint64_t window);
const char* GetWindowTitle(uint64_t window);  // valid while the window lives
uint64_t GetMainWindow();  // 0 when none

// Calls the window's procedure at once; 0 for an unknown window.
int64_t SendWindowMessage(uint64_t window, uint32_t message, uint64_t wParam, int64_t lParam);
// Queues a message for the pump (message_queue.h), addressed to the window.
bool PostWindowMessageTo(uint64_t window, uint32_t message, uint64_t wParam, int64_t lParam);
// Queues kMsgQuit with the exit code.
void PostQuitMessage(int32_t exitCode);
// The system's default handling: kMsgSysCommand with kSysCommandClose sends kMsgClose;
// kMsgQueryEndSession answers 1; everything else 0.
int64_t DefWindowProc(uint64_t window, uint32_t message, uint64_t wParam, int64_t lParam);
WindowProc GetWindowProc(uint64_t window);  // null for an unknown window

// Frame metrics: a caption adds kCaptionHeight on top; a sizing frame kSizingBorder on every side,
// any other caption window kThinBorder.
inline constexpr int32_t kCaptionHeight = 23;
inline constexpr int32_t kSizingBorder = 8;
inline constexpr int32_t kThinBorder = 3;
WindowRect AdjustWindowRect(const WindowRect& client, uint32_t style);
// Client rectangle at (0, 0); false for an unknown window.
bool GetClientRect(uint64_t window, WindowRect* out);
bool MoveWindow(uint64_t window, int32_t x, int32_t y, int32_t width, int32_t height);

enum ShowCommand : int32_t {
    kShowHide = 0,
    kShowNormal = 1,
    kShowMinimize = 6,
    kShow = 5,
    kShowRestore = 9,
};
// The previous visibility; showing or restoring the main window makes it the foreground window,
// hiding or minimising it takes that away.
bool ShowWindow(uint64_t window, int32_t command);
bool IsWindowVisible(uint64_t window);
bool IsIconic(uint64_t window);
uint64_t GetForegroundWindow();
bool BringWindowToForeground(uint64_t window);

// The client area made width x height, the top-left corner kept (what a swap chain's target
// resize does to a window it does not cover in full screen). False for an unknown window.
bool ResizeWindowClient(uint64_t window, int32_t width, int32_t height);
// Exclusive full screen of a window at its client size on its monitor (on), or back to the
// windowed form; the graphics layer's swap chain switches it. False for an unknown window.
bool SetWindowFullScreen(uint64_t window, bool on);
bool IsWindowFullScreen(uint64_t window);

// Keyboard hooks (the thread's WH_KEYBOARD chain, newest first).
using KeyboardHookProc = int64_t (*)(int32_t code, uint64_t wParam, int64_t lParam);
inline constexpr int32_t kHookAction = 0;
uint64_t SetKeyboardHook(KeyboardHookProc procedure);  // 0 when it cannot be installed
bool RemoveKeyboardHook(uint64_t hook);
// The hook after `hook` in the chain; 0 when there is none.
int64_t CallNextKeyboardHook(uint64_t hook, int32_t code, uint64_t wParam, int64_t lParam);
uint32_t GetKeyboardHookCount();
// A key event: the hooks see it first (a non-zero answer swallows it); otherwise kMsgKeyDown /
// kMsgKeyUp is posted to the foreground window. True when it was posted.
bool InjectKey(uint32_t virtualKey, bool down);

// Window timers on the virtual clock.
bool SetWindowTimer(uint64_t window, uint64_t id, uint32_t periodMs);
bool KillWindowTimer(uint64_t window, uint64_t id);
bool HasWindowTimer(uint64_t window, uint64_t id);
// Advances the clock, posting one kMsgTimer per elapsed period; the number posted.
uint32_t AdvanceWindowTimers(uint32_t milliseconds);

// The system timer resolution requests (begin / end pairs).
void BeginTimePeriod(uint32_t milliseconds);
void EndTimePeriod(uint32_t milliseconds);
int32_t GetTimePeriodRequests();

// The input method editor of a window (on unless switched off).
void EnableWindowIme(uint64_t window, bool on);
bool IsWindowImeEnabled(uint64_t window);

// Synthetic input: recorded, never delivered.
inline constexpr uint32_t kMouseEventMove = 0x0001;
struct MouseInput {
    int32_t dx = 0;
    int32_t dy = 0;
    uint32_t data = 0;
    uint32_t flags = 0;
    uint32_t time = 0;
    friend bool operator==(const MouseInput&, const MouseInput&) = default;
};
uint32_t SendMouseInput(const MouseInput* inputs, uint32_t count);
std::vector<MouseInput> TakeSentInputs();

// Back to no classes, windows, hooks, timers or records (also resets window_place and the game
// window's WindowState; the message queue is cleared).
void ResetWindowSystem();

}  // namespace plat::os
