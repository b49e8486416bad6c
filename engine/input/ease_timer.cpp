// The ease table is a fixed array of function pointers, filled with the built-in curves at
// compile time; float arithmetic throughout, as the timers' other values.
#include "engine/input/ease_timer.h"

#include <cmath>

#include "engine/foundation/float_convert.h"

namespace varo {
namespace ease_timer_detail {

// The second argument is unused; it is there to fit the EaseFunction signature.
float EaseLinear(float t, float) {
    return t;
}
// With the stored parameter 2 this is quadratic: t = 0.5 gives 0.25, where EaseOut gives 0.75.
float EaseIn(float t, float p) {
    return std::pow(t, p);
}
float EaseOut(float t, float p) {
    return 1.0f - std::pow(1.0f - t, p);
}
// Starts and ends at 0 and peaks at t = 1/3 with 4/27, about 0.15.
float EaseRiseAndReturn(float t, float) {
    return t * (t * t - 2.0f * t + 1.0f);
}

// A constant copy beside the writable table, from which RegisterEase restores a built-in kind.
constexpr EaseFunction kBuiltIn[4] = {&EaseLinear, &EaseIn, &EaseOut, &EaseRiseAndReturn};
EaseFunction g_table[kEaseTableSize] = {&EaseLinear, &EaseIn, &EaseOut, &EaseRiseAndReturn};

}  // namespace ease_timer_detail

float Ease(uint32_t kind, float t, float parameter) {
    using namespace ease_timer_detail;
    const EaseFunction f = kind < kEaseTableSize ? g_table[kind] : nullptr;
    return f != nullptr ? f(t, parameter) : t;
}

bool RegisterEase(uint32_t kind, EaseFunction function) {
    using namespace ease_timer_detail;
    if (kind >= kEaseTableSize) return false;
    if (function == nullptr && kind < 4) function = kBuiltIn[kind];
    g_table[kind] = function;
    return true;
}

uint16_t EaseTimer::Init(uint16_t easeKind, float seconds, float easeParameter) {
    kind = easeKind;
    // The caller's parameter is an offset from 2, so passing 0 selects the quadratic curves.
    parameter = easeParameter + 2.0f;
    elapsed = 0.0f;
    duration = seconds;
    progress = seconds > 0.0f ? 0 : kEaseFinished;
    return progress;
}

uint16_t EaseTimer::InitDuration(float seconds) {
    parameter = 2.0f;
    elapsed = 0.0f;
    duration = seconds;
    progress = seconds > 0.0f ? 0 : kEaseFinished;
    return progress;
}

bool EaseTimer::Advance(float dt) {
    // The exact float comparison works because finishing copies the duration into elapsed instead
    // of leaving the overshoot there.
    if (elapsed == duration) return true;
    elapsed += dt;
    if (duration <= elapsed) {
        elapsed = duration;
        progress = kEaseFinished;
        return true;
    }
    if (duration > 0.0f) {
        // The low 16 bits of the truncated product (a NaN truncates to INT32_MIN, low bits 0).
        const int32_t scaled = TruncToI32(Ease(kind, elapsed / duration, parameter) * 65535.0f);
        // For a linear timer a quarter of the way through, 16383.75 is stored as 16383.
        progress = static_cast<uint16_t>(static_cast<uint32_t>(scaled));
    } else {
        progress = kEaseFinished;
    }
    return false;
}

float EaseTimer::GetValue() const {
    // Computed from the time, not from the stored progress. The two can differ at the end: kind 3
    // gives 0 here at full time while the progress is 0xFFFF.
    return duration > 0.0f ? Ease(kind, elapsed / duration, parameter) : 1.0f;
}

void EaseTimer::Finish() {
    elapsed = 0.0f;
    duration = 0.0f;
    progress = kEaseFinished;
    parameter = 2.0f;
}

// The ease kind is not written here or in StartFade, so it has to be set separately.
void EasedValue::Init(float value) {
    from = value;
    to = value;
    interp.elapsed = 0.0f;
    interp.duration = 0.0f;
    interp.progress = kFinished;
    interp.parameter = 2.0f;
}

uint16_t EasedValue::StartFade(float target, float duration) {
    // Must be read before the progress is reset, as GetValue depends on it. Interrupting a fade
    // from 0 to 10 at half progress starts the new one near 5, without a jump.
    from = GetValue();
    to = target;
    interp.elapsed = 0.0f;
    interp.progress = 0;
    interp.parameter = 2.0f;
    interp.duration = duration;
    if (!(duration > 0.0f)) {
        interp.progress = kFinished;
        return kFinished;
    }
    return 0;
}

float EasedValue::GetValue() const {
    return from + (to - from) * static_cast<float>(interp.progress) * (1.0f / 65535.0f);
}

}  // namespace varo
