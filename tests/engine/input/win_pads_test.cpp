// The keyboard pad, the DirectInput pad with its start-up scan (XInput controllers left out), the
// XInput pad's dead zones and timed vibration, and the store-platform pad's controller binding,
// call order and stick threshold.
#include "engine/input/win_pads.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/input/pad_steam.h"
#include "engine/save/steam_utility.h"
#include "platform/store/store.h"
#include "platform/store/store_controller.h"
#include "tests/engine/input/input_test_support.h"
#include "tests/support/peek/engine/input/pad_steam_peek.h"
#include "tests/support/peek/engine/input/win_pads_peek.h"

namespace varo {
namespace {

// Drives each pad class against simulated platform input: a test plants key, device or slot state
// through the platform functions, calls Update, and reads back held buttons, axes and releases.
// Where the order or number of platform calls matters, the test first takes and drops the calls
// that set-up recorded, so that only the measured update is left. The DirectInput device list and
// the store's controller slots live outside the pads, so their fixtures undo them in TearDown
// before the shared window fixture does. The step is a power of two and therefore exact in binary:
// 32 updates add up to exactly one second.
constexpr float kWinPadStep = 1.0f / 32.0f;

using WinPadsTest = test::InputWindowTest;

TEST_F(WinPadsTest, KeyboardPadKeysSticksTouchAndDrag) {
    CKeyboardPad pad;
    ASSERT_TRUE(pad.Open());
    host.output = {1280, 720, 0, 0, 0};  // client 1280 x 720: one pixel, one unit
    // Opposite direction keys go down together so that their precedence shows. 0x0D is Enter,
    // which the pad reports as the face-right button, and 0x04 is the middle mouse button.
    for (uint32_t vk : {0x41u, 0x44u, 0x57u, 0x53u, 0x0Du, 0x04u}) plat::input::SetKeyDown(vk, true);
    SetCursorClient(100, 200);
    pad.Update(kWinPadStep);
    EXPECT_EQ(pad.GetAxis(kPadAxisLeftX), -1.0f) << "A wins over D";
    EXPECT_EQ(pad.GetAxis(kPadAxisLeftY), 1.0f) << "W wins over S";
    EXPECT_EQ(pad.GetHeld(), PAD_FACE_RIGHT | PAD_TOUCH | PAD_R1) << "middle button: touch and R1";
    EXPECT_EQ(pad.GetTouchPoints()->x, 100);
    EXPECT_EQ(pad.GetTouchPoints()->y, 200);
    EXPECT_EQ(pad.GetHeld() & PAD_DECIDE, 0u);
    pad.SetDecideMask(PAD_FACE_RIGHT);
    pad.Update(kWinPadStep);
    EXPECT_EQ(pad.GetHeld() & PAD_DECIDE, 0u) << "the keyboard pad never sets PAD_DECIDE";

    // Dragging with the right button moves the right stick by a tenth of the motion.
    plat::input::SetKeyDown(0x02, true);
    // This update sees the button down before the cursor moves, so the whole motion falls into the
    // next one: 30 pixels right gives 3.0, and 20 pixels up gives 2.0 because client y grows
    // downwards. These drag values are not limited to the range -1 to 1.
    pad.Update(kWinPadStep);
    SetCursorClient(130, 180);
    pad.Update(kWinPadStep);
    EXPECT_FLOAT_EQ(pad.GetAxis(kPadAxisRightX), 3.0f);
    EXPECT_FLOAT_EQ(pad.GetAxis(kPadAxisRightY), 2.0f);

    // Losing the foreground clears the held buttons even though the keys are still down, and the
    // same update reports them as released. The touch point goes to -1, not to the last cursor
    // position.
    SetInFront(false);
    pad.Update(kWinPadStep);
    EXPECT_FALSE(pad.IsActive());
    EXPECT_EQ(pad.GetHeld(), 0u);
    EXPECT_NE(pad.GetReleased() & PAD_FACE_RIGHT, 0u);
    EXPECT_EQ(pad.GetTouchPoints()->x, -1);
}

class DirectInputTest : public test::InputWindowTest {
protected:
    // The scanned devices are held outside the pad and the fixture, so they have to be released
    // here or they would still be there for the next test.
    void TearDown() override {
        ReleaseDirectInputDevices();
        InputWindowTest::TearDown();
    }
    // The product value packs the vendor id in its low word and the product id in its high word:
    // 0x028E045E is VID_045E with PID_028E. The scan can match a device to a PnP id string only if
    // both are written to agree.
    static plat::input::DirectInputDeviceDesc Controller(uint64_t instance, uint32_t product) {
        plat::input::DirectInputDeviceDesc desc;
        desc.instance = instance;
        desc.product = product;
        return desc;
    }
};

TEST_F(DirectInputTest, ScanLeavesOutXInputControllersAndConfiguresTheRest) {
    plat::input::AddDirectInputDevice(Controller(1, 0x028E045E));  // an XInput controller
    plat::input::AddDirectInputDevice(Controller(2, 0x0001ABCD));
    // The "IG_" part of a PnP id is what marks an XInput controller. Just the first string has it,
    // so device 1 is left out and device 2 stays.
    plat::input::SetPnpDeviceIds({"HID\\VID_045E&PID_028E&IG_00\\1", "HID\\VID_ABCD&PID_0001\\2"});
    ASSERT_TRUE(ScanDirectInputDevices(host.window));
    EXPECT_EQ(GetDirectInputDeviceCount(), 1u);
    EXPECT_EQ(plat::input::GetWmiLargestFetch(), 20u);
    EXPECT_EQ(plat::input::GetComInitCount(), 0) << "COM undone after every test";
    const std::vector<std::string> calls = plat::input::TakeDirectInputCalls();
    // One creation for two attached devices shows that the XInput controller is left out before a
    // device object is made for it. The four SetRange calls therefore belong to the one remaining
    // device.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "CreateDevice"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "SetRange"), 4);

    // Without WMI every controller counts as a DirectInput one.
    ReleaseDirectInputDevices();
    // The earlier result was released first, so the count of 2 comes from this scan alone.
    plat::input::SetWmiFails(true);
    ASSERT_TRUE(ScanDirectInputDevices(host.window));
    EXPECT_EQ(GetDirectInputDeviceCount(), 2u);
}

// Values are thousandths, and the dead zone covers 250 inclusive: x = 250 reads 0, while y = -251
// reads 0.251. Past the zone the value is not rescaled to start from 0. Both vertical axes change
// sign, so up is positive and rz = 300 gives -0.3.
TEST_F(DirectInputTest, PadReadsButtonsHatAndAxesPastTheDeadZone) {
    plat::input::AddDirectInputDevice(Controller(7, 0x00010002));
    ASSERT_TRUE(ScanDirectInputDevices(host.window));
    CPadWin pad;
    pad.SetDevice(GetFirstDirectInputDevice());
    pad.SetDecideMask(PAD_FACE_RIGHT);
    plat::input::JoystickState state;
    state.buttons[2] = 0x80;  // face right
    state.buttons[11] = 0x80;  // R3
    // The hat angle is in hundredths of a degree clockwise from up, so 13500 is 135 degrees and
    // sets two direction bits at once.
    state.pov[0] = 13500;  // right and down
    state.x = 250;
    state.y = -251;
    state.z = 1000;
    state.rz = 300;
    plat::input::SetDirectInputState(7, state);
    // Drops the calls made by the scan, so the comparison below holds exactly one update's
    // sequence.
    plat::input::TakeDirectInputCalls();
    pad.Update(kWinPadStep);
    EXPECT_EQ(plat::input::TakeDirectInputCalls(),
              (std::vector<std::string>{"Acquire", "Poll", "GetDeviceState", "Unacquire"}));
    EXPECT_EQ(pad.GetHeld(), PAD_FACE_RIGHT | PAD_R3 | PAD_RIGHT | PAD_DOWN | PAD_DECIDE);
    EXPECT_EQ(pad.GetAxis(kPadAxisLeftX), 0.0f);
    EXPECT_FLOAT_EQ(pad.GetAxis(kPadAxisLeftY), 0.251f);
    EXPECT_FLOAT_EQ(pad.GetAxis(kPadAxisRightX), 1.0f);
    EXPECT_FLOAT_EQ(pad.GetAxis(kPadAxisRightY), -0.3f);

    // A failed poll counts as a lost device: the state is emptied, and buttons held in the
    // previous update come out as released, so game code does not see them stuck.
    plat::input::SetDirectInputFails(plat::input::DirectInputCall::kPoll, true);
    pad.Update(kWinPadStep);
    EXPECT_FALSE(pad.IsConnected());
    EXPECT_EQ(pad.GetHeld(), 0u);
    EXPECT_NE(pad.GetReleased() & PAD_FACE_RIGHT, 0u);
}

class XInputPadTest : public test::InputWindowTest {
protected:
    // Starts from a fresh slot each time, so buttons and triggers set earlier in slot 0 are
    // cleared as well.
    void Connect(int16_t lx, int16_t ly, int16_t rx = 0, int16_t ry = 0) {
        plat::input::XInputSlot slot;
        slot.connected = true;
        slot.gamepad.thumbLX = lx;
        slot.gamepad.thumbLY = ly;
        slot.gamepad.thumbRX = rx;
        slot.gamepad.thumbRY = ry;
        plat::input::SetXInputSlot(0, slot);
    }
    CPadXinputWin pad;
};

TEST_F(XInputPadTest, SquareDeadZonesPerStick) {
    struct Case {
        int16_t lx, ly, rx, ry;
        float outLX, outLY, outRX;
    };
    // The first row sits on both limits; 8688 would already be past the left stick's 7848, so each
    // stick has its own. The second row is one step beyond and yields the raw value over 32767,
    // without rescaling. In the third, x = 100 alone would be zeroed, but y = -9000 is outside the
    // square, so both axes pass through.
    const Case cases[] = {
        {7848, -7848, 8688, 0, 0.0f, 0.0f, 0.0f},
        {7849, 0, 8689, 0, 7849.0f / 32767.0f, 0.0f, 8689.0f / 32767.0f},
        {100, -9000, 0, 0, 100.0f / 32767.0f, -9000.0f / 32767.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Connect(c.lx, c.ly, c.rx, c.ry);
        pad.Update(kWinPadStep);
        EXPECT_FLOAT_EQ(pad.GetAxis(kPadAxisLeftX), c.outLX) << c.lx << "," << c.ly;
        EXPECT_FLOAT_EQ(pad.GetAxis(kPadAxisLeftY), c.outLY) << c.lx << "," << c.ly;
        EXPECT_FLOAT_EQ(pad.GetAxis(kPadAxisRightX), c.outRX) << c.rx;
    }
    // Continues from the last case's slot, so just the button and the trigger change.
    plat::input::XInputSlot slot = plat::input::GetXInputSlot(0);
    slot.gamepad.buttons = plat::input::xinput_button::kA;
    slot.gamepad.rightTrigger = 255;
    plat::input::SetXInputSlot(0, slot);
    pad.Update(kWinPadStep);
    EXPECT_EQ(pad.GetHeld(), PAD_FACE_BOTTOM | PAD_R2);
    EXPECT_FLOAT_EQ(pad.GetAxis(kPadAxisRightTrigger), 1.0f);
}

TEST_F(XInputPadTest, VibrationKeepsTheStrongestRequestForASecond) {
    Connect(0, 0);
    ASSERT_TRUE(pad.Open());
    const float tooStrong[2] = {0.5f, 1.2f};
    const float first[2] = {0.5f, 0.2f};
    const float second[2] = {0.3f, 0.8f};
    // One level above 1 makes the pad discard the whole request; otherwise the right motor would
    // not end at 0.8. The two valid requests then merge per motor: max(0.5, 0.3) = 0.5 and
    // max(0.2, 0.8) = 0.8.
    pad.SetVibration(tooStrong);
    pad.SetVibration(first);
    pad.SetVibration(second);
    plat::input::TakeXInputCalls();
    pad.Update(0.25f);
    EXPECT_EQ(pad.GetVibration()[0], 0.5f);
    EXPECT_EQ(pad.GetVibration()[1], 0.8f);
    std::vector<plat::input::XInputCall> calls = plat::input::TakeXInputCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].leftMotor, 32767);  // trunc(0.5 x 65535)
    EXPECT_EQ(calls[0].rightMotor, 52428);

