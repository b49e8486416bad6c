// The DualShock 4 pad over the stepped pad layer: stick dead zones and directions, the button
// table with decide and cancel, timed motors, touch tracking, and what it keeps or empties when
// the pad is unplugged, the window is behind or another controller feeds input.
#include "engine/input/ds4/pad_ps4.h"

#include <gtest/gtest.h>

#include "tests/engine/input/ds4/ds4_test_support.h"

namespace varo {
namespace {

using plat::input::Ds4InputState;
namespace button = plat::input::ds4_button;

// Feeds one report per frame through the reader into the pad object, then checks what its Update
// made of the state. Requests travel the other way: the pad hands motor levels to the layer, and a
// writer step puts them on the bus. The frame step is a power of two, so sums of it are exact in
// floating point: 32 steps make exactly 1 second, and durations can be compared for equality.
constexpr float kStep = 1.0f / 32.0f;

// The device is connected before the pad opens user 1, and the pad is closed before the base
// fixture takes the layer down. A test that plugs the pad in again has to update both bus and
// device, because Frame feeds through them.
class PadPS4Test : public test::Ds4LayerTest {
protected:
    void SetUp() override {
        Ds4LayerTest::SetUp();
        device = ConnectPad(1, &bus);
        pad.SetUserNumber(1);
        ASSERT_TRUE(pad.Open());
    }
    void TearDown() override {
        pad.Close();
        Ds4LayerTest::TearDown();
    }
    // One frame: a report arrives, the reader reads it, the pad updates.
    void Frame(const Ds4InputState& s, float dt = kStep) {
        Feed(bus, device, {s});
        pad.Update(dt);
    }
    // The motor bytes of every request written since the last call (large, small).
    std::vector<std::pair<int, int>> MotorWrites() {
        HidPadRunWriter();
        std::vector<std::pair<int, int>> out;
        for (const auto& w : plat::input::TakeHidWrites(bus)) {
            // Tests the bit and not the whole byte, so a motor request merged with a light change
            // counts too.
            if (w[1] & 0x01) out.emplace_back(w[5], w[4]);
        }
        return out;
    }

