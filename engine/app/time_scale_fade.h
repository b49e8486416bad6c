// The global time-scale fade: from -> to over a duration after a delay, eased by a curve. The
// record belongs to the game's global state; the frame loop advances it once per frame with the
// clamped frame time and takes the global time scale from it.
#pragma once

#include <cstdint>

namespace varo {

struct TimeScaleInterp {
    float elapsed;
    float duration;
    uint16_t progress;  // 0..65535
    uint16_t curve;  // easing curve index
    float parameter;
};

struct TimeScaleFade {
    float from;
    float to;
    TimeScaleInterp interp;
    float delay;
};

// The fade record the frame loop advances (null: the game's global state does not exist, and
// the time scale is left as it is). Returns the previous one.
TimeScaleFade* SetTimeScaleFadeRecord(TimeScaleFade* fade);
TimeScaleFade* GetTimeScaleFadeRecord();
// Starts a fade in the record (a duration of 0 or less jumps to `to`).
void SetTimeScaleFade(TimeScaleFade* fade, float from, float to, float duration, float delay, uint16_t curve);
// Curve 0 linear, 1 smoothstep, 2 ease-in (t*t), 3 ease-out; others linear. Monotonic 0 -> 1.
float EvaluateTimeScaleCurve(uint16_t curve, float t);
// One frame: the delay, then the interpolation, by `step` seconds. Returns the scale.
float AdvanceTimeScaleFade(TimeScaleFade* fade, float step);
float GetTimeScaleFadeValue(const TimeScaleFade& fade);

}  // namespace varo
