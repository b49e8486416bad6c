// The virtual display setting, kept behind one lock.
#include "platform/os/display.h"

#include <charconv>
#include <mutex>

namespace plat::os {

namespace {

// Keeps one display setting for the process, with a count of installs, and answers monitor and
// window queries from it. SetDisplaySetting replaces the setting as a whole, and the queries take
// the same mutex, so no reader sees half of an update. Parsing text only fills the caller's
// setting; it takes effect once that is passed to SetDisplaySetting. Monitor rectangles are
// computed on demand from a copy.
struct DisplayState {
    std::mutex mutex;
    DisplaySetting setting = GetDefaultDisplaySetting();
    uint32_t serial = 0;
};

// Built on first use, which the language makes thread-safe, so it also works during the start-up
// of other static objects.
DisplayState& GetDisplayState() {
    static DisplayState state;
    return state;
}

bool ParseDisplayNumber(std::string_view text, uint16_t* out) {
    if (text.empty()) return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), *out);
    // The whole text must be a number that fits 16 bits: "12a" stops early, and "65536" is out of
    // range.
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Appends modes in text order: "800x600,1280x720*" gives two modes and desktopMode 1. On failure
// the monitor may be partly filled, so the caller must drop it.
bool ParseMonitorModes(std::string_view text, MonitorSetting* monitor) {
    bool marked = false;
    while (true) {
        const size_t comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        const bool desktop = !item.empty() && item.back() == '*';
        // The star has to go before the height is parsed, which accepts digits only.
        if (desktop) item.remove_suffix(1);
        const size_t x = item.find('x');
        DisplayMode mode;
        if (x == std::string_view::npos || !ParseDisplayNumber(item.substr(0, x), &mode.width) ||
            !ParseDisplayNumber(item.substr(x + 1), &mode.height)) {
            return false;
        }
        if (desktop) {
            // A second star makes the whole text invalid.
            if (marked) return false;
            marked = true;
            // Taken before the push below, the list's size is the index this mode will get.
            monitor->desktopMode = static_cast<uint32_t>(monitor->modes.size());
        }
        monitor->modes.push_back(mode);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    // The loop has added at least one mode by now, so the index is valid; without a star it is
    // still 0.
    monitor->desktop = monitor->modes[monitor->desktopMode];
    return true;
}

}  // namespace

DisplaySetting GetDefaultDisplaySetting() {
    DisplaySetting setting;
    MonitorSetting monitor;
    monitor.desktop = {1920, 1080};
    monitor.modes = {{800, 600}, {1024, 768}, {1280, 720}, {1280, 1024}, {1600, 900}, {1920, 1080}};
    // Index of 1920x1080 in the list above; it must match the desktop size set there.
    monitor.desktopMode = 5;
    setting.monitors.push_back(monitor);
    return setting;
}

void SetDisplaySetting(const DisplaySetting& setting) {
    DisplayState& state = GetDisplayState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.setting = setting;
    // Raised under the same lock as the change. A reset counts too, even if the setting ends up
    // the same.
    ++state.serial;
}

uint32_t GetDisplaySettingSerial() {
    DisplayState& state = GetDisplayState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.serial;
}

void ResetDisplaySetting() {
    SetDisplaySetting(GetDefaultDisplaySetting());
}

bool ParseMonitorSetting(std::string_view text, DisplaySetting* out) {
    if (out == nullptr || text.empty()) return false;
    std::vector<MonitorSetting> monitors;
    while (true) {
        const size_t semicolon = text.find(';');
        MonitorSetting monitor;
        // An empty piece fails, so a trailing ';' rejects the text.
        if (!ParseMonitorModes(text.substr(0, semicolon), &monitor)) return false;
        monitors.push_back(std::move(monitor));
        if (semicolon == std::string_view::npos) break;
        text.remove_prefix(semicolon + 1);
    }
    // Only the monitors are replaced; the window and the primary index in the target stay as they
    // were.
    out->monitors = std::move(monitors);
    return true;
}

uint32_t GetMonitorCount() {
    DisplayState& state = GetDisplayState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return static_cast<uint32_t>(state.setting.monitors.size());
}

uint32_t GetCurrentMonitor() {
    DisplayState& state = GetDisplayState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.setting.window.exists ? state.setting.window.monitor : 0;
}

uint32_t GetDisplayModes(uint32_t monitor, DisplayMode* out, uint32_t capacity, uint32_t* outDesktopMode) {
    DisplayState& state = GetDisplayState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (monitor >= state.setting.monitors.size()) return 0;
    const MonitorSetting& m = state.setting.monitors[monitor];
    const uint32_t count = static_cast<uint32_t>(m.modes.size());
    // A null buffer or a small capacity limits the copying, not the returned count, so a caller
    // can ask for the count first. The setting may change between two calls.
    for (uint32_t i = 0; i < count && i < capacity && out != nullptr; ++i) out[i] = m.modes[i];
    if (outDesktopMode != nullptr) *outDesktopMode = m.desktopMode;
    return count;
}

bool GetMonitorDesktopSize(uint32_t monitor, DisplayMode* out) {
    DisplayState& state = GetDisplayState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (out == nullptr || monitor >= state.setting.monitors.size()) return false;
    const MonitorSetting& m = state.setting.monitors[monitor];
    if (!m.desktopKnown) return false;
    *out = m.desktop;
    return true;
}

bool GetWindowFrameSize(DisplayMode* out) {
    DisplayState& state = GetDisplayState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (out == nullptr || !state.setting.window.exists) return false;
    *out = state.setting.window.frame;
    return true;
}

}  // namespace plat::os

namespace plat::os {

std::vector<MonitorRect> ComputeMonitorRects(const DisplaySetting& setting) {
    std::vector<MonitorRect> rects;
    int32_t nextLeft = 0;
    for (const MonitorSetting& m : setting.monitors) {
        MonitorRect r;
        r.left = m.placed ? m.left : nextLeft;
        r.top = m.placed ? m.top : 0;
        r.right = r.left + m.desktop.width;
        r.bottom = r.top + m.desktop.height;
        // Follows placed monitors too. Unplaced widths 1920 and 2560 span 0 to 1920 and 1920 to
        // 4480; after one placed at -1280 with width 1280, the next starts at 0.
        nextLeft = r.right;
        rects.push_back(r);
    }
    return rects;
}

bool GetMonitorRect(uint32_t monitor, MonitorRect* out) {
    // One copy serves both the index check and the rectangle, so they agree. GetDisplaySetting
    // takes the lock itself, so it must not be held here.
    const DisplaySetting setting = GetDisplaySetting();
    if (out == nullptr || monitor >= setting.monitors.size()) return false;
    *out = ComputeMonitorRects(setting)[monitor];
    return true;
}

uint32_t GetPrimaryMonitor() {
    DisplayState& state = GetDisplayState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.setting.primary;
}

DisplaySetting GetDisplaySetting() {
    DisplayState& state = GetDisplayState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The copy is complete before the lock is released.
    return state.setting;
}

}  // namespace plat::os
