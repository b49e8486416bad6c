// Display mode lists: the window-size list (built-in sizes that fit the desktop) and the
// full-screen list (the output's modes), both at least 1024x576 and sorted by width then
// height; the nearest-entry search; and fitting a requested window size to the monitor
// (aspect between 4:3 and 21:9, never below 1024x576). Modes, desktop and window frame come
// from the platform's display layer. Main thread only.
#pragma once

#include <cstdint>

namespace varo {

struct DisplaySize {
    uint16_t width = 0;
    uint16_t height = 0;
    friend bool operator==(DisplaySize a, DisplaySize b) = default;
};
static_assert(sizeof(DisplaySize) == 4);

struct DisplaySizeList {
    static constexpr uint32_t kCapacity = 256;
    DisplaySize sizes[kCapacity];
    uint16_t count = 0;
};

inline constexpr uint16_t kDisplaySizeNone = 0xFFFF;
inline constexpr DisplaySize kMinWindowSize = {1024, 576};
inline constexpr uint32_t kBuiltInWindowSizeCount = 26;
extern const DisplaySize kBuiltInWindowSizes[kBuiltInWindowSizeCount];

DisplaySizeList& GetWindowSizeList();
DisplaySizeList& GetFullscreenList();

// The built-in sizes of at least 1024x576 that are neither wider nor taller than the current
// desktop mode, sorted. Empty when the desktop mode cannot be had.
void BuildWindowSizeList();
// The output's modes of at least 1024x576, without repeats, in the adapter's order up to 256
// entries, then sorted.
void BuildFullscreenList();
// Where BuildFullscreenList reads the output's modes: up to `capacity` sizes in the adapter's
// order, the number written. The render device installs its own mode list (one source of modes
// for the whole program); with none installed the platform display's modes serve. Null resets.
using DisplayModeSourceFn = uint32_t (*)(DisplaySize* out, uint32_t capacity);
void SetDisplayModeSource(DisplayModeSourceFn source);
// Ascending by width, then height: a bidirectional bubble sort.
void SortDisplaySizeList(DisplaySizeList& list);

// Index of the exact match, or of the entry nearest in width and then, among entries of that
// width, nearest in height (ties to the earlier entry). An empty list or a request with a zero
// side gives FindLargestDisplaySize's answer. The chosen size goes to *out.
uint16_t FindNearestDisplaySize(const DisplaySizeList& list, DisplaySize requested, DisplaySize* out);
// The widest entry, then the tallest of that width (first on ties); 0xFFFF and no output for
// an empty list.
uint16_t FindLargestDisplaySize(const DisplaySizeList& list, DisplaySize* out);
// Fits a requested window size: aspect capped to 4:3 and 21:9, scaled into the usable monitor
// area, then raised to 1024x576 (which wins over a small monitor). A request with a zero side
// is taken as 1024x576. Writes the size and returns its height.
uint16_t FitWindowSize(DisplaySize requested, DisplaySize* out);

}  // namespace varo
