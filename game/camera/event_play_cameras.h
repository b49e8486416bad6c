// The camera blocks of a story event: the current cut's camera block and the event camera's
// follow block (an offset from the followed point and two follow words) the event scene clears
// while the player has no free control. The event player switches its controllers itself; when
// it gives the field camera back, both blocks are forgotten. Main thread only.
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
    EVENT_CUT_CAMERA cut;
    EVENT_CAMERA_FOLLOW follow;
};

EVENT_PLAY_CAMERAS& GetEventPlayCameras();

// Both blocks forgotten (the event gave the field camera back).
void ForgetEventCameraBlocks();

}  // namespace vesk
