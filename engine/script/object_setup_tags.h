// The tag table of the object set-up files (read through the load callback that start-up
// installs).
// Each table is constant data bound at compile time, listed once in the tag catalogue, counted
// and sorted in place by its first load and never changed otherwise.
#pragma once

#include "engine/config/cfg_types.h"

namespace varo {

// object set-up files
TagDispatchTable& GetObjectSetupTagTable();

}  // namespace varo
