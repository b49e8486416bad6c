// Tag tables of the Funya creature and facility development files: the loader of each table class
// walks its files with its table. Each table is listed in the tag catalogue under its class name.
#pragma once

#include <cstdint>

#include "engine/config/cfg_types.h"

namespace vesk {

varo::TagDispatchTable& GetFunyaBurstTagTable();
varo::TagDispatchTable& GetFunyaConfigTagTable();
varo::TagDispatchTable& GetFunyaDevelopConfigTagTable();
varo::TagDispatchTable& GetFunyaTunnelConfigTagTable();
varo::TagDispatchTable& GetCookDevConfigTagTable();
varo::TagDispatchTable& GetDisenchantConfigTagTable();
varo::TagDispatchTable& GetEquipDevelopmentConfigTagTable();
varo::TagDispatchTable& GetDodivDevelopmentConfigTagTable();

}  // namespace vesk
