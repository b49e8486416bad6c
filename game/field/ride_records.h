// The ride records of the field's ship and airship: the handle of the vehicle's field object, its
// placement, whether it is on the current map and whether the player is aboard. The map-object
// manager holds both for the whole run.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

struct RideInfo {
    uint32_t objectHandle = 0;
    uint32_t word = 0;
    varo::TVector3 position;
    float rotation[4] = {};  // (0, yaw, 0, marker)
    varo::TVector3 scale{1.0f, 1.0f, 1.0f};
    uint8_t present = 0;
    uint8_t aboard = 0;
    uint8_t changed = 0;
    uint8_t stateByte = 1;
};

struct ShipInfo : RideInfo {
    varo::TVector3 berthPosition;
    float berthYaw = 0.0f;
    uint8_t landingKnown = 0;  // a place to leave the ship is known
    uint8_t jumpRelease = 0;
};

}  // namespace vesk
