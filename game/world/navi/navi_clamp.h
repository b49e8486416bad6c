// The walkers' probe of the navigation mesh: a move from a node toward a target point, kept on
// the mesh the radius off its walls. This is the least the field's walkers need: the probe's
// modes (reachability, edge probe, side points) all take the same walk here; the map structure's
// own navigation work gives them their own rules.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/world/navi/navi_types.h"

namespace vesk {

// Writes the reached point to *out and the node under it to *node; true when the straight move
// was clamped (the point moved off the target). Without a valid node nothing is clamped and
// *out is the target.
bool ClampToNaviMesh(varo::TVector3* out, const varo::TVector3& target, NAVI_MESH_NODE_HDL* node, float radius,
                     uint32_t mode, uint8_t kind);

}  // namespace vesk
