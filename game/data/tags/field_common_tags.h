// Tag tables of the field and common settings files: the loader of each table class walks its files
// with its table. Each table is listed in the tag catalogue under its class name.
#pragma once

#include <cstdint>

#include "engine/config/cfg_types.h"

namespace vesk {

varo::TagDispatchTable& GetColMeshFlagConfigTagTable();
varo::TagDispatchTable& GetCommonLimitConfigTagTable();
varo::TagDispatchTable& GetDLCItemConfigTagTable();
varo::TagDispatchTable& GetEnvSoundRangeTagTable();
varo::TagDispatchTable& GetFlagConfigTagTable();
varo::TagDispatchTable& GetFootingConfigTagTable();
varo::TagDispatchTable& GetGuideInfoTagTable();
varo::TagDispatchTable& GetHitableObjectTagTable();

}  // namespace vesk
