// Readers of what game/map/arrangement/map_instance_overrides.h holds, for tests (the program has no use for
// them).
#pragma once

#include "game/map/arrangement/map_instance_overrides.h"

namespace vesk {

struct MapInstanceOverridesPeek {
    static auto GetAppliedCallback(const MapInstanceOverrides& o) { return o.m_callback; }
};

}  // namespace vesk

namespace vesk {

struct MapHidePointsPeek {
    static uint32_t GetFirstFree(const MapHidePoints& o) { return o.m_firstFree; }
    static const MapHidePoint* GetPoints(const MapHidePoints& o) { return o.m_pPoints; }
};

}  // namespace vesk
