// The headless window system: classes, windows, hooks, timers and input records under one mutex;
// every procedure and hook runs after the lock is released.
#include "platform/os/window.h"
#include "platform/os/native_window.h"
#include "platform/os/window_system_internal.h"

#include <algorithm>
#include <mutex>
#include <string>

namespace plat::os {
namespace window_detail {

// Keeps the records of classes, windows, timers and hooks, and passes changes to the main window
// on to a backend when one is installed. A window's title and procedure live here, its rectangle
// and style in the placement records, and the main window's visible, minimised and foreground
// flags in WindowState. Creation fills the records, then makes the real window, then sends
// kMsgCreate; destruction sends kMsgDestroy while the records still stand and removes them
// afterwards. Keys pass through the hooks and timers run on a virtual clock, and both end as
// posted messages.
struct ClassRecord {
    std::string name;
    WindowClassDesc desc;
};

// The visible and minimised flags count only for windows other than the main one, whose state is
// read from WindowState instead.
struct WindowRecord {
    uint64_t handle = 0;
    std::string title;
    WindowProc procedure = nullptr;
    bool visible = false;
    bool minimised = false;
    bool imeEnabled = true;
};

// The due time is absolute on g_clock. The period must stay at least 1, which SetWindowTimer
// ensures, or the loop in AdvanceWindowTimers would never end.
struct TimerRecord {
    uint64_t window = 0;
    uint64_t id = 0;
    uint32_t period = 1;
    uint64_t due = 0;
};

struct HookRecord {
    uint64_t handle = 0;
    KeyboardHookProc procedure = nullptr;
};

std::mutex g_windowLock;
std::vector<ClassRecord> g_classes;
std::vector<WindowRecord> g_windows;
std::vector<TimerRecord> g_timers;
std::vector<HookRecord> g_hooks;  // newest first
std::vector<MouseInput> g_sentInputs;
// While this is 0, the next window created takes the role, so a new main window can follow a
// destroyed one.
uint64_t g_mainWindow = 0;
window_system_detail::IWindowBackend* g_windowBackend = nullptr;
uint64_t g_fullScreenWindow = 0;  // the window in exclusive full screen, 0: none
// Handles go up in steps of 0x10 (0x10010, then 0x10020). ResetWindowSystem leaves the counter
// alone, so a handle kept from before a reset does not match a later window.
uint64_t g_nextWindow = 0x10010;
uint64_t g_nextHook = 0x20001;
// Virtual milliseconds; between resets only AdvanceWindowTimers moves it.
uint64_t g_clock = 0;
uint32_t g_classRegistrations = 0;
int32_t g_timePeriods = 0;

// Compares without regard to case for A to Z only, so "GameWnd" equals "GAMEWND"; other bytes must
// match exactly. The second name must not be null.
bool SameName(const std::string& a, const char* b) {
    if (a.size() != std::char_traits<char>::length(b)) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The caller must hold g_windowLock, and the pointer is good only while it does: adding or erasing
// a window can move the records.
WindowRecord* FindRecord(uint64_t window) {
    for (WindowRecord& record : g_windows) {
        if (record.handle == window) return &record;
    }
    return nullptr;
}

}  // namespace window_detail

using namespace window_detail;

namespace window_system_detail {

// The lock covers reading the pointer, not the calls made through it, so a backend can call back
// into this layer without a deadlock.
IWindowBackend* GetWindowBackend() {
    std::lock_guard<std::mutex> lock(g_windowLock);
    return g_windowBackend;
}

void SetWindowBackend(IWindowBackend* backend) {
    std::lock_guard<std::mutex> lock(g_windowLock);
    g_windowBackend = backend;
}

// Changes the rectangle in the record without the backend's Place call that MoveWindow makes, so a
// position that came from the real window is not sent back to it. Reading the record first keeps
// its other fields.
void UpdatePlacedRect(uint64_t window, const WindowRect& rect) {
    PlacedWindow placed;
    if (!GetWindow(window, &placed)) return;
    placed.rect = rect;
    RegisterWindow(placed);
}

}  // namespace window_system_detail

namespace {
// The real window of the main window, when a window system runs (null otherwise).
window_system_detail::IWindowBackend* MainBackend(uint64_t window) {
    window_system_detail::IWindowBackend* backend = window_system_detail::GetWindowBackend();
    // The test for 0 matters because GetMainWindow also answers 0 when there is no main window.
    return backend != nullptr && window != 0 && window == GetMainWindow() ? backend : nullptr;
}
}  // namespace

bool RegisterWindowClass(const WindowClassDesc& desc) {
    if (desc.name == nullptr || desc.name[0] == '\0' || desc.procedure == nullptr) return false;
    std::lock_guard<std::mutex> lock(g_windowLock);
    for (const ClassRecord& record : g_classes) {
        // Names that differ only in case count as duplicates, as they do in the lookup.
        if (SameName(record.name, desc.name)) return false;
    }
    ClassRecord record{desc.name, desc};
    // The caller's name pointer need not outlive the call, so the record drops it and keeps its
    // own string; FindWindowClass fills the field in from that.
    record.desc.name = nullptr;
    g_classes.push_back(std::move(record));
    ++g_classRegistrations;
    return true;
}

bool FindWindowClass(const char* name, WindowClassDesc* out) {
    if (name == nullptr) return false;
    std::lock_guard<std::mutex> lock(g_windowLock);
    for (const ClassRecord& record : g_classes) {
        if (!SameName(record.name, name)) continue;
        if (out != nullptr) {
            *out = record.desc;
            out->name = record.name.c_str();
        }
        return true;
    }
    return false;
}

uint32_t GetWindowClassRegistrations() {
    std::lock_guard<std::mutex> lock(g_windowLock);
    return g_classRegistrations;
}

uint64_t CreateWindowOfClass(const char* className, const char* title, uint32_t style, int32_t x, int32_t y,
                             int32_t width, int32_t height, uint64_t /*instance*/) {
    WindowClassDesc desc;
    if (!FindWindowClass(className, &desc)) return 0;
    uint64_t handle = 0;
    bool main = false;
    {
        std::lock_guard<std::mutex> lock(g_windowLock);
        handle = g_nextWindow;
        g_nextWindow += 0x10;
        WindowRecord record;
        record.handle = handle;
        record.title = title != nullptr ? title : "";
        record.procedure = desc.procedure;
        g_windows.push_back(record);
        // Adding the record and claiming the main role share one locked section, so two threads
        // creating windows cannot both become the main one.
        if (g_mainWindow == 0) {
            g_mainWindow = handle;
            main = true;
        }
    }
    // The default marker is INT32_MIN and has to be replaced before the right and bottom edges are
    // computed. An 800 x 600 window with both positions defaulted becomes {64, 64, 864, 664}.
    if (x == kUseDefault) x = kDefaultWindowX;
    if (y == kUseDefault) y = kDefaultWindowY;
    PlacedWindow placed;
    placed.handle = handle;
    placed.rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
    // The visible bit is not stored with the style, since visibility is tracked as state; the
    // caller's style is looked at again once kMsgCreate has been accepted.
    placed.style = style & ~window_style::kVisible;
    RegisterWindow(placed);
    if (main) {
        // Only the process's main window, the game window, is a real one.
        window_system_detail::IWindowBackend* backend = window_system_detail::GetWindowBackend();
        if (backend != nullptr && !backend->Create(handle, title, placed.rect, placed.style)) {
            {
                std::lock_guard<std::mutex> lock(g_windowLock);
                // A refused real window undoes the record, the main role and the placement. The
                // procedure hears nothing of it, as kMsgCreate has not been sent yet.
                std::erase_if(g_windows, [handle](const WindowRecord& r) { return r.handle == handle; });
                g_mainWindow = 0;
            }
            UnregisterWindow(handle);
            return 0;
        }
        // Set before kMsgCreate goes out, so the procedure can already read the main window's
        // state while handling it.
        SetWindowState({true, false, false, false});
    }
    if (desc.procedure(handle, kMsgCreate, 0, 0) == -1) {
        // The same procedure gets kMsgDestroy here, so it must cope with a destroy that follows
        // its own failed create.
        DestroyWindow(handle);
        return 0;
    }
    if ((style & window_style::kVisible) != 0) ShowWindow(handle, kShow);
    return handle;
}

bool DestroyWindow(uint64_t window) {
    WindowProc procedure = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_windowLock);
        const WindowRecord* record = FindRecord(window);
        if (record == nullptr) return false;
        procedure = record->procedure;
    }
    // Runs while the record, placement and real window still exist, so the procedure can query its
    // window during kMsgDestroy.
    if (procedure != nullptr) procedure(window, kMsgDestroy, 0, 0);
    // Has to come before g_mainWindow is cleared, because MainBackend recognises the window by
    // that value.
    if (window_system_detail::IWindowBackend* backend = MainBackend(window)) backend->Destroy(window);
    bool main = false;
    {
        std::lock_guard<std::mutex> lock(g_windowLock);
        std::erase_if(g_windows, [window](const WindowRecord& r) { return r.handle == window; });
        // Timers go with their window, so later clock advances post nothing for it.
        std::erase_if(g_timers, [window](const TimerRecord& r) { return r.window == window; });
        if (g_mainWindow == window) {
            g_mainWindow = 0;
            main = true;
        }
    }
    UnregisterWindow(window);
    if (main) SetWindowState({});
    return true;
}