    // The levels go out every frame for one second, then one stop command.
    for (int frame = 0; frame < 3; ++frame) pad.Update(0.25f);
    EXPECT_EQ(plat::input::TakeXInputCalls().size(), 3u);
    // The fifth quarter-second update: four have sent the levels, which fills the second, so this
    // one sends the stop.
    pad.Update(0.25f);
    calls = plat::input::TakeXInputCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].leftMotor, 0);
    EXPECT_FALSE(varo::PadXinputWinPeek::AreMotorsRunning(pad));
    pad.Update(0.25f);
    EXPECT_TRUE(plat::input::TakeXInputCalls().empty());

    // Unplugged: an empty state, the applied levels dropped, the request discarded.
    pad.SetVibration(first);
    plat::input::SetXInputSlot(0, {});
    pad.Update(0.25f);
    EXPECT_FALSE(pad.IsActive());
    EXPECT_EQ(pad.GetVibration()[0], 0.0f);
    // Closing still reaches XInput with the controller gone, and its last call switches XInput
    // off.
    pad.Close();
    calls = plat::input::TakeXInputCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().kind, plat::input::XInputCall::kEnable);
    EXPECT_FALSE(calls.back().enable);
}

// The platform layer's controller slots as the start-up hands them to the pads.
class PlatformSlots final : public IStoreControllerSlots {
public:
    // Each override forwards to the platform layer's free function, so the pad's claims and the
    // tests' IsControllerClaimed calls refer to the same slots.
    bool Init() override { return InitControllers(); }
    bool Claim(uint64_t& handle) override { return ClaimController(handle); }
    void Release(uint64_t handle) override { ReleaseController(handle); }
    bool IsClaimed(uint64_t handle) override { return IsControllerClaimed(handle); }
};

