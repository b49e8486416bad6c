// plat::os window placement: headless windows with a rectangle, style bits, minimised, top-most
// and foreground state, in place of the window system's placement calls (window rectangle,
// style, z-order, restore, foreground). Windows are registered by handle by the shell or a test;
// every call is recorded. A call on an unknown handle fails and changes nothing. It cannot
// move a real window, take focus or see the desktop. Thread-safe (one lock).
#pragma once

#include <cstdint>
#include <vector>

namespace plat::os {

namespace window_style {
inline constexpr uint32_t kCaption = 0x00C00000u;
inline constexpr uint32_t kSysMenu = 0x00080000u;
inline constexpr uint32_t kThickFrame = 0x00040000u;
inline constexpr uint32_t kMinimizeBox = 0x00020000u;
inline constexpr uint32_t kVisible = 0x10000000u;
}  // namespace window_style

struct WindowRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

struct PlacedWindow {
    uint64_t handle = 0;
    WindowRect rect;
    uint32_t style = 0;
    bool minimised = false;
    bool topMost = false;
    bool foreground = false;
};

enum class WindowCall : uint8_t {
    kSetPosition,
    kSetStyle,
    kSetTopMost,
    kClearTopMost,
    kRestore,
    kSwitchTo,
    kForeground
};

struct WindowCallRecord {
    WindowCall call;
    uint64_t handle;
    int32_t x = 0, y = 0;
    uint32_t value = 0;
};

// Adds or replaces a window.
void RegisterWindow(const PlacedWindow& window);
void UnregisterWindow(uint64_t handle);
void ResetWindows();  // no windows, record cleared
bool GetWindow(uint64_t handle, PlacedWindow* out);

bool GetWindowRect(uint64_t handle, WindowRect* out);
bool GetWindowStyle(uint64_t handle, uint32_t* out);
// Moves the window's top-left corner, size kept.
bool SetWindowPosition(uint64_t handle, int32_t x, int32_t y);
bool SetWindowStyle(uint64_t handle, uint32_t style);
bool SetWindowTopMost(uint64_t handle, bool on);
bool RestoreWindow(uint64_t handle);  // un-minimise
bool SwitchToWindow(uint64_t handle);
bool SetForegroundWindow(uint64_t handle);  // the only foreground window from then on

std::vector<WindowCallRecord> GetWindowCalls();
void ClearWindowCalls();

}  // namespace plat::os
