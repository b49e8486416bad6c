// The application's random channels: 13 generators created once, on first use, behind a table
// of IRand pointers indexed by channel number. Channels 9 and 11 are CPseudoRand (reproducible
// from a seed), the others CRand. Each channel belongs to one thread at a time.
#pragma once

#include <cstdint>

#include "engine/foundation/random.h"

namespace varo {

inline constexpr uint16_t kRandomChannelCount = 13;

// The generator of a channel, or null for a channel number outside the table.
IRand* GetRandomChannel(uint16_t channel);

// A whole number below n from the channel's generator (its raw 32-bit word for n = 0); 0 for a
// channel number outside the table.
uint32_t NextInt(uint16_t channel, uint32_t n);

// min when min >= max, else min + Rand(max - min + 1) of the channel's generator (every value of
// min..max, both included). An unknown channel gives min.
int32_t GetRandomIntRange(uint16_t channel, int32_t min, int32_t max);
// The same on a given generator (null gives min); the generator is not touched when min >= max.
int32_t GetRandomIntRangeFrom(IRand* generator, int32_t min, int32_t max);

// Seeds channel i with seed + i, for tests and replays that need every channel repeatable.
void SeedRandomChannels(uint32_t seed);

}  // namespace varo
