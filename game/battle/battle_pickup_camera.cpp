// Pick-up shot and slow-motion timers. Timer arguments hold seconds and rates x 100 (as signed
// words) and the target as it stands.
#include "game/battle/battle_pickup_camera.h"

#include <cmath>
#include <cstring>

#include "engine/app/time_scale_fade.h"
#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "game/battle/battle_manager.h"
#include "game/world/game_world.h"

namespace vesk {

using varo::operator""_h;

namespace battle_pickup_camera_detail {

// Both ids share the battle manager's one timer list, so EndPickUpCamera can cancel pending shots
// by id while slow-motion timers stay queued.
constexpr uint32_t kPlaySlowTimerId = "PlaySlowTimer"_h;
constexpr uint32_t kPickUpCameraTimerId = "PickUpCameraTimer"_h;
constexpr float kPickUpTimerDelay = 0.4f;

// Rounds to the nearest hundredth instead of truncating, so 2.79 is stored as 279 even if its
// float product lands just below. Anything finer is lost: a hold of 0.004 s becomes 0.
uint32_t PickUpHundredths(float value) {
    return static_cast<uint32_t>(static_cast<int32_t>(std::lround(value * 100.0f)));
}

// The cast through int32_t restores the sign: the word for -1 reads back as -0.01, not as a huge
// positive number.
float PickUpFromHundredths(uint32_t word) {
    return static_cast<float>(static_cast<int32_t>(word)) * 0.01f;
}

// Keeps the float's bit pattern in the low 32 bits with the upper half zero; a plain conversion to
// uint64_t would drop the fraction.
uint64_t PickUpFloatWord(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// The field world's time scale at `rate` at once, then back to 1 over `duration` after `hold`.
void ApplyPickUpSlowMotion(float rate, float hold, float duration) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return;
    varo::TimeScaleFade& fade = world->GetTimeScaleFade();
    // The fade is first put down as already finished at `rate`, elapsed equal to duration, and
    // only then given its way back to 1. The hold is written last, after StartFade.
    fade.from = fade.to = rate;
    fade.interp.elapsed = fade.interp.duration = 2.0f;
    fade.interp.progress = varo::kEaseFinished;
    fade.StartFade(1.0f, duration);
    fade.delay = hold;
}

int32_t FirePlaySlowTimer(uint32_t* args, uintptr_t) {
    ApplyPickUpSlowMotion(PickUpFromHundredths(args[0]), PickUpFromHundredths(args[1]), PickUpFromHundredths(args[2]));
    return 0;
}

int32_t FirePickUpCameraTimer(uint32_t* args, uintptr_t) {
    BTL_PICKUP_CAMERA_BLOCK block;
    // `extra` keeps its default of 0, so this shot is sent with eight words; apart from camera[1],
    // the camera parameters stay 0.
    block.hold = PickUpFromHundredths(args[2]);
    block.duration = PickUpFromHundredths(args[3]);
    block.rate = 0.1f;
    block.camera[1] = 0.7f;
    PlayPickUpCamera(PickUpFromHundredths(args[0]), args[1], block);
    return 0;
}

TimerHandle AddActivePickUpTimer(CBattleManager& manager, const TIMER_PARAM& param) {
    TimerList& timers = manager.GetTimers();
    if (!timers.IsCreated()) return kInvalidTimerHandle;
    const TimerHandle handle = timers.Set(param, false);
    if (handle == kInvalidTimerHandle) return handle;
    timers.Start(handle);
    return handle;
}

}  // namespace battle_pickup_camera_detail

using namespace battle_pickup_camera_detail;

// The delay becomes the timer's own duration and stays a float; only the three arguments are
// rounded to hundredths.
TimerHandle StartPlaySlowTimer(CBattleManager& manager, float rate, float hold, float duration, float delay) {
    TIMER_PARAM param;
    param.handle.id = kPlaySlowTimerId;
    param.duration = delay;
    param.args[0] = PickUpHundredths(rate);
    param.args[1] = PickUpHundredths(hold);
    param.args[2] = PickUpHundredths(duration);
    param.fireCallback = &FirePlaySlowTimer;
    return AddActivePickUpTimer(manager, param);
}

TimerHandle StartPickUpCameraTimer(CBattleManager& manager, uint32_t target) {
    TIMER_PARAM param;
    param.handle.id = kPickUpCameraTimerId;
    param.duration = kPickUpTimerDelay;
    // These are already hundredths, so 279 reads back as 2.79 s. The target goes in unscaled,
    // because it is an identity and scaling would change it.
    param.args[0] = 279;
    param.args[1] = target;
    param.args[2] = 250;
    param.args[3] = 200;
    param.fireCallback = &FirePickUpCameraTimer;
    return AddActivePickUpTimer(manager, param);
}

void PlayPickUpCamera(float time, uint32_t target, const BTL_PICKUP_CAMERA_BLOCK& block) {
    uint64_t words[2 + BTL_PICKUP_CAMERA_BLOCK::kCameraParamCount];
    words[0] = PickUpFloatWord(time);
    words[1] = target;
    for (uint32_t i = 0; i < BTL_PICKUP_CAMERA_BLOCK::kCameraParamCount; ++i)
        words[2 + i] = PickUpFloatWord(block.camera[i]);
    // The buffer holds nine words in either case; a count of 8 simply leaves the last camera
    // parameter out.
    varo::SendMainCameraEvent("PlayPickUpCamera"_h, words, block.extra != 0 ? 9 : 8);
    if (block.hold > 0.0f) ApplyPickUpSlowMotion(block.rate, block.hold, block.duration);
}

void StopPickUpCamera(uint32_t argument) {
    uint64_t word = argument;
    varo::SendMainCameraEvent("StopPickUpCamera"_h, &word, 1);
}

void EndPickUpCamera(CBattleManager* manager, uint32_t argument) {
    // Without a manager the camera event below is still sent.
    if (manager != nullptr) {
        // Stopped as well as ended: a timer due in the next count-down must not fire on its way out.
        TimerList& timers = manager->GetTimers();
        timers.StopById(kPickUpCameraTimerId);
        timers.EndById(kPickUpCameraTimerId, false);
    }
    uint64_t word = argument;
    varo::SendMainCameraEvent("EndPickUpCamera"_h, &word, 1);
}

}  // namespace vesk
