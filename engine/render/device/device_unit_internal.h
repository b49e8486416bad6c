// Internal to the device unit's files: the DX11 level's hook into the process-wide pointers.
#pragma once

#include "engine/render/device/device_unit_types.h"

namespace varo {
// Set by the DX11 constructor, cleared by its destructor (which also clears the window unit).
void SetDeviceUnitDX11Pointer(CDeviceUnitDX11* unit, bool clearWindowUnit);
}  // namespace varo
