#include "engine/foundation/clock.h"

#include <gtest/gtest.h>

namespace varo {
namespace {

struct FakeClock {
    static inline uint64_t ticks = 0;
    static inline uint64_t frequency = 1000;
    static inline bool timeOk = true;
    static inline LocalDateTime now{2024, 12, 31, 23, 59, 58};
    static constexpr ClockSource kSource{[] { return ticks; }, [] { return frequency; },
                                         [](LocalDateTime* out) {
                                             if (!timeOk) return false;
                                             *out = now;
                                             return true;
                                         }};
};

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeClock::ticks = 0;
        FakeClock::frequency = 1000;
        FakeClock::timeOk = true;
        m_previous = SetClockSource(&FakeClock::kSource);
        InitPerformanceClock();
    }
    void TearDown() override {
        SetClockSource(m_previous);
        InitPerformanceClock();
    }
    const ClockSource* m_previous = nullptr;
};

TEST_F(ClockTest, TicksBecomeSecondsThroughTheKeptReciprocal) {
    EXPECT_EQ(GetPerformanceFrequency(), 1000u);
    EXPECT_DOUBLE_EQ(GetPerformanceTickSeconds(), 0.001);
    FakeClock::ticks = 5000;
    EXPECT_EQ(GetPerformanceCounter(), 5000u);
    EXPECT_DOUBLE_EQ(TicksToSeconds(2500, GetPerformanceCounter()), 2.5);
    // The difference is unsigned: a counter that wrapped still gives the short interval.
    EXPECT_DOUBLE_EQ(TicksToSeconds(UINT64_MAX - 499, 500), 1.0);
    // The frequency is read once: changing the source's value needs a new Init.
    FakeClock::frequency = 10;
    EXPECT_DOUBLE_EQ(TicksToSeconds(0, 10), 0.01);
    InitPerformanceClock();
    EXPECT_DOUBLE_EQ(TicksToSeconds(0, 10), 1.0);
    FakeClock::frequency = 0;
    InitPerformanceClock();
    EXPECT_EQ(TicksToSeconds(0, 10), 0.0);  // a broken counter gives no time, not infinity
}

TEST_F(ClockTest, PackedDateAndTime) {
    EXPECT_EQ(GetPackedDate(), 2024u * 512 + 12 * 32 + 31);
    EXPECT_EQ(GetPackedTime(), 23u * 4096 + 59 * 64 + 58);
    FakeClock::now = {1999, 1, 1, 0, 0, 0};
    EXPECT_EQ(GetPackedDate(), 1999u * 512 + 32 + 1);
    EXPECT_EQ(GetPackedTime(), 0u);
    FakeClock::timeOk = false;
    EXPECT_EQ(GetPackedDate(), 0u);
    EXPECT_EQ(GetPackedTime(), 0xFFFFFFFFu);
}

TEST(ClockDefaultTest, DefaultSourceIsMonotonicNanoseconds) {
    EXPECT_EQ(GetPerformanceFrequency(), 1000000000u);
    const uint64_t a = GetPerformanceCounter();
    EXPECT_GE(GetPerformanceCounter(), a);
    const uint32_t date = GetPackedDate();
    EXPECT_GE(date >> 9, 2020u);
    EXPECT_LE((date >> 5) & 15u, 12u);
}

}  // namespace
}  // namespace varo
