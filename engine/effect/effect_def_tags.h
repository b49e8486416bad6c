// The tag tables of the line effect and particle definitions.
// Each table is constant data bound at compile time, listed once in the tag catalogue, counted
// and sorted in place by its first load and never changed otherwise.
#pragma once

#include "engine/config/cfg_types.h"

namespace varo {

// line effect definitions
TagDispatchTable& GetLineEffectTagTable();
// particle definitions
TagDispatchTable& GetParticleTagTable();

}  // namespace varo