bool IsWindow(uint64_t window) {
    std::lock_guard<std::mutex> lock(g_windowLock);
    return FindRecord(window) != nullptr;
}

const char* GetWindowTitle(uint64_t window) {
    std::lock_guard<std::mutex> lock(g_windowLock);
    const WindowRecord* record = FindRecord(window);
    return record != nullptr ? record->title.c_str() : nullptr;
}

uint64_t GetMainWindow() {
    std::lock_guard<std::mutex> lock(g_windowLock);
    return g_mainWindow;
}

WindowProc GetWindowProc(uint64_t window) {
    std::lock_guard<std::mutex> lock(g_windowLock);
    const WindowRecord* record = FindRecord(window);
    return record != nullptr ? record->procedure : nullptr;
}

int64_t SendWindowMessage(uint64_t window, uint32_t message, uint64_t wParam, int64_t lParam) {
    // The procedure is copied out under the lock and called without it, on the caller's thread, so
    // it can use the window functions itself.
    const WindowProc procedure = GetWindowProc(window);
    return procedure != nullptr ? procedure(window, message, wParam, lParam) : 0;
}

bool PostWindowMessageTo(uint64_t window, uint32_t message, uint64_t wParam, int64_t lParam) {
    // Window 0 is accepted and queues a message addressed to no window; any other handle must be
    // known.
    if (window != 0 && !IsWindow(window)) return false;
    PostWindowMessage({message, wParam, static_cast<uint64_t>(lParam), window});
    return true;
}

