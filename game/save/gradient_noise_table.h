// The play data's gradient table: 256 x 256 gradients filled once, from the seed 116, on first
// use (thread-safe), for the noise that steers the golden ball.
#pragma once

#include "engine/object/startup_constants.h"

namespace vesk {

const varo::RandomVector* GetGradientNoiseTable();

}  // namespace vesk
