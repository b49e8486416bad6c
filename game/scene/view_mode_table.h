// The global view-mode table: one entry per kind of screen that takes the view over the field
// (1 events, 2 menus, 3 the airship's landing view), each switched on or off with a bit word that
// tells what it hides. The scenes switch their entry; the airship and the character rules read
// them. Entry 0 and entries past the table are never on. Beside it, the three global
// draw-distance scales (1.0: the distances as the data gives them), which the airship's flight
// camera narrows while it pulls out to its overview. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

inline constexpr uint32_t kViewModeEntries = 4;
inline constexpr uint32_t kViewModeEvent = 1;
inline constexpr uint32_t kViewModeMenu = 2;
inline constexpr uint32_t kViewModeAirship = 3;

struct VIEW_MODE_ENTRY {
    uint8_t on;
    uint32_t bits;
};

// Switches an entry (1 .. kViewModeEntries - 1) on or off with its bit word; others are ignored.
void SetViewMode(uint32_t entry, bool on, uint32_t bits);
// The entry, or an entry that is off for 0 and numbers past the table.
VIEW_MODE_ENTRY GetViewMode(uint32_t entry);
// Every entry off and the draw-distance scales back to 1.0 (the run's start and tests).
void ResetViewModes();

inline constexpr uint32_t kDrawDistanceScaleCount = 3;
// All three draw-distance scales set to `scale`.
void SetDrawDistanceScales(float scale);
// Scale `index`, 1.0 past the three.
float GetDrawDistanceScale(uint32_t index);

}  // namespace vesk
