// The registry key over plat::os's registry, the screen settings record, the size lists fed by the
// render device's modes of the game window's output, and the mode switches on the DX11 unit.
#include "engine/app/screen_settings.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/render/device/device_unit.h"
#include "engine/render/device/display_modes.h"
#include "engine/render/render_target.h"
#include "platform/gfx/gfx_types.h"
#include "platform/os/display.h"
#include "platform/os/registry.h"
#include "platform/os/window.h"

namespace varo {

namespace screen_settings_detail {

// Keeps the game window's screen mode and size: it reads and writes them in the registry, builds
// the lists of selectable sizes and switches the display. SetGameWindow comes first, since it
// picks the output whose modes RebuildDisplayModes turns into the two size lists. Sizes then
// travel as an index into one of those lists, and loading uses the lists to limit stored sizes.
// RequestScreenMode either stores a change or passes it to ApplyScreenMode, and records it as
// current only once it is done. The window, output and modes are shared globals without locks.
ScreenState g_screenState;
uint64_t g_gameWindow = 0;
// Index of the output the size lists were built for; kept at 0 or above, with 0 standing in when
// no output is found.
int32_t g_gameOutput = 0;
bool g_fullScreenAvailable = false;
// Index into g_modes, not into the size lists built from it.
uint16_t g_largestMode = 0;
// Only the first g_modeCount entries are valid.
DisplaySize g_modes[DisplaySizeList::kCapacity];
uint32_t g_modeCount = 0;

// Installed as the mode source for the list builders. It copies no more than the caller has room
// for and returns the number copied.
uint32_t ScreenModeSource(DisplaySize* out, uint32_t capacity) {
    const uint32_t count = std::min(g_modeCount, capacity);
    std::copy(g_modes, g_modes + count, out);
    return count;
}

// Kinds 0, 1, 3 and 4 pass through unchanged; 2 and everything above 4 become the current user
// root.
uint32_t RegistryRoot(uint32_t rootKind) {
    return rootKind <= 4 && rootKind != 2 ? rootKind : plat::os::kRegistryCurrentUser;
}

// A decimal number of up to 32 bits; anything else (empty, other characters, larger) gives 0
// when it is not a number, or the 32-bit maximum when it is too large.
uint32_t ParseDecimal32(const char* begin, const char* end) {
    if (begin == end) return 0;
    uint64_t value = 0;
    for (const char* p = begin; p != end; ++p) {
        if (*p < '0' || *p > '9') return 0;
        value = value * 10 + static_cast<uint32_t>(*p - '0');
        // Holding the value at the maximum in each round keeps the next multiplication far inside
        // 64 bits. The loop still runs to the end, so a bad character after a huge number gives 0.
        if (value > UINT32_MAX) value = UINT32_MAX;
    }
    return static_cast<uint32_t>(value);
}

// "WxH" into a size clamped to the list's largest entry (8192 x 4320 without one) and raised to
// 1024 x 576; false (out unchanged) without an 'x' or with a zero side.
bool ParseStoredSize(const char* text, const DisplaySizeList& list, uint16_t* width, uint16_t* height) {
    // Splits at the first lowercase 'x'. In "1920x1080x60" the second part is "1080x60", which is
    // not a number, so the text is rejected.
    const char* x = std::strchr(text, 'x');
    if (x == nullptr) return false;
    const uint32_t w = ParseDecimal32(text, x);
    const uint32_t h = ParseDecimal32(x + 1, text + std::strlen(text));
    if (w == 0 || h == 0) return false;
    DisplaySize limit{8192, 4320};
    if (list.count != 0) FindLargestDisplaySize(list, &limit);
    // Limits are applied at 32 bits, before narrowing: 70000 cut straight to 16 bits would turn
    // into 4464 instead of the largest width.
    uint32_t cw = std::min<uint32_t>(w, limit.width);
    uint32_t ch = std::min<uint32_t>(h, limit.height);
    // The minimum comes last, so it wins over a smaller limit. Each side is handled alone and the
    // aspect ratio is not kept: "800x600" becomes 1024 x 600.
    if (cw < 1025) cw = 1024;
    if (ch < 577) ch = 576;
    *width = static_cast<uint16_t>(cw);
    *height = static_cast<uint16_t>(ch);
    return true;
}

// Null without a device unit; callers test the result before using it.
RenderTarget* GameTarget() {
    CDeviceUnitDX11* unit = GetDeviceUnitDX11();
    return unit != nullptr ? unit->GetDisplayTarget(0) : nullptr;
}

void SendRestoredSize(DisplaySize size) {
    if (g_gameWindow == 0) return;
    // The message carries the width in the low 16 bits and the height in the next 16: 1920 x 1080
    // is sent as 0x04380780.
    plat::os::SendWindowMessage(g_gameWindow, plat::os::kMsgSize, plat::os::kSizeRestored,
                                static_cast<int64_t>(size.width) | (static_cast<int64_t>(size.height) << 16));
}

}  // namespace screen_settings_detail

using namespace screen_settings_detail;

// ---- RegistryKey ----

bool RegistryKey::Open(uint32_t rootKind, const char* path, uint32_t accessKind) {
    // Closing first means a null path leaves the object closed and not still on its previous key.
    Close();
    if (path == nullptr) return false;
    size_t n = 0;
    // Copies at most 255 characters, so a longer path is cut, and turns '/' into the registry's
    // '\\'.
    for (; path[n] != '\0' && n < sizeof m_path - 1; ++n) m_path[n] = path[n] == '/' ? '\\' : path[n];
    m_path[n] = '\0';
    m_root = RegistryRoot(rootKind);
    // Access kinds 1 and 2 both allow writing; every other kind makes the setters and DeleteValue
    // return false without touching the registry.
    m_access = accessKind == 1 || accessKind == 2 ? 1 : 0;
    m_open = plat::os::RegistryOpenKey(m_root, m_path, true);
    return m_open;
}

// No system handle is held: every operation passes root and path again, so clearing the flag is
// all that closing takes.
void RegistryKey::Close() {
    m_open = false;
}

bool RegistryKey::SetString(const char* name, const char* text) {
    if (!CanWrite() || text == nullptr) return false;
    // The size includes the terminating zero, as registry strings are stored with it.
    return plat::os::RegistrySetValue(m_root, m_path, name, plat::os::RegistryType::kString, text,
                                      static_cast<uint32_t>(std::strlen(text) + 1));
}

bool RegistryKey::SetDword(const char* name, uint32_t value) {
    return CanWrite() && plat::os::RegistrySetValue(m_root, m_path, name, plat::os::RegistryType::kDword,
                                                    &value, sizeof value);
}

bool RegistryKey::SetQword(const char* name, uint64_t value) {
    return CanWrite() && plat::os::RegistrySetValue(m_root, m_path, name, plat::os::RegistryType::kQword,
                                                    &value, sizeof value);
}

// The stored type decides the conversion, so a setting may be kept as text or as a number. Text
// that does not start with a number reads as 0 and still counts as success.
bool RegistryKey::GetValue(const char* name, uint64_t* out) {
    if (!m_open || out == nullptr) return false;
    char buffer[kValueBufferSize];
    uint32_t size = sizeof buffer;
    plat::os::RegistryType type = plat::os::RegistryType::kNone;
    if (!plat::os::RegistryQueryValue(m_root, m_path, name, &type, buffer, &size)) return false;
    switch (type) {
        case plat::os::RegistryType::kString:
            // Puts an end to the text inside the buffer, so the number parser cannot run past it.
            buffer[sizeof buffer - 1] = '\0';
            *out = std::strtoull(buffer, nullptr, 10);
            return true;
        case plat::os::RegistryType::kDword: {
            uint32_t value = 0;
            std::memcpy(&value, buffer, sizeof value);
            *out = value;
            return true;
        }
        case plat::os::RegistryType::kQword:
            std::memcpy(out, buffer, sizeof *out);
            return true;
        default:
            return false;
    }
}

// The caller's buffer must hold kTextCapacity bytes. Longer text is cut to 62 characters plus the
// terminator; numbers fit, as a 64-bit value has at most 20 digits.
bool RegistryKey::GetText(const char* name, char* out) {
    if (!m_open || out == nullptr) return false;
    char buffer[kValueBufferSize];
    uint32_t size = sizeof buffer;
    plat::os::RegistryType type = plat::os::RegistryType::kNone;
    if (!plat::os::RegistryQueryValue(m_root, m_path, name, &type, buffer, &size)) return false;
    switch (type) {
        case plat::os::RegistryType::kString: {
            buffer[sizeof buffer - 1] = '\0';
            const size_t n = strnlen(buffer, kTextCapacity - 1);
            std::memcpy(out, buffer, n);
            out[n] = '\0';
            return true;
        }
        case plat::os::RegistryType::kDword: {
            uint32_t value = 0;
            std::memcpy(&value, buffer, sizeof value);
            std::snprintf(out, kTextCapacity, "%u", value);
            return true;
        }
        case plat::os::RegistryType::kQword: {
            uint64_t value = 0;
            std::memcpy(&value, buffer, sizeof value);
            std::snprintf(out, kTextCapacity, "%" PRIu64, value);
            return true;
        }
        default:
            return false;
    }
}

bool RegistryKey::Exists(const char* name) {
    // Null outputs ask only whether the value is there, whatever its type.
    return m_open && plat::os::RegistryQueryValue(m_root, m_path, name, nullptr, nullptr, nullptr);
}

bool RegistryKey::DeleteValue(const char* name) {
    return CanWrite() && plat::os::RegistryDeleteValue(m_root, m_path, name);
}

// Needs no open RegistryKey; the path gets the same slash conversion and 255-character cut as in
// Open, so both name the same key.
bool DeleteRegistryKey(uint32_t rootKind, const char* path) {
    if (path == nullptr) return false;
    char normal[256];
    size_t n = 0;
    for (; path[n] != '\0' && n < sizeof normal - 1; ++n) normal[n] = path[n] == '/' ? '\\' : path[n];
    normal[n] = '\0';
    return plat::os::RegistryDeleteKey(RegistryRoot(rootKind), normal);
}

// ---- settings ----

bool LoadScreenSettings(SCREEN_SETTINGS* settings) {
    if (settings == nullptr) return false;
    RegistryKey key;
    if (!key.Open(kRegistryRootCurrentUser, kScreenRegistryPath, 0)) return false;
    uint64_t mode = 0;
    // Compared at 64 bits before narrowing, so a stored 256 becomes mode 2 and does not wrap to 0.
    // A missing value leaves the caller's mode.
    if (key.GetValue("ScreenMode", &mode)) settings->mode = mode >= 3 ? 2 : static_cast<uint8_t>(mode);
    char text[RegistryKey::kTextCapacity];
    if (key.GetText("ScreenSize", text))
        ParseStoredSize(text, GetFullscreenList(), &settings->fullScreenWidth, &settings->fullScreenHeight);
    if (key.GetText("WindowSize", text))
        ParseStoredSize(text, GetWindowSizeList(), &settings->windowWidth, &settings->windowHeight);
    key.Close();
    return true;
}

bool SaveScreenSettings(const SCREEN_SETTINGS& settings) {
    RegistryKey key;
    if (!key.Open(kRegistryRootCurrentUser, kScreenRegistryPath, 1)) return false;
    char text[RegistryKey::kTextCapacity];
    key.SetDword("ScreenMode", settings.mode);
    // Written in the form ParseStoredSize reads back. Two 16-bit sides take at most 11 characters,
    // well within the buffer.
    std::snprintf(text, sizeof text, "%ux%u", settings.fullScreenWidth, settings.fullScreenHeight);
    key.SetString("ScreenSize", text);
    std::snprintf(text, sizeof text, "%ux%u", settings.windowWidth, settings.windowHeight);
    key.SetString("WindowSize", text);
    key.Close();
    return true;
}

// ---- screen state ----

ScreenState& GetScreenState() {
    return g_screenState;
}

void SetGameWindow(uint64_t window) {
    g_gameWindow = window;
    CDeviceUnitDX11* unit = GetDeviceUnitDX11();
    const int32_t output = unit != nullptr && window != 0 ? unit->GetPrimaryOutput(window) : 0;
    // A negative answer means no output was found and falls back to output 0. This must be settled
    // before the rebuild below, which asks for the modes of g_gameOutput.
    g_gameOutput = output >= 0 ? output : 0;
    RebuildDisplayModes();
}

uint64_t GetGameWindow() {
    return g_gameWindow;
}

int32_t GetGameOutput() {
    return g_gameOutput;
}

void RebuildDisplayModes() {
    CDeviceUnitDX11* unit = GetDeviceUnitDX11();
    ModeSize modes[DisplaySizeList::kCapacity];
    const uint32_t count =
        unit != nullptr
            ? unit->GetDisplayModes(g_gameOutput, static_cast<uint32_t>(plat::gfx::Format::kR8G8B8A8Unorm),
                                    modes, DisplaySizeList::kCapacity)
            : 0;
    if (count != 0) {
        uint64_t largestArea = 0;
        g_largestMode = 0;
        for (uint32_t i = 0; i < count; ++i) {
            g_modes[i] = {modes[i].width, modes[i].height};
            // Multiplied at 64 bits so the area cannot overflow.
            const uint64_t area = uint64_t{modes[i].width} * modes[i].height;
            // Strictly greater, so the first of several modes with equal area keeps the index.
            if (area > largestArea) {
                largestArea = area;
                g_largestMode = static_cast<uint16_t>(i);
            }
        }
        g_modeCount = count;
        g_fullScreenAvailable = true;
    } else {
        // Also taken without a device unit. One entry keeps the list builders supplied even though
        // full screen is reported as unavailable.
        g_modes[0] = {kFallbackDisplayMode.width, kFallbackDisplayMode.height};
        g_modeCount = 1;
        g_largestMode = 0;
        g_fullScreenAvailable = false;
    }
    // The source must be in place before the two builds, which get their modes through it.
    SetDisplayModeSource(&ScreenModeSource);
    BuildFullscreenList();
    BuildWindowSizeList();
}

bool IsFullScreenAvailable() {
    return g_fullScreenAvailable;
}

uint16_t GetLargestModeIndex() {
    return g_largestMode;
}

int32_t ApplyScreenMode(uint8_t mode, int16_t sizeIndex, bool sameMode) {
    DisplaySize size;
    // Checked before anything is switched, so a bad index fails with the display untouched.
    if (!GetScreenSizeAt(mode, sizeIndex, &size)) return kScreenApplyFailed;
    CDeviceUnitDX11* unit = GetDeviceUnitDX11();
    RenderTarget* target = GameTarget();
    if (unit == nullptr || target == nullptr) return kScreenApplyFailed;
    // A change of mode leaves exclusive full screen first, so the branches below start from a
    // windowed target. Within the same mode this is skipped and only the size changes.
    if (!sameMode && unit->IsFullScreen(target)) unit->ToggleFullScreen(target, kOutputNone);

    if (mode == kScreenModeFullScreen) {
        DisplaySize nearest;
        if (FindNearestDisplaySize(GetFullscreenList(), size, &nearest) == kDisplaySizeNone)
            return kScreenApplyFailed;
        if (sameMode) {
            return unit->SetDisplayMode(target, nearest.width, nearest.height, 0) ? kScreenApplyDone
                                                                                  : kScreenApplyFailed;
        }
        // Entering exclusive full screen is tried only while the game window is in front. An
        // answer of 1 goes on to set the size and a negative one fails; 0 falls through to the
        // minimise and the deferred answer.
        if (g_gameWindow != 0 && plat::os::GetForegroundWindow() == g_gameWindow) {
            const int32_t entered = unit->ToggleFullScreen(target, g_gameOutput);
            if (entered == 1) {
                return unit->SetDisplayMode(target, nearest.width, nearest.height, 0) ? kScreenApplyDone
                                                                                      : kScreenApplyFailed;
            }
            if (entered < 0) return kScreenApplyFailed;
        }
        // Exclusive full screen needs the window in front: it happens once the window is back.
        if (g_gameWindow != 0) plat::os::ShowWindow(g_gameWindow, plat::os::kShowMinimize);
        return kScreenApplyDeferred;
    }

    DisplaySize fitted;
    FitWindowSize(size, &fitted);
    if (mode == kScreenModeBorderless) {
        unit->SetDisplayMode(target, fitted.width, fitted.height, 0);
        const bool styled = unit->FitWindowToMonitor(target, g_gameOutput);
        // On a mode change the result depends on whether the window could be fitted to the
        // monitor. Within the same mode the window is told its new size by message instead.
        if (!sameMode) return styled ? kScreenApplyDone : kScreenApplyFailed;
        SendRestoredSize(fitted);
        return kScreenApplyDone;
    }
    if (!sameMode) unit->SetWindowStyle(target, kGameWindowStyle);
    unit->SetDisplayMode(target, fitted.width, fitted.height, 0);
    if (sameMode) SendRestoredSize(fitted);
    // Comes last because centring measures the window, which must already have its new style and
    // size.
    CenterWindowOnMonitor();
    return kScreenApplyDone;
}

// Either stores the change for later or applies it now. A stored request overwrites an earlier
// one. If applying does not finish, the answer is passed on and both the current and the requested
// fields stay as they were, so a deferred change can be asked for again.
int32_t RequestScreenMode(uint8_t mode, int16_t sizeIndex, bool later) {
    ScreenState& state = g_screenState;
    if (later) {
        state.requestedMode = mode;
        state.requestedIndex = sizeIndex;
        return kScreenRequestStored;
    }
    // Modes 1 and 2 share one index because they share the full-screen list; the windowed index is
    // kept apart and survives a trip through full screen.
    const int16_t currentIndex = mode == kScreenModeWindowed ? state.windowIndex : state.fullScreenIndex;
    // Asking for what is already current makes no device calls but still clears a pending request
    // below.
    if (mode != state.currentMode || sizeIndex != currentIndex) {
        const int32_t applied = ApplyScreenMode(mode, sizeIndex, mode == state.currentMode);
        if (applied != kScreenApplyDone) return applied;
    }
    state.currentMode = mode;
    if (mode == kScreenModeWindowed) {
        state.windowIndex = sizeIndex;
    } else {
        state.fullScreenIndex = sizeIndex;
    }
    state.requestedMode = kScreenModeNone;
    state.requestedIndex = -1;
    return kScreenApplyDone;
}

void CenterWindowOnMonitor() {
    CDeviceUnitDX11* unit = GetDeviceUnitDX11();
    plat::os::WindowRect window;
    if (g_gameWindow == 0 || !plat::os::GetWindowRect(g_gameWindow, &window)) return;
    uint32_t monitor = unit != nullptr ? unit->GetOutputMonitor(g_gameOutput) : 0;
    // The unit's monitor number is one-based with 0 for none, so 1 is subtracted; without one the
    // primary monitor is used.
    monitor = monitor != 0 ? monitor - 1 : plat::os::GetPrimaryMonitor();
    plat::os::MonitorRect rect;
    if (!plat::os::GetMonitorRect(monitor, &rect)) return;
    // On a monitor spanning 0 to 1920, a window 1296 wide gets x = 960 - 648 = 312. Adding the
    // monitor's left and top edges makes this work for monitors that do not start at 0.
    const int32_t x = rect.left + (rect.right - rect.left) / 2 - (window.right - window.left) / 2;
    const int32_t y = rect.top + (rect.bottom - rect.top) / 2 - (window.bottom - window.top) / 2;
    // A window larger than the monitor would start outside it: 1296 wide on 1280 gives -8, raised
    // to the left edge so the top-left corner stays visible.
    plat::os::SetWindowPosition(g_gameWindow, std::max(x, rect.left), std::max(y, rect.top));
}

// Repeats the choice SetGameWindow makes and compares it with the remembered output. It changes
// nothing itself; calling SetGameWindow again adopts the new output and rebuilds the lists.
bool IsGameOutputChanged() {
    CDeviceUnitDX11* unit = GetDeviceUnitDX11();
    int32_t output = 0;
    if (unit != nullptr && g_gameWindow != 0) output = std::max(unit->GetPrimaryOutput(g_gameWindow), 0);
    return output != g_gameOutput;
}

// ---- size lists ----

const DisplaySizeList& GetScreenSizeList(uint8_t mode) {
    // Returns the shared list itself, so indexes taken from it hold only until the next rebuild.
    return mode == kScreenModeWindowed ? GetWindowSizeList() : GetFullscreenList();
}

uint32_t GetScreenSizeCount(uint8_t mode) {
    return GetScreenSizeList(mode).count;
}

// Out may be null to test an index only. Negative indexes, such as the -1 of a cleared request,
// are refused.
bool GetScreenSizeAt(uint8_t mode, int32_t index, DisplaySize* out) {
    const DisplaySizeList& list = GetScreenSizeList(mode);
    if (index < 0 || static_cast<uint32_t>(index) >= list.count) return false;
    if (out != nullptr) *out = list.sizes[index];
    return true;
}

// Matches both sides exactly and gives the first hit; for a size that may not be listed,
// FindNearestScreenSize is the one to use.
int32_t FindScreenSizeIndex(uint8_t mode, DisplaySize size) {
    const DisplaySizeList& list = GetScreenSizeList(mode);
    for (uint32_t i = 0; i < list.count; ++i) {
        if (list.sizes[i] == size) return static_cast<int32_t>(i);
    }
    return -1;
}

uint16_t FindNearestScreenSize(uint8_t mode, DisplaySize size, DisplaySize* out) {
    return FindNearestDisplaySize(GetScreenSizeList(mode), size, out);
}

uint16_t FindLargestScreenSize(uint8_t mode, DisplaySize* out) {
    return FindLargestDisplaySize(GetScreenSizeList(mode), out);
}

void ResetScreenState() {
    g_screenState = ScreenState{};
    g_gameWindow = 0;
    g_gameOutput = 0;
    g_fullScreenAvailable = false;
    g_largestMode = 0;
    // The old entries stay in g_modes, but a count of 0 keeps them from being read. Emptying the
    // lists below also brings back the 8192 x 4320 limit for stored sizes.
    g_modeCount = 0;
    SetDisplayModeSource(nullptr);
    GetFullscreenList().count = 0;
    GetWindowSizeList().count = 0;
}

}  // namespace varo
