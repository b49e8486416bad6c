// The tag table of the archive list "cpk_list.cfg.bin".
// Each table is constant data bound at compile time, listed once in the tag catalogue, counted
// and sorted in place by its first load and never changed otherwise.
#pragma once

#include "engine/config/cfg_types.h"

namespace varo {

// cpk_list.cfg.bin
TagDispatchTable& GetCpkListTagTable();

}  // namespace varo
