// The SDL form of the input layer on a real display (ctest runs these under xvfb-run; without
// QUORVEL2_WINDOW_TESTS they are skipped): keys, the mouse and controllers from SDL's own event
// queue reach the virtual devices the input Parts read and the game window's messages, a replay
// goes the same road, and the slots' motor speeds drive the controller's rumble.
#include "platform/input/sdl_input.h"
#include "platform/input/direct_input.h"
#include "platform/input/hid_bus.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/input/input_devices.h"
#include "platform/os/display.h"
#include "platform/os/message_queue.h"
#include "platform/os/sdl_window_system.h"
#include "platform/os/window.h"

namespace plat::input {
namespace {

std::vector<std::pair<uint32_t, uint64_t>> g_inputMessages;  // (message, wParam) of the window

int64_t RecordInputMessages(uint64_t window, uint32_t message, uint64_t wParam, int64_t lParam) {
    g_inputMessages.emplace_back(message, wParam);
    return os::DefWindowProc(window, message, wParam, lParam);
}

// The game's hook: Alt is swallowed on its way to the window.
int64_t SwallowAlt(int32_t code, uint64_t wParam, int64_t) {
    return code == os::kHookAction && wParam == 0x12 ? 1 : 0;
}

class SdlInput : public testing::Test {
protected:
    // SDL is started once for the suite, as a run starts it once.
    static void SetUpTestSuite() {
        if (std::getenv("QUORVEL2_WINDOW_TESTS") == nullptr) return;
        s_started = os::StartSdlWindowSystem(&s_error) && StartSdlInput();
    }
    static void TearDownTestSuite() {
        StopSdlInput();
        os::StopSdlWindowSystem();
        s_started = false;
    }
    void SetUp() override {
        if (std::getenv("QUORVEL2_WINDOW_TESTS") == nullptr) GTEST_SKIP() << "needs a display (ctest's xvfb-run entry)";
        ASSERT_TRUE(s_started) << s_error;
        os::ResetWindowSystem();
        os::RefreshSdlDisplaySetting();
        ResetInputDevices();
        ASSERT_TRUE(os::RegisterWindowClass({"SdlInputClass", 0, &RecordInputMessages}));
        window = os::CreateWindowOfClass("SdlInputClass", "input", os::window_style::kCaption, 50, 50, 320, 240, 0);
        ASSERT_NE(window, 0u);
        os::ShowWindow(window, os::kShow);
        os::SetKeyboardHook(&SwallowAlt);
        Pump();
        g_inputMessages.clear();
    }
    void TearDown() override {
        if (window != 0) os::DestroyWindow(window);
        Pump();
        os::ResetWindowSystem();
        os::ResetDisplaySetting();
        ResetInputDevices();
    }
    static void Pump() {
        os::WindowMessage message;
        while (os::PeekWindowMessage(&message)) os::DispatchWindowMessage(message);
    }
    static void Push(SDL_Event event) { ASSERT_GE(SDL_PushEvent(&event), 0) << SDL_GetError(); }
    static SDL_Event Key(SDL_Scancode scancode, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = os::GetSdlWindowId();
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        return event;
    }
    static bool Saw(uint32_t message, uint64_t wParam) {
        for (const auto& m : g_inputMessages) {
            if (m.first == message && m.second == wParam) return true;
        }
        return false;
    }
    uint64_t window = 0;
    static inline bool s_started = false;
    static inline std::string s_error;
};

// Keys are the virtual keys a US keyboard gives at their places; Shift, Control and Alt also hold
// their either-side key, which is what the window's messages name; Alt never reaches the window.
TEST_F(SdlInput, KeysReachTheKeyboardAndTheWindow) {
    const struct {
        SDL_Scancode scancode;
        uint32_t key;
        uint32_t message;  // 0: swallowed by the hook
    } cases[] = {
        {SDL_SCANCODE_A, 'A', 'A'},          {SDL_SCANCODE_Z, 'Z', 'Z'},
        {SDL_SCANCODE_1, '1', '1'},          {SDL_SCANCODE_0, '0', '0'},
        {SDL_SCANCODE_RETURN, 0x0D, 0x0D},   {SDL_SCANCODE_F12, 0x7B, 0x7B},
        {SDL_SCANCODE_KP_1, 0x61, 0x61},     {SDL_SCANCODE_LEFT, 0x25, 0x25},
        {SDL_SCANCODE_SEMICOLON, 0xBA, 0xBA}, {SDL_SCANCODE_RSHIFT, 0xA1, 0x10},
        {SDL_SCANCODE_LCTRL, 0xA2, 0x11},    {SDL_SCANCODE_LALT, 0xA4, 0},
    };
    for (const auto& c : cases) {
        g_inputMessages.clear();
        Push(Key(c.scancode, true));
        Pump();
        EXPECT_TRUE(IsKeyDown(c.key)) << c.key;
        if (c.message != c.key) {
            EXPECT_TRUE(IsKeyDown(c.message != 0 ? c.message : 0x12)) << c.key;  // the either-side key
        }
        EXPECT_EQ(Saw(os::kMsgKeyDown, c.message), c.message != 0) << c.key;
        EXPECT_FALSE(Saw(os::kMsgKeyDown, 0x12)) << c.key;
        Push(Key(c.scancode, false));
        Pump();
        EXPECT_FALSE(IsKeyDown(c.key)) << c.key;
        EXPECT_EQ(ScancodeOfVirtualKey(c.key), static_cast<uint32_t>(c.scancode)) << c.key;
    }
    EXPECT_EQ(VirtualKeyOfScancode(SDL_SCANCODE_KP_ENTER), 0x0Du);
    EXPECT_EQ(ScancodeOfVirtualKey(0x0D), static_cast<uint32_t>(SDL_SCANCODE_RETURN));  // the main key
    EXPECT_EQ(VirtualKeyOfScancode(SDL_SCANCODE_APPLICATION), 0u);
}

TEST_F(SdlInput, TheMouseSetsTheCursorButtonsAndWheel) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = os::GetSdlWindowId();
    motion.motion.x = 10;
    motion.motion.y = 20;
    Push(motion);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.windowID = os::GetSdlWindowId();
    button.button.button = SDL_BUTTON_RIGHT;
    button.button.x = 10;
    button.button.y = 20;
    Push(button);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = os::GetSdlWindowId();
    wheel.wheel.y = -2;
    Push(wheel);
    Pump();
    int32_t x = 0, y = 0;
    ASSERT_TRUE(GetCursorPos(&x, &y));
    ASSERT_TRUE(ScreenToClient(window, &x, &y));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_TRUE(IsKeyDown(0x02));
    EXPECT_TRUE(Saw(os::kMsgMouseWheel, static_cast<uint64_t>(static_cast<uint16_t>(-240)) << 16));
    // The game hiding its cursor hides the real one, until the counter comes back to 0.
    EXPECT_EQ(ShowCursor(false), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(ShowCursor(true), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

// A replay's pad goes in as a virtual SDL controller and comes out of the XInput slot: buttons,
// the stick with XInput's upward Y, the triggers at rest and pressed, and the removal.
TEST_F(SdlInput, AReplayedPadComesThroughSdlsControllers) {
    ScriptedInput script;
    std::string error;
    ASSERT_TRUE(script.Parse("0 xinput 0 connect\n"
                             "1 xinput 0 button A down\n"
                             "1 xinput 0 button UP down\n"
                             "1 xinput 0 axis ly 20000\n"
                             "1 xinput 0 axis rt 255\n"
                             "2 xinput 0 disconnect\n"
                             "3 key RETURN down\n"
                             "3 window close\n"
                             "4 end\n",
                             &error))
        << error;
    script.ApplyUpTo(0);
    Pump();
    XInputSlot slot = GetXInputSlot(0);
    ASSERT_TRUE(slot.connected);
    EXPECT_EQ(slot.gamepad.buttons, 0u);
    EXPECT_EQ(slot.gamepad.rightTrigger, 0u);
    script.ApplyUpTo(1);
    Pump();
    slot = GetXInputSlot(0);
    EXPECT_EQ(slot.gamepad.buttons, xinput_button::kA | xinput_button::kDpadUp);
    EXPECT_NEAR(slot.gamepad.thumbLY, 20000, 1);
    EXPECT_EQ(slot.gamepad.thumbLX, 0);
    EXPECT_EQ(slot.gamepad.rightTrigger, 255u);
    EXPECT_EQ(slot.gamepad.leftTrigger, 0u);
    script.ApplyUpTo(2);
    Pump();
    EXPECT_FALSE(GetXInputSlot(0).connected);
    // Keys and the close button of a replay come through SDL's event queue as well.
    script.ApplyUpTo(3);
    Pump();
    EXPECT_TRUE(IsKeyDown(0x0D));
    EXPECT_TRUE(Saw(os::kMsgKeyDown, 0x0D));
    EXPECT_TRUE(Saw(os::kMsgSysCommand, os::kSysCommandClose));
}

uint16_t g_rumbleLow = 1, g_rumbleHigh = 1;
int RecordRumble(void*, Uint16 low, Uint16 high) {
    g_rumbleLow = low;
    g_rumbleHigh = high;
    return 0;
}

TEST_F(SdlInput, MotorSpeedsDriveTheRumble) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    desc.Rumble = &RecordRumble;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    Pump();
    ASSERT_TRUE(GetXInputSlot(0).connected);
    EXPECT_EQ(SetXInputState(0, 30000, 1000), 0u);
    EXPECT_EQ(g_rumbleLow, 30000u);
    EXPECT_EQ(g_rumbleHigh, 1000u);
    EXPECT_EQ(SetXInputState(0, 0, 0), 0u);
    EXPECT_EQ(g_rumbleLow, 0u);
    EXPECT_EQ(g_rumbleHigh, 0u);
    SDL_JoystickDetachVirtual(index);
    Pump();
    EXPECT_FALSE(GetXInputSlot(0).connected);
}

int g_ledRed = -1, g_ledGreen = -1, g_ledBlue = -1;
int RecordLed(void*, Uint8 red, Uint8 green, Uint8 blue) {
    g_ledRed = red;
    g_ledGreen = green;
    g_ledBlue = blue;
    return 0;
}

// A PlayStation 4 pad is a DualShock 4 on the HID bus, not an XInput-style pad: the pad layer
// finds it by its path, reads its controls as input reports and drives its motors and light bar
// with output reports; unplugged, it leaves the bus.
TEST_F(SdlInput, APlayStationPadIsADualShock4OnTheHidBus) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    desc.vendor_id = kDs4VendorId;
    desc.product_id = kDs4PadProductId;
    desc.name = "virtual PS4 pad";
    desc.Rumble = &RecordRumble;
    desc.SetLED = &RecordLed;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr);
    Pump();
    EXPECT_FALSE(GetXInputSlot(0).connected);
    const uint64_t set = HidOpenDeviceSet();
    ASSERT_TRUE(HidEnumInterface(set, 0));
    char16_t path[128];
    uint32_t required = 0;
    ASSERT_TRUE(HidGetInterfacePath(set, 0, path, 128, &required));
    HidCloseDeviceSet(set);
    const uint64_t file = HidOpenFile(path);
    ASSERT_NE(file, 0u);
    HidAttributes attributes;
    ASSERT_TRUE(HidGetAttributes(file, &attributes));
    EXPECT_EQ(attributes.vendorId, kDs4VendorId);
    EXPECT_EQ(attributes.productId, kDs4PadProductId);

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Pump();
    std::vector<uint8_t> reports(64 * 8);
    uint32_t read = 0;
    ASSERT_TRUE(HidReadFile(file, reports.data(), static_cast<uint32_t>(reports.size()), &read));
    ASSERT_GE(read, 64u);
    const uint8_t* last = reports.data() + (read / 64 - 1) * 64;
    EXPECT_EQ(last[0], 0x01);
    EXPECT_EQ(last[1], 0xFF);  // the left stick full right
    EXPECT_EQ(last[5], 0x20 | 2);  // cross, the hat to the right

