// The pad state record's repeat rule over frames, and the pad array: arbitration of the
// controllers, the merge of masks, axes, touches and vibration, and the decide/cancel set-up.
#include "engine/input/pad.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/input/input_test_support.h"

namespace varo {
namespace {

using test::ScriptPad;

TEST(PadRepeatTest, HeldButtonPulsesAfterTheDelayThenEveryInterval) {
    // 1/32 s frames are exact in float: the press pulses, then frames 10, 12, 14, 16 (the first
    // multiple of 0.06 s after 0.3 s, then every 0.06 s, windowed by the previous step).
    ScriptPad pad(false);
    pad.buttons = PAD_FACE_RIGHT;
    std::vector<int> pulses;
    for (int frame = 1; frame <= 16; ++frame) {
        pad.Update(1.0f / 32.0f);
        if (pad.GetRepeat() & PAD_FACE_RIGHT) pulses.push_back(frame);
    }
    EXPECT_EQ(pulses, (std::vector<int>{1, 10, 12, 14, 16}));
    EXPECT_FLOAT_EQ(pad.GetHoldTime(13), 0.5f);

    pad.buttons = 0;  // releasing clears the hold time and the repeat bit
    pad.Update(1.0f / 32.0f);
    EXPECT_EQ(pad.GetHoldTime(13), 0.0f);
    EXPECT_EQ(pad.GetRepeat() & PAD_FACE_RIGHT, 0u);
}

TEST(PadRepeatTest, ZeroDelayLeavesRepeatBitsAsTheyWere) {
    ScriptPad pad(false);
    pad.buttons = PAD_START;
    pad.Update(0.5f);
    ASSERT_NE(pad.GetRepeat() & PAD_START, 0u);
    pad.SetRepeatTiming(0.0f, 0.06f);
    pad.buttons = 0;
    pad.Update(0.5f);
    EXPECT_NE(pad.GetRepeat() & PAD_START, 0u) << "no repeat update at all";
    EXPECT_EQ(pad.GetHoldTime(0), 0.5f) << "hold times untouched";
}

class PadArrayTest : public ::testing::Test {
protected:
    PadArrayTest() {
        CPad* pads[] = {&keyboard, &dinput, &xinput};
        for (uint32_t i = 0; i < 3; ++i) list[i] = pads[i];
        array.SetPads(list, 3);
        array.Open();
    }
    ScriptPad keyboard{false}, dinput{true}, xinput{true};
    CPad* list[3] = {};
    CPadArray array;
};

TEST_F(PadArrayTest, OnlyTheLastControllerActiveLastFrameFeedsInput) {
    dinput.buttons = PAD_FACE_LEFT;
    xinput.buttons = PAD_FACE_TOP;
    keyboard.buttons = PAD_UP;
    array.Update(0.016f);  // nobody was active before: both controllers read
    EXPECT_EQ(array.GetHeld(), PAD_FACE_LEFT | PAD_FACE_TOP | PAD_UP);
    array.Update(0.016f);  // the XInput pad now suppresses the DirectInput pad
    EXPECT_TRUE(dinput.IsSuppressed());
    EXPECT_FALSE(keyboard.IsSuppressed());
    EXPECT_EQ(array.GetHeld(), PAD_FACE_TOP | PAD_UP);
    EXPECT_EQ(array.GetReleased(), PAD_FACE_LEFT);

    xinput.plugged = false;  // unplugged: the DirectInput pad feeds again one frame later
    array.Update(0.016f);
    EXPECT_EQ(array.GetHeld(), PAD_UP);
    array.Update(0.016f);
    EXPECT_EQ(array.GetHeld(), PAD_FACE_LEFT | PAD_UP);
    EXPECT_EQ(array.GetPressed(), PAD_FACE_LEFT);
}

TEST_F(PadArrayTest, MergedEdgesComeFromTheMergedHeldMasks) {
    xinput.plugged = false;
    keyboard.buttons = PAD_FACE_RIGHT;
    dinput.buttons = PAD_FACE_RIGHT;  // the same button on two pads: one press
    array.Update(0.016f);
    EXPECT_EQ(array.GetPressed(), PAD_FACE_RIGHT);
    dinput.buttons = 0;  // released on one pad, still held on the other: no release
    array.Update(0.016f);
    EXPECT_EQ(dinput.GetReleased(), PAD_FACE_RIGHT);
    EXPECT_EQ(array.GetReleased(), 0u);
    EXPECT_EQ(array.GetPressed(), 0u);
    EXPECT_TRUE(array.IsActive());
}

TEST_F(PadArrayTest, AxesAddUnclampedTouchesAndVibrationMerge) {
    xinput.plugged = false;
    keyboard.axes[kPadAxisLeftX] = 1.0f;
    dinput.axes[kPadAxisLeftX] = 0.75f;
    dinput.axes[kPadAxisRightTrigger] = 0.5f;
    keyboard.touches = {{10, 20, -1, -1, 0}};
    dinput.touches = {{30, 40, 1, 2, 7}, {-1, 5, 0, 0, 0}};  // the invalid one does not count
    keyboard.hasVibration = dinput.hasVibration = true;
    keyboard.vibration[0] = 0.25f;
    keyboard.vibration[1] = 0.9f;
    dinput.vibration[0] = 0.5f;
    dinput.vibration[1] = 0.1f;
    array.Update(0.016f);
    EXPECT_EQ(array.GetAxis(kPadAxisLeftX), 1.75f);
    EXPECT_EQ(array.GetAxis(kPadAxisRightTrigger), 0.5f);
    ASSERT_EQ(array.GetTouchCount(), 1);
    const PAD_TOUCH_POINT& touch = *array.GetTouchPoints();
    EXPECT_EQ(touch.x, 30);
    EXPECT_EQ(touch.value, 7u);
    EXPECT_EQ(array.GetVibration()[0], 0.5f);
    EXPECT_EQ(array.GetVibration()[1], 0.9f);

    keyboard.touches.clear();
    dinput.touches.clear();
    array.Update(0.016f);
    EXPECT_EQ(array.GetTouchPoints()->x, -1) << "no valid touch this frame";
}

TEST_F(PadArrayTest, DisabledArrayReadsNoPadAndReleasesEverything) {
    keyboard.buttons = PAD_L1;
    array.Update(0.016f);
    array.SetEnabled(false);
    const int updates = keyboard.updates;
    array.Update(0.016f);
    EXPECT_EQ(keyboard.updates, updates);
    EXPECT_EQ(array.GetHeld(), 0u);
    EXPECT_EQ(array.GetPressed(), 0u);
    EXPECT_EQ(array.GetReleased(), PAD_L1);
}

TEST_F(PadArrayTest, DecideAndCancelMasksFromLanguageAndSwap) {
    struct Case {
        int32_t language;
        bool swap;
        uint32_t decide, cancel;
    };
    const Case cases[] = {
        {0, false, PAD_FACE_RIGHT, PAD_FACE_BOTTOM},
        {-1, false, PAD_FACE_RIGHT, PAD_FACE_BOTTOM},
        {1, false, PAD_FACE_BOTTOM, PAD_FACE_RIGHT},
        {0, true, PAD_FACE_BOTTOM, PAD_FACE_RIGHT},
        {3, true, PAD_FACE_RIGHT, PAD_FACE_BOTTOM},
    };
    for (const Case& c : cases) {
        ConfigurePadMenuButtons(&array, c.language, c.swap);
        EXPECT_EQ(xinput.decide, c.decide) << c.language << c.swap;
        EXPECT_EQ(array.GetCancelMask(), c.cancel) << c.language << c.swap;
    }
    // A pad with the masks reports PAD_DECIDE / PAD_CANCEL with the buttons.
    ConfigurePadMenuButtons(&array, 0, false);
    xinput.buttons = PAD_FACE_RIGHT;
    array.Update(0.016f);
    EXPECT_EQ(array.GetHeld() & (PAD_DECIDE | PAD_CANCEL), PAD_DECIDE);

    CPadArray empty;
    EXPECT_EQ(empty.GetDecideMask(), 0u);
    EXPECT_EQ(empty.GetCancelMask(), 0u);
}

}  // namespace
}  // namespace varo
