// Readers of what engine/render/device/device_unit.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/render/device/device_unit.h"

namespace varo {

struct DeviceUnitPeek {
    static uint8_t GetKickCount(const CDeviceUnit& o) { return o.m_kickCount; }
    // Kicks refused because every draw context was already used this frame.
    static uint32_t GetRefusedKicks(const CDeviceUnit& o) { return o.m_refusedKicks; }
    static double GetPresentSeconds(const CDeviceUnit& o) { return o.m_presentSeconds; }
};

}  // namespace varo

namespace varo {

struct DeviceUnitDX11Peek {
    static uint32_t GetAdapterIndex(const CDeviceUnitDX11& o) { return o.m_adapterIndex; }
};

}  // namespace varo
