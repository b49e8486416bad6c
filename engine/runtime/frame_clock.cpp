// The frame clock (see frame_clock.h): process-wide values, written on the main thread only.
#include "engine/runtime/frame_clock.h"

#include <cmath>

namespace varo {
namespace frame_clock_detail {

float g_frameTime = 0.0f;
float g_unclampedFrameTime = 0.0f;
// SetFrameTime does not apply this scale to the times it stores.
float g_globalTimeScale = 1.0f;
double g_playTime = 0.0;
bool g_fixedStepFrames = false;

}  // namespace frame_clock_detail

using namespace frame_clock_detail;

float GetFrameTime() {
    return g_frameTime;
}
float GetUnclampedFrameTime() {
    return g_unclampedFrameTime;
}
void SetFrameTime(float seconds) {
    // The test is negated because NaN fails every comparison; seconds <= 0.0f would let it
    // through.
    if (!(seconds > 0.0f)) seconds = 0.0f;  // NaN and negative times stand still
    g_unclampedFrameTime = seconds;
    // A 0.25 s frame gives about 0.0667 here and stays 0.25 unclamped.
    g_frameTime = seconds < kMaxFrameTime ? seconds : kMaxFrameTime;
}
float GetGlobalTimeScale() {
    return g_globalTimeScale;
}
void SetGlobalTimeScale(float scale) {
    // Zero and negative scales are kept; only NaN and infinities become 1.
    g_globalTimeScale = std::isfinite(scale) ? scale : 1.0f;
}
double GetPlayTime() {
    return g_playTime;
}
void SetPlayTime(double seconds) {
    // Replaces the total, so the caller does the accumulating.
    g_playTime = seconds;
}

void SetFixedStepFrames(bool fixed) {
    g_fixedStepFrames = fixed;
}
bool IsFixedStepFrames() {
    return g_fixedStepFrames;
}

void ResetFrameClock() {
    g_frameTime = g_unclampedFrameTime = 0.0f;
    g_globalTimeScale = 1.0f;
    g_playTime = 0.0;
}

}  // namespace varo
