// The anchor point of a field character: the translation of its model's root node, cached in
// the record while the model exists.
#pragma once

#include "engine/foundation/math_types.h"
#include "game/world/objects/map_object.h"

namespace vesk {

// The record's cached root-node point, or null while it has no model.
inline const varo::TVector3* GetMapObjectPosition(MapObject& object) {
    return object.HasModel() ? &object.rootPosition : nullptr;
}

}  // namespace vesk
