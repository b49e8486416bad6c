// Whether the vibration table's last mix drove the pad's motors, read by tests.
#pragma once

#include "game/input/pad_vibration.h"

namespace vesk {

struct PadVibrationPeek {
    static bool IsVibrating(const PadVibrationRequests& table) { return table.m_vibrating != 0; }
};

}  // namespace vesk
