// The frame clock: the clamped and unclamped time of the running frame, the global time scale and
// the play time. The frame loop (engine/app) writes them on the main thread between phase walks;
// component updates, physics and the passes read them, jobs included, without a lock.
#pragma once

namespace varo {

inline constexpr float kMaxFrameTime = 0.06666667f;  // 1/15 s
inline constexpr float kFirstFrameTime = 0.016666668f;  // 1/60 s

// The clamped frame time of the running frame (what every component update uses).
float GetFrameTime();
float GetUnclampedFrameTime();
// Sets both: the unclamped time as given (NaN and negative give 0), the clamped one limited.
void SetFrameTime(float seconds);
float GetGlobalTimeScale();
// A scale that is not finite gives 1.
void SetGlobalTimeScale(float scale);
double GetPlayTime();
void SetPlayTime(double seconds);

// Back to the state before the first frame: times 0, scale 1 (the frame loop's reset and tests).
void ResetFrameClock();

// Fixed-step frames (a scripted headless run, set before its start-up and left alone by the reset
// above): work that a frame hands to another thread is waited for before a later step reads its
// result, so the same input plays the same frames whatever the machine's load. A normal run
// (the default) never waits there.
void SetFixedStepFrames(bool fixed);
bool IsFixedStepFrames();

}  // namespace varo