void PostQuitMessage(int32_t exitCode) {
    // Widening through int64_t keeps the sign: exit code -1 is stored with all 64 bits set and
    // casts back to -1.
    PostWindowMessage({kMsgQuit, static_cast<uint64_t>(static_cast<int64_t>(exitCode)), 0, 0});
}

int64_t DefWindowProc(uint64_t window, uint32_t message, uint64_t wParam, int64_t /*lParam*/) {
    // The low four bits of a system command are reserved for the system's own use, so they are
    // masked off before the comparison.
    if (message == kMsgSysCommand && (wParam & 0xFFF0) == kSysCommandClose) {
        // Goes back to the window's own procedure, which decides. A kMsgClose passed on to this
        // function only returns 0, so the window stays unless the procedure destroys it.
        return SendWindowMessage(window, kMsgClose, 0, 0);
    }
    if (message == kMsgQueryEndSession) return 1;
    return 0;
}

// Grows a client rectangle to its outer one. With a caption and a sizing frame, {0, 0, 800, 600}
// becomes {-8, -31, 808, 608}: 8 on each side, and 8 + 23 on top.
WindowRect AdjustWindowRect(const WindowRect& client, uint32_t style) {
    WindowRect out = client;
    // All the bits of kCaption have to be set; a part of them does not make a caption.
    const bool caption = (style & window_style::kCaption) == window_style::kCaption;
    const int32_t border =
        (style & window_style::kThickFrame) != 0 ? kSizingBorder : (caption ? kThinBorder : 0);
    out.left -= border;
    out.right += border;
    out.top -= border + (caption ? kCaptionHeight : 0);
    out.bottom += border;
    return out;
}

bool GetClientRect(uint64_t window, WindowRect* out) {
    PlacedWindow placed;
    if (out == nullptr || !GetWindow(window, &placed)) return false;
    // Framing an empty rectangle gives the frame's own size, 16 x 39 with a caption and sizing
    // frame, so an 816 x 639 window has an 800 x 600 client. A window smaller than its frame
    // answers 0, not a negative size.
    const WindowRect frame = AdjustWindowRect({0, 0, 0, 0}, placed.style);
    const int32_t width = (placed.rect.right - placed.rect.left) - (frame.right - frame.left);
    const int32_t height = (placed.rect.bottom - placed.rect.top) - (frame.bottom - frame.top);
    *out = {0, 0, std::max(width, 0), std::max(height, 0)};
    return true;
}

