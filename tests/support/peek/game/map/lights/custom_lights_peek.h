// Readers of what game/map/lights/custom_lights.h holds, for tests (the program has no use for them).
#pragma once

#include "game/map/lights/custom_lights.h"

namespace vesk {

struct CustomLightDataPeek {
    static varo::LightIndex GetDrivenSlot(const CCustomLightData& o) { return o.m_slot; }
};

}  // namespace vesk
