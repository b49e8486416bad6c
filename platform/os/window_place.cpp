// Headless window placement: a table of windows by handle and a record of the calls made.
#include "platform/os/window_place.h"
#include "platform/os/window.h"
#include "platform/os/window_system_internal.h"

#include <algorithm>
#include <mutex>

namespace plat::os {

namespace {

// Keeps placed windows in one process-wide table behind a mutex and logs each change made to a
// known window. A setter passes a call record and a small lambda to ChangeWindow, which finds the
// window, applies the lambda and logs the call under one lock. Position and style changes then go
// through Mirror, and foreground changes through RaiseReal, which reach the window backend if
// there is one and the handle is the main window's. Both run after the lock is released, because
// Mirror takes it again through GetWindow.
struct WindowPlaceState {
    std::mutex mutex;
    std::vector<PlacedWindow> windows;
    std::vector<WindowCallRecord> calls;
};

// The static is built on the first call, and C++ makes that construction thread-safe. The two
// vectors still need `mutex` held.
WindowPlaceState& PlaceState() {
    static WindowPlaceState state;
    return state;
}

// The caller must hold the lock for as long as it uses the pointer: it points into the vector,
// whose elements can move when a window is added or erased.
PlacedWindow* FindPlaced(WindowPlaceState& state, uint64_t handle) {
    for (PlacedWindow& w : state.windows) {
        if (w.handle == handle && handle != 0) return &w;
    }
    return nullptr;
}

// Runs `change` on the window under the lock and records the call; false for an unknown handle.
template <typename Change>
bool ChangeWindow(uint64_t handle, WindowCallRecord record, Change change) {
    WindowPlaceState& state = PlaceState();
    std::lock_guard<std::mutex> lock(state.mutex);
    PlacedWindow* window = FindPlaced(state, handle);
    if (window == nullptr) return false;
    // `change` runs with the mutex held, so it must not call the public functions here: std::mutex
    // is not recursive.
    change(*window, state);
    record.handle = handle;
    state.calls.push_back(record);
    return true;
}

// Hands a change the records took to the real window of the main window, outside the lock.
bool Mirror(uint64_t handle, bool changed) {
    window_system_detail::IWindowBackend* backend = window_system_detail::GetWindowBackend();
    if (!changed || backend == nullptr || handle == 0 || handle != GetMainWindow()) return changed;
    PlacedWindow placed;
    // Rectangle and style are read back from the table, so the backend gets the latest values,
    // including a change another thread made in between. If the window was unregistered meanwhile,
    // Place is skipped and the result is still true.
    if (GetWindow(handle, &placed)) backend->Place(handle, placed.rect, placed.style);
    return true;
}

void RaiseReal(uint64_t handle) {
    window_system_detail::IWindowBackend* backend = window_system_detail::GetWindowBackend();
    if (backend != nullptr && handle != 0 && handle == GetMainWindow()) backend->Raise(handle);
}

}  // namespace

void RegisterWindow(const PlacedWindow& window) {
    WindowPlaceState& state = PlaceState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (PlacedWindow* found = FindPlaced(state, window.handle)) {
        *found = window;
        return;
    }
    state.windows.push_back(window);
}

void UnregisterWindow(uint64_t handle) {
    WindowPlaceState& state = PlaceState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.windows.erase(std::remove_if(state.windows.begin(), state.windows.end(),
                                       [&](const PlacedWindow& w) { return w.handle == handle; }),
                        state.windows.end());
}

void ResetWindows() {
    WindowPlaceState& state = PlaceState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.windows.clear();
    state.calls.clear();
}

bool GetWindow(uint64_t handle, PlacedWindow* out) {
    WindowPlaceState& state = PlaceState();
    std::lock_guard<std::mutex> lock(state.mutex);
    const PlacedWindow* window = FindPlaced(state, handle);
    if (window == nullptr || out == nullptr) return false;
    *out = *window;
    return true;
}

bool GetWindowRect(uint64_t handle, WindowRect* out) {
    PlacedWindow window;
    if (!GetWindow(handle, &window) || out == nullptr) return false;
    *out = window.rect;
    return true;
}

bool GetWindowStyle(uint64_t handle, uint32_t* out) {
    PlacedWindow window;
    if (!GetWindow(handle, &window) || out == nullptr) return false;
    *out = window.style;
    return true;
}

bool SetWindowPosition(uint64_t handle, int32_t x, int32_t y) {
    WindowCallRecord record{WindowCall::kSetPosition, 0, x, y, 0};
    return Mirror(handle, ChangeWindow(handle, record, [&](PlacedWindow& w, WindowPlaceState&) {
        // The size is taken before the rectangle is overwritten: {10, 20, 110, 70} moved to (0, 0)
        // has width 100 and height 50 and becomes {0, 0, 100, 50}.
        const int32_t width = w.rect.right - w.rect.left;
        const int32_t height = w.rect.bottom - w.rect.top;
        w.rect = {x, y, x + width, y + height};
    }));
}

bool SetWindowStyle(uint64_t handle, uint32_t style) {
    WindowCallRecord record{WindowCall::kSetStyle, 0, 0, 0, style};
    return Mirror(handle, ChangeWindow(handle, record, [&](PlacedWindow& w, WindowPlaceState&) { w.style = style; }));
}

bool SetWindowTopMost(uint64_t handle, bool on) {
    WindowCallRecord record{on ? WindowCall::kSetTopMost : WindowCall::kClearTopMost, 0, 0, 0, 0};
    return ChangeWindow(handle, record, [&](PlacedWindow& w, WindowPlaceState&) { w.topMost = on; });
}

bool RestoreWindow(uint64_t handle) {
    WindowCallRecord record{WindowCall::kRestore, 0, 0, 0, 0};
    return ChangeWindow(handle, record, [&](PlacedWindow& w, WindowPlaceState&) { w.minimised = false; });
}

// Has the same effect on the window as RestoreWindow; the two differ in the call they record.
bool SwitchToWindow(uint64_t handle) {
    WindowCallRecord record{WindowCall::kSwitchTo, 0, 0, 0, 0};
    return ChangeWindow(handle, record, [&](PlacedWindow& w, WindowPlaceState&) { w.minimised = false; });
}

bool SetForegroundWindow(uint64_t handle) {
    WindowCallRecord record{WindowCall::kForeground, 0, 0, 0, 0};
    const bool done = ChangeWindow(handle, record, [&](PlacedWindow& w, WindowPlaceState& state) {
        // `w` is in this vector too, so its own flag must be set after the loop.
        for (PlacedWindow& other : state.windows) other.foreground = false;
        w.foreground = true;
    });
    if (done) RaiseReal(handle);
    return done;
}

std::vector<WindowCallRecord> GetWindowCalls() {
    WindowPlaceState& state = PlaceState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.calls;
}

// Empties the log and keeps the windows; ResetWindows clears both.
void ClearWindowCalls() {
    WindowPlaceState& state = PlaceState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.calls.clear();
}

}  // namespace plat::os
