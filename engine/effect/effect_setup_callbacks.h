// The effect system's set-up callbacks: "ParticleSetup" and "LineEffSetup" hand the object being
// set up and its resource data to the current particle / line-effect controller. A start-up
// record registers them after the object system's built-in callbacks, so the list reads
// "gmdMenuObj", "gmdCObject", "ParticleSetup", "LineEffSetup".
#pragma once

#include <cstdint>

namespace varo {

class CObject;

// "ParticleSetup": the current particle controller sets up the particles of the object from the
// resource's set-up list (a ResObjectPropertyList); answers what the controller answers.
bool OnParticleSetup(CObject* object, const void* resData, uintptr_t value);

// Registers both callbacks, once (a repeated call changes nothing). The start-up record calls it;
// a test may call it first, after RegisterBuiltinSetupCallbacks.
void RegisterEffectSetupCallbacks();

}  // namespace varo
