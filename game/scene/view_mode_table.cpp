// The global view-mode table (see view_mode_table.h).
#include "game/scene/view_mode_table.h"

namespace vesk {

namespace view_mode_detail {
// Static storage starts every entry off, and entry 0 stays off because SetViewMode refuses to
// write it.
VIEW_MODE_ENTRY g_entries[kViewModeEntries] = {};
// Spelled out because default initialisation would leave the scales at 0.0 until a setter or
// ResetViewModes runs.
float g_drawDistanceScales[kDrawDistanceScaleCount] = {1.0f, 1.0f, 1.0f};
}  // namespace view_mode_detail

void SetViewMode(uint32_t entry, bool on, uint32_t bits) {
    if (entry == 0 || entry >= kViewModeEntries) return;
    // The bits are stored even when switching off, so a reader has to test `on` before using them.
    view_mode_detail::g_entries[entry] = {static_cast<uint8_t>(on ? 1 : 0), bits};
}

VIEW_MODE_ENTRY GetViewMode(uint32_t entry) {
    if (entry == 0 || entry >= kViewModeEntries) return {};
    return view_mode_detail::g_entries[entry];
}

void ResetViewModes() {
    for (VIEW_MODE_ENTRY& entry : view_mode_detail::g_entries) entry = {};
    SetDrawDistanceScales(1.0f);
}

void SetDrawDistanceScales(float scale) {
    for (float& s : view_mode_detail::g_drawDistanceScales) s = scale;
}

float GetDrawDistanceScale(uint32_t index) {
    return index < kDrawDistanceScaleCount ? view_mode_detail::g_drawDistanceScales[index] : 1.0f;
}

}  // namespace vesk