bool MoveWindow(uint64_t window, int32_t x, int32_t y, int32_t width, int32_t height) {
    PlacedWindow placed;
    if (!GetWindow(window, &placed)) return false;
    placed.rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
    RegisterWindow(placed);
    // The record is updated first, so anything the backend sets off by moving the real window
    // already reads the new rectangle.
    if (window_system_detail::IWindowBackend* backend = MainBackend(window))
        backend->Place(window, placed.rect, placed.style);
    return true;
}

bool ShowWindow(uint64_t window, int32_t command) {
    bool wasVisible = false;
    bool main = false;
    {
        std::lock_guard<std::mutex> lock(g_windowLock);
        WindowRecord* record = FindRecord(window);
        if (record == nullptr) return false;
        main = window == g_mainWindow;
        // The main window's own record is left untouched; its flags change through WindowState
        // below, after the lock is released.
        if (!main) {
            wasVisible = record->visible;
            switch (command) {
                case kShowHide:
                    record->visible = false;
                    break;
                case kShowMinimize:
                    record->visible = true;
                    record->minimised = true;
                    break;
                case kShowRestore:
                case kShowNormal:
                    record->minimised = false;
                    record->visible = true;
                    break;
                // kShow comes here and leaves the minimised flag alone, so a minimised window
                // stays minimised until kShowNormal or kShowRestore. The main window's branch does
                // the same.
                default:
                    record->visible = true;
                    break;
            }
        }
    }
    if (main) {
        WindowState state = GetWindowState();
        // Read before the switch changes it, as the result is the earlier visibility. An unknown
        // window also answers false, so the two cases look alike to the caller.
        wasVisible = state.visible;
        switch (command) {
            case kShowHide:
                state.visible = false;
                state.foreground = false;
                break;
            case kShowMinimize:
                state.visible = true;
                state.minimised = true;
                state.foreground = false;
                break;
            case kShowRestore:
            case kShowNormal:
                state.minimised = false;
                state.visible = true;
                state.foreground = true;
                break;
            default:
                state.visible = true;
                state.foreground = true;
                break;
        }
        SetWindowState(state);
        if (window_system_detail::IWindowBackend* backend = MainBackend(window)) backend->Show(window, command);
    }
    return wasVisible;
}

bool IsWindowVisible(uint64_t window) {
    std::lock_guard<std::mutex> lock(g_windowLock);
    const WindowRecord* record = FindRecord(window);
    if (record == nullptr) return false;
    // GetWindowState is called here with g_windowLock held, so it must never call back into a
    // function that takes this lock.
    return window == g_mainWindow ? GetWindowState().visible : record->visible;
}

bool IsIconic(uint64_t window) {
    std::lock_guard<std::mutex> lock(g_windowLock);
    const WindowRecord* record = FindRecord(window);
    if (record == nullptr) return false;
    return window == g_mainWindow ? GetWindowState().minimised : record->minimised;
}

uint64_t GetForegroundWindow() {
    const uint64_t main = GetMainWindow();
    if (main != 0 && GetWindowState().foreground) return main;
    // The handles are copied out so that the placement lookups below run without the lock. If
    // several are marked foreground, the earliest created wins.
    std::vector<uint64_t> others;
    {
        std::lock_guard<std::mutex> lock(g_windowLock);
        for (const WindowRecord& record : g_windows) {
            if (record.handle != main) others.push_back(record.handle);
        }
    }
    for (const uint64_t handle : others) {
        PlacedWindow placed;
        if (GetWindow(handle, &placed) && placed.foreground) return handle;
    }
    return 0;
}

bool BringWindowToForeground(uint64_t window) {
    if (!IsWindow(window)) return false;
    SetForegroundWindow(window);
    if (window_system_detail::IWindowBackend* backend = MainBackend(window)) backend->Raise(window);
    if (window == GetMainWindow()) {
        WindowState state = GetWindowState();
        state.foreground = true;
        SetWindowState(state);
    } else if (const uint64_t main = GetMainWindow(); main != 0) {
        // Raising another window must clear the main window's flag, because GetForegroundWindow
        // asks the main window first and would go on answering it.
        WindowState state = GetWindowState();
        state.foreground = false;
        SetWindowState(state);
    }
    return true;
}

