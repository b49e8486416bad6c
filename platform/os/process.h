// plat::os process services: the single-instance guard (an exclusive flock on a lock file named
// after the guard's name in the runtime folder; the system drops it whenever the process ends),
// message boxes (written to stderr, and to a recording sink tests install; never blocking), the
// two ways the process ends (normal: quick exit, no exit handler or static destructor, only the
// layers' exit finishers; fatal: exit code 1), both replaceable by tests, the console key wait (only on a terminal) and the
// system language from the locale variables. It cannot show a real box or see other desktops.
#pragma once

#include <cstdint>

namespace plat::os {

// Takes the guard called `name`; false when another process holds it. The lock folder is
// $QUORVEL2_LOCK_DIR, else $XDG_RUNTIME_DIR, else /tmp.
bool AcquireInstanceGuard(const char* name);
void ReleaseInstanceGuard();
bool HoldsInstanceGuard();
// The file a guard name maps to (for tests and messages); valid until the next call.
const char* GetInstanceGuardPath(const char* name);

enum class BoxIcon : uint8_t { kError, kWarning };
// A message box with OK, topmost and no owner: text and caption in UTF-8.
void ShowMessageBox(const char* caption, const char* text, BoxIcon icon);
// A sink that sees every box instead of stderr (null: stderr again); returns the previous one.
using MessageBoxSink = void (*)(const char* caption, const char* text, BoxIcon icon);
MessageBoxSink SetMessageBoxSink(MessageBoxSink sink);

// Ending the process. Hooks that return let the caller go on (tests only).
struct ProcessExitHooks {
    void (*quickExit)(int code) = nullptr;  // null: std::quick_exit-like _exit after flushing stdio
    void (*fatalExit)(int code) = nullptr;  // null: see FatalExit
};
ProcessExitHooks SetProcessExitHooks(const ProcessExitHooks& hooks);
// Ends at once: the exit finishers run (newest first, see AddExitFinisher), stdio is flushed, no
// exit handler and no static destructor runs.
void QuickExit(int code);
// A fatal end. On the main thread (`onMainThread`) the C library exit runs the exit handlers; on
// any other thread the registered fatal-exit handlers run and the process ends like QuickExit,
// so no static destructor runs under the main thread's feet.
void FatalExit(int code, bool onMainThread);
// Run by FatalExit from other threads before the end (the instance guard release is one).
bool AddFatalExitHandler(void (*handler)());
// Run on the ending thread by QuickExit, and by FatalExit on the main thread, before the process
// ends, the last added first: the layers' outputs the system cannot finish for them (an audio
// device's last buffers and its file, a WAV file's header, a real window and its display mode).
// Not run when a test's hook takes the end, nor by a fatal end on another thread (the main thread
// may be using them). At most 8; false when full. Adding the same finisher again adds nothing
// (true).
bool AddExitFinisher(void (*finisher)());

// Waits for one key press when stdin is a terminal; returns at once otherwise.
void WaitConsoleKey();

// The system language as (primary language id, sub-language bits), read from LC_ALL,
// LC_MESSAGES or LANG ("de_DE.UTF-8" gives 0x07; "es_US" gives 0x0A with 0x5400): the ids of the
// language list the error reporter maps. English (0x09, 0x0400) when nothing is set.
void GetSystemLanguageId(uint16_t* primary, uint16_t* sublanguage);

}  // namespace plat::os
