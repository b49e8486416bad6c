// Readers of what engine/render/device/compute_device.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/render/device/compute_device.h"

namespace varo {

struct ComputeDevicePeek {
    static uint8_t GetUsedSlots(const CComputeDevice& o) { return o.m_usedSlots; }
};

}  // namespace varo
