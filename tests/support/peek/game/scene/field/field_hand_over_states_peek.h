// Readers of what game/scene/field/field_hand_over_states.h holds, for tests (the program has no use for
// them).
#pragma once

#include "game/scene/field/field_hand_over_states.h"

namespace vesk {

struct AirShipStatePeek {
    static uint8_t IsHudReady(const AirShipState& o) { return o.m_hudReady; }
};

}  // namespace vesk
