// The window side of the device unit: the window class and the game window, the default window
// procedure (close, destroy, minimise, wheel notches, the resize aspect clamp), the message pump
// of CDeviceUnitWin, small window operations, the operating-system version probe and the core
// count. Windows, messages and the version come from plat::os. Main thread only.
#pragma once

#include <cstdint>

#include "engine/render/device/window_types.h"
#include "platform/os/window.h"

namespace varo {

class CDeviceUnitWin;
struct RenderTarget;

inline constexpr const char* kWindowClassName = "CDeviceUtilityWinClass";
inline constexpr uint64_t kArrowCursor = 32512;
inline constexpr uint64_t kWindowColorBrush = 6;  // the system window colour

struct WINDOW_DESC {
    const char* title = nullptr;
    uint16_t width = 0;  // client size
    uint16_t height = 0;
    plat::os::WindowProc procedure = nullptr;
    uint32_t style = 0;
    uint64_t icon = 0;
    uint64_t cursor = 0;
    uint64_t brush = 0;
    uint64_t instance = 0;  // 0: the process's module
    int32_t x = plat::os::kUseDefault;
    int32_t y = plat::os::kUseDefault;
};

// An overlapped window (visible when asked) with the arrow cursor and brush 6 at the default
// position, through CreateWindowFromDesc.
uint64_t CreateAppWindow(const char* title, uint16_t width, uint16_t height, plat::os::WindowProc procedure,
                         bool visible, uint64_t instance);
// Registers the class (a second registration fails harmlessly), creates the window with the
// client size enlarged by the frame, and gives it to the device unit when that holds none. 0 on
// failure.
uint64_t CreateWindowFromDesc(const WINDOW_DESC& desc);
// Close posts destroy; destroy posts quit and marks the unit's window destroyed; size sets the
// minimised flag; activation clears the wheel total; the wheel adds notches; sizing clamps the
// drag rectangle's height to the aspect limits. Always ends in the system's default handling.
int64_t DefaultWindowProc(uint64_t window, uint32_t message, uint64_t wParam, int64_t lParam);

bool ShowAppWindow(uint64_t window);
bool HideAppWindow(uint64_t window);
bool IsAppWindowVisible(uint64_t window);
// Moves the process's main window (x as signed 16-bit, y as unsigned 16-bit); false without one.
bool SetAppWindowPosition(int32_t x, int32_t y);
// Keeps the top-left corner and makes the client area width x height; false for a null window.
bool SetWindowClientSize(uint64_t window, uint16_t width, uint16_t height);
// Posts the destroy message to the device unit's window.
void PostWindowClose();
int32_t GetMouseWheelNotches();
void ResetMouseWheelNotches();
// The device's display target whose swap chain belongs to the window; null for none.
RenderTarget* FindOutputByWindow(uint64_t window);
bool IsOwnWindowForeground();

// The unit's Init: keeps the option bytes and probes the version into the unit's record.
void InitWindowUnit(CDeviceUnitWin* unit, uint8_t option0, uint8_t option1, uint8_t option2);
// The version probe: every field the largest value a greater-or-equal test accepts, bit by bit
// from bit 15; the minor version the first value 0..65535 an equal test accepts (-1 for none).
void ProbeOsVersion(OS_VERSION_INFO* out);
// Test helper: forgets the cached core count.
void ResetProcessorCoreCache();

}  // namespace varo
