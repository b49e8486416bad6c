// Readers of what game/event/event_light_set.h holds, for tests (the program has no use for them).
#pragma once

#include "game/event/event_light_set.h"

namespace vesk {

struct EventLightSetPeek {
    static uint32_t GetPlacedPointLightCount(const EventLightSet& o) { return o.m_pointLightCount; }
};

}  // namespace vesk
