// The tag tables of the shader list and of the shader effect definitions it names.
// Each table is constant data bound at compile time, listed once in the tag catalogue, counted
// and sorted in place by its first load and never changed otherwise.
#pragma once

#include "engine/config/cfg_types.h"

namespace varo {

// #/shader/shader_list.cfg.bin
TagDispatchTable& GetShaderListTagTable();
// shader effect definitions
TagDispatchTable& GetShaderEffectTagTable();

}  // namespace varo
