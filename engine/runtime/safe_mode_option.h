// The safe-mode option byte of the application shell (1 until the options say otherwise). The
// frame pacing and the depth-of-field source copy read it; a render worker may read it while
// the main thread writes it, so it is kept atomic.
#pragma once

#include <cstdint>

namespace varo {

uint8_t GetSafeModeOption();
void SetSafeModeOption(uint8_t value);

}  // namespace varo
