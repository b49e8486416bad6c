// The tag table of the input configuration "common/input/input_ctrl.cfg.bin".
// Each table is constant data bound at compile time, listed once in the tag catalogue, counted
// and sorted in place by its first load and never changed otherwise.
#pragma once

#include "engine/config/cfg_types.h"

namespace varo {

// common/input/input_ctrl.cfg.bin
TagDispatchTable& GetInputCtrlTagTable();

}  // namespace varo
