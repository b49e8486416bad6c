// Tag tables of the game's effect configuration files: the loader of each table class walks its files
// with its table. Each table is listed in the tag catalogue under its class name.
#pragma once

#include <cstdint>

#include "engine/config/cfg_types.h"

namespace vesk {

varo::TagDispatchTable& GetEffChrAlwaysTagTable();
varo::TagDispatchTable& GetEffChrFadeTagTable();
varo::TagDispatchTable& GetEffectConfigTagTable();
varo::TagDispatchTable& GetEffectLocusConfigTagTable();
varo::TagDispatchTable& GetEffMapEnvTagTable();
varo::TagDispatchTable& GetEffectStatusConfigTagTable();

}  // namespace vesk
