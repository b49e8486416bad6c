// Fade slot operations. A start that is given a time of 0 or less (a negative time counts as 0)
// reaches its target at once and leaves the slot idle.
#include "engine/pipeline/screen_fade.h"

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/pipeline/color_overlay.h"

namespace varo {
namespace screen_fade_detail {

// Moves the colours of the fade slots and copies them into named overlay objects. The starts end
// in StartTween, which begins from the colour the slot has at that moment, so a fade that
// interrupts another does not jump unless a colour was held first. UpdateFadeSlots then advances
// the timers and pushes the colours to the overlays; until it runs, a start or a clear changes
// only the slot. BindFadeSlots has to run before an update can reach an overlay, since
// InitFadeSlots leaves the pointers null.
FADE_SLOT_SET* g_set = nullptr;

struct FadeOverlayRow {
    const char* name;
    int32_t layer;
};
// Indexed by slot, so the rows must stay in the order of kFadeSlotMain, kFadeSlotOnDraw and
// kFadeSlotEvent.
constexpr FadeOverlayRow kFadeOverlays[kFadeSlotCount] = {
    {"FadeMain", 256}, {"FadeOnDraw", 64}, {"FadeEvent", 64}};

// StartSolidFade takes only red, green and blue from these two colours; the alpha comes from its
// arguments.
constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

FADE_SLOT* SlotAt(FADE_SLOT_SET* set, uint32_t index) {
    return (set != nullptr && index < kFadeSlotCount) ? &set->slots[index] : nullptr;
}
const FADE_SLOT* SlotAt(const FADE_SLOT_SET* set, uint32_t index) {
    return (set != nullptr && index < kFadeSlotCount) ? &set->slots[index] : nullptr;
}

void CurrentColor(const FADE_SLOT& slot, float out[4]) {
    // Progress 0 to 65535 becomes 0 to 1: with alpha going from 0 to 1, a progress of 16384 reads
    // as about 0.25.
    const float p = static_cast<float>(slot.timer.progress) * (1.0f / 65535.0f);
    for (int i = 0; i < 4; ++i) out[i] = slot.from[i] + (slot.to[i] - slot.from[i]) * p;
}

// from = to = colour, finished.
void HoldColor(FADE_SLOT& slot, const float color[4]) {
    // With both ends equal the interpolation gives this colour at whatever progress the timer
    // holds.
    std::memcpy(slot.from, color, sizeof(slot.from));
    std::memcpy(slot.to, color, sizeof(slot.to));
    slot.timer.Finish();
}

// The step every start shares: from the current colour toward the target, ease kind 0.
void StartTween(FADE_SLOT& slot, const float target[4], float time) {
    float current[4];
    // Read before from and to are overwritten, because the current colour is computed from both.
    CurrentColor(slot, current);
    std::memcpy(slot.from, current, sizeof(slot.from));
    std::memcpy(slot.to, target, sizeof(slot.to));
    slot.timer.kind = 0;
    // The comparison is false for NaN as well, so a NaN time also counts as 0.
    slot.timer.InitDuration(time > 0.0f ? time : 0.0f);
}

void StartSolidFade(FADE_SLOT_SET* set, const float color[4], float startAlpha, float targetAlpha,
                    float time) {
    FADE_SLOT* slot = SlotAt(set, kFadeSlotMain);
    if (slot == nullptr) return;
    const float start[4] = {color[0], color[1], color[2], startAlpha};
    const float target[4] = {color[0], color[1], color[2], targetAlpha};
    // Holding the start colour makes StartTween pick it up as its from value, which discards any
    // fade still running in the slot.
    HoldColor(*slot, start);
    StartTween(*slot, target, time);
}

float SolidFadeAlpha(const FADE_SLOT_SET* set, float component) {
    const FADE_SLOT* slot = SlotAt(set, kFadeSlotMain);
    if (slot == nullptr) return 0.0f;
    float c[4];
    CurrentColor(*slot, c);
    // The exact comparison holds during a solid fade because from and to share the same hue: their
    // difference is 0, so interpolation leaves the three components untouched. Grey at 0.5 answers
    // 0 for both black and white.
    return (c[0] == component && c[1] == component && c[2] == component) ? c[3] : 0.0f;
}

}  // namespace screen_fade_detail

FADE_FRAME_MARKS& GetFadeFrameMarks() {
    static FADE_FRAME_MARKS marks;
    return marks;
}

FADE_SLOT_SET* GetFadeSlotSet() {
    return screen_fade_detail::g_set;
}

void SetFadeSlotSet(FADE_SLOT_SET* set) {
    screen_fade_detail::g_set = set;
}

void InitFadeSlots(FADE_SLOT_SET* set) {
    if (set == nullptr) return;
    ResetScreenFade(set);
    for (COLOR_OBJECT*& overlay : set->overlays) overlay = nullptr;
}

void ResetScreenFade(FADE_SLOT_SET* set) {
    for (uint32_t i = 0; i < kFadeSlotCount; ++i) ClearFadeSlot(set, i);
}

void ClearFadeSlot(FADE_SLOT_SET* set, uint32_t index) {
    FADE_SLOT* slot = screen_fade_detail::SlotAt(set, index);
    if (slot == nullptr) return;
    const float clear[4] = {};
    slot->timer.kind = 0;
    screen_fade_detail::HoldColor(*slot, clear);
}

void BindFadeSlots(FADE_SLOT_SET* set) {
    CColorObjectManager* manager = GetColorObjectManager();
    if (set == nullptr || manager == nullptr) return;
    for (uint32_t i = 0; i < kFadeSlotCount; ++i) {
        const screen_fade_detail::FadeOverlayRow& row = screen_fade_detail::kFadeOverlays[i];
        // Looking the name up first lets a second bind reuse the overlay instead of adding
        // another.
        COLOR_OBJECT* overlay = manager->Find(CalcNameHash(row.name));
        if (overlay == nullptr) overlay = manager->Add({row.name, {0.0f, 0.0f, 0.0f, 0.0f}, row.layer});
        set->overlays[i] = overlay;
        const float clear[4] = {};
        // Taking over the overlay's own colour means the next update writes back what is already
        // there. It also ends a fade that was running in this slot.
        screen_fade_detail::HoldColor(set->slots[i], overlay != nullptr ? overlay->color : clear);
    }
}

void UpdateFadeSlots(FADE_SLOT_SET* set, float deltaTime) {
    if (set == nullptr) return;
    for (uint32_t i = 0; i < kFadeSlotCount; ++i) {
        FADE_SLOT& slot = set->slots[i];
        slot.timer.Advance(deltaTime);
        // The timer has already advanced, so a slot without an overlay still finishes its fade on
        // time.
        if (COLOR_OBJECT* overlay = set->overlays[i]) {
            screen_fade_detail::CurrentColor(slot, overlay->color);
            overlay->enabled = overlay->color[3] > 0.0f ? 1 : 0;
        }
    }
}

bool StartFade(FADE_SLOT_SET* set, uint32_t index, const float start[4], const float target[4], float time,
               bool atOnce) {
    FADE_SLOT* slot = screen_fade_detail::SlotAt(set, index);
    if (slot == nullptr || start == nullptr || target == nullptr) return false;
    if (atOnce) {
        screen_fade_detail::HoldColor(*slot, start);
    } else {
        float current[4];
        screen_fade_detail::CurrentColor(*slot, current);
        // Only an invisible slot takes the hue of `start`; a visible one ignores `start` and
        // continues from its own colour. Fading a clear slot (0, 0, 0, 0) to white with a white
        // start passes through (1, 1, 1, 0.5) at half progress, not through grey (0.5, 0.5, 0.5,
        // 0.5).
        if (!(current[3] > 0.0f)) {
            const float hue[4] = {start[0], start[1], start[2], current[3]};
            screen_fade_detail::HoldColor(*slot, hue);
        }
    }
    screen_fade_detail::StartTween(*slot, target, time);
    return true;
}

void StartBlackFade(FADE_SLOT_SET* set, float startAlpha, float targetAlpha, float time) {
    screen_fade_detail::StartSolidFade(set, screen_fade_detail::kBlack, startAlpha, targetAlpha, time);
}

void StartWhiteFade(FADE_SLOT_SET* set, float startAlpha, float targetAlpha, float time) {
    screen_fade_detail::StartSolidFade(set, screen_fade_detail::kWhite, startAlpha, targetAlpha, time);
}

void FadeToClear(FADE_SLOT_SET* set, float, float time) {
    StartFadeIn(set, kFadeSlotMain, time);
}

void StartFadeIn(FADE_SLOT_SET* set, uint32_t index, float time) {
    FADE_SLOT* slot = screen_fade_detail::SlotAt(set, index);
    if (slot == nullptr) return;
    float c[4];
    screen_fade_detail::CurrentColor(*slot, c);
    if (!(c[3] > 0.0f)) screen_fade_detail::HoldColor(*slot, c);
    // Keeping the hue in the target means only alpha moves, so the colour does not darken on its
    // way out.
    const float target[4] = {c[0], c[1], c[2], 0.0f};
    screen_fade_detail::StartTween(*slot, target, time);
}

void GetFadeColor(const FADE_SLOT_SET* set, uint32_t index, float out[4]) {
    const FADE_SLOT* slot = screen_fade_detail::SlotAt(set, index);
    if (slot == nullptr) {
        for (int i = 0; i < 4; ++i) out[i] = 0.0f;
        return;
    }
    screen_fade_detail::CurrentColor(*slot, out);
}

float GetFadeAlpha(const FADE_SLOT_SET* set, uint32_t index) {
    float c[4];
    GetFadeColor(set, index, c);
    return c[3];
}

float GetBlackFadeAlpha(const FADE_SLOT_SET* set) {
    return screen_fade_detail::SolidFadeAlpha(set, 0.0f);
}

float GetWhiteFadeAlpha(const FADE_SLOT_SET* set) {
    return screen_fade_detail::SolidFadeAlpha(set, 1.0f);
}

bool IsFadeBusy(const FADE_SLOT_SET* set, uint32_t index) {
    const FADE_SLOT* slot = screen_fade_detail::SlotAt(set, index);
    return slot != nullptr && slot->timer.IsBusy();
}

bool IsFadeOutComplete(const FADE_SLOT_SET* set) {
    // Both tests are needed: a clear idle slot is not busy either, and a finished fade to alpha
    // 0.8 must answer false.
    return set != nullptr && !IsFadeBusy(set, kFadeSlotMain) && GetFadeAlpha(set, kFadeSlotMain) >= 1.0f;
}

}  // namespace varo