    const uint8_t output[32] = {0x05, 0x03, 0, 0, 0x40, 0x80, 10, 20, 30};
    uint32_t written = 0;
    ASSERT_TRUE(HidWriteFile(file, output, sizeof output, &written));
    Pump();
    EXPECT_EQ(g_rumbleLow, 0x80 * 257);  // the strong motor
    EXPECT_EQ(g_rumbleHigh, 0x40 * 257);
    EXPECT_EQ(g_ledRed, 10);
    EXPECT_EQ(g_ledGreen, 20);
    EXPECT_EQ(g_ledBlue, 30);
    HidCloseFile(file);

    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(index);
    Pump();
    const uint64_t after = HidOpenDeviceSet();
    EXPECT_FALSE(HidEnumInterface(after, 0));
    HidCloseDeviceSet(after);
}

// A joystick SDL has no controller layout for is a DirectInput-style controller: listed while it
// is plugged in, its axes read in the range the engine sets, its hats as angles, its buttons as
// pressed bytes.
TEST_F(SdlInput, AJoystickWithoutAPadLayoutIsADirectInputController) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_FLIGHT_STICK;
    desc.naxes = 3;
    desc.nhats = 1;
    desc.nbuttons = 4;
    desc.vendor_id = 0x1234;
    desc.product_id = 0x5678;
    desc.name = "virtual flight stick";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_FALSE(SDL_IsGameController(index)) << "SDL gave the stick a pad layout";
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr);
    Pump();
    EXPECT_FALSE(GetXInputSlot(0).connected);

    const uint64_t di = DirectInputCreate(0x0800);
    ASSERT_NE(di, 0u);
    std::vector<DirectInputInstance> found;
    ASSERT_TRUE(EnumGameControllers(
        di, [](const DirectInputInstance& i, void* out) {
            static_cast<std::vector<DirectInputInstance>*>(out)->push_back(i);
            return true;
        },
        &found));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].product, 0x56781234u);
    const uint64_t device = CreateDirectInputDevice(di, found[0].instance);
    ASSERT_NE(device, 0u);
    EXPECT_EQ(GetDeviceAxisCount(device), 3u);
    ASSERT_TRUE(SetDeviceDataFormat(device, sizeof(JoystickState)));
    for (uint32_t a = 0; a < 3; ++a) ASSERT_TRUE(SetDeviceAxisRange(device, a, -1000, 1000));
    ASSERT_TRUE(AcquireDevice(device));

    SDL_JoystickSetVirtualAxis(joystick, 0, 32767);
    SDL_JoystickSetVirtualAxis(joystick, 1, -32768);
    SDL_JoystickSetVirtualHat(joystick, 0, SDL_HAT_RIGHTDOWN);
    SDL_JoystickSetVirtualButton(joystick, 2, 1);
    Pump();
    JoystickState state;
    ASSERT_TRUE(GetDeviceState(device, &state));
    EXPECT_EQ(state.x, 1000);
    EXPECT_EQ(state.y, -1000);
    EXPECT_EQ(state.z, 0);
    EXPECT_EQ(state.pov[0], 13500u);
    EXPECT_EQ(state.buttons[2], 0x80);
    EXPECT_EQ(state.buttons[1], 0);

    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(index);
    Pump();
    EXPECT_FALSE(GetDeviceState(device, &state));  // unplugged
    ReleaseDirectInputDevice(device);
    ReleaseDirectInput(di);
}

}  // namespace
}  // namespace plat::input
