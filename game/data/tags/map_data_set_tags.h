// Tag tables of the files of the per-map data set: the loader of each table class walks its files with
// its table. Each table is listed in the tag catalogue under its class name.
#pragma once

#include <cstdint>

#include "engine/config/cfg_types.h"

namespace vesk {

varo::TagDispatchTable& GetMapPlacementConfigTagTable();
varo::TagDispatchTable& GetMapPointlightConfigTagTable();
varo::TagDispatchTable& GetMapEffectObjectConfigTagTable();
varo::TagDispatchTable& GetMapEnvDataConfigTagTable();
varo::TagDispatchTable& GetRailCameraTagTable();
varo::TagDispatchTable& GetMapFuncPointConfigTagTable();
varo::TagDispatchTable& GetSoundObjConfigTagTable();
varo::TagDispatchTable& GetMapValidConfigTagTable();
varo::TagDispatchTable& GetMapMinimapTagTable();

}  // namespace vesk
