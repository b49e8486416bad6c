// The channel table is a function-local static, so it is built exactly once whichever thread
// asks first, and destroyed at process exit.
#include "engine/runtime/random_channels.h"

namespace varo {

namespace random_channels_detail {
struct ChannelTable {
    // Construction order follows the channel layout: nine CRand, a CPseudoRand, a CRand, a
    // second CPseudoRand and a last CRand.
    CRand first[9];
    CPseudoRand pseudo9;
    CRand rand10;
    CPseudoRand pseudo11;
    CRand rand12;
    IRand* table[kRandomChannelCount];

    ChannelTable() {
        for (uint16_t i = 0; i < 9; ++i) table[i] = &first[i];
        table[9] = &pseudo9;
        table[10] = &rand10;
        table[11] = &pseudo11;
        table[12] = &rand12;
    }
};

ChannelTable& Channels() {
    static ChannelTable channels;
    return channels;
}
}  // namespace random_channels_detail

IRand* GetRandomChannel(uint16_t channel) {
    if (channel >= kRandomChannelCount) return nullptr;
    return random_channels_detail::Channels().table[channel];
}

uint32_t NextInt(uint16_t channel, uint32_t n) {
    IRand* rand = GetRandomChannel(channel);
    return rand != nullptr ? rand->Rand(n) : 0;
}

int32_t GetRandomIntRange(uint16_t channel, int32_t min, int32_t max) {
    if (min >= max) return min;
    return GetRandomIntRangeFrom(GetRandomChannel(channel), min, max);
}

int32_t GetRandomIntRangeFrom(IRand* rand, int32_t min, int32_t max) {
    if (min >= max || rand == nullptr) return min;
    // Unsigned arithmetic: the span of INT32_MIN..INT32_MAX is 2^32, which wraps to Rand(0), a
    // full word, exactly as the range asks.
    const uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min) + 1u;
    return static_cast<int32_t>(static_cast<uint32_t>(min) + rand->Rand(span));
}

void SeedRandomChannels(uint32_t seed) {
    for (uint16_t i = 0; i < kRandomChannelCount; ++i) GetRandomChannel(i)->Seed(seed + i);
}

}  // namespace varo
