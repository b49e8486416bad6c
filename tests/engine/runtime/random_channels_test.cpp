#include "engine/runtime/random_channels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace varo {
namespace {

TEST(RandomChannelsTest, LayoutHasPseudoChannelsAtNineAndEleven) {
    for (uint16_t i = 0; i < kRandomChannelCount; ++i) {
        IRand* rand = GetRandomChannel(i);
        ASSERT_NE(rand, nullptr);
        const bool pseudo = dynamic_cast<CPseudoRand*>(rand) != nullptr;
        EXPECT_EQ(pseudo, i == 9 || i == 11) << "channel " << i;
    }
    EXPECT_EQ(GetRandomChannel(kRandomChannelCount), nullptr);
    EXPECT_EQ(GetRandomChannel(0xFFFF), nullptr);
}

TEST(RandomChannelsTest, SeededChannelsRepeat) {
    SeedRandomChannels(100);
    std::vector<int32_t> first;
    for (uint16_t c = 0; c < kRandomChannelCount; ++c) first.push_back(GetRandomIntRange(c, 0, 1000000));
    SeedRandomChannels(100);
    for (uint16_t c = 0; c < kRandomChannelCount; ++c) EXPECT_EQ(GetRandomIntRange(c, 0, 1000000), first[c]);
}

TEST(RandomChannelsTest, IntRangeBounds) {
    SeedRandomChannels(7);
    EXPECT_EQ(GetRandomIntRange(0, 5, 5), 5);
    EXPECT_EQ(GetRandomIntRange(0, 9, 2), 9);
    EXPECT_EQ(GetRandomIntRange(40, 3, 8), 3);  // unknown channel
    std::set<int32_t> seen;
    for (int i = 0; i < 400; ++i) {
        const int32_t v = GetRandomIntRange(1, -2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 5u);  // both ends included
    // The full int32 range neither overflows nor leaves the range.
    for (int i = 0; i < 10; ++i) GetRandomIntRange(8, INT32_MIN, INT32_MAX);
    // The pseudo channel gives min + Rand(span) of a reproducible generator.
    CPseudoRand reference(7 + 9);
    EXPECT_EQ(GetRandomIntRange(9, 10, 19), 10 + static_cast<int32_t>(reference.Rand(10)));
}

// A whole number below n from the channel itself, the raw word for 0; nothing from an unknown channel.
TEST(RandomChannelsTest, NextIntDrawsFromTheChannel) {
    SeedRandomChannels(3);
    CPseudoRand reference(3 + 9);
    EXPECT_EQ(NextInt(9, 7), reference.Rand(7));
    EXPECT_EQ(NextInt(9, 0), reference.Rand(0));
    for (int i = 0; i < 200; ++i) ASSERT_LT(NextInt(0, 3), 3u);
    EXPECT_EQ(NextInt(kRandomChannelCount, 5), 0u);
}

}  // namespace
}  // namespace varo
