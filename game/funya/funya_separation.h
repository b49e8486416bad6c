// Keeping funya units apart: each frame every unit gets a small body record (its game
// character's place, its last movement and its four radii) and every overlapping pair is pushed
// apart on the ground plane through the units' extra move displacement. Main thread only.
#pragma once

#include <cstdint>

#include "game/funya/funya_units.h"

namespace vesk {

struct FUNYA_BODY {
    float position[3] = {};  // the game character's place; zero when it does not resolve
    float yaw = 0.0f;
    float velocity[3] = {};  // the character's movement of the last frame
    float bodyRadius = 0.0f;
    float avoidDistance = 0.0f;
    float viewHalfAngle = 0.0f;
    float spacingRadius = 0.0f;
    uint8_t active = 0;
    float push[3] = {};  // what the last pair test asks this body to move by
    float gap = 0.0f;  // the free distance between the bodies of the last pair test
};

// The body of the unit; without the manager, the unit's funya character or its game character,
// an inactive body with a zero push.
FUNYA_BODY& BuildFunyaBody(FUNYA_BODY& body, const FUNYA_UNIT& unit);
// True when the spacing circles of the two bodies overlap (touching counts) and the pushes were
// written: a away from b and b away from a, each by the whole overlap. Both pushes are zeroed
// first; an inactive b is never tested. Bodies on one horizontal spot are parted along a random
// direction (random channel 0).
bool PushFunyaBodiesApart(FUNYA_BODY& a, FUNYA_BODY& b);

}  // namespace vesk
