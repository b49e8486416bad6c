// The window system's own object behind one of our window handles, for the layers that draw into
// a window (the graphics device's swap chain makes its surface from it). The SDL form answers the
// SDL_Window* of a window it opened; the recording form's windows exist only in memory, so it
// answers null, as it does for an unknown handle.
#pragma once

#include <cstdint>

namespace plat::os {

void* GetNativeWindow(uint64_t window);

}  // namespace plat::os