uint64_t SetKeyboardHook(KeyboardHookProc procedure) {
    if (procedure == nullptr) return 0;
    std::lock_guard<std::mutex> lock(g_windowLock);
    const uint64_t handle = g_nextHook++;
    g_hooks.insert(g_hooks.begin(), HookRecord{handle, procedure});
    return handle;
}

bool RemoveKeyboardHook(uint64_t hook) {
    std::lock_guard<std::mutex> lock(g_windowLock);
    return std::erase_if(g_hooks, [hook](const HookRecord& r) { return r.handle == hook; }) != 0;
}

// Finds the hook's place in the chain and calls its neighbour after unlocking. Hooks installed as
// A, B, C stand as C, B, A, so C passes on to B. The last hook, or one removed in the meantime,
// gets 0.
int64_t CallNextKeyboardHook(uint64_t hook, int32_t code, uint64_t wParam, int64_t lParam) {
    HookRecord next;
    {
        std::lock_guard<std::mutex> lock(g_windowLock);
        for (size_t i = 0; i < g_hooks.size(); ++i) {
            if (g_hooks[i].handle == hook && i + 1 < g_hooks.size()) next = g_hooks[i + 1];
        }
    }
    return next.procedure != nullptr ? next.procedure(code, wParam, lParam) : 0;
}

uint32_t GetKeyboardHookCount() {
    std::lock_guard<std::mutex> lock(g_windowLock);
    return static_cast<uint32_t>(g_hooks.size());
}

bool InjectKey(uint32_t virtualKey, bool down) {
    HookRecord first;
    {
        std::lock_guard<std::mutex> lock(g_windowLock);
        // Only the newest hook is called from here; older ones see the key only if it calls
        // CallNextKeyboardHook.
        if (!g_hooks.empty()) first = g_hooks.front();
    }
    // The unsigned literal widens to the positive value 3221225473, not to a negative number.
    // Hooks and the window procedure receive the same value.
    const int64_t lParam = down ? 1 : static_cast<int64_t>(0xC0000001u);
    if (first.procedure != nullptr && first.procedure(kHookAction, virtualKey, lParam) != 0) return false;
    // Looked up after the hook has run, so a foreground change made by the hook counts. Without a
    // foreground window the key is dropped, and false then means the same to the caller as a
    // swallowed key.
    const uint64_t target = GetForegroundWindow();
    if (target == 0) return false;
    return PostWindowMessageTo(target, down ? kMsgKeyDown : kMsgKeyUp, virtualKey, lParam);
}

bool SetWindowTimer(uint64_t window, uint64_t id, uint32_t periodMs) {
    std::lock_guard<std::mutex> lock(g_windowLock);
    if (FindRecord(window) == nullptr) return false;
    const uint32_t period = std::max<uint32_t>(periodMs, 1);
    for (TimerRecord& timer : g_timers) {
        // Setting a timer that exists replaces its period and restarts its wait from the current
        // clock, so a window has one timer per id.
        if (timer.window == window && timer.id == id) {
            timer.period = period;
            timer.due = g_clock + period;
            return true;
        }
    }
    g_timers.push_back({window, id, period, g_clock + period});
    return true;
}

bool KillWindowTimer(uint64_t window, uint64_t id) {
    std::lock_guard<std::mutex> lock(g_windowLock);
    return std::erase_if(g_timers, [&](const TimerRecord& t) { return t.window == window && t.id == id; }) !=
           0;
}

bool HasWindowTimer(uint64_t window, uint64_t id) {
    std::lock_guard<std::mutex> lock(g_windowLock);
    return std::any_of(g_timers.begin(), g_timers.end(),
                       [&](const TimerRecord& t) { return t.window == window && t.id == id; });
}

uint32_t AdvanceWindowTimers(uint32_t milliseconds) {
    std::vector<WindowMessage> due;
    {
        std::lock_guard<std::mutex> lock(g_windowLock);
        g_clock += milliseconds;
        for (TimerRecord& timer : g_timers) {
            // One message for each period that has passed: from clock 0, a period of 10 advanced
            // by 35 posts at 10, 20 and 30 and is next due at 40, so the remainder is not lost.
            // Messages are grouped by timer, not sorted by due time across timers.
            while (timer.due <= g_clock) {
                due.push_back({kMsgTimer, timer.id, 0, timer.window});
                timer.due += timer.period;
            }
        }
    }
    for (const WindowMessage& message : due) PostWindowMessage(message);
    return static_cast<uint32_t>(due.size());
}

