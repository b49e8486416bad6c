// Readers of what game/map/lights/map_light_data.h holds, for tests (the program has no use for them).
#pragma once

#include "game/map/lights/map_light_data.h"

namespace vesk {

struct MapRsCtrlFromMaterialPeek {
    static bool IsDitherOn(const CMapRsCtrlFromMaterial& o) { return o.m_ditherOn != 0; }
};

}  // namespace vesk
