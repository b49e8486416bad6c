// The status-effect visuals started on models (a weapon's full-force glow, an ailment's aura):
// one table of kCapacity {object handle, visual id} entries for the whole game. Starting a visual
// that already runs on the object gives its entry back; a full table starts nothing. Main thread
// only.
#pragma once

#include <cstdint>

namespace vesk {

struct STATUS_EFF_VISUAL {
    uint32_t objectHandle = 0;  // 0: a free entry
    uint32_t visualId = 0;
    uint32_t starts = 0;  // how many times it was asked for while running
};

inline constexpr uint32_t kStatusEffVisualCapacity = 64;

// The entry's index + 1 (a handle; 0 for object or visual 0 or a full table).
uint32_t StartCharaStatusEffVisual(uint32_t objectHandle, uint32_t visualId);
// The running visual of the object, or null.
const STATUS_EFF_VISUAL* FindCharaStatusEffVisual(uint32_t objectHandle, uint32_t visualId);
// Stops a visual by its handle (nothing for a handle that names no entry).
void StopCharaStatusEffVisual(uint32_t handle);
// Every visual stopped (teardown and tests).
void ClearCharaStatusEffVisuals();

}  // namespace vesk
