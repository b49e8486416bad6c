// One frame on the main thread (RunFrame): messages, the end request, the minimised wait, screen
// changes, the controller warning, the time-scale fade, focus and play time, the subsystems'
// steps, then the nine component phases in the order 0x1, 0x2, 0x4, 0x8, 0x20, 0x10, 0x40, 0x80,
// 0x100 with the device's steps between them. Type jobs are joined after phases 0x2 and 0x4; a
// type's job from any other phase is waited for when the type is next visited. Components take
// the clamped frame time (at most 1/15 s); the play time grows by the unclamped one.
#pragma once

#include <cstdint>

namespace varo {

inline constexpr float kMaxFrameTime = 0.06666667f;  // 1/15 s
inline constexpr float kFirstFrameTime = 0.016666668f;  // 1/60 s

// The clamped frame time of the running frame (what every component update uses).
float GetFrameTime();
float GetUnclampedFrameTime();
// Sets both: the unclamped time as given (NaN and negative give 0), the clamped one limited.
void SetFrameTime(float seconds);
float GetGlobalTimeScale();
void SetGlobalTimeScale(float scale);
double GetPlayTime();
void SetPlayTime(double seconds);
bool IsAppUnfocused();
bool IsMinimisedWait();
bool IsRussianText();

// Sets the end-requested flag (never cleared while the game runs) and hides the window.
void RequestAppEnd();
bool IsAppEndRequested();
// True when no file load is pending and no save-storage operation is busy.
bool CanEndNow();

// The phase bit of the walk in progress, 0 between walks.
uint32_t GetCurrentPhase();
bool IsInComponentPhase();
// One walk over every component type for `phase` (type jobs are posted, not joined).
void RunComponentPhase(uint32_t phase);
inline void UpdateComponentPhase(uint32_t phase) {
    RunComponentPhase(phase);
}
// Waits for the job of every type that owns one.
void JoinTypeJobs();

// One frame. False ends the game (quit message, end request with nothing pending, a failed wait
// for messages while minimised); true asks for another. `limiting` goes to the device's present.
bool RunFrame(float frameTime, bool limiting = false);

// Back to the state before the first frame (tests; the end request included).
void ResetFrameLoopState();

}  // namespace varo
