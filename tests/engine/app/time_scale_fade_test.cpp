// The global time-scale fade stepped frame by frame, and random ranges on an
// injected generator.
#include "engine/app/time_scale_fade.h"

#include <gtest/gtest.h>

#include "engine/app/frame_loop.h"
#include "engine/runtime/random_channels.h"

namespace varo {
namespace {

// Puts its own fade record in place of the current one and gives the old one back afterwards, so
// the tests can inspect m_fade and leave no fade running elsewhere.
class GlobalTimeScaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = SetTimeScaleFadeRecord(&m_fade);
        // Must follow the swap, so that the starting scale of 1 belongs to m_fade.
        InitTimeScale(1.0f);
    }
    void TearDown() override { SetTimeScaleFadeRecord(m_previous); }
    // One frame of the frame loop's fade step (1/16 s is exact in float).
    float Frame() { return UpdateWorldFadeDelay(&m_fade, 0.0625f); }

    TimeScaleFade m_fade{};
    TimeScaleFade* m_previous = nullptr;
};

TEST_F(GlobalTimeScaleTest, ZeroDurationAppliesInTheSameFrame) {
    // A fade that is over at once answers 0xFFFF; the one with a duration in the next test answers
    // 0.
    EXPECT_EQ(SetTimeScaleFade(0.2f, 0.0f, 0.0f), 0xFFFF);
    EXPECT_FLOAT_EQ(GetTimeScale(), 0.2f);  // by the progress formula, to rounding
    EXPECT_FLOAT_EQ(Frame(), 0.2f);
}

TEST_F(GlobalTimeScaleTest, DelayHoldsThenEasesToTarget) {
    SetTimeScaleFade(0.5f, 0.0f, 0.0f);
    EXPECT_EQ(SetTimeScaleFade(1.0f, 0.5f, 1.0f), 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Frame(), 0.5f) << i;  // 1 s of delay
    float last = 0.5f;
    // 0.5 s at 1/16 s a frame is 8 frames. The steps add up exactly, so the end value can be
    // compared without a tolerance.
    for (int i = 0; i < 8; ++i) {
        const float now = Frame();
        EXPECT_GT(now, last) << i;
        last = now;
    }
    EXPECT_EQ(last, 1.0f);
    EXPECT_EQ(GetTimeScale(), 1.0f);
}

TEST_F(GlobalTimeScaleTest, ExcessOverTheDelayAdvancesTheFade) {
    SetTimeScaleFade(0.0f, 0.25f, 0.0625f);
    UpdateWorldFadeDelay(&m_fade, 0.125f);  // 1/16 s of delay, 1/16 s of fade
    // The fade part is 0.0625 of 0.25 s, a quarter of the way from 1 to 0, which leaves 0.75.
    EXPECT_NEAR(GetTimeScale(), 0.75f, 1e-4f);
}

TEST_F(GlobalTimeScaleTest, SecondFadeStartsFromValueReached) {
    SetTimeScaleFade(0.0f, 0.5f, 0.0f);
    // Four frames are 0.25 s, half of the fade from 1 to 0.
    for (int i = 0; i < 4; ++i) Frame();
    const float reached = GetTimeScale();
    EXPECT_NEAR(reached, 0.5f, 1e-4f);
    SetTimeScaleFade(1.0f, 0.5f, 0.0f);
    EXPECT_EQ(m_fade.from, reached);
    EXPECT_EQ(GetTimeScale(), reached);
    for (int i = 0; i < 8; ++i) Frame();
    EXPECT_EQ(GetTimeScale(), 1.0f);
}

TEST(GlobalTimeScaleNoRecordTest, FallsBackToTheFrameScale) {
    TimeScaleFade* previous = SetTimeScaleFadeRecord(nullptr);
    SetGlobalTimeScale(0.5f);
    // Neither this 0.1 nor the 0.3 below shows up: without a record the getter answers with the
    // global 0.5.
    InitTimeScale(0.1f);
    EXPECT_EQ(SetTimeScaleFade(0.3f, 1.0f, 0.0f), 0xFFFF);
    EXPECT_EQ(GetTimeScale(), 0.5f);
    // The global scale is shared, so it goes back to 1 for later tests.
    SetGlobalTimeScale(1.0f);
    SetTimeScaleFadeRecord(previous);
}

// Answers the largest value a draw can give, n - 1, so a result shows at once whether the upper
// bound is included, and counts the draws.
class CountingRand final : public IRand {
public:
    uint32_t Rand(uint32_t n) override {
        ++draws;
        lastRange = n;
        return n - 1;
    }
    float RandFloat() override { return 0.0f; }
    uint32_t GetDrawCount() const override { return draws; }
    uint32_t draws = 0;
    uint32_t lastRange = 0;
};

TEST(RandomIntRangeFromTest, EmptyRangesDoNotDrawAndRangeIsInclusive) {
    CountingRand rand;
    EXPECT_EQ(GetRandomIntRangeFrom(&rand, 5, 5), 5);
    EXPECT_EQ(GetRandomIntRangeFrom(&rand, 7, 3), 7);
    EXPECT_EQ(rand.draws, 0u);
    // From -2 to 4 there are 7 values; the draw gives 6, and -2 + 6 = 4.
    EXPECT_EQ(GetRandomIntRangeFrom(&rand, -2, 4), 4);
    EXPECT_EQ(rand.lastRange, 7u);
    // Without a generator the lower bound is the answer.
    EXPECT_EQ(GetRandomIntRangeFrom(nullptr, 1, 9), 1);
    EXPECT_EQ(GetRandomIntRange(0, 5, 5), 5);
    EXPECT_EQ(GetRandomIntRange(0, 7, 3), 7);
}

}  // namespace
}  // namespace varo
