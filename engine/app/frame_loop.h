// The frame loop's component walk: the frame time and global time scale that components take
// their delta time from, and the nine phases run in the order 0x1, 0x2, 0x4, 0x8, 0x20, 0x10,
// 0x40, 0x80, 0x100. Within a phase every component type runs in the global type order; type
// jobs posted in a phase are joined before the next phase starts, so no job outlives its phase.
#pragma once

#include <cstdint>

namespace varo {

inline constexpr float kMaxFrameTime = 1.0f / 15.0f;

// Seconds of the running frame (clamped to 0 .. 1/15; NaN gives 0).
float GetFrameTime();
void SetFrameTime(float seconds);
float GetGlobalTimeScale();
void SetGlobalTimeScale(float scale);
// True while RunFrame walks the phases.
bool IsInComponentPhase();

// One phase over every component type, in type order (jobs are posted, not joined).
void UpdateComponentPhase(uint32_t phase);
// Waits for the type jobs that run in `phase` (every type job for 0).
void JoinTypeJobs(uint32_t phase);
// Sets the frame time, then runs the nine phases, joining each phase's type jobs after it.
void RunFrame(float frameTime);

}  // namespace varo
