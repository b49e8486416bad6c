// The keyboard's frame read (edges, taps between frames, focus loss, layouts, raw keys) and the
// mouse's cursor mapping (side bars, aspect), relative mode, centre lock, buttons, wheel and touch.
#include <gtest/gtest.h>

#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "platform/input/keyboard_mouse.h"
#include "tests/engine/input/input_test_support.h"
#include "tests/support/peek/engine/input/mouse_peek.h"

namespace varo {
namespace {

// A power of two, so sums of steps are exact in float and the frame on which a repeat falls does
// not depend on rounding.
constexpr float kKeyboardStep = 1.0f / 32.0f;

class KeyboardTest : public test::InputWindowTest {
protected:
    // The default layout is static and outlives the keyboard object, so it is set here and put
    // back in TearDown to keep one test from affecting the next.
    void SetUp() override {
        InputWindowTest::SetUp();
        CKeyboard::SetDefaultLayout(1);
        keyboard.SetEnabledLayouts(15);
    }
    void TearDown() override {
        CKeyboard::SetDefaultLayout(1);
        InputWindowTest::TearDown();
    }
    CKeyboardWin keyboard;
};

// Two numberings are in use: SetKeyDown and the raw queries take Windows virtual keys, while
// TestKey takes logical numbers, where the letters run from A = 0 to Z = 25.
TEST_F(KeyboardTest, EdgesAndATapBetweenFrames) {
    ASSERT_TRUE(keyboard.Open());
    plat::input::SetKeyDown(0x0D, true);  // return: logical 39
    keyboard.Update(kKeyboardStep);
    EXPECT_TRUE(keyboard.TestKey(kKeyMapHeld, kKeyReturn));
    EXPECT_TRUE(keyboard.TestKey(kKeyMapPressed, kKeyReturn));
    EXPECT_TRUE(keyboard.TestKey(kKeyMapRepeat, kKeyReturn));
    EXPECT_TRUE(keyboard.IsRawPressed(0x0D));
    // Takes the press away for the rest of the frame, so that later readers do not act on the same
    // return key again.
    keyboard.ConsumeReturnPress();
    EXPECT_FALSE(keyboard.TestKey(kKeyMapPressed, kKeyReturn));

    plat::input::SetKeyDown(0x0D, false);
    keyboard.Update(kKeyboardStep);
    EXPECT_TRUE(keyboard.TestKey(kKeyMapReleased, kKeyReturn));
    EXPECT_TRUE(keyboard.IsRawReleased(0x0D));
    EXPECT_TRUE(keyboard.IsAnyKeyOn()) << "the Windows keyboard's 'any key' means released";

    // Down and up again between two frames: held for exactly one frame.
    plat::input::SetKeyDown(0x41, true);
    // The key is already up when the frame is read, so looking at its current state alone would
    // miss the tap. The release is reported one frame later, which keeps press and release in
    // separate frames.
    plat::input::SetKeyDown(0x41, false);
    keyboard.Update(kKeyboardStep);
    EXPECT_TRUE(keyboard.TestKey(kKeyMapPressed, 0));
    keyboard.Update(kKeyboardStep);
    EXPECT_FALSE(keyboard.TestKey(kKeyMapHeld, 0));
    EXPECT_TRUE(keyboard.TestKey(kKeyMapReleased, 0));
}

TEST_F(KeyboardTest, EitherSideKeysAndMouseButtonsStayOutOfTheRawKeys) {
    ASSERT_TRUE(keyboard.Open());
    plat::input::SetKeyDown(0xA3, true);  // right control
    // Windows numbers mouse buttons among the virtual keys, so a whole-keyboard read covers them
    // too. They must not show up as raw key presses.
    plat::input::SetKeyDown(0x01, true);  // left mouse button
    keyboard.Update(kKeyboardStep);
    EXPECT_TRUE(keyboard.TestKey(kKeyMapHeld, 58));
    EXPECT_TRUE(keyboard.TestKey(kKeyMapHeld, 59)) << "either control key";
    EXPECT_FALSE(keyboard.TestKey(kKeyMapHeld, 57));
    EXPECT_FALSE(keyboard.IsRawPressed(0x01));

    // A failed whole-keyboard read keeps the logical keys and reports no raw edges.
    plat::input::SetKeyboardStateFails(true);
    // Key B is logical 1. It is still seen because the logical keys do not depend on the
    // whole-keyboard read that fails here; the raw edges do.
    plat::input::SetKeyDown(0x42, true);
    keyboard.Update(kKeyboardStep);
    EXPECT_TRUE(keyboard.TestKey(kKeyMapPressed, 1));
    EXPECT_FALSE(keyboard.IsRawPressed(0x42));
}

TEST_F(KeyboardTest, GermanKeyboardSwapsYAndZ) {
    plat::input::SetKeyboardLayoutName("00000407");
    ASSERT_TRUE(keyboard.Open());
    ASSERT_EQ(keyboard.GetLayout(), 3);
    plat::input::SetKeyDown('Z', true);
    keyboard.Update(kKeyboardStep);
    EXPECT_TRUE(keyboard.TestKey(kKeyMapHeld, 24));  // Y
    EXPECT_FALSE(keyboard.TestKey(kKeyMapHeld, 25));
    // The raw keys follow: the key labelled Z reads as the virtual key of logical Y.
    EXPECT_TRUE(keyboard.IsRawPressed('Y'));
    EXPECT_FALSE(keyboard.IsRawPressed('Z'));

    plat::input::SetKeyboardLayoutName("00000410");  // Italian, not enabled: English
    // The layout is detected again on the open keyboard. A layout outside the enabled set falls
    // back to 1, the default set in SetUp.
    keyboard.DetectLayout();
    EXPECT_EQ(keyboard.GetLayout(), 1);
}

// Losing focus clears the held state and the hold time without a release edge, so nothing bound to
// a release fires. The key stays down on the device throughout, which is why the first frame back
// in front counts as a new press.
TEST_F(KeyboardTest, LosingFocusReleasesNothingAndReturningPressesAgain) {
    ASSERT_TRUE(keyboard.Open());
    plat::input::SetKeyDown(0x20, true);
    keyboard.Update(kKeyboardStep);
    SetInFront(false);
    keyboard.Update(kKeyboardStep);
    EXPECT_FALSE(keyboard.TestKey(kKeyMapHeld, 36));
    EXPECT_FALSE(keyboard.TestKey(kKeyMapReleased, 36));
    EXPECT_EQ(keyboard.GetHoldTime(36), 0.0f);
    SetInFront(true);
    keyboard.Update(kKeyboardStep);
    EXPECT_TRUE(keyboard.TestKey(kKeyMapPressed, 36));
}

TEST_F(KeyboardTest, HeldKeyRepeatsLikeThePads) {
    ASSERT_TRUE(keyboard.Open());
    plat::input::SetKeyDown('Q', true);
    std::vector<int> pulses;
    for (int frame = 1; frame <= 14; ++frame) {
        keyboard.Update(kKeyboardStep);
        if (keyboard.TestKey(kKeyMapRepeat, 16)) pulses.push_back(frame);
    }
    // The hold time is frame / 32 s: frame 10 gives 0.3125, the first past 0.3; frame 11 gives
    // 0.344, still short of 0.36; frame 12 gives 0.375, and frame 14 gives 0.4375, past 0.42.
    EXPECT_EQ(pulses, (std::vector<int>{1, 10, 12, 14}));
}

class MouseTest : public test::InputWindowTest {
protected:
    void SetUp() override {
        InputWindowTest::SetUp();
        // Replaces the 1280x720 window made by the base SetUp, and must come before Open. The
        // image is 640x360 client pixels, so one client pixel is two logical units.
        MakeWindow(640, 480);  // 4:3 client for a 16:9 logical screen: bars of 60 above and below
        host.output = {1280, 720, 0, 0, 0};
        ASSERT_TRUE(mouse.Open());
    }
    CMouseWin mouse;
};

TEST_F(MouseTest, CursorMapsThroughTheSideBars) {
    struct Case {
        float aspect;
        int32_t cx, cy;
        int16_t x, y;
    };
    // At aspect 1 the bar is taken off before scaling: client (320, 240) gives x = 320 * 2 = 640
    // and y = (240 - 60) * 2 = 360.
    const Case cases[] = {
        {1.0f, 320, 240, 640, 360},  // the centre
        {1.0f, 0, 60, 0, 0},  // the top-left corner of the image
        {1.0f, 0, 0, 0, -119},  // inside the bar: above the image (truncated toward 0)
        // Aspect 2: bars left and right (padX = 1280 * 480 / 720 - 640 = 213), W = 2560, in float.
        {2.0f, 0, 0, 318, 0},
        {2.0f, 320, 240, 1278, 360},
    };
    for (const Case& c : cases) {
        // The same open mouse runs through all cases, so a changed aspect has to take effect at
        // the next Update without reopening.
        host.aspect = c.aspect;
        SetCursorClient(c.cx, c.cy);
        mouse.Update(kKeyboardStep);
        EXPECT_EQ(mouse.GetCursorPosition()->x, c.x) << c.aspect << " " << c.cx << "," << c.cy;
        EXPECT_EQ(mouse.GetCursorPosition()->y, c.y) << c.aspect << " " << c.cx << "," << c.cy;
    }
}

TEST_F(MouseTest, MotionRelativeModeAndCentreLock) {
    SetCursorClient(320, 240);
    mouse.Update(kKeyboardStep);
    EXPECT_EQ(mouse.GetCursorMotion()->x, 0) << "no previous cursor";
    SetCursorClient(320 + 3, 240 - 1);  // (6, -2) logical units at this scale
    mouse.Update(kKeyboardStep);
    EXPECT_EQ(mouse.GetCursorMotion()->x, 6);
    EXPECT_EQ(mouse.GetCursorMotion()->y, -2);

    mouse.SetRelativeMode(true, 2.0f);
    // Empties the record of cursor moves, so that the list read after Update holds just the move
    // made by the mouse itself.
    plat::input::TakeCursorMoves();
    SetCursorClient(323 + 1, 239 - 1);  // (2, -2): doubled and rounded to (4, -3)
    mouse.Update(kKeyboardStep);
    EXPECT_EQ(mouse.GetCursorMotion()->x, 4);
    EXPECT_EQ(mouse.GetCursorMotion()->y, -3);
    // In relative mode the position is the old one, (646, 358), plus the scaled motion, not the
    // place where the cursor was found. The real cursor is then moved to match, so the next motion
    // is measured from there.
    EXPECT_EQ(mouse.GetCursorPosition()->x, 646 + 4);
    EXPECT_EQ(mouse.GetCursorPosition()->y, 358 - 3);
    const std::vector<plat::input::CursorMove> moved = plat::input::TakeCursorMoves();
    ASSERT_EQ(moved.size(), 1u);
    // Back to client pixels: 650 / 2 = 325, and 355 / 2 + 60 = 237.5, cut to 237.
    EXPECT_EQ(moved[0].x, originX + 325);  // the client pixel of (650, 355)
    EXPECT_EQ(moved[0].y, originY + 237);

    // Relative mode is switched off first so that the centre lock is tested alone. The lock
    // ignores the cursor at (10, 100), reports the logical centre and moves the real cursor there.
    mouse.SetRelativeMode(false, 1.0f);
    mouse.SetCenterLock(1);
    SetCursorClient(10, 100);
    mouse.Update(kKeyboardStep);
    EXPECT_EQ(mouse.GetCursorPosition()->x, 640);
    EXPECT_EQ(mouse.GetCursorPosition()->y, 360);
    const std::vector<plat::input::CursorMove> centred = plat::input::TakeCursorMoves();
    ASSERT_EQ(centred.size(), 1u);
    EXPECT_EQ(centred[0].x, originX + 320);
    EXPECT_EQ(centred[0].y, originY + 240);
}

TEST_F(MouseTest, ButtonsWheelAndTouchWhileInFront) {
    SetCursorClient(320, 240);
    plat::input::SetKeyDown(0x01, true);
    host.wheel = 3;
    mouse.Update(kKeyboardStep);
    EXPECT_EQ(mouse.GetHeldButtons(), MOUSE_LEFT);
    EXPECT_EQ(mouse.GetPressedButtons(), MOUSE_LEFT);
    EXPECT_EQ(mouse.GetWheelMotion(), 3);
    EXPECT_EQ(mouse.GetTouchPoint()->x, 640);
    EXPECT_EQ(mouse.GetTouchPoint()->y, 360);

    // This maps to y = (10 - 60) * 2 = -100, above the image. The host's wheel count is still 3,
    // and motion is the change in that count, hence 0.
    SetCursorClient(320, 10);  // in the bar: outside the touch area
    mouse.Update(kKeyboardStep);
    EXPECT_EQ(mouse.GetWheelMotion(), 0);
    EXPECT_EQ(mouse.GetTouchPoint()->x, -1);
    EXPECT_EQ(mouse.GetTouchPoint()->prevX, 640);

    // A cursor that cannot be read keeps the last position and touches nothing.
    SetCursorClient(320, 240);
    // A good read first puts the position back at 640. If the failed read were used, client (0,
    // 60) would give 0 instead.
    mouse.Update(kKeyboardStep);
    plat::input::SetGetCursorPosFails(true);
    SetCursorClient(0, 60);
    mouse.Update(kKeyboardStep);
    EXPECT_EQ(mouse.GetCursorPosition()->x, 640);
    EXPECT_EQ(mouse.GetTouchPoint()->x, -1);
    plat::input::SetGetCursorPosFails(false);

    // The left button is still down on the device. Unlike the keyboard, the mouse does report a
    // release when focus is lost, and its position becomes -1.
    SetInFront(false);
    mouse.Update(kKeyboardStep);
    EXPECT_EQ(mouse.GetHeldButtons(), 0);
    EXPECT_EQ(mouse.GetReleasedButtons(), MOUSE_LEFT);
    EXPECT_EQ(mouse.GetCursorPosition()->x, -1);
    EXPECT_EQ(mouse.GetWheel(), 0);
}

// Windows keeps a display counter and shows the cursor while it is 0 or more. Hide, hide, show
// gives -1, -2, -1, so even the last call reports a hidden cursor. Close has to undo the mouse's
// own share, here one show, or the cursor would stay hidden afterwards.
TEST_F(MouseTest, ShowCounterIsUndoneOnClose) {
    EXPECT_FALSE(mouse.SetCursorVisible(false));
    EXPECT_FALSE(mouse.SetCursorVisible(false));
    EXPECT_FALSE(mouse.SetCursorVisible(true));
    EXPECT_EQ(plat::input::GetCursorDisplayCounter(), -1);
    mouse.Close();
    EXPECT_EQ(varo::MouseWinPeek::GetShowCounter(mouse), 0);
    EXPECT_EQ(plat::input::GetCursorDisplayCounter(), 0);
    EXPECT_TRUE(mouse.IsCursorVisible());
}

}  // namespace
}  // namespace varo
