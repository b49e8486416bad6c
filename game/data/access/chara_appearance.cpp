// Character appearance queries.
#include "game/data/access/chara_appearance.h"

namespace vesk {

float GetColourChannel(uint32_t colour, uint32_t channel) {
    if (channel > 3) return 0.0f;
    // Channel 0 shifts down by 24 bits and channel 3 by none: for 0x336699FF, channel 1 shifts by
    // 16, giving 0x66, so 102 / 255 = 0.4.
    const uint32_t value = (colour >> (24 - 8 * channel)) & 0xFFu;
    const float f = static_cast<float>(value) / 255.0f;
    return f > 1.0f ? 1.0f : f;
}

void ColourToFloats(uint32_t colour, float (&out)[4]) {
    for (uint32_t i = 0; i < 4; ++i) out[i] = GetColourChannel(colour, i);
}

}  // namespace vesk