class SteamPadTest : public test::InputWindowTest {
protected:
    // The controller is connected before the interface starts, which spares it the settling time
    // that later arrivals go through. The slots are installed before the pad's first update, since
    // the pad claims its controller through them.
    void SetUp() override {
        InputWindowTest::SetUp();
        plat::store::ResetStore();
        ASSERT_TRUE(plat::store::StartStore());
        plat::store::ConnectController(0x51, 5);
        SetStoreControllerSlots(&slots);
        ASSERT_TRUE(InitControllerInterface());  // connected now: usable at once
        pad.LookUpActions();
        pad.MarkArbitrated();
    }
    // The pad closes first, while the slots are still installed, because closing gives its claim
    // back. The pointer is then cleared, as the slots object is a member of this fixture and dies
    // with it.
    void TearDown() override {
        pad.Close();
        ShutdownPlatform();  // empties the slots
        SetStoreControllerSlots(nullptr);
        plat::store::ResetStore();
        InputWindowTest::TearDown();
    }
    uint64_t Digital(const char* name) { return plat::store::GetDigitalActionHandle(name); }
    uint64_t Analog(const char* name) { return plat::store::GetAnalogActionHandle(name); }
    PlatformSlots slots;
    CPadSteam pad;
};

TEST_F(SteamPadTest, ActiveActionsAndSticksInTheFixedCallOrder) {
    plat::store::SetDigitalActionData(0x51, Digital("btn_a"), true, true);
    plat::store::SetDigitalActionData(0x51, Digital("btn_b"), false, true);  // inactive: never on
    // Each axis is tested alone here, unlike the XInput sticks: x at 0.1 becomes 0 although y
    // passes. The value that passes is not rescaled.
    plat::store::SetAnalogActionData(0x51, Analog("left_stick"), true, 0.1f, 0.1001f);
    plat::store::TakeControllerCalls();
    pad.Update(kWinPadStep);
    EXPECT_EQ(pad.GetInputType(), 5);
    EXPECT_EQ(pad.GetHeld(), PAD_FACE_BOTTOM);
    EXPECT_EQ(pad.GetAxis(kPadAxisLeftX), 0.0f) << "0.1 is not past the threshold";
    EXPECT_FLOAT_EQ(pad.GetAxis(kPadAxisLeftY), 0.1001f);
    const std::vector<std::string> calls = plat::store::TakeControllerCalls();
    // The binding, then one active frame.
    std::vector<std::string> frame(calls.begin() + 1, calls.end());
    // Guards the indexing below. One action-set call, one RunFrame, 16 digital reads and two
    // analog reads make 20.
    ASSERT_GE(frame.size(), 20u);
    EXPECT_EQ(frame[0], "ActivateActionSet");
    EXPECT_EQ(frame[1], "RunFrame");
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "GetDigitalActionData"), 16);
    EXPECT_EQ(frame[frame.size() - 2], "GetAnalogActionData");
    EXPECT_EQ(frame.back(), "GetAnalogActionData");
}

