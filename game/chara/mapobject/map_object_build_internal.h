// What the character builder's files share: the cloth and physics files its steps hand to the
// model's components.
#pragma once

namespace varo {
class CObject;
}

namespace vesk {

struct MapObject;

// The cloth's ".apc" file beside the model file (a "common" path whose seventh character is a
// separator loses its first seven characters behind "#/"); nothing for a name without extension.
void SetupMapObjectCloth(const MapObject& object, varo::CObject* engineObject);
// The ".clobin" of a cloth animation without data and the ".pxc.bin" of a rigid body.
void SetupMapObjectPhysicsFiles(const MapObject& object, varo::CObject* engineObject);

}  // namespace vesk
