// The event player's camera records and the release of the event cameras (see
// event_play_cameras.h).
#include "game/camera/event_play_cameras.h"

#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "engine/object/component.h"
#include "game/camera/field_cameras.h"

namespace vesk {

using varo::operator""_h;

namespace event_play_cameras_detail {

EVENT_PLAY_CAMERAS gEventPlayCameras;

bool EventPlayCtrlEnabled(uint32_t number) {
    const varo::CComponent* ctrl = FindCameraCtrlByNumber(number);
    return ctrl != nullptr && ctrl->GetEnable();
}

}  // namespace event_play_cameras_detail

EVENT_PLAY_CAMERAS& GetEventPlayCameras() {
    return event_play_cameras_detail::gEventPlayCameras;
}

void StartEventPlay(bool chained) {
    using namespace event_play_cameras_detail;
    EVENT_PLAY_CAMERAS& play = gEventPlayCameras;
    play.chaseActive = EventPlayCtrlEnabled(0) ? 1 : 0;
    play.battleActive = EventPlayCtrlEnabled(1) ? 1 : 0;
    play.playing = 1;
    if (chained) play.cut = EVENT_CUT_CAMERA{};
}

void ReleaseEventCameras() {
    static constexpr uint32_t kEventCtrls[] = {"CCameraCtrlEvent"_h, "CCameraCtrlFixPos"_h, "CCameraAnimeCtrl"_h};
    for (const uint32_t hash : kEventCtrls) {
        if (varo::CComponent* ctrl = varo::FindCameraComponent(hash)) ctrl->SetEnable(false);
    }
    EVENT_PLAY_CAMERAS& play = event_play_cameras_detail::gEventPlayCameras;
    play.playing = 0;
    play.cut = EVENT_CUT_CAMERA{};
    play.follow = EVENT_CAMERA_FOLLOW{};
}

}  // namespace vesk
