// The light of the map area at a point: the map actors' area of kind 7 there names a light slot,
// and that slot's light data holds the area's light direction. Used where effects turn toward
// the area's light. Main thread.
#pragma once

#include "engine/foundation/math_types.h"

namespace vesk {

// The negated light direction of the area light at `position` into `out`; false (out left as
// it is) when no area light stands there or its slot has no light data. `size` is the radius
// the caller searches with (the map actors answer for the point).
bool FindAreaLightData(varo::TVector3* out, const varo::TVector3& position, float size);

}  // namespace vesk
