// The fade slots: three colour fades that scenes, events and scripts start toward a colour over
// a time. Each slot drives one named colour overlay ("FadeMain" layer 256, "FadeOnDraw" 64,
// "FadeEvent" 64); the overlay manager draws them, this unit only moves their colours. One
// global set exists once the game systems are made. Invariant: a slot's current colour is
// from + (to - from) x progress / 65535, and it is busy while its timer's elapsed differs from
// its duration.
#pragma once

#include <cstdint>

#include "engine/input/ease_timer.h"

namespace varo {

struct COLOR_OBJECT;

inline constexpr uint32_t kFadeSlotCount = 3;
inline constexpr uint32_t kFadeSlotMain = 0;
inline constexpr uint32_t kFadeSlotOnDraw = 1;
inline constexpr uint32_t kFadeSlotEvent = 2;

struct FADE_SLOT {
    float from[4];
    float to[4];
    EaseTimer timer;
};
static_assert(sizeof(FADE_SLOT) == 48);

struct FADE_SLOT_SET {
    FADE_SLOT slots[kFadeSlotCount];
    COLOR_OBJECT* overlays[kFadeSlotCount];  // null until bound
};
static_assert(sizeof(FADE_SLOT_SET) == 168);

// The two frame marks of the fades: the pipeline frame a view change that captures the screen
// takes effect on, set for both together with the capture request.
struct FADE_FRAME_MARKS {
    int32_t marks[2] = {0, 0};
};
FADE_FRAME_MARKS& GetFadeFrameMarks();

// The global set (null before the game systems make it).
FADE_SLOT_SET* GetFadeSlotSet();
void SetFadeSlotSet(FADE_SLOT_SET* set);

// Every operation accepts a null set (no effect; getters answer 0 / false) and refuses a slot
// index of 3 or more (false / 0).

// Every slot clear and finished, overlay pointers null.
void InitFadeSlots(FADE_SLOT_SET* set);
// Finds or adds the three overlays (when the overlay manager exists) and takes their colours.
void BindFadeSlots(FADE_SLOT_SET* set);
// Advances the busy slots by `deltaTime` and writes each bound overlay's colour and enabled flag.
void UpdateFadeSlots(FADE_SLOT_SET* set, float deltaTime);
// Every slot clear and finished (overlay pointers kept).
void ResetScreenFade(FADE_SLOT_SET* set);
// One slot clear and finished.
void ClearFadeSlot(FADE_SLOT_SET* set, uint32_t index);
// Starts slot `index` toward `target` over `time` seconds. With `atOnce` the slot first jumps to
// `start`; otherwise an invisible slot takes the start colour's hue at its current alpha.
bool StartFade(FADE_SLOT_SET* set, uint32_t index, const float start[4], const float target[4], float time,
               bool atOnce);
// Slot 0 from black (white) at the start alpha to the same colour at the target alpha.
void StartBlackFade(FADE_SLOT_SET* set, float startAlpha, float targetAlpha, float time);
void StartWhiteFade(FADE_SLOT_SET* set, float startAlpha, float targetAlpha, float time);
// Slot 0 toward its own colour with alpha 0 (the first float is not used).
void FadeToClear(FADE_SLOT_SET* set, float unused, float time);
// Slot `index` from its current colour to the same colour with alpha 0 over `time` seconds.
void StartFadeIn(FADE_SLOT_SET* set, uint32_t index, float time);

void GetFadeColor(const FADE_SLOT_SET* set, uint32_t index, float out[4]);
float GetFadeAlpha(const FADE_SLOT_SET* set, uint32_t index);
// Slot 0's alpha when its colour is exactly black (white), else 0.
float GetBlackFadeAlpha(const FADE_SLOT_SET* set);
float GetWhiteFadeAlpha(const FADE_SLOT_SET* set);
bool IsFadeBusy(const FADE_SLOT_SET* set, uint32_t index);
// Slot 0 not busy and its alpha at least 1.
bool IsFadeOutComplete(const FADE_SLOT_SET* set);

}  // namespace varo
