// The world's timed object flag pulses: a fresh table holds no active pulse, a started pulse
// sets its bit for its time and clears it when the time runs out, handles go stale with their
// entry, and a full table refuses.
#include "game/world/world_tables.h"

#include <gtest/gtest.h>

#include <vector>

namespace vesk {
namespace {

TEST(ObjectFlagPulseTableTest, APulseSetsItsBitForItsTimeAndAFullTableRefuses) {
    CObjectFlagPulseTable pulses;
    for (uint32_t i = 0; i < CObjectFlagPulseTable::kCapacity; ++i) {
        const OBJECT_FLAG_PULSE& entry = pulses.At(i);
        EXPECT_EQ(entry.handle, 0u);
        EXPECT_EQ(entry.objectId, 0u);
        EXPECT_EQ(entry.bit, 255);
        EXPECT_EQ(entry.time, -1.0f);
    }
    struct Applied {
        uint32_t object;
        uint8_t bit;
        bool on;
        bool operator==(const Applied&) const = default;
    };
    std::vector<Applied> applied;
    auto record = [&](uint32_t object, uint8_t bit, bool on) { applied.push_back({object, bit, on}); };
    pulses.Update(0.1f, record);
    EXPECT_TRUE(applied.empty());

    const uint32_t pulse = pulses.Add(7);
    ASSERT_NE(pulse, 0u);
    ASSERT_TRUE(pulses.Start(pulse));
    pulses.Update(0.1f, record);
    EXPECT_EQ(applied, (std::vector<Applied>{{7u, 2u, true}}));
    applied.clear();
    // Beyond 0.4 s and its random fraction: the bit it set is cleared once, then nothing.
    pulses.Update(2.0f, record);
    EXPECT_EQ(applied, (std::vector<Applied>{{7u, 2u, false}}));
    EXPECT_EQ(pulses.Find(pulse)->bit, 255);
    applied.clear();
    pulses.Update(0.1f, record);
    EXPECT_TRUE(applied.empty());
    // Started again, it runs as before.
    ASSERT_TRUE(pulses.Start(pulse));
    pulses.Update(0.1f, record);
    EXPECT_EQ(applied, (std::vector<Applied>{{7u, 2u, true}}));

    pulses.Remove(pulse);
    EXPECT_EQ(pulses.Find(pulse), nullptr);
    EXPECT_FALSE(pulses.Start(pulse));
    for (uint32_t i = 0; i < CObjectFlagPulseTable::kCapacity; ++i) ASSERT_NE(pulses.Add(i + 1), 0u);
    EXPECT_EQ(pulses.Add(999), 0u);
}

}  // namespace
}  // namespace vesk
