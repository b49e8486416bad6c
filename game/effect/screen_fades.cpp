// The shared screen fades over the engine's fade slots (see screen_fades.h).
#include "game/effect/screen_fades.h"

#include <cstdint>

#include "engine/pipeline/screen_fade.h"

namespace vesk {

namespace {
constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kClear[4] = {0.0f, 0.0f, 0.0f, 0.0f};

// Starts from the slot's present colour, so a fade that interrupts another continues without a
// jump: cut off at alpha 0.5, a fade to clear runs from 0.5 to 0.
void FadeSlot(uint32_t slot, const float (&target)[4], float time) {
    varo::FADE_SLOT_SET* set = varo::GetFadeSlotSet();
    float current[4];
    varo::GetFadeColor(set, slot, current);
    varo::StartFade(set, slot, current, target, time, true);
}
}  // namespace

void FadeScreenToBlack(float time) {
    FadeSlot(varo::kFadeSlotMain, kBlack, time);
}

void FadeScreenToClear(float time) {
    FadeSlot(varo::kFadeSlotMain, kClear, time);
}

void SetScreenFadeAtOnce(bool opaque) {
    const float* colour = opaque ? kBlack : kClear;
    // Start and target are the same colour and the time is 0, so no earlier colour is blended in.
    varo::StartFade(varo::GetFadeSlotSet(), varo::kFadeSlotMain, colour, colour, 0.0f, true);
}

void SetEventFadeAtOnce(bool opaque) {
    const float* colour = opaque ? kBlack : kClear;
    varo::StartFade(varo::GetFadeSlotSet(), varo::kFadeSlotEvent, colour, colour, 0.0f, true);
}

// Tells only that the main slot is no longer busy, not whether it ended black or clear.
bool IsScreenFadeDone() {
    return !varo::IsFadeBusy(varo::GetFadeSlotSet(), varo::kFadeSlotMain);
}

bool IsScreenFadedOut() {
    return varo::IsFadeOutComplete(varo::GetFadeSlotSet());
}

}  // namespace vesk
