// Tag tables of the kingdom configuration files: the loader of each table class walks its files with
// its table. Each table is listed in the tag catalogue under its class name.
#pragma once

#include <cstdint>

#include "engine/config/cfg_types.h"

namespace vesk {

varo::TagDispatchTable& GetKingdomCharaActionConfigTagTable();
varo::TagDispatchTable& GetKingdomCharaParamTagTable();
varo::TagDispatchTable& GetKingdomMapConfigTagTable();
varo::TagDispatchTable& GetKingdomModeConfigTagTable();
varo::TagDispatchTable& GetKingdomNpcConfigTagTable();
varo::TagDispatchTable& GetMagicDevelopmentConfigTagTable();

}  // namespace vesk
