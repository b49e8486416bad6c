// What a DirectionSamples holds, read by tests (the program has no use for it).
#pragma once

#include "game/chara/movement/direction_samples.h"

namespace vesk {

struct DirectionSamplesPeek {
    static float GetHeldYaw(const DirectionSamples& o) { return o.m_heldYaw; }
    static float GetHoldTimer(const DirectionSamples& o) { return o.m_holdTimer; }
    static const DirectionSample& GetLastValid(const DirectionSamples& o) { return o.m_lastValid; }
    static uint8_t GetPreviousIndex(const DirectionSamples& o) { return o.m_previous; }
};

}  // namespace vesk
