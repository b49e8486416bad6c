// Readers of what game/chara/movement/ride_chara_ctrl.h holds, for tests (the program has no use for them).
#pragma once

#include "game/chara/movement/ride_chara_ctrl.h"

namespace vesk {

struct RideCharaCtrlBasePeek {
    static uint8_t GetDash(const CRideCharaCtrlBase& o) { return o.m_dash; }
    static float GetSpeedFactor(const CRideCharaCtrlBase& o) { return o.m_speedFactor; }
    static uint32_t GetRiderHandle(const CRideCharaCtrlBase& o) { return o.m_riderHandle; }
};

}  // namespace vesk
