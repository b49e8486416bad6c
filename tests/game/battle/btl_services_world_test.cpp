// The world entity state pieces: bands with their primed thresholds, the motion tracker's tests,
// the key table's fallbacks and removal, timers in their ranges and the typed value list's room.
#include "game/battle/btl_services_world.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(BtlServicesWorld, BandsUseThePrimedThresholdAboveTheCurrentBand) {
    WORLD_BAND_STATE s;
    s.t1 = 1.0f;
    s.t1Primed = 1.5f;
    s.t2 = 2.0f;
    s.t2Primed = 2.5f;
    s.t3 = 3.0f;
    s.t3Primed = 3.5f;
    struct Step {
        float x;
        bool detailed;
        uint32_t band;
    };
    const Step steps[] = {
        {0.5f, true, 1},
        {1.2f, true, 1},   // band 1 holds up to its primed 1.5
        {1.6f, true, 2},
        {9.0f, true, 4},
        {0.5f, false, 3},  // not detailed: bands 1-3 read as 3
    };
    s.band = 0;
    ClassifyBand(s, 1.0f, true);  // at a threshold: the upper band
    EXPECT_EQ(s.band, 2u);
    ClassifyBand(s, 2.2f, true);
    EXPECT_EQ(s.band, 2u);  // band 2 holds up to its primed 2.5
    EXPECT_EQ(s.previousBand, 2u);
    for (uint32_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i) {
        ClassifyBand(s, steps[i].x, steps[i].detailed);
        EXPECT_EQ(s.band, steps[i].band) << "step " << i;
    }
    s.band = 5;
    ClassifyBand(s, 0.0f, true);
    EXPECT_EQ(s.band, 5u);
    s.forced = 1;
    ClassifyBand(s, 9.0f, true);
    EXPECT_EQ(s.band, 1u);
}

TEST(BtlServicesWorld, TheMotionTrackerTellsStoppedFromBlocked) {
    WORLD_MOTION_TRACKER t;
    for (int i = 0; i < 50; ++i) UpdateMotionTracker(t, 0.0f);
    EXPECT_TRUE(IsStopped(t));
    EXPECT_FALSE(IsBlocked(t));
    for (int i = 0; i < 50; ++i) UpdateMotionTracker(t, 5.0f);  // pushing, not moving
    EXPECT_TRUE(IsBlocked(t));
    t.current = {2.0f, 0.0f, 0.0f};  // moving 2 a step at speed 5
    for (int i = 0; i < 50; ++i) UpdateMotionTracker(t, 5.0f);
    EXPECT_FALSE(IsStopped(t));
    EXPECT_FALSE(IsBlocked(t));
}

TEST(BtlServicesWorld, TheKeyTableFindsFallsBackRemovesAndFills) {
    WORLD_KEY_TABLE table;
    ASSERT_TRUE(AddKey(table, 7, 70));
    EXPECT_EQ(PickRandom(table), 7);  // one entry: always it
    ASSERT_TRUE(AddKey(table, 1, 10));
    ASSERT_TRUE(AddKey(table, 9, 90));
    EXPECT_EQ(FindValue(table, 9), 90);
    EXPECT_EQ(FindValue(table, 4), 10);  // absent: the key-1 entry's value
    EXPECT_TRUE(RemoveKey(table, 7));
    EXPECT_EQ(table.count, 2);
    EXPECT_EQ(table.keys[0], 9);  // the last entry took its place
    EXPECT_FALSE(RemoveKey(table, 7));
    EXPECT_TRUE(RemoveKey(table, 1));
    EXPECT_EQ(FindValue(table, 4), 0);
    while (table.count < WORLD_KEY_TABLE::kCapacity) ASSERT_TRUE(AddKey(table, 2, 2));
    EXPECT_FALSE(AddKey(table, 3, 3));
}

TEST(BtlServicesWorld, TimersStayInTheirRangesAndCountdownsEndOnce) {
    WORLD_TIMED_STATE s;
    for (int i = 0; i < 20; ++i) {
        EnterState7(s);
        EXPECT_EQ(s.state, 7u);
        EXPECT_GE(s.timer, 3.99f);
        EXPECT_LE(s.timer, 6.01f);
        EnterState6(s);
        EXPECT_EQ(s.state, 6u);
        EXPECT_GE(s.timer, 3.99f);
        EXPECT_LE(s.timer, 6.01f);
        EnterState5(s);
        EXPECT_EQ(s.state, 5u);
        EXPECT_GE(s.timer, 0.19f);
        EXPECT_LE(s.timer, 1.01f);
    }
    SetTimer10(s);
    EXPECT_EQ(s.state, 5u);  // the timer alone
    EXPECT_FLOAT_EQ(s.timer, 10.0f);
    float timer = 0.25f;
    EXPECT_FALSE(Countdown(timer, 0.2f));
    EXPECT_TRUE(Countdown(timer, 0.2f));
    EXPECT_FALSE(Countdown(timer, 0.2f));

    WORLD_TYPED_VALUE entries[2];
    WORLD_TYPED_VALUE_LIST list{2, 0, entries};
    int a = 0;
    EXPECT_TRUE(AppendPointerValue(list, 5, &a));
    EXPECT_EQ(entries[0].type, kWorldValuePointer);
    entries[1].type = 3;  // taken
    EXPECT_FALSE(AppendPointerValue(list, 6, &a));
    entries[1] = {};
    EXPECT_TRUE(AppendPointerValue(list, 6, &a));
    EXPECT_FALSE(AppendPointerValue(list, 7, &a));  // full
}

}  // namespace
}  // namespace vesk
