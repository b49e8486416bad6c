// Tag tables of the field map configuration files: the loader of each table class walks its files with
// its table. Each table is listed in the tag catalogue under its class name.
#pragma once

#include <cstdint>

#include "engine/config/cfg_types.h"

namespace vesk {

varo::TagDispatchTable& GetLayoutConfigTagTable();
varo::TagDispatchTable& GetMapAreaPathConfigTagTable();
varo::TagDispatchTable& GetMapCaptionConfigTagTable();
varo::TagDispatchTable& GetMapColShapeTypeConfigTagTable();
varo::TagDispatchTable& GetMapConfigTagTable();
varo::TagDispatchTable& GetMapDoorConfigTagTable();
varo::TagDispatchTable& GetMapDoorSoundConfigTagTable();
varo::TagDispatchTable& GetMapDoorTypeConfigTagTable();
varo::TagDispatchTable& GetMapGimmickConfigTagTable();
varo::TagDispatchTable& GetMapGimmickTextConfigTagTable();
varo::TagDispatchTable& GetMapInterestPointConfigTagTable();
varo::TagDispatchTable& GetMapPreLoadConfigTagTable();
varo::TagDispatchTable& GetMapRouteConfigTagTable();
varo::TagDispatchTable& GetOneplaceConfigTagTable();
varo::TagDispatchTable& GetPrecedeLoadConfigTagTable();
varo::TagDispatchTable& GetTeleSpotTagTable();
varo::TagDispatchTable& GetWindConfigTagTable();

}  // namespace vesk
