// The game window's procedure and the keyboard hook installed with it: creation sets the 1 ms
// timer resolution, the Alt-swallowing hook, the 30-second keep-awake timer and switches the
// input method off (destruction undoes each); closing asks the end menu when it came from the
// title bar, else hides the window and requests the end; the log-off query is refused while a
// load or save is pending. Main thread only.
#pragma once

#include <cstdint>

namespace varo {

inline constexpr uint64_t kKeepAwakeTimerId = 1;
inline constexpr uint32_t kKeepAwakeTimerPeriodMs = 30000;
inline constexpr uint32_t kVirtualKeyAlt = 18;

int64_t GameWindowProc(uint64_t window, uint32_t message, uint64_t wParam, int64_t lParam);
int64_t GameKeyboardHook(int32_t code, uint64_t wParam, int64_t lParam);

// The window-close hook (the start-up installs the one that opens "end_window"): true when the
// end menu now asks the player. Null: none.
using WindowCloseHookFn = bool (*)();
WindowCloseHookFn SetWindowCloseHook(WindowCloseHookFn hook);
uint64_t GetGameKeyboardHookHandle();
bool IsSystemCloseRequested();
// Back to no hook, no flags (tests).
void ResetGameWindowProcState();

}  // namespace varo
