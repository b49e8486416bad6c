// Fade slots driven frame by frame on a virtual clock: a black fade from start to end reaching
// its overlay, starts from invisible slots, at-once starts, zero times, the colour getters and
// the fade-out test, and binding to existing or new overlays.
#include "engine/pipeline/screen_fade.h"

#include <gtest/gtest.h>

#include "engine/app/frame_loop.h"
#include "engine/foundation/clock.h"
#include "engine/foundation/hash.h"
#include "engine/pipeline/color_overlay.h"
#include "tests/engine/pipeline/screen_effect_test_support.h"

namespace varo {
namespace {

// A clock whose counter the test moves: 1,000,000 ticks per second.
uint64_t g_ticks = 0;
const ClockSource kVirtualClock = {[] { return g_ticks; }, [] { return uint64_t{1000000}; }, nullptr};

class ScreenFadeTest : public test::NodeRecordingTest {
protected:
    ScreenFadeTest() {
        m_previousClock = SetClockSource(&kVirtualClock);
        InitPerformanceClock();
        g_ticks = 0;
        EXPECT_TRUE(m_overlays.Init({8, 7}));
        InitFadeSlots(&m_set);
        BindFadeSlots(&m_set);
    }
    ~ScreenFadeTest() override {
        m_overlays.Term();
        SetClockSource(m_previousClock);
        InitPerformanceClock();
        SetFrameTime(0.0f);
    }
    // One frame of `micros` on the virtual clock; the scene passes the frame time to the slots.
    void Frame(uint64_t micros) {
        const uint64_t start = GetPerformanceCounter();
        g_ticks += micros;
        SetFrameTime(static_cast<float>(TicksToSeconds(start, GetPerformanceCounter())));
        UpdateFadeSlots(&m_set, GetFrameTime());
    }

