// The camera side of the event player: what a story event's play records of the field's cameras
// when it starts (whether the chase and the battle camera were running), the current cut's camera
// block a chained event starts afresh, and the event camera's follow block (an offset from the
// followed point and two follow words) the event scene clears while the player has no free
// control. Releasing the event cameras switches off the controllers an event drives on camera 0
// and forgets the follow-ups. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

// The camera a cut of the event sets up: eye, reference, field of view (radians) and roll; `set`
// says a cut gave one.
struct EVENT_CUT_CAMERA {
    varo::TVector3 eye;
    varo::TVector3 ref;
    float fov = 0.0f;
    float roll = 0.0f;
    uint8_t set = 0;
};

struct EVENT_CAMERA_FOLLOW {
    varo::TVector3 offset;
    uint32_t followWords[2] = {};
};

struct EVENT_PLAY_CAMERAS {
    uint8_t chaseActive = 0;  // the chase camera ran when the play started
    uint8_t battleActive = 0;  // the battle camera ran when the play started
    uint8_t playing = 0;
    EVENT_CUT_CAMERA cut;
    EVENT_CAMERA_FOLLOW follow;
};

EVENT_PLAY_CAMERAS& GetEventPlayCameras();

// The prepared event starts to play: records whether the chase and the battle camera of camera 0
// are enabled; a chained event also starts its cut camera block afresh.
void StartEventPlay(bool chained);
// Switches off the event, fixed-position and animation camera controllers of camera 0 (those
// present) and forgets the cut camera and the follow block.
void ReleaseEventCameras();

}  // namespace vesk
