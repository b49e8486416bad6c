// Money and tension points on the play data, with their clamps (money 0 to 9,999,999, lifetime
// money at most 999,999,999, tension points 0 to "tensionPointPerLv"), and the trophy tests: a
// "TrophyConfig" row of a progress kind passes on its two thresholds (0: not tested), and each
// passing row not yet unlocked is handed to the achievement manager. Rows whose explicit flag is
// set are tested only when the caller asks for them. Sums are taken in 64 bits, so no delta can
// wrap a counter. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

// The progress kinds of the trophy rows the game itself tests.
inline constexpr uint8_t kTrophyKindMoney = 6;
inline constexpr uint8_t kTrophyKindMusic = 16;
inline constexpr uint8_t kTrophyKindItem = 31;

// Money += delta within its clamps; a gain also adds to the lifetime total. Then every money
// trophy without a second threshold whose first threshold the money reaches is requested.
void AddMoney(int32_t delta);
// Walks the trophy rows of `kind` not yet unlocked: a first threshold passes when it is 0, or
// equals `first` (exact) or is at most `first`; a second threshold (when not 0) must equal
// `second` (exact) or be at most `second`. Each passing row's unlock is requested; true when a
// request was accepted. Comparisons are unsigned.
bool CheckTrophyConditions(uint8_t kind, bool includeExplicit, uint32_t first, uint32_t second, bool exact);
// Tension points += delta, at least 0 and at most "tensionPointPerLv".
void AddTensionPoints(int32_t delta);
// Adds trunc(points of the tension kind x scale) for kinds 0-3 ("tension_point_orde_skill",
// "tension_point_auto_support", "tension_point_change_skill", "tension_point_funya_burst"); the
// four values are taken from the battle parameters at the first call and kept for the run. Other
// kinds add nothing.
void AddTensionPointsOfKind(uint32_t kind, float scale);

}  // namespace vesk
