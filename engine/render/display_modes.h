// Display modes on the render device: the screen modes the shell asks for, the default size
// when an output lists no mode, and the hook that makes the device's mode list the source of
// the shell's full-screen size list (engine/foundation/display_mode_list.h). The display
// operations themselves are CDeviceUnitDX11's (device_unit.h). Main thread only.
#pragma once

#include <cstdint>

#include "engine/render/device_unit_types.h"

namespace varo {

enum class ScreenMode : uint8_t { kWindowed = 0, kBorderless = 1, kFullScreen = 2 };
// Values above 2 read as full screen.
inline ScreenMode ScreenModeFromValue(uint32_t value) {
    return value >= 2 ? ScreenMode::kFullScreen : static_cast<ScreenMode>(value);
}

// The shell's list capacity and the size assumed when the output lists no mode at all.
inline constexpr uint32_t kDisplayModeListCapacity = 256;
inline constexpr ModeSize kFallbackDisplayMode = {1920, 1080};

// BuildFullscreenList reads the current DX11 unit's R8G8B8A8 modes of `output` from now on.
void InstallDeviceDisplayModeSource(int32_t output);
void RemoveDeviceDisplayModeSource();

}  // namespace varo