// The platform layer's frame step refreshes the slots; the pad only claims from them.
TEST_F(SteamPadTest, UnpluggedControllerIsDroppedAndANewOneSettlesFirst) {
    auto frame = [&] {
        // The slots are refreshed before the pad updates, so a connection change reaches the pad
        // within the same frame.
        UpdateControllers(kWinPadStep);
        pad.Update(kWinPadStep);
    };
    frame();
    ASSERT_TRUE(pad.HasController());
    EXPECT_TRUE(IsControllerClaimed(0x51));
    plat::store::DisconnectController(0x51);
    frame();
    EXPECT_FALSE(pad.HasController());
    EXPECT_FALSE(pad.IsActive());
    plat::store::ConnectController(0x52, 2);
    plat::store::ConnectController(0x53, 3);
    for (int i = 0; i < 31; ++i) frame();  // 31/32 s: not settled yet
    EXPECT_FALSE(pad.HasController());
    // The 32nd frame completes exactly one second. Both new controllers settle in it, and the pad
    // takes just one.
    frame();
    EXPECT_EQ(varo::PadSteamPeek::GetControllerHandle(pad), 0x52u) << "the first settled one in slot order";
    EXPECT_EQ(pad.GetInputType(), 2);
    EXPECT_TRUE(IsControllerClaimed(0x52));
    pad.Close();
    EXPECT_FALSE(IsControllerClaimed(0x52));
}

