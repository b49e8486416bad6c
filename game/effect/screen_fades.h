// The screen fades the field and its scenes share: slot 0 ("FadeMain") toward black or clear,
// slot 0 and the event slot ("FadeEvent") set at once, and whether slot 0 is done or opaque.
// Main thread only.
#pragma once

namespace vesk {

// Slot 0 from its current colour to opaque black (or to clear) over `time`.
void FadeScreenToBlack(float time);
void FadeScreenToClear(float time);
// Slot 0 and slot 2 ("FadeEvent") set at once to opaque black or clear.
void SetScreenFadeAtOnce(bool opaque);
void SetEventFadeAtOnce(bool opaque);
// Slot 0 has reached its target.
bool IsScreenFadeDone();
// Slot 0 has reached opaque black.
bool IsScreenFadedOut();

}  // namespace vesk
