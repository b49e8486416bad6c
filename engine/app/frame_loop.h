// One frame on the main thread (RunFrame): messages, the end request, the minimised wait, screen
// changes, the controller warning, the time-scale fade, focus and play time, the subsystems'
// steps, then the nine component phases in the order 0x1, 0x2, 0x4, 0x8, 0x20, 0x10, 0x40, 0x80,
// 0x100 with the device's steps between them. Type jobs are joined after phases 0x2 and 0x4; a
// type's job from any other phase is waited for when the type is next visited. Components take
// the clamped frame time (at most 1/15 s); the play time grows by the unclamped one. The last
// frame's kicked draw has finished before anything after the message pump runs.
#pragma once

#include <cstdint>

#include "engine/runtime/frame_clock.h"

namespace varo {

// The frame times, time scale and play time the loop sets are the runtime's frame clock.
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

// Back to the state before the first frame (tests; the end request and the frame clock included).
void ResetFrameLoopState();

}  // namespace varo
