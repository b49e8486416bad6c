// plat::os display: a headless, virtual set of monitors and the game window. Each monitor has
// a desktop size, the display modes its output supports (in the adapter's order) and the
// index of its desktop mode; the window, when it exists, lies on one monitor and has a frame
// (window size minus client size). It all comes from a setting that the shell or a test
// installs; the default is one 1920x1080 monitor and no window. Nothing here talks to a window
// system: the SDL form (sdl_window_system.h) installs the real monitors as a setting, and again
// when they change. It cannot change modes or know DPI.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace plat::os {

struct DisplayMode {
    uint16_t width = 0;
    uint16_t height = 0;
};

struct MonitorSetting {
    DisplayMode desktop;
    bool desktopKnown = true;  // false: asking the output for its desktop size fails
    std::vector<DisplayMode> modes;
    uint32_t desktopMode = 0;  // index into modes
    // Top-left corner on the virtual desktop; unplaced monitors go right of the one before.
    bool placed = false;
    int32_t left = 0;
    int32_t top = 0;
};

struct MonitorRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct WindowSetting {
    bool exists = false;
    uint32_t monitor = 0;
    DisplayMode frame;  // window rectangle minus client rectangle, in each direction
};

struct DisplaySetting {
    std::vector<MonitorSetting> monitors;
    WindowSetting window;
    uint32_t primary = 0;  // index of the primary monitor
};

// Installs a setting (thread-safe); ResetDisplaySetting goes back to the default.
void SetDisplaySetting(const DisplaySetting& setting);
// Counts the settings installed, so a reader can tell that the monitors may have changed.
uint32_t GetDisplaySettingSerial();
void ResetDisplaySetting();
DisplaySetting GetDefaultDisplaySetting();
// Text form of the monitors: monitors separated by ';', each a list of "WxH" modes separated by
// ',', the desktop mode marked with a trailing '*' (the first mode when none is marked), e.g.
// "1920x1080*,1280x720;2560x1440*". False (out unchanged) for anything else.
bool ParseMonitorSetting(std::string_view text, DisplaySetting* out);

uint32_t GetMonitorCount();
// The monitor the game window lies on; monitor 0 when there is no window.
uint32_t GetCurrentMonitor();
// Copies up to `capacity` modes of the monitor and returns how many it has; the desktop mode's
// index goes to *outDesktopMode when asked. 0 for an unknown monitor.
uint32_t GetDisplayModes(uint32_t monitor, DisplayMode* out, uint32_t capacity, uint32_t* outDesktopMode);
// The desktop size of the monitor's output; false when it cannot be asked.
bool GetMonitorDesktopSize(uint32_t monitor, DisplayMode* out);
// The game window's frame size; false when there is no window.
bool GetWindowFrameSize(DisplayMode* out);
// The monitor's rectangle on the virtual desktop (its desktop size at its corner); false for an
// unknown monitor.
bool GetMonitorRect(uint32_t monitor, MonitorRect* out);
uint32_t GetPrimaryMonitor();
// A copy of the whole setting, taken under the lock.
DisplaySetting GetDisplaySetting();
// The rectangles of every monitor of a setting, placed as described above.
std::vector<MonitorRect> ComputeMonitorRects(const DisplaySetting& setting);

}  // namespace plat::os
