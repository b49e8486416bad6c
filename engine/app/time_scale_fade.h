// The global time-scale fade: from -> to over a duration after a delay, eased by a curve. The
// record belongs to the game's global state; the frame loop advances it once per frame with the
// clamped frame time and takes the global time scale from it.
#pragma once

#include <cstdint>

#include "engine/input/ease_timer.h"

namespace varo {

// The interpolation record of the fade is the engine's one eased timer.
using TimeScaleInterp = EaseTimer;

// The global time-scale fade: an eased value and the delay before it moves.
struct TimeScaleFade : EasedValue {
    float delay;
};

// The fade record the frame loop advances (null: the game's global state does not exist, and
// the time scale is left as it is). Returns the previous one.
TimeScaleFade* SetTimeScaleFadeRecord(TimeScaleFade* fade);
TimeScaleFade* GetTimeScaleFadeRecord();
// Starts a fade in the record (a duration of 0 or less jumps to `to`); `curve` is an ease kind
// of the ease table, with parameter 2.
void SetTimeScaleFade(TimeScaleFade* fade, float from, float to, float duration, float delay, uint16_t curve);
// One frame of the world's fade: its delay counted down by `step` seconds and whatever part of
// the step the delay did not use (all of it once the delay is over) passed on to the
// interpolation. Returns the scale (1.0 without a record).
float UpdateWorldFadeDelay(TimeScaleFade* fade, float step);
float GetTimeScaleFadeValue(const TimeScaleFade& fade);

// The same operations on the installed record (the frame loop's global fade). Without a record
// InitTimeScale and SetTimeScaleFade do nothing (SetTimeScaleFade returns 0xFFFF) and
// GetTimeScale answers the frame's global time scale.
void InitTimeScale(float value);
// StartFade on the global fade, then the delay (set in both cases).
uint16_t SetTimeScaleFade(float target, float duration, float delay);
float GetTimeScale();

}  // namespace varo