    uint32_t bus = 0;
    int32_t device = 0;
    CPadPS4ForWin pad;
};

TEST_F(PadPS4Test, SticksOutsideTheDeadZoneAndTriggers) {
    struct Case {
        uint8_t byte;
        float value;
    };
    // Expected values are (byte - 128) / 128: 142 gives 14 / 128 = 0.109375 and 255 gives 127 /
    // 128. A distance of up to 13 counts reads as 0, and values beyond it are not rescaled, so the
    // axis jumps at the edge.
    const Case cases[] = {{115, 0.0f}, {141, 0.0f}, {114, -0.109375f}, {142, 0.109375f}, {0, -1.0f}, {255, 0.9921875f}};
    for (const Case& c : cases) {
        Ds4InputState s;
        s.leftX = c.byte;
        s.rightY = c.byte;
        s.l2 = 255;
        Frame(s);
        EXPECT_EQ(pad.GetAxis(kPadAxisLeftX), c.value) << int{c.byte};
        EXPECT_EQ(pad.GetAxis(kPadAxisRightY), -c.value) << "y is up positive";
        EXPECT_EQ(pad.GetAxis(kPadAxisLeftTrigger), 1.0f);
    }
    EXPECT_TRUE(pad.IsActive());
    EXPECT_STREQ(pad.GetName(), "PS4 Pad For Win");
}

TEST_F(PadPS4Test, ButtonTableWithDecideAndCancel) {
    pad.SetDecideMask(PAD_FACE_RIGHT);
    pad.SetCancelMask(PAD_FACE_BOTTOM);
    Ds4InputState s;
    s.buttons = button::kCircle | button::kTouchClick | button::kOptions | button::kShare | button::kPs;
    s.hat = 2;
    Frame(s);
    // Decide is added to the face button and does not replace it, so the circle sets two bits. Hat
    // value 2 is right, and 8 in the next frame is no direction.
    EXPECT_EQ(pad.GetHeld(), PAD_FACE_RIGHT | PAD_DECIDE | PAD_START | PAD_SELECT | PAD_RIGHT);
    EXPECT_EQ(pad.GetPressed(), pad.GetHeld());
    s.buttons = button::kCross;
    s.hat = 8;
    Frame(s);
    EXPECT_EQ(pad.GetHeld(), PAD_FACE_BOTTOM | PAD_CANCEL);
    EXPECT_EQ(pad.GetReleased(), PAD_FACE_RIGHT | PAD_DECIDE | PAD_START | PAD_SELECT | PAD_RIGHT);
}

TEST_F(PadPS4Test, MotorsRunOneSecondPerRequestThenStopOnce) {
    MotorWrites();
    const float tooStrong[2] = {1.2f, 0.5f}, a[2] = {0.3f, 0.8f}, b[2] = {0.6f, 0.1f};
    pad.SetVibration(tooStrong);
    pad.SetVibration(a);
    pad.SetVibration(b);
    Frame({});
    // Requests made before an update combine by taking the larger level for each motor: 0.6 from b
    // and 0.8 from a. The request with 1.2 is refused, as its level would otherwise have won.
    EXPECT_EQ(pad.GetVibration()[0], 0.6f);
    EXPECT_EQ(pad.GetVibration()[1], 0.8f);
    const auto first = MotorWrites();
    ASSERT_EQ(first.size(), 1u);
    // Levels scale to bytes by 255: 0.6 gives 153 and 0.8 gives 204.
    EXPECT_EQ(first[0], std::make_pair(153, 204));

    // The same levels go to the layer each frame for one second (32 frames), then one stop.
    int frames = 1;
    while (pad.GetVibrationTimeLeft() > 0.0f && frames < 100) {
        Frame({});
        ++frames;
    }
    EXPECT_EQ(frames, 32);
    // Throws away the repeated levels, so that the next frame's stop is the only write left to
    // count.
    MotorWrites();
    Frame({});
    const auto stop = MotorWrites();
    ASSERT_EQ(stop.size(), 1u);
    EXPECT_EQ(stop[0], std::make_pair(0, 0));
    Frame({});
    EXPECT_TRUE(MotorWrites().empty());
}

TEST_F(PadPS4Test, TouchesKeepTheirOrderAndDurations) {
    Ds4InputState s;
    s.touches[0] = {true, 1, 100, 200};
    Frame(s);
    EXPECT_EQ(pad.GetTouchPoints()[0].x, 100);
    EXPECT_EQ(pad.GetTouchPoints()[0].prevX, -1);
    EXPECT_EQ(pad.GetTrackedTouchId(0), 1);

    s.touches[0] = {true, 2, 500, 600};  // a second finger, listed first by the pad
    s.touches[1] = {true, 1, 110, 210};
    Frame(s);
    EXPECT_EQ(pad.GetTrackedTouchId(0), 1) << "the first finger keeps touch point 0";
    EXPECT_EQ(pad.GetTouchPoints()[0].x, 110);
    EXPECT_EQ(pad.GetTouchPoints()[0].prevX, 100);
    // A touch starts at duration 0 and gains the frame's time from its second frame on.
    EXPECT_EQ(TouchDuration(pad.GetTouchPoints()[0]), kStep);
    EXPECT_EQ(pad.GetTouchPoints()[1].x, 500);
    EXPECT_EQ(pad.GetTouchCount(), 2);

    s.touches[0] = {true, 2, 510, 610};
    s.touches[1] = {};
    Frame(s);
    EXPECT_EQ(pad.GetTrackedTouchId(0), 2) << "the second finger moves up in the same frame";
    EXPECT_EQ(pad.GetTouchPoints()[0].x, 510);
    // The second finger was seen in two frames, so one step is right: its duration moved with it
    // from touch point 1 to 0.
    EXPECT_EQ(TouchDuration(pad.GetTouchPoints()[0]), kStep);
    EXPECT_EQ(pad.GetTrackedTouchId(1), CPadPS4ForWin::kFreeTouch);
    EXPECT_EQ(pad.GetTouchPoints()[1].x, -1);
}

TEST_F(PadPS4Test, UnpluggedKeepsTheLastFrameAndComesBackWithNewInformation) {
    Ds4InputState s;
    s.buttons = button::kCircle;
    s.leftX = 0;
    Frame(s);
    plat::input::RemoveHidDevice(bus);
    EXPECT_FALSE(HidPadRunReaderIteration(device));
    pad.Update(kStep);
    EXPECT_FALSE(pad.IsActive());
    EXPECT_FALSE(pad.IsConnected());
    EXPECT_EQ(pad.GetHeld(), PAD_FACE_RIGHT) << "the last decoded frame stays";
    EXPECT_EQ(pad.GetAxis(kPadAxisLeftX), -1.0f);
    EXPECT_EQ(pad.GetReleased(), 0u);

    device = ConnectPad(1, &bus);
    Frame({});
    EXPECT_TRUE(pad.IsActive());
    EXPECT_EQ(pad.GetInfo().connectionCount, 2) << "the information is read again";
    // The kept frame still held the circle, so its release shows only now, in the first frame
    // after the pad's return.
    EXPECT_EQ(pad.GetReleased(), PAD_FACE_RIGHT);
}

TEST_F(PadPS4Test, BehindAnotherWindowOrSuppressedThePadIsEmpty) {
    Ds4InputState s;
    s.buttons = button::kTriangle;
    Frame(s);
    SetInFront(false);
    Frame(s);
    EXPECT_EQ(pad.GetHeld(), 0u);
    // Unlike unplugging, losing the front empties the pad at once and gives a release. Coming back
    // gives a new press, although the report had the button down throughout.
    EXPECT_EQ(pad.GetReleased(), PAD_FACE_TOP);
    EXPECT_FALSE(pad.IsActive());
    SetInFront(true);
    Frame(s);
    EXPECT_EQ(pad.GetPressed(), PAD_FACE_TOP);
    pad.SetSuppressed(true);
    Frame(s);
    EXPECT_EQ(pad.GetHeld(), 0u);
}

TEST_F(PadPS4Test, APadThatCannotOpenGivesNoInput) {
    CPadPS4ForWin lone;
    EXPECT_FALSE(lone.Open()) << "no user number";
    lone.SetUserNumber(1);
    EXPECT_FALSE(lone.Open()) << "user 1 is open already";
    EXPECT_LT(lone.GetHandle(), 0);
    // Sends a real report for user 1, so the empty result of the other object is not due to
    // missing input.
    Frame({});
    lone.Update(kStep);
    EXPECT_FALSE(lone.IsActive());
    EXPECT_EQ(lone.GetHeld(), 0u);
}

}  // namespace
}  // namespace varo