    const ClockSource* m_previousClock = nullptr;
    CColorObjectManager m_overlays;
    FADE_SLOT_SET m_set{};
};

TEST_F(ScreenFadeTest, BlackFadeRunsToItsEndAndDrivesTheOverlay) {
    const COLOR_OBJECT* main = m_overlays.Find(CalcNameHash("FadeMain"));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->layer, 256);
    StartBlackFade(&m_set, 0.0f, 1.0f, 0.5f);
    EXPECT_TRUE(IsFadeBusy(&m_set, 0));
    float last = -1.0f;
    for (int i = 0; i < 8; ++i) {  // 8 frames of 62.5 ms
        Frame(62500);
        EXPECT_GT(GetFadeAlpha(&m_set, 0), last) << i;
        last = GetFadeAlpha(&m_set, 0);
        EXPECT_EQ(main->color[3], last);
        EXPECT_EQ(main->enabled, 1);
        EXPECT_EQ(IsFadeOutComplete(&m_set), i == 7) << i;
    }
    EXPECT_EQ(last, 1.0f);
    EXPECT_EQ(m_set.slots[0].timer.progress, kEaseFinished);
    EXPECT_EQ(GetBlackFadeAlpha(&m_set), 1.0f);
    EXPECT_EQ(GetWhiteFadeAlpha(&m_set), 0.0f);
    // Back to clear: the overlay is switched off once invisible.
    FadeToClear(&m_set, 123.0f, 0.25f);
    for (int i = 0; i < 4; ++i) Frame(62500);
    EXPECT_EQ(GetFadeAlpha(&m_set, 0), 0.0f);
    EXPECT_EQ(main->enabled, 0);
    EXPECT_FALSE(IsFadeBusy(&m_set, 0));
}

TEST_F(ScreenFadeTest, FadeOutIsNotCompleteWhileBusyEvenAtFullAlpha) {
    const float black[4] = {0, 0, 0, 1};
    StartFade(&m_set, 0, black, black, 0.0f, true);
    EXPECT_TRUE(IsFadeOutComplete(&m_set));
    StartFade(&m_set, 0, black, black, 1.0f, false);  // same colour, but running
    Frame(62500);
    EXPECT_EQ(GetFadeAlpha(&m_set, 0), 1.0f);
    EXPECT_FALSE(IsFadeOutComplete(&m_set));
}

TEST_F(ScreenFadeTest, StartsFromAnInvisibleSlotTakeTheStartHue) {
    const float red[4] = {1, 0, 0, 1};
    const float white[4] = {1, 1, 1, 1};
    StartFade(&m_set, 1, red, red, 0.0f, false);  // slot 1 becomes visible red at once
    FadeToClear(&m_set, 0.0f, 0.0f);  // (slot 0 only)
    const float black[4] = {0, 0, 0, 1};
    // Slot 2 is clear: the fade toward black starts from (white hue, alpha 0), not the old hue.
    m_set.slots[2].from[0] = m_set.slots[2].to[0] = 0.7f;
    StartFade(&m_set, 2, white, black, 1.0f, false);
    EXPECT_EQ(m_set.slots[2].from[0], 1.0f);
    EXPECT_EQ(m_set.slots[2].from[3], 0.0f);
    for (int i = 0; i < 8; ++i) Frame(62500);  // 0.5 s
    float c[4];
    GetFadeColor(&m_set, 2, c);
    EXPECT_NEAR(c[0], 0.5f, 1e-4f);
    EXPECT_NEAR(c[3], 0.5f, 1e-4f);
    // From a visible slot the fade blends from the colour it shows.
    StartFade(&m_set, 1, white, black, 1.0f, false);
    EXPECT_EQ(m_set.slots[1].from[0], 1.0f);
    EXPECT_EQ(m_set.slots[1].from[1], 0.0f);
    // At once: the slot jumps to the start colour first.
    StartFade(&m_set, 1, white, black, 1.0f, true);
    EXPECT_EQ(m_set.slots[1].from[1], 1.0f);
    EXPECT_EQ(m_set.slots[1].timer.parameter, 2.0f);
    EXPECT_EQ(m_set.slots[1].timer.kind, 0);
}

// A fade in on any slot keeps the colour the slot shows and only takes its alpha to 0; the
// reset clears every slot at once.
TEST_F(ScreenFadeTest, AFadeInKeepsTheShownColourAndTheResetClearsEverySlot) {
    const float red[4] = {1, 0, 0, 0.8f};
    StartFade(&m_set, 2, red, red, 0.0f, true);
    StartFadeIn(&m_set, 2, 0.5f);
    EXPECT_TRUE(IsFadeBusy(&m_set, 2));
    for (int i = 0; i < 4; ++i) Frame(62500);  // half way
    float c[4];
    GetFadeColor(&m_set, 2, c);
    EXPECT_EQ(c[0], 1.0f);
    EXPECT_EQ(c[1], 0.0f);
    EXPECT_NEAR(c[3], 0.4f, 1e-4f);
    for (int i = 0; i < 4; ++i) Frame(62500);
    EXPECT_EQ(GetFadeAlpha(&m_set, 2), 0.0f);
    EXPECT_FALSE(IsFadeBusy(&m_set, 2));

    StartBlackFade(&m_set, 0.0f, 1.0f, 0.0f);
    StartFade(&m_set, 1, red, red, 1.0f, true);
    ResetScreenFade(&m_set);
    for (uint32_t slot = 0; slot < kFadeSlotCount; ++slot) {
        EXPECT_EQ(GetFadeAlpha(&m_set, slot), 0.0f) << slot;
        EXPECT_FALSE(IsFadeBusy(&m_set, slot)) << slot;
    }
}

TEST_F(ScreenFadeTest, ZeroAndNegativeTimesReachTheTargetAtOnce) {
    for (float time : {0.0f, -1.0f}) {
        StartBlackFade(&m_set, 0.0f, 0.75f, time);
        EXPECT_EQ(m_set.slots[0].timer.progress, kEaseFinished) << time;
        EXPECT_EQ(GetFadeAlpha(&m_set, 0), 0.75f) << time;
        EXPECT_FALSE(IsFadeBusy(&m_set, 0)) << time;
        StartBlackFade(&m_set, 0.0f, 0.0f, 0.0f);
    }
}

TEST_F(ScreenFadeTest, SolidColourGettersCompareExactly) {
    StartFade(&m_set, 0, (const float[4]){0.1f, 0.1f, 0.1f, 1}, (const float[4]){0.1f, 0.1f, 0.1f, 1}, 0,
              true);
    EXPECT_EQ(GetBlackFadeAlpha(&m_set), 0.0f);  // dark grey is not black
    EXPECT_EQ(GetWhiteFadeAlpha(&m_set), 0.0f);
    StartWhiteFade(&m_set, 0.25f, 0.25f, 0.0f);
    EXPECT_EQ(GetWhiteFadeAlpha(&m_set), 0.25f);
}

TEST_F(ScreenFadeTest, BindingFindsExistingOverlaysAndTakesTheirColour) {
    m_overlays.Term();
    ASSERT_TRUE(m_overlays.Init({8, 7}));
    COLOR_OBJECT* event = m_overlays.Add({"FadeEvent", {0, 0, 1, 0.5f}, 64});
    InitFadeSlots(&m_set);
    BindFadeSlots(&m_set);
    EXPECT_EQ(m_set.overlays[2], event);
    EXPECT_EQ(GetFadeAlpha(&m_set, 2), 0.5f);
    EXPECT_EQ(m_overlays.GetList().GetCount(), 3);
    EXPECT_EQ(m_set.overlays[1]->layer, 64);
    // Title scene: slot 2 forced clear and finished, then an update with 0 writes the overlay.
    ClearFadeSlot(&m_set, 2);
    UpdateFadeSlots(&m_set, 0.0f);
    EXPECT_EQ(event->color[3], 0.0f);
    EXPECT_EQ(event->enabled, 0);
}

TEST_F(ScreenFadeTest, FullOverlayListAndBadArgumentsAreHarmless) {
    m_overlays.Term();
    ASSERT_TRUE(m_overlays.Init({8, 7}));
    for (int i = 0; i < 7; ++i) m_overlays.Add({"Other", {}, 64});
    InitFadeSlots(&m_set);
    BindFadeSlots(&m_set);
    EXPECT_NE(m_set.overlays[0], nullptr);
    EXPECT_EQ(m_set.overlays[1], nullptr);  // the list is full: the slot runs without overlay
    StartBlackFade(&m_set, 0.0f, 1.0f, 0.1f);
    Frame(200000);
    const float c[4] = {};
    EXPECT_FALSE(StartFade(&m_set, 3, c, c, 1.0f, false));
    EXPECT_FALSE(StartFade(nullptr, 0, c, c, 1.0f, false));
    EXPECT_EQ(GetFadeAlpha(&m_set, 7), 0.0f);
    EXPECT_FALSE(IsFadeOutComplete(nullptr));
    UpdateFadeSlots(nullptr, 1.0f);
}

}  // namespace
}  // namespace varo
