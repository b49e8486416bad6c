// Money and tension points on the play data, with their clamps (money 0 to 9,999,999, lifetime
// money at most 999,999,999, tension points 0 to "tensionPointPerLv"). Sums are taken in 64 bits,
// so no delta can wrap a counter. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

// Money += delta within its clamps; a gain also adds to the lifetime total.
void AddMoney(int32_t delta);
// Tension points += delta, at least 0 and at most "tensionPointPerLv".
void AddTensionPoints(int32_t delta);
// Adds trunc(points of the tension kind x scale) for kinds 0-3 ("tension_point_orde_skill",
// "tension_point_auto_support", "tension_point_change_skill", "tension_point_funya_burst"); the
// four values are taken from the battle parameters at the first call and kept for the run. Other
// kinds add nothing.
void AddTensionPointsOfKind(uint32_t kind, float scale);
// Asks for every trophy of the kind that is not unlocked and whose thresholds pass (0 passes;
// otherwise threshold 1 against `first` and threshold 2 against `second`, equal with `exact`,
// else at most the value); explicit-only trophies only with `includeExplicit`. True when an
// unlock request was accepted.
bool CheckTrophyConditions(uint8_t kind, bool includeExplicit, uint32_t first, uint32_t second, bool exact);

}  // namespace vesk
