// The lookup of a map light's light-manager slot by the name hash of its light: the map actor
// controller's query for the actor of kind 4 with that name, whose id is the slot. 0xFFFF when
// the controller finds none or none is installed (never 0 for a missing light).
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {
struct LIGHT_PARAMS;
}

namespace vesk {

// The first argument is not used (callers pass what they have at hand).
uint16_t QueryMapActorId(const void* unused, uint32_t nameHash);

// True when any of x, y, z, w of a differs from b's, as floats: -0 equals 0, and a NaN lane
// always differs (NaN equals nothing, not even its own bits).
bool Vec4NotEqual(const varo::TVector4& a, const varo::TVector4& b);

// Whether two light parameter blocks differ: the map-light block's 47 rows of four floats each
// through Vec4NotEqual, everything after it (integers, bools and bytes among the floats) as the
// bytes stand.
bool LightParamsDiffer(const varo::LIGHT_PARAMS& a, const varo::LIGHT_PARAMS& b);

}  // namespace vesk
