// Eased timers: the built-in curves at known points, completion overriding the curve, finished
// timers staying finished, and registered kinds.
#include "engine/input/ease_timer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace varo {
namespace {

TEST(EaseTimerTest, BuiltInCurvesGiveKnownProgress) {
    struct Case {
        uint16_t kind;
        float parameter;  // as passed to Init (stored + 2)
        float duration;
        float step;
        uint16_t progress;
    };
    const Case cases[] = {
        {0, 0.0f, 2.0f, 0.5f, 16383},  // t = 0.25
        {1, 0.0f, 2.0f, 0.5f, 4095},  // 0.25^2 = 0.0625
        {2, 0.0f, 2.0f, 1.0f, 49151},  // 1 - 0.5^2
        {3, 0.0f, 3.0f, 1.0f, 9708},  // t (1 - t)^2 at 1/3 = 4/27
        {1, 1.0f, 1.0f, 0.5f, 8191},  // exponent 3: 0.125
    };
    for (const Case& c : cases) {
        EaseTimer timer{};
        EXPECT_EQ(timer.Init(c.kind, c.duration, c.parameter), 0);
        EXPECT_EQ(timer.parameter, c.parameter + 2.0f);
        EXPECT_FALSE(timer.Advance(c.step)) << c.kind;
        EXPECT_EQ(timer.progress, c.progress) << c.kind;
    }
}

TEST(EaseTimerTest, CompletionOverridesTheCurveAndFinishedTimersStay) {
    EaseTimer timer{};
    timer.Init(3, 1.0f, 0.0f);  // the curve returns to 0 at t = 1
    EXPECT_FALSE(timer.Advance(0.9f));
    EXPECT_TRUE(timer.Advance(0.5f));  // overshoot: clamped
    EXPECT_EQ(timer.elapsed, 1.0f);
    EXPECT_EQ(timer.progress, kEaseFinished);
    EXPECT_FALSE(timer.IsBusy());
    EXPECT_TRUE(timer.Advance(-0.5f));  // a negative step after the end changes nothing
    EXPECT_EQ(timer.elapsed, 1.0f);
    EXPECT_EQ(timer.progress, kEaseFinished);
}

TEST(EaseTimerTest, ZeroOrNegativeDurationIsFinishedFromTheStart) {
    for (float duration : {0.0f, -1.0f}) {
        EaseTimer timer{};
        EXPECT_EQ(timer.Init(0, duration, 0.0f), kEaseFinished);
        EXPECT_EQ(timer.GetValue(), 1.0f);
        EXPECT_TRUE(timer.Advance(0.1f));
        EXPECT_EQ(timer.progress, kEaseFinished);
    }
    EaseTimer timer{};
    timer.kind = 2;
    EXPECT_EQ(timer.InitDuration(0.5f), 0);
    EXPECT_EQ(timer.kind, 2);  // InitDuration keeps the kind
    EXPECT_EQ(timer.parameter, 2.0f);
}

TEST(EaseTimerTest, RegisteredKindsAndEmptySlots) {
    EXPECT_EQ(Ease(9, 0.25f, 2.0f), 0.25f);  // empty slot: linear
    EXPECT_EQ(Ease(kEaseTableSize + 3, 0.25f, 2.0f), 0.25f);  // outside the table: linear
    EXPECT_FALSE(RegisterEase(kEaseTableSize, [](float, float) { return 0.0f; }));
    ASSERT_TRUE(RegisterEase(9, [](float t, float p) { return t * p * 0.25f; }));
    EaseTimer timer{};
    timer.Init(9, 1.0f, 0.0f);
    timer.Advance(0.5f);
    EXPECT_EQ(timer.progress, 16383);  // 0.5 x 2 x 0.25
    EXPECT_TRUE(RegisterEase(9, nullptr));
    EXPECT_EQ(Ease(9, 0.5f, 2.0f), 0.5f);
    // A built-in kind can be replaced and restored.
    ASSERT_TRUE(RegisterEase(1, [](float, float) { return 0.5f; }));
    EXPECT_EQ(Ease(1, 0.1f, 2.0f), 0.5f);
    ASSERT_TRUE(RegisterEase(1, nullptr));
    EXPECT_FLOAT_EQ(Ease(1, 0.5f, 2.0f), 0.25f);
}

TEST(EasedValueTest, InitStartAndImmediateFinish) {
    EasedValue v{};
    v.interp.kind = 3;
    v.Init(0.75f);
    EXPECT_EQ(v.GetValue(), 0.75f);
    EXPECT_EQ(v.interp.progress, 0xFFFF);
    EXPECT_EQ(v.interp.parameter, 2.0f);
    EXPECT_EQ(v.StartFade(0.25f, 0.0f), 0xFFFF);  // finished at once: the target is current
    EXPECT_EQ(v.GetValue(), 0.25f);
    EXPECT_EQ(v.StartFade(1.0f, -1.0f), 0xFFFF);
    EXPECT_EQ(v.GetValue(), 1.0f);
    EXPECT_EQ(v.StartFade(0.0f, 2.0f), 0);
    EXPECT_EQ(v.GetValue(), 1.0f);  // progress 0: still the start
    EXPECT_EQ(v.interp.kind, 3);  // the ease kind is kept throughout
}

}  // namespace
}  // namespace varo
