// The battle's pick-up shots and slow motion: delayed timers on the battle manager's timer list
// that play a pick-up shot on the main camera or slow the field world's time scale, and the stop
// and end of a shot. An ended timer never fires: a shot cancelled before its delay passes is not
// played, and a slow-motion timer ended early leaves the time scale as it was. Main thread.
#pragma once

#include <cstdint>

#include "game/timer/timer_list.h"

namespace vesk {

class CBattleManager;

// A pick-up shot's block: the seconds before the world time scale starts back to 1 (0 or less:
// the time scale is left alone), the seconds of that return, the slow rate, the seven camera
// parameters the shot's controller reads (slow framing, zoom rate, owner key, centre node,
// height offset, extra distance, pitch; floats) and whether the last one is sent.
struct BTL_PICKUP_CAMERA_BLOCK {
    static constexpr uint32_t kCameraParamCount = 7;
    float hold = 0.0f;
    float duration = 0.0f;
    float rate = 1.0f;
    float camera[kCameraParamCount] = {};
    uint8_t extra = 0;
};

// Slow motion after `delay` seconds: the time scale jumps to `rate`, holds `hold` seconds and
// returns to 1 over `duration` (at once for 0 or less). The invalid handle when the list is full
// or not built.
TimerHandle StartPlaySlowTimer(CBattleManager& manager, float rate, float hold, float duration, float delay);
// The charge-break shot of `target` (its model name) 0.4 s from now: 2.79 s of pick-up at zoom 0.7 with
// the world at 0.1, held 2.5 s and back to 1 over 2 s. The reaction of a broken boss starts it.
TimerHandle StartPickUpCameraTimer(CBattleManager& manager, uint32_t target);
// "PlayPickUpCamera" to camera 0 with {time, target, the seven parameters} (the seventh only
// with `extra`), then the block's slow motion when its hold is above 0.
void PlayPickUpCamera(float time, uint32_t target, const BTL_PICKUP_CAMERA_BLOCK& block);
// Freezes the running shot where it stands ("StopPickUpCamera").
void StopPickUpCamera(uint32_t argument);
// Cancels every pending "PickUpCameraTimer" of the manager (none fires, no end callback; null:
// no timers) and ends the running shot for `argument` (the owner key, 0 any).
void EndPickUpCamera(CBattleManager* manager, uint32_t argument);

}  // namespace vesk
