// The model layer's share of playing effects, as the program installs it when the effect manager
// starts: the animation component of an effect object is found or added, given a model pack, and
// plays the motion of the effect's current stage (a motion its motion table does not hold plays
// nothing). Building an effect model from a "q7sk" data resource or a model pack is not offered
// yet: those entries stay null, so kinds 0 and 1 refuse to start as the empty table says. Main
// thread only.
#pragma once

#include <cstdint>

namespace varo {

struct EFFECT_MODEL_OPS;

// The table of model operations built on gmdCAnimation (the build entries null).
EFFECT_MODEL_OPS MakeModelEffectOps();
// Installs MakeModelEffectOps() as the effect manager's model operations.
void InstallModelEffectOps();

}  // namespace varo
