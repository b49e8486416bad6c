// The tag tables of the files that describe how characters act and move: action sets,
// simple actions and simple routes (the NPC files' table is the NPC controller's, game/field).
// Each table is constant data bound at compile time, listed once in the tag catalogue, counted
// and sorted in place by its first load and never changed otherwise.
#pragma once

#include "engine/config/cfg_types.h"

namespace vesk {

// vesk::CActCfg
varo::TagDispatchTable& GetActCfgTagTable();
// vesk::RES_EA_ACT_DATA
varo::TagDispatchTable& GetEasyActionTagTable();
// vesk::RES_EASY_ROUTE_DATA
varo::TagDispatchTable& GetEasyRouteTagTable();

}  // namespace vesk
