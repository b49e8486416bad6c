// The airship landing probe: while the player flies the airship over ground, the spot ahead of it
// is tested every frame (ground below, no water above it, on the navigation mesh and clear
// overhead) and the answer handed to the map objects, which keep it; the world takes it for the
// landing mark and the landing command. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

class CScnGameWorld;

inline constexpr uint8_t kAirshipStateFlying = 2;

// Nothing while the airship is not present or there is no camera; outside the flying state only
// the point ahead is stored.
void UpdateAirshipLandingProbe(CScnGameWorld& world);

}  // namespace vesk
