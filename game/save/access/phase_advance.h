// The story's phase advance: when the current phase's record carries an advance condition and it
// holds, the next phase is filed as the pending one (the phase update then moves the story on).
// Nothing changes while the phase table is not loaded or the current phase has no record.
#pragma once

namespace vesk {

// True when the next phase was filed: the phase record after the current one in the table, or
// (chapter + 1) * 10000 when the current one is the last.
bool AdvancePendingPhase();

}  // namespace vesk