TEST_F(SteamPadTest, MaskAndIndexRules) {
    EXPECT_EQ(CPadSteam::LowestBit(0), -1);
    // 0x6000 has bits 13 and 14 set, so a mask with several bits resolves to one entry, here the
    // one that 0x2000 names too.
    EXPECT_EQ(CPadSteam::LowestBit(0x6000), 13);
    pad.SetDigitalActionHandle(0x20000000, 9);  // bit 29: ignored
    EXPECT_EQ(pad.GetDigitalActionHandle(0x20000000), 0u);
    pad.SetDigitalActionHandle(0x6000, 9);  // the entry of the lowest bit
    EXPECT_EQ(pad.GetDigitalActionHandle(0x2000), 9u);
    // Index 2 is outside the analog entries: the write is ignored and the read gives 0.
    pad.SetAnalogActionHandle(2, 9);
    EXPECT_EQ(pad.GetAnalogActionHandle(2), 0u);
    // 6 maps to 0, whereas the types 5 and 2 used by the tests above come through unchanged.
    EXPECT_EQ(CPadSteam::MapInputType(6), 0);
    const float levels[2] = {0.5f, 0.5f};
    pad.SetVibration(levels);
    pad.Update(kWinPadStep);
    EXPECT_EQ(pad.GetVibration()[0], 0.0f) << "no vibration reaches the device";
}

}  // namespace
}  // namespace varo
