// Services the battle AI asks of the field around a battle character.
#pragma once

#include "engine/foundation/math_types.h"

namespace vesk {

struct MapObject;

// A safe place next to the object: from its position at half its height, the first of the
// directions 45, 0, -45, 90 and -90 degrees from its facing whose 2-unit ray is free and whose
// end has ground within 5 units below; that ground point goes to `out`. False when none has.
bool FindSafetyPoint(const MapObject& object, varo::TVector3* out);

}  // namespace vesk
