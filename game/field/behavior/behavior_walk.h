// The walk task's watch bands: how near the watched entity (the player) is, with a release
// distance per band so that a walker does not flicker between two bands at their border.
#pragma once

#include "game/world/behavior_types.h"

namespace vesk {

// Previous band = band; 1 below the near distance, 2 below the middle, 3 below the far, else 4,
// the current band's outer limit being its release distance; force-near gives 1, band 5 stays;
// not visible turns 1 and 2 into 3.
void UpdateWatchBand(BEHAVIOR_WATCH* watch, float distanceSq, bool visible);

}  // namespace vesk