// The requested period is ignored; only the balance of begins and ends is kept.
void BeginTimePeriod(uint32_t) {
    std::lock_guard<std::mutex> lock(g_windowLock);
    ++g_timePeriods;
}

void EndTimePeriod(uint32_t) {
    std::lock_guard<std::mutex> lock(g_windowLock);
    // Not held at 0, so an end without a begin shows as a negative count.
    --g_timePeriods;
}

int32_t GetTimePeriodRequests() {
    std::lock_guard<std::mutex> lock(g_windowLock);
    return g_timePeriods;
}

void EnableWindowIme(uint64_t window, bool on) {
    std::lock_guard<std::mutex> lock(g_windowLock);
    if (WindowRecord* record = FindRecord(window)) record->imeEnabled = on;
}

bool IsWindowImeEnabled(uint64_t window) {
    std::lock_guard<std::mutex> lock(g_windowLock);
    const WindowRecord* record = FindRecord(window);
    // An unknown window answers false, although a new window starts with the input method on.
    return record != nullptr && record->imeEnabled;
}

uint32_t SendMouseInput(const MouseInput* inputs, uint32_t count) {
    if (inputs == nullptr) return 0;
    std::lock_guard<std::mutex> lock(g_windowLock);
    // The array must hold at least count entries; they are added in order after those not yet
    // taken.
    g_sentInputs.insert(g_sentInputs.end(), inputs, inputs + count);
    return count;
}

std::vector<MouseInput> TakeSentInputs() {
    std::lock_guard<std::mutex> lock(g_windowLock);
    std::vector<MouseInput> out;
    // Swapping under the lock empties the list in the same step, so an input sent at that moment
    // lands in this batch or the next, never in both.
    out.swap(g_sentInputs);
    return out;
}

// Drops the records without sending kMsgDestroy or calling the backend. The installed backend and
// the handle counters are kept.
void ResetWindowSystem() {
    {
        std::lock_guard<std::mutex> lock(g_windowLock);
        g_classes.clear();
        g_windows.clear();
        g_timers.clear();
        g_hooks.clear();
        g_sentInputs.clear();
        g_mainWindow = 0;
        g_fullScreenWindow = 0;
        g_clock = 0;
        g_classRegistrations = 0;
        g_timePeriods = 0;
    }
    ResetWindows();
    SetWindowState({});
    ClearWindowMessages();
}

bool ResizeWindowClient(uint64_t window, int32_t width, int32_t height) {
    PlacedWindow placed;
    if (!GetWindow(window, &placed)) return false;
    // Only the size of the framed rectangle is used. A 1280 x 720 client with a caption and sizing
    // frame asks MoveWindow for 1296 x 759 at the old corner.
    const WindowRect frame = AdjustWindowRect({0, 0, std::max(width, 0), std::max(height, 0)}, placed.style);
    return MoveWindow(window, placed.rect.left, placed.rect.top, frame.right - frame.left, frame.bottom - frame.top);
}

bool SetWindowFullScreen(uint64_t window, bool on) {
    if (!IsWindow(window)) return false;
    {
        std::lock_guard<std::mutex> lock(g_windowLock);
        if (on) g_fullScreenWindow = window;
        else if (g_fullScreenWindow == window) g_fullScreenWindow = 0;
    }
    if (window_system_detail::IWindowBackend* backend = MainBackend(window)) backend->SetFullScreen(window, on);
    return true;
}

bool IsWindowFullScreen(uint64_t window) {
    std::lock_guard<std::mutex> lock(g_windowLock);
    // Without the test for 0, window 0 would match the value that means no full-screen window.
    return window != 0 && g_fullScreenWindow == window;
}

// The recording windows have no window-system object behind them; a real one answers its own.
void* GetNativeWindow(uint64_t window) {
    // Windows other than the main one get null here even while a backend is installed.
    window_system_detail::IWindowBackend* backend = MainBackend(window);
    return backend != nullptr ? backend->Native(window) : nullptr;
}

}  // namespace plat::os
