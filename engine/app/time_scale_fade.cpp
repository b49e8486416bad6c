// The fade's arithmetic is float, as the frame's other time values.
#include "engine/app/time_scale_fade.h"

#include "engine/runtime/frame_clock.h"

namespace varo {
namespace time_scale_fade_detail {
// Keeps a pointer to one installed fade record and runs the fade operations either on it or on a
// record the caller passes. Starting a fade fills in the eased value and the delay;
// UpdateWorldFadeDelay then spends each frame's step, first on the delay and then on the
// interpolation. The record is borrowed, so its owner must install null before destroying it.
TimeScaleFade* g_fade = nullptr;

void AdvanceInterp(TimeScaleInterp& interp, float step) {
    interp.Advance(step);
}
}  // namespace time_scale_fade_detail

TimeScaleFade* SetTimeScaleFadeRecord(TimeScaleFade* fade) {
    TimeScaleFade* previous = time_scale_fade_detail::g_fade;
    time_scale_fade_detail::g_fade = fade;
    return previous;
}

TimeScaleFade* GetTimeScaleFadeRecord() {
    return time_scale_fade_detail::g_fade;
}

void SetTimeScaleFade(TimeScaleFade* fade, float from, float to, float duration, float delay,
                      uint16_t curve) {
    if (fade == nullptr) return;
    *fade = TimeScaleFade{{from, to, {0.0f, duration, 0, curve, 2.0f}}, delay};
    // The negated test sends a NaN duration here too. Progress 65535 marks the fade as complete at
    // once.
    if (!(duration > 0.0f)) {
        fade->interp.elapsed = fade->interp.duration = duration > 0.0f ? duration : 0.0f;
        fade->interp.progress = 65535;
    }
}

void InitTimeScale(float value) {
    TimeScaleFade* fade = time_scale_fade_detail::g_fade;
    if (fade == nullptr) return;
    fade->Init(value);
    fade->delay = 0.0f;
}

uint16_t SetTimeScaleFade(float target, float duration, float delay) {
    TimeScaleFade* fade = time_scale_fade_detail::g_fade;
    if (fade == nullptr) return EasedValue::kFinished;
    const uint16_t result = fade->StartFade(target, duration);
    fade->delay = delay;
    return result;
}

float GetTimeScale() {
    const TimeScaleFade* fade = time_scale_fade_detail::g_fade;
    return fade != nullptr ? fade->GetValue() : GetGlobalTimeScale();
}

float GetTimeScaleFadeValue(const TimeScaleFade& fade) {
    return fade.GetValue();
}

float UpdateWorldFadeDelay(TimeScaleFade* fade, float step) {
    if (fade == nullptr) return 1.0f;
    if (fade->delay > 0.0f) {
        fade->delay -= step;
        // With delay 0.010 and step 0.016 the delay becomes -0.006, and the unused 0.006 s moves
        // the interpolation in this same frame. Later frames take the other branch.
        if (!(fade->delay > 0.0f)) time_scale_fade_detail::AdvanceInterp(fade->interp, -fade->delay);
    } else {
        time_scale_fade_detail::AdvanceInterp(fade->interp, step);
    }
    return GetTimeScaleFadeValue(*fade);
}

}  // namespace varo
