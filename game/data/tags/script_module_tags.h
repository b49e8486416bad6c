// The tag table of the common script module list (the file the main scene requests as
// "LuaResCommon").
// Each table is constant data bound at compile time, listed once in the tag catalogue, counted
// and sorted in place by its first load and never changed otherwise.
#pragma once

#include "engine/config/cfg_types.h"

namespace vesk {

// common script module list
varo::TagDispatchTable& GetCommonModuleListTagTable();

}  // namespace vesk
