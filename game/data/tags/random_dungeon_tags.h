// Tag tables of the random dungeon configuration files: the loader of each table class walks its files
// with its table. Each table is listed in the tag catalogue under its class name.
#pragma once

#include <cstdint>

#include "engine/config/cfg_types.h"

namespace vesk {

varo::TagDispatchTable& GetRandomDungeonEntrancePlacementConfigTagTable();
varo::TagDispatchTable& GetRandomDungeonEnvConfigTagTable();
varo::TagDispatchTable& GetRDMapLayoutConfigTagTable();
varo::TagDispatchTable& GetRandomDungeonOrbMissionTagTable();
varo::TagDispatchTable& GetRandomDungeonPlacementNumConfigTagTable();
varo::TagDispatchTable& GetRandomMapConfigTagTable();

}  // namespace vesk
