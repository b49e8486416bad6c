// What the renderer and the menus need of a character's look: colours of models and parts as
// floats. Colours are 32-bit values with channel 0 (red) in bits 24-31, channel 1 in 16-23,
// channel 2 in 8-15 and channel 3 (alpha) in 0-7, each turned into c / 255. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

// Channel 0-3 of a colour as c / 255 (at most 1); 0 for another channel.
float GetColourChannel(uint32_t colour, uint32_t channel);
// The four channels of a colour.
void ColourToFloats(uint32_t colour, float (&out)[4]);

}  // namespace vesk
