// Display modes on the render device: the screen modes the shell asks for and the default size
// when an output lists no mode (the shell's screen settings hand the device's modes to the
// full-screen size list). The display operations themselves are CDeviceUnitDX11's
// (device_unit.h). Main thread only.
#pragma once

#include <cstdint>

#include "engine/render/device/device_unit_types.h"

namespace varo {

enum class ScreenMode : uint8_t { kWindowed = 0, kBorderless = 1, kFullScreen = 2 };
// Values above 2 read as full screen.
inline ScreenMode ScreenModeFromValue(uint32_t value) {
    return value >= 2 ? ScreenMode::kFullScreen : static_cast<ScreenMode>(value);
}

// The shell's list capacity and the size assumed when the output lists no mode at all.
inline constexpr uint32_t kDisplayModeListCapacity = 256;
inline constexpr ModeSize kFallbackDisplayMode = {1920, 1080};

}  // namespace varo
