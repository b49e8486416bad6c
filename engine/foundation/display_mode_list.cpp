// Window-size and full-screen lists, nearest-size search and window fitting over the
// platform's virtual display.
#include "engine/foundation/display_mode_list.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/os/display.h"

namespace varo {

const DisplaySize kBuiltInWindowSizes[kBuiltInWindowSizeCount] = {
    // 4:3
    {1024, 768},
    {1280, 960},
    {1400, 1050},
    {1440, 1080},
    {1600, 1200},
    {1856, 1392},
    {1920, 1440},
    {2048, 1536},
    // 16:9
    {1024, 576},
    {1152, 648},
    {1280, 720},
    {1600, 900},
    {1920, 1080},
    {2560, 1440},
    {3840, 2160},
    // 16:10
    {1280, 800},
    {1440, 900},
    {1680, 1050},
    {1920, 1200},
    {2560, 1600},
    // 21:9
    {1344, 576},
    {1512, 648},
    {1680, 720},
    {2100, 900},
    {2520, 1080},
    {3360, 1440},
};

namespace {

DisplaySizeList g_windowSizeList;
DisplaySizeList g_fullscreenList;
DisplayModeSourceFn g_displayModeSource = nullptr;

// The output's modes and the index of the desktop mode, as the adapter reports them.
std::vector<DisplaySize> ReadAdapterModes(uint32_t* desktopIndex) {
    const uint32_t monitor = plat::os::GetCurrentMonitor();
    *desktopIndex = 0;
    const uint32_t count = plat::os::GetDisplayModes(monitor, nullptr, 0, nullptr);
    std::vector<plat::os::DisplayMode> modes(count);
    const uint32_t read = plat::os::GetDisplayModes(monitor, modes.data(), count, desktopIndex);
    std::vector<DisplaySize> out;
    for (uint32_t i = 0; i < std::min(count, read); ++i) out.push_back({modes[i].width, modes[i].height});
    return out;
}

bool GetCurrentDesktopMode(DisplaySize* out) {
    uint32_t index = 0;
    const std::vector<DisplaySize> modes = ReadAdapterModes(&index);
    if (index >= modes.size()) return false;
    *out = modes[index];
    return true;
}

bool DisplaySizeLess(DisplaySize a, DisplaySize b) {
    return a.width != b.width ? a.width < b.width : a.height < b.height;
}

bool DisplayListContains(const DisplaySizeList& list, DisplaySize size) {
    return std::find(list.sizes, list.sizes + list.count, size) != list.sizes + list.count;
}

bool IsListableDisplaySize(DisplaySize size) {
    return size.width >= kMinWindowSize.width && size.height >= kMinWindowSize.height;
}

uint16_t SaturateDisplayValue(int64_t value) {
    return static_cast<uint16_t>(std::clamp<int64_t>(value, 0, 0xFFFF));
}

}  // namespace

DisplaySizeList& GetWindowSizeList() {
    return g_windowSizeList;
}

DisplaySizeList& GetFullscreenList() {
    return g_fullscreenList;
}

void SortDisplaySizeList(DisplaySizeList& list) {
    if (list.count < 2) return;
    uint32_t lo = 0;
    uint32_t hi = list.count - 1u;
    bool swapped = true;
    while (swapped && lo < hi) {
        swapped = false;
        for (uint32_t i = lo; i < hi; ++i) {
            if (DisplaySizeLess(list.sizes[i + 1], list.sizes[i])) {
                std::swap(list.sizes[i], list.sizes[i + 1]);
                swapped = true;
            }
        }
        --hi;
        if (!swapped) break;
        swapped = false;
        for (uint32_t i = hi; i > lo; --i) {
            if (DisplaySizeLess(list.sizes[i], list.sizes[i - 1])) {
                std::swap(list.sizes[i], list.sizes[i - 1]);
                swapped = true;
            }
        }
        ++lo;
    }
}

void BuildWindowSizeList() {
    DisplaySizeList& list = g_windowSizeList;
    list.count = 0;
    DisplaySize desktop;
    if (GetCurrentDesktopMode(&desktop)) {
        for (const DisplaySize size : kBuiltInWindowSizes) {
            if (!IsListableDisplaySize(size) || DisplayListContains(list, size)) continue;
            if (size.width > desktop.width || size.height > desktop.height) continue;
            list.sizes[list.count++] = size;
        }
    }
    SortDisplaySizeList(list);
}

void SetDisplayModeSource(DisplayModeSourceFn source) {
    g_displayModeSource = source;
}

void BuildFullscreenList() {
    DisplaySizeList& list = g_fullscreenList;
    list.count = 0;
    uint32_t desktopIndex = 0;
    std::vector<DisplaySize> modes;
    if (g_displayModeSource != nullptr) {
        modes.resize(DisplaySizeList::kCapacity);
        const uint32_t read = g_displayModeSource(modes.data(), DisplaySizeList::kCapacity);
        modes.resize(std::min<uint32_t>(read, DisplaySizeList::kCapacity));
    } else {
        modes = ReadAdapterModes(&desktopIndex);
    }
    for (const DisplaySize mode : modes) {
        if (list.count >= DisplaySizeList::kCapacity) break;
        if (IsListableDisplaySize(mode) && !DisplayListContains(list, mode)) list.sizes[list.count++] = mode;
    }
    SortDisplaySizeList(list);
}

uint16_t FindLargestDisplaySize(const DisplaySizeList& list, DisplaySize* out) {
    if (list.count == 0) return kDisplaySizeNone;
    uint16_t best = 0;
    for (uint16_t i = 1; i < list.count; ++i) {
        const DisplaySize s = list.sizes[i];
        const DisplaySize b = list.sizes[best];
        if (s.width > b.width || (s.width == b.width && s.height > b.height)) best = i;
    }
    if (out != nullptr) *out = list.sizes[best];
    return best;
}

uint16_t FindNearestDisplaySize(const DisplaySizeList& list, DisplaySize requested, DisplaySize* out) {
    if (list.count == 0 || requested.width == 0 || requested.height == 0) {
        return FindLargestDisplaySize(list, out);
    }
    for (uint16_t i = 0; i < list.count; ++i) {
        if (list.sizes[i] == requested) {
            if (out != nullptr) *out = requested;
            return i;
        }
    }
    uint16_t nearestWidth = 0;
    for (uint16_t i = 1; i < list.count; ++i) {
        if (std::abs(list.sizes[i].width - requested.width) <
            std::abs(list.sizes[nearestWidth].width - requested.width)) {
            nearestWidth = i;
        }
    }
    const uint16_t width = list.sizes[nearestWidth].width;
    uint16_t best = nearestWidth;
    for (uint16_t i = 0; i < list.count; ++i) {
        if (list.sizes[i].width != width) continue;
        if (std::abs(list.sizes[i].height - requested.height) <
            std::abs(list.sizes[best].height - requested.height)) {
            best = i;
        }
    }
    if (out != nullptr) *out = list.sizes[best];
    return best;
}

uint16_t FitWindowSize(DisplaySize requested, DisplaySize* out) {
    // A zero side would be divided by below; such a request means the smallest window.
    if (requested.width == 0 || requested.height == 0) requested = kMinWindowSize;
    int64_t w = requested.width;
    int64_t h = requested.height;

    if (h > 3 * w / 4) {
        h = 3 * w / 4;
    } else {
        h = std::max(h, 9 * w / 21);
    }

    int64_t usableWidth = 0;
    int64_t usableHeight = 0;
    DisplaySize desktop;
    plat::os::DisplayMode frame;
    if (plat::os::GetWindowFrameSize(&frame)) {
        plat::os::DisplayMode output;
        if (plat::os::GetMonitorDesktopSize(plat::os::GetCurrentMonitor(), &output)) {
            desktop = {output.width, output.height};
        } else {
            GetCurrentDesktopMode(&desktop);
        }
        usableWidth = std::max<int64_t>(0, int64_t{desktop.width} - frame.width);
        usableHeight = std::max<int64_t>(0, int64_t{desktop.height} - frame.height);
    } else if (GetCurrentDesktopMode(&desktop)) {
        usableWidth = desktop.width;
        usableHeight = desktop.height;
    }
    // An unknown (zero) room does not shrink the window.
    if (usableWidth > 0 && usableWidth < w) {
        h = h * usableWidth / w;
        w = usableWidth;
    }
    if (usableHeight > 0 && usableHeight < h) {
        w = w * usableHeight / h;
        h = usableHeight;
    }

    if (w == 0 || h == 0) {
        w = kMinWindowSize.width;
        h = kMinWindowSize.height;
    }
    if (w < kMinWindowSize.width) {
        h = h * kMinWindowSize.width / w;
        w = kMinWindowSize.width;
    }
    if (h < kMinWindowSize.height) {
        w = w * kMinWindowSize.height / h;
        h = kMinWindowSize.height;
    }
    const DisplaySize fitted = {SaturateDisplayValue(w), SaturateDisplayValue(h)};
    if (out != nullptr) *out = fitted;
    return fitted.height;
}

}  // namespace varo
