// Tag tables of the field enemy and party placement files: the loader of each table class walks its
// files with its table. Each table is listed in the tag catalogue under its class name.
#pragma once

#include <cstdint>

#include "engine/config/cfg_types.h"

namespace vesk {

varo::TagDispatchTable& GetSymbolEncountEnemyConfigTagTable();
varo::TagDispatchTable& GetSpecialMonsterConfigTagTable();
varo::TagDispatchTable& GetPartyPlacementConfigTagTable();

}  // namespace vesk
