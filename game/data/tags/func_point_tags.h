// The tag table of the map function-point parameter table.
// Each table is constant data bound at compile time, listed once in the tag catalogue, counted
// and sorted in place by its first load and never changed otherwise.
#pragma once

#include "engine/config/cfg_types.h"

namespace vesk {

// vesk::GDSFuncPointConfig
varo::TagDispatchTable& GetFuncPointConfigTagTable();

}  // namespace vesk
