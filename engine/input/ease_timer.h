// EaseTimer: a timer running from 0 to a duration whose progress is an eased 16-bit fraction
// (0xFFFF = finished), and the one process-wide ease table its kinds index. Every eased value of
// the engine (colour fades, screen-effect tweens, the time-scale fade) advances through
// EaseTimer::Advance and this table. Invariant: a finished timer has elapsed == duration and
// progress 0xFFFF, and Advance leaves it so.
#pragma once

#include <cstdint>

namespace varo {

// f(t, p) with t in [0, 1] and p the timer's stored parameter.
using EaseFunction = float (*)(float t, float parameter);

// Kinds 0-3 are built in (t, t^p, 1 - (1 - t)^p, t (1 - t)^2); the others are empty until a
// function is registered. An empty or out-of-range kind eases linearly.
inline constexpr uint32_t kEaseTableSize = 16;
inline constexpr uint16_t kEaseFinished = 0xFFFF;

// The function of `kind` applied to t and the parameter as given.
float Ease(uint32_t kind, float t, float parameter);
// Puts `function` into slot `kind`; null empties the slot (kinds 0-3 get their built-in curve
// back). False for a kind outside the table. Start-up only: the table is read without a lock.
bool RegisterEase(uint32_t kind, EaseFunction function);

struct EaseTimer {
    float elapsed;  // seconds, 0..duration
    float duration;  // seconds
    uint16_t progress;  // eased fraction x 65535; 0xFFFF when finished
    uint16_t kind;  // index into the ease table
    float parameter;  // the curve's parameter as stored

    // Time 0, kind and duration stored, parameter + 2 stored; progress 0, or 0xFFFF when the
    // duration is 0 or less. Returns the progress.
    uint16_t Init(uint16_t easeKind, float seconds, float easeParameter);
    // As Init with parameter 2.0, keeping the kind.
    uint16_t InitDuration(float seconds);
    // A finished timer returns true unchanged. Otherwise elapsed += dt; reaching the duration
    // finishes (true); before it the progress is the eased fraction (false).
    bool Advance(float dt);
    // The eased fraction of the current time (1.0 for a duration of 0 or less).
    float GetValue() const;
    // Busy while elapsed differs from duration.
    bool IsBusy() const { return elapsed != duration; }
    // Elapsed = duration = 0, progress 0xFFFF, parameter 2.0; the kind is kept.
    void Finish();
};
static_assert(sizeof(EaseTimer) == 16);

// A value eased from `from` to `to`: from + (to - from) * progress / 65535.
struct EasedValue {
    static constexpr uint16_t kFinished = 0xFFFF;

    float from;
    float to;
    EaseTimer interp;

    // from = to = value, time and duration 0, finished, ease parameter 2.
    void Init(float value);
    // Starts from the current value toward `target`. A duration of 0 or less finishes at once and
    // returns 0xFFFF; otherwise 0. The ease kind is kept.
    uint16_t StartFade(float target, float duration);
    float GetValue() const;
};

}  // namespace varo
