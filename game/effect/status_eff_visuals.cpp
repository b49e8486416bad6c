// The status-effect visual table (see status_eff_visuals.h).
#include "game/effect/status_eff_visuals.h"

namespace vesk {
namespace status_eff_visuals_detail {
// A fixed table searched from the front, in which object handle 0 marks a free slot. Starting
// either counts up the running pair or fills the first free slot, and stopping turns the returned
// number back into an index.
STATUS_EFF_VISUAL g_statusEffVisuals[kStatusEffVisualCapacity];
}  // namespace status_eff_visuals_detail

using namespace status_eff_visuals_detail;

uint32_t StartCharaStatusEffVisual(uint32_t objectHandle, uint32_t visualId) {
    if (objectHandle == 0 || visualId == 0) return 0;
    STATUS_EFF_VISUAL* free = nullptr;
    for (STATUS_EFF_VISUAL& visual : g_statusEffVisuals) {
        if (visual.objectHandle == objectHandle && visual.visualId == visualId) {
            ++visual.starts;
            return static_cast<uint32_t>(&visual - g_statusEffVisuals) + 1;
        }
        // The scan runs on past a free slot, since the same pair may still be running further
        // along and would otherwise be entered twice.
        if (free == nullptr && visual.objectHandle == 0) free = &visual;
    }
    if (free == nullptr) return 0;
    *free = STATUS_EFF_VISUAL{objectHandle, visualId, 1};
    return static_cast<uint32_t>(free - g_statusEffVisuals) + 1;
}

const STATUS_EFF_VISUAL* FindCharaStatusEffVisual(uint32_t objectHandle, uint32_t visualId) {
    for (const STATUS_EFF_VISUAL& visual : g_statusEffVisuals) {
        // Free slots hold 0 and 0, so without the first test a lookup of that pair would match
        // one.
        if (visual.objectHandle != 0 && visual.objectHandle == objectHandle && visual.visualId == visualId) return &visual;
    }
    return nullptr;
}

void StopCharaStatusEffVisual(uint32_t handle) {
    if (handle == 0 || handle > kStatusEffVisualCapacity) return;
    // One stop frees the slot whatever its start count.
    g_statusEffVisuals[handle - 1] = STATUS_EFF_VISUAL{};
}

void ClearCharaStatusEffVisuals() {
    for (STATUS_EFF_VISUAL& visual : g_statusEffVisuals) visual = STATUS_EFF_VISUAL{};
}

}  // namespace vesk
