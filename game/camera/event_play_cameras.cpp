// The event camera blocks (see event_play_cameras.h).
#include "game/camera/event_play_cameras.h"

namespace vesk {

namespace event_play_cameras_detail {

EVENT_PLAY_CAMERAS gEventPlayCameras;

}  // namespace event_play_cameras_detail

EVENT_PLAY_CAMERAS& GetEventPlayCameras() {
    return event_play_cameras_detail::gEventPlayCameras;
}

void ForgetEventCameraBlocks() {
    EVENT_PLAY_CAMERAS& play = event_play_cameras_detail::gEventPlayCameras;
    play.cut = EVENT_CUT_CAMERA{};
    play.follow = EVENT_CAMERA_FOLLOW{};
}

}  // namespace vesk
