// SDL's keyboard, mouse and controller events into the virtual devices, and a windowed replay's
// changes into SDL's event queue (see sdl_input.h).
#include "platform/input/sdl_input.h"

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "platform/input/direct_input.h"
#include "platform/input/hid_bus.h"
#include "platform/input/keyboard_mouse.h"
#include "platform/input/scripted_input.h"
#include "platform/input/xinput.h"
#include "platform/os/native_window.h"
#include "platform/os/sdl_window_system.h"
#include "platform/os/window.h"

namespace plat::input {
namespace sdl_input_detail {

// Keys whose codes follow no run: VirtualKeyOfScancode works out letters, digits, F1 to F12 and
// the keypad digits by arithmetic and searches these pairs last. Two virtual keys appear twice
// (0x0D and 0xDC), so the way back from key to scan code has to choose between them.
struct KeyPair {
    uint16_t scancode;
    uint8_t virtualKey;
};

// The scan codes the game's key tables reach, with the virtual key a US keyboard gives there.
constexpr KeyPair kKeys[] = {
    {SDL_SCANCODE_RETURN, 0x0D},       {SDL_SCANCODE_ESCAPE, 0x1B},      {SDL_SCANCODE_BACKSPACE, 0x08},
    {SDL_SCANCODE_TAB, 0x09},          {SDL_SCANCODE_SPACE, 0x20},       {SDL_SCANCODE_MINUS, 0xBD},
    {SDL_SCANCODE_EQUALS, 0xBB},       {SDL_SCANCODE_LEFTBRACKET, 0xDB}, {SDL_SCANCODE_RIGHTBRACKET, 0xDD},
    {SDL_SCANCODE_BACKSLASH, 0xDC},    {SDL_SCANCODE_NONUSHASH, 0xDC},   {SDL_SCANCODE_SEMICOLON, 0xBA},
    {SDL_SCANCODE_APOSTROPHE, 0xDE},   {SDL_SCANCODE_GRAVE, 0xC0},       {SDL_SCANCODE_COMMA, 0xBC},
    {SDL_SCANCODE_PERIOD, 0xBE},       {SDL_SCANCODE_SLASH, 0xBF},       {SDL_SCANCODE_CAPSLOCK, 0x14},
    {SDL_SCANCODE_PRINTSCREEN, 0x2C},  {SDL_SCANCODE_SCROLLLOCK, 0x91},  {SDL_SCANCODE_PAUSE, 0x13},
    {SDL_SCANCODE_INSERT, 0x2D},       {SDL_SCANCODE_HOME, 0x24},        {SDL_SCANCODE_PAGEUP, 0x21},
    {SDL_SCANCODE_DELETE, 0x2E},       {SDL_SCANCODE_END, 0x23},         {SDL_SCANCODE_PAGEDOWN, 0x22},
    {SDL_SCANCODE_RIGHT, 0x27},        {SDL_SCANCODE_LEFT, 0x25},        {SDL_SCANCODE_DOWN, 0x28},
    {SDL_SCANCODE_UP, 0x26},           {SDL_SCANCODE_NUMLOCKCLEAR, 0x90}, {SDL_SCANCODE_KP_DIVIDE, 0x6F},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A},  {SDL_SCANCODE_KP_MINUS, 0x6D},    {SDL_SCANCODE_KP_PLUS, 0x6B},
    {SDL_SCANCODE_KP_ENTER, 0x0D},     {SDL_SCANCODE_KP_PERIOD, 0x6E},   {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
    {SDL_SCANCODE_LCTRL, 0xA2},        {SDL_SCANCODE_LSHIFT, 0xA0},      {SDL_SCANCODE_LALT, 0xA4},
    {SDL_SCANCODE_LGUI, 0x5B},         {SDL_SCANCODE_RCTRL, 0xA3},       {SDL_SCANCODE_RSHIFT, 0xA1},
    {SDL_SCANCODE_RALT, 0xA5},         {SDL_SCANCODE_RGUI, 0x5C},
};

// The either-side keys (Shift, Control, Alt) and their left and right keys.
struct EitherKey {
    // KeyEvent goes from a side key to its either-side key; ScancodeOfVirtualKey goes the other
    // way and picks the left one.
    uint8_t either, left, right;
};
constexpr EitherKey kEitherKeys[] = {{0x10, 0xA0, 0xA1}, {0x11, 0xA2, 0xA3}, {0x12, 0xA4, 0xA5}};

// Controller buttons as the XInput-style pad reports them.
struct ButtonPair {
    SDL_GameControllerButton button;
    // The table is read both ways: ReadControllers turns pressed buttons into mask bits, and
    // ReplaySink turns mask bits into buttons of a virtual controller.
    uint16_t mask;
};
constexpr ButtonPair kButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, xinput_button::kDpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, xinput_button::kDpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, xinput_button::kDpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, xinput_button::kDpadRight},
    {SDL_CONTROLLER_BUTTON_START, xinput_button::kStart},
    {SDL_CONTROLLER_BUTTON_BACK, xinput_button::kBack},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, xinput_button::kLeftThumb},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, xinput_button::kRightThumb},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, xinput_button::kLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, xinput_button::kRightShoulder},
    {SDL_CONTROLLER_BUTTON_A, xinput_button::kA},
    {SDL_CONTROLLER_BUTTON_B, xinput_button::kB},
    {SDL_CONTROLLER_BUTTON_X, xinput_button::kX},
    {SDL_CONTROLLER_BUTTON_Y, xinput_button::kY},
};

// The index in g_sdlPads is the XInput user number. A null controller marks the slot free, and
// only then is the id meaningless.
struct PadSlot {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
};
PadSlot g_sdlPads[kXInputUserCount];

// The replay's virtual controllers, by the script's pad user.
SDL_Joystick* g_sdlVirtualPads[kXInputUserCount] = {};

// Makes a second StartSdlInput or a StopSdlInput without a start do nothing.
bool g_sdlInputStarted = false;

// SDL's stick Y grows downwards and XInput's upwards, so both the reading and the replay flip it.
// -32768 has no positive int16_t counterpart and becomes 32767; plain negation would wrap back to
// -32768.
int16_t Negated(int16_t value) {
    return value == INT16_MIN ? INT16_MAX : static_cast<int16_t>(-value);
}

// Scales 0..32767 to 0..255, rounding to nearest by adding half the divisor. An axis value of 64
// still gives 0, 65 gives 1 and 32767 gives 255. The product needs 32 bits.
uint8_t TriggerByte(int16_t value) {
    if (value <= 0) return 0;
    return static_cast<uint8_t>((static_cast<int32_t>(value) * 255 + 16383) / 32767);
}

// A trigger byte as the raw axis of a virtual controller, whose mapping reads the whole axis
// range as the trigger's travel.
int16_t TriggerAxis(int32_t byte) {
    // Each step of the byte is 257 on the axis: 0 gives -32768 (released), 128 gives 128 and 255
    // gives 32767. The input has to be 0..255, or the result leaves the int16_t range.
    return static_cast<int16_t>(-32768 + (byte * 65535 + 127) / 255);
}

// A joystick SDL knows no controller layout for is a DirectInput-style controller: its axes,
// hats and buttons as the extended joystick state, its instance id (plus one) as the instance.
struct JoystickSlot {
    // Null marks the slot free.
    SDL_Joystick* joystick = nullptr;
    SDL_JoystickID id = -1;
};
// Joysticks beyond this number are not opened.
constexpr uint32_t kJoystickSlots = 8;
JoystickSlot g_sdlJoysticks[kJoystickSlots];

// The shift by one keeps 0 from standing for a real joystick, as SDL's instance ids start at 0.
// Opening, reading and closing all go through here, so they name the same device.
uint64_t DirectInputInstanceOf(SDL_JoystickID id) {
    return static_cast<uint64_t>(id) + 1;
}

// Takes a device index, which shifts as devices come and go; the slot therefore keeps the instance
// id, which stays with the joystick while it is connected. SDL announces game controllers as
// joysticks too, hence the first check.
void OpenJoystick(int deviceIndex) {
    if (SDL_IsGameController(deviceIndex)) return;  // read as a pad
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A repeated arrival of an open joystick must not take a second slot or add a second
    // DirectInput device.
    for (const JoystickSlot& slot : g_sdlJoysticks)
        if (slot.joystick != nullptr && slot.id == id) return;
    for (JoystickSlot& slot : g_sdlJoysticks) {
        if (slot.joystick != nullptr) continue;
        slot.joystick = SDL_JoystickOpen(deviceIndex);
        // A failed open leaves the handle null, so the slot stays free for the next arrival.
        if (slot.joystick == nullptr) return;
        slot.id = id;
        DirectInputDeviceDesc desc;
        desc.instance = DirectInputInstanceOf(id);
        // Product in the high half, vendor in the low half, as in a DirectInput product GUID:
        // vendor 0x1234 with product 0x5678 gives 0x56781234.
        desc.product = uint32_t{SDL_JoystickGetProduct(slot.joystick)} << 16 | SDL_JoystickGetVendor(slot.joystick);
        const char* name = SDL_JoystickName(slot.joystick);
        // SDL may have no name for the joystick and return null.
        desc.name = name != nullptr ? name : "";
        const int axes = SDL_JoystickNumAxes(slot.joystick);
        // SDL reports failure as a negative count, taken as no axes. The upper limit matches the
        // eight axis fields ReadJoysticks fills.
        desc.axisCount = static_cast<uint32_t>(axes < 0 ? 0 : axes > 8 ? 8 : axes);
        AddDirectInputDevice(desc);
        return;
    }
}

// Called for controllers' ids as well, since SDL reports their removal as joysticks too; those
// match no slot and nothing happens. The id is taken by value because clearing the slot overwrites
// the stored one.
void CloseJoystick(SDL_JoystickID id) {
    for (JoystickSlot& slot : g_sdlJoysticks) {
        if (slot.joystick == nullptr || slot.id != id) continue;
        // The DirectInput device is marked detached while the slot still holds its id; after the
        // reset ReadJoysticks no longer feeds it.
        SetDirectInputAttached(DirectInputInstanceOf(id), false);
        SDL_JoystickClose(slot.joystick);
        slot = {};
    }
}

// A hat's position in hundredths of a degree clockwise from up; centred 0xFFFFFFFF.
uint32_t PovOfHat(uint8_t hat) {
    // SDL gives the hat as direction bits, with a diagonal being two of them together.
    // Combinations that are no position, such as up with down, fall to the default and read as
    // centred.
    switch (hat) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        default: return 0xFFFFFFFFu;
    }
}

// Polls each open joystick and hands over a whole new state, so a released button needs no event
// of its own.
void ReadJoysticks() {
    for (const JoystickSlot& slot : g_sdlJoysticks) {
        if (slot.joystick == nullptr) continue;
        JoystickState state;
        const int axes = SDL_JoystickNumAxes(slot.joystick);
        // SDL's axis number picks the field by its place here: axis 0 is x, axis 5 is rz, and axes
        // 6 and 7 are the two sliders.
        int32_t* values[8] = {&state.x, &state.y, &state.z, &state.rx, &state.ry, &state.rz, &state.sliders[0],
                              &state.sliders[1]};
        // Values are passed on in SDL's range, -32768 to 32767. A negative count from a failed
        // call runs the loop zero times.
        for (int a = 0; a < axes && a < 8; ++a) *values[a] = SDL_JoystickGetAxis(slot.joystick, a);
        const int hats = SDL_JoystickNumHats(slot.joystick);
        for (int h = 0; h < hats && h < 4; ++h) state.pov[h] = PovOfHat(SDL_JoystickGetHat(slot.joystick, h));
        const int buttons = SDL_JoystickNumButtons(slot.joystick);
        // 0x80 is the pressed mark in DirectInput's button bytes.
        for (int b = 0; b < buttons && b < 128; ++b)
            state.buttons[b] = SDL_JoystickGetButton(slot.joystick, b) != 0 ? 0x80 : 0;
        SetDirectInputRawState(DirectInputInstanceOf(slot.id), state);
    }
}

// A PlayStation 4 pad is a DualShock 4 on the HID bus, where the pad layer that reads such pads
// finds it by its interface path and reads its reports; it takes no XInput-style slot.
struct Ds4Slot {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    // 0 means no device; ReadDs4Pads and CloseDs4 both test for it.
    uint32_t device = 0;  // its HID bus device
    // Kept in the slot because the input state is built anew for each report while the counter
    // must run on.
    uint8_t frameCounter = 0;
};
constexpr uint32_t kDs4Slots = 4;
Ds4Slot g_sdlDs4[kDs4Slots];
// Reports the pad layer has not read yet are not piled higher than this.
constexpr uint32_t kDs4QueuedReports = 8;

// Both tests are needed: a pad of another vendor that SDL classes as a PS4 controller goes to an
// XInput-style slot instead.
bool IsDs4Controller(int deviceIndex) {
    return SDL_GameControllerTypeForIndex(deviceIndex) == SDL_CONTROLLER_TYPE_PS4 &&
           SDL_JoystickGetDeviceVendor(deviceIndex) == kDs4VendorId;
}

// Returns true on every path, so a pad that passed IsDs4Controller is never also given an
// XInput-style slot, even when opening fails.
bool OpenDs4(int deviceIndex, SDL_JoystickID id) {
    for (Ds4Slot& pad : g_sdlDs4) {
        if (pad.controller != nullptr) continue;
        pad.controller = SDL_GameControllerOpen(deviceIndex);
        if (pad.controller == nullptr) return true;
        pad.id = id;
        Ds4PadIdentity identity;
        const uint16_t product = SDL_JoystickGetDeviceProduct(deviceIndex);
        // A product id other than the second known one is presented as the first.
        identity.productId = product == kDs4PadProductId2 ? kDs4PadProductId2 : kDs4PadProductId;
        // The instance id stands in for the pad's address: one address per pad while it is here.
        identity.address[5] = static_cast<uint8_t>(id & 0xFF);
        // The low 16 bits of the id fill the last two bytes, high byte first: id 0x0102 gives
        // address[4] = 0x01 and address[5] = 0x02.
        identity.address[4] = static_cast<uint8_t>((id >> 8) & 0xFF);
        // For id 3 the path ends in hid#sdl_ds4_3, so each connected pad has its own. The text is
        // plain ASCII, which is why copying it char by char into UTF-16 works.
        const std::string path = "\\\\?\\hid#sdl_ds4_" + std::to_string(id);
        pad.device = AddHidDevice(MakeDs4PadModel(std::u16string(path.begin(), path.end()), identity));
        return true;
    }
    return true;  // every slot taken: the pad is not read
}

// An id that belongs to no such pad changes nothing, which lets CloseController call this for
// every removed controller.
void CloseDs4(SDL_JoystickID id) {
    for (Ds4Slot& pad : g_sdlDs4) {
        if (pad.controller == nullptr || pad.id != id) continue;
        // The bus device goes first, while the slot still knows its number.
        if (pad.device != 0) RemoveHidDevice(pad.device);
        SDL_GameControllerClose(pad.controller);
        pad = {};
    }
}

// Shifts the signed range up to 0..65535 and keeps the high byte: -32768 gives 0, 0 gives 128,
// 32767 gives 255. Y is not flipped for these pads, since a DualShock 4 also counts downwards.
uint8_t StickByte(int16_t value) {
    return static_cast<uint8_t>((static_cast<int32_t>(value) + 32768) >> 8);
}

// The pad's state as one input report, and the pad layer's output reports (motors, light bar)
// carried out on the pad.
void ReadDs4Pads() {
    for (Ds4Slot& pad : g_sdlDs4) {
        if (pad.controller == nullptr || pad.device == 0) continue;
        SDL_GameController* c = pad.controller;
        Ds4InputState state;
        state.leftX = StickByte(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX));
        state.leftY = StickByte(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
        state.rightX = StickByte(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX));
        state.rightY = StickByte(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));
        state.l2 = TriggerByte(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        state.r2 = TriggerByte(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
        auto down = [c](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(c, b) != 0; };
        // Buttons that map one to one. The L2 and R2 bits and the direction pad are missing
        // because they are derived below, from the trigger travel and from four buttons taken
        // together.
        const struct {
            SDL_GameControllerButton button;
            uint32_t bit;
        } kDs4Buttons[] = {
            {SDL_CONTROLLER_BUTTON_A, ds4_button::kCross},        {SDL_CONTROLLER_BUTTON_B, ds4_button::kCircle},
            {SDL_CONTROLLER_BUTTON_X, ds4_button::kSquare},       {SDL_CONTROLLER_BUTTON_Y, ds4_button::kTriangle},
            {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, ds4_button::kL1}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, ds4_button::kR1},
            {SDL_CONTROLLER_BUTTON_BACK, ds4_button::kShare},     {SDL_CONTROLLER_BUTTON_START, ds4_button::kOptions},
            {SDL_CONTROLLER_BUTTON_LEFTSTICK, ds4_button::kL3},   {SDL_CONTROLLER_BUTTON_RIGHTSTICK, ds4_button::kR3},
            {SDL_CONTROLLER_BUTTON_GUIDE, ds4_button::kPs},       {SDL_CONTROLLER_BUTTON_TOUCHPAD, ds4_button::kTouchClick},
        };
        for (const auto& b : kDs4Buttons)
            if (down(b.button)) state.buttons |= b.bit;
        // The pad reports a digital bit beside the analogue travel. It is set as soon as the
        // scaled byte is not 0, which is from axis value 65 on.
        if (state.l2 != 0) state.buttons |= ds4_button::kL2;
        if (state.r2 != 0) state.buttons |= ds4_button::kR2;
        // The report has one direction value instead of four bits, so opposites must be resolved:
        // up wins over down, and right over left. Down with left gives 5; up with right gives 1.
        const bool up = down(SDL_CONTROLLER_BUTTON_DPAD_UP), right = down(SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
                   downward = down(SDL_CONTROLLER_BUTTON_DPAD_DOWN), left = down(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        // 0 up, clockwise to 7 (up-left); 8 none.
        state.hat = up ? (right ? 1 : left ? 7 : 0)
                       : downward ? (right ? 3 : left ? 5 : 4)
                                  : right ? 2 : left ? 6 : 8;
        state.frameCounter = pad.frameCounter;
        // A six-bit counter: 63 is followed by 0. It advances on each read, whether or not the
        // report is queued.
        pad.frameCounter = static_cast<uint8_t>((pad.frameCounter + 1) & 0x3F);
        // When the queue is full the new report is dropped and the waiting ones stay.
        if (GetHidQueuedReports(pad.device) < kDs4QueuedReports) PushHidInput(pad.device, MakeDs4InputReport(state));

        // Output reports are taken on each pass, even when the input queue is full.
        for (const std::vector<uint8_t>& report : TakeHidWrites(pad.device)) {
            // The cable layout: report 0x05, flags (0x01 motors, 0x02 light), the weak motor at
            // 4 and the strong one at 5, the light's red, green and blue at 6 to 8.
            if (report.size() < 9 || report[0] != 0x05) continue;
            // The flags are tested separately, so a report that only sets the light leaves the
            // motors as they are, and the other way round.
            if ((report[1] & 0x01) != 0) {
                // Multiplying by 257 spreads a byte over the full 16 bits: 128 gives 32896 and 255
                // gives 65535.
                const uint16_t strong = static_cast<uint16_t>(report[5] * 257), weak = static_cast<uint16_t>(report[4] * 257);
                // SDL wants a duration where the report has none. Running motors get ten seconds,
                // which each further motor report renews; two zero speeds stop them.
                SDL_GameControllerRumble(c, strong, weak, strong != 0 || weak != 0 ? 10000 : 0);
            }
            if ((report[1] & 0x02) != 0) SDL_GameControllerSetLED(c, report[6], report[7], report[8]);
        }
    }
}

// Takes a device index, as OpenJoystick does, and keeps the instance id. With every XInput-style
// slot taken, the controller is not opened.
void OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // An arrival may be announced again for a controller that is already open; both tables are
    // searched, since it may be in either.
    for (const PadSlot& pad : g_sdlPads) {
        if (pad.controller != nullptr && pad.id == id) return;
    }
    for (const Ds4Slot& pad : g_sdlDs4) {
        if (pad.controller != nullptr && pad.id == id) return;
    }
    // Must come before the search for a free slot, or a DualShock 4 would be taken as an
    // XInput-style pad.
    if (IsDs4Controller(deviceIndex) && OpenDs4(deviceIndex, id)) return;
    for (uint32_t user = 0; user < kXInputUserCount; ++user) {
        PadSlot& pad = g_sdlPads[user];
        if (pad.controller != nullptr) continue;
        pad.controller = SDL_GameControllerOpen(deviceIndex);
        // The slot stays free when SDL cannot open the controller.
        if (pad.controller == nullptr) return;
        pad.id = id;
        // Reports the pad as connected at once, with its controls at their defaults until
        // ReadControllers fills them in.
        XInputSlot slot;
        slot.connected = true;
        SetXInputSlot(user, slot);
        return;
    }
}

// Takes the instance id, by value, since clearing the slot overwrites the stored one. The pad may
// be in either table, so both are tried.
void CloseController(SDL_JoystickID id) {
    CloseDs4(id);
    for (uint32_t user = 0; user < kXInputUserCount; ++user) {
        PadSlot& pad = g_sdlPads[user];
        if (pad.controller == nullptr || pad.id != id) continue;
        SDL_GameControllerClose(pad.controller);
        pad = {};
        // Replaces the last reading with a default slot, so buttons held at removal do not stay
        // pressed.
        SetXInputSlot(user, {});
    }
}

// Rebuilds every open pad's slot from SDL's current state instead of following button and axis
// events.
void ReadControllers() {
    for (uint32_t user = 0; user < kXInputUserCount; ++user) {
        SDL_GameController* controller = g_sdlPads[user].controller;
        if (controller == nullptr) continue;
        XInputSlot slot;
        // Shows a pad that is already gone as not connected, even before its removal event has
        // closed the slot.
        slot.connected = SDL_GameControllerGetAttached(controller) == SDL_TRUE;
        XInputGamepad& pad = slot.gamepad;
        for (const ButtonPair& b : kButtons) {
            if (SDL_GameControllerGetButton(controller, b.button) != 0) pad.buttons |= b.mask;
        }
        pad.thumbLX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
        pad.thumbLY = Negated(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
        pad.thumbRX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX);
        pad.thumbRY = Negated(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTY));
        pad.leftTrigger = TriggerByte(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        pad.rightTrigger = TriggerByte(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
        SetXInputSlot(user, slot);
    }
}

// Installed as the XInput motor sink. SDL's first speed is the low-frequency motor, which is the
// left one of an XInput pad. An unknown user or an empty slot is ignored.
void Rumble(uint32_t user, uint16_t leftMotor, uint16_t rightMotor) {
    if (user >= kXInputUserCount || g_sdlPads[user].controller == nullptr) return;
    // The pad sends its speeds every frame while they run and a zero to stop: a second covers
    // the frames between, and the zero ends it at once.
    const uint32_t duration = leftMotor != 0 || rightMotor != 0 ? 1000 : 0;
    SDL_GameControllerRumble(g_sdlPads[user].controller, leftMotor, rightMotor, duration);
}

// The game moves or hides the cursor: the real one follows, in the game window's client area.
void MoveRealCursor(int32_t x, int32_t y) {
    const uint64_t window = os::GetMainWindow();
    auto* real = static_cast<SDL_Window*>(os::GetNativeWindow(window));
    // Converts x and y in place, because SDL's warp counts from the window's client area while the
    // game gives screen coordinates. SDL answers a warp with a motion event, which comes back
    // through CursorAt.
    if (real == nullptr || !ScreenToClient(window, &x, &y)) return;
    SDL_WarpMouseInWindow(real, x, y);
}

void ShowRealCursor(bool visible) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// The side key is set first, because the either-side key is worked out from both sides. With both
// Shifts held, releasing the left (0xA0) leaves 0x10 down, as 0xA1 still is. The device state is
// changed before the message goes out, so whoever handles it finds the new state.
void KeyEvent(uint32_t virtualKey, bool down) {
    SetKeyDown(virtualKey, down);
    uint32_t message = virtualKey;
    for (const EitherKey& k : kEitherKeys) {
        if (virtualKey != k.left && virtualKey != k.right) continue;
        SetKeyDown(k.either, IsKeyDown(k.left) || IsKeyDown(k.right));
        message = k.either;  // the window's key messages name the either-side key
    }
    os::InjectKey(message, down);
}

// The numbers do not run in parallel: SDL counts left, middle, right, while the virtual keys go
// left, right, middle and skip 0x03. 0 means a button without a virtual key.
uint32_t MouseKey(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0x01;
        case SDL_BUTTON_RIGHT:
            return 0x02;
        case SDL_BUTTON_MIDDLE:
            return 0x04;
        case SDL_BUTTON_X1:
            return 0x05;
        case SDL_BUTTON_X2:
            return 0x06;
        default:
            return 0;
    }
}

// The inverse of MouseKey. 0 is no SDL button, and ReplaySink takes it to mean that the key
// belongs to the keyboard.
uint8_t MouseButtonOfKey(uint32_t virtualKey) {
    switch (virtualKey) {
        case 0x01:
            return SDL_BUTTON_LEFT;
        case 0x02:
            return SDL_BUTTON_RIGHT;
        case 0x04:
            return SDL_BUTTON_MIDDLE;
        case 0x05:
            return SDL_BUTTON_X1;
        case 0x06:
            return SDL_BUTTON_X2;
        default:
            return 0;
    }
}

void CursorAt(int32_t clientX, int32_t clientY) {
    int32_t x = clientX, y = clientY;
    // The cursor stays where it was if the client position cannot be converted.
    if (ClientToScreen(os::GetMainWindow(), &x, &y)) SetCursorScreenPos(x, y);
}

class EventSink final : public os::ISdlEventSink {
public:
    // Returns true for the event kinds dealt with here, even when one has no effect, such as an
    // unmapped key, and false for the rest.
    bool HandleEvent(const SDL_Event& event) override {
        switch (event.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Auto-repeat is swallowed, so a held key gives one press and one release.
                if (event.key.repeat != 0) return true;
                const uint32_t key = VirtualKeyOfScancode(event.key.keysym.scancode);
                if (key != 0) KeyEvent(key, event.type == SDL_KEYDOWN);
                return true;
            }
            case SDL_MOUSEMOTION:
                CursorAt(event.motion.x, event.motion.y);
                return true;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // The cursor is placed before the button changes, so a click counts at the
                // position it was made.
                CursorAt(event.button.x, event.button.y);
                if (const uint32_t key = MouseKey(event.button.button); key != 0)
                    SetKeyDown(key, event.type == SDL_MOUSEBUTTONDOWN);
                return true;
            case SDL_MOUSEWHEEL: {
                int32_t notches = event.wheel.y;
                // With flipped scrolling SDL delivers the values reversed; this turns them back.
                if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                // A notch is 120, as in Windows wheel messages. One notch down is -120, which
                // becomes 0xFF88 and then 0xFF880000 in the message; going through uint16_t keeps
                // the sign from spreading into the upper bits.
                const auto delta = static_cast<uint16_t>(static_cast<int16_t>(notches * 120));
                if (const uint64_t window = os::GetMainWindow(); window != 0)
                    os::PostWindowMessageTo(window, os::kMsgMouseWheel, static_cast<uint64_t>(delta) << 16, 0);
                return true;
            }
            case SDL_JOYDEVICEADDED:
                // SDL uses the same field for two things: a device index on arrival, an instance
                // id on removal. The controller events below do likewise.
                OpenJoystick(event.jdevice.which);
                return true;
            case SDL_JOYDEVICEREMOVED:
                CloseJoystick(event.jdevice.which);
                return true;
            case SDL_CONTROLLERDEVICEADDED:
                OpenController(event.cdevice.which);
                return true;
            case SDL_CONTROLLERDEVICEREMOVED:
                CloseController(event.cdevice.which);
                return true;
            default:
                return false;
        }
    }
    // Polls the open devices after the events, so pads that have just come or gone are already in
    // or out of the slots.
    void AfterPump() override {
        ReadControllers();
        ReadDs4Pads();
        ReadJoysticks();
    }
};
EventSink g_sdlEventSink;

void Push(SDL_Event& event) {
    // An event SDL cannot queue is dropped, and its error is cleared so that a later SDL_GetError
    // does not report it.
    if (SDL_PushEvent(&event) < 0) SDL_ClearError();
}

// The current cursor in the game window's client area.
void ClientCursor(int32_t* x, int32_t* y) {
    *x = 0;
    *y = 0;
    // Converts a copy, so the caller gets either the whole client position or 0, 0.
    int32_t sx = 0, sy = 0;
    if (GetCursorPos(&sx, &sy) && ScreenToClient(os::GetMainWindow(), &sx, &sy)) {
        *x = sx;
        *y = sy;
    }
}

// Connecting twice or disconnecting an absent pad does nothing. The user number only says which
// virtual joystick the script means; the XInput-style slot is chosen by OpenController when SDL
// announces the device.
void ConnectVirtualPad(uint32_t user, bool connect) {
    if (user >= kXInputUserCount) return;
    // A reference, so that opening and closing below update the table itself.
    SDL_Joystick*& joystick = g_sdlVirtualPads[user];
    if (connect && joystick == nullptr) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        // Axes and buttons are numbered like SDL's controller enums, which lets ReplaySink use
        // those values directly as joystick indices. The last button needed is the direction pad's
        // right, hence one more than its number.
        desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
        desc.name = "quorvel2 scripted pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) return;
        joystick = SDL_JoystickOpen(index);
        if (joystick == nullptr) return;
        // A released trigger sits at the bottom of the axis. Left at 0, the middle of the range,
        // both triggers would read as half pulled.
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, TriggerAxis(0));
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, TriggerAxis(0));
    } else if (!connect && joystick != nullptr) {
        // The id has to be read before the joystick is closed; it is the only link to the device
        // afterwards.
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        // SDL detaches by device index, which may have shifted since the pad was attached, so the
        // index is looked up again by instance id.
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        }
    }
}

// A windowed replay: each change as the window system would bring it.
class ReplaySink final : public IScriptedInputSink {
public:
    void Apply(const ScriptedInput::Event& e) override {
        const uint32_t window = os::GetSdlWindowId();
        // Zeroed, so the key events' repeat field is 0; otherwise EventSink would discard them as
        // auto-repeat.
        SDL_Event event{};
        switch (e.kind) {
            case ScriptedInput::Event::kKey: {
                // Scripts give mouse buttons as virtual keys, but SDL has separate events for
                // them, so they are sorted out first.
                if (const uint8_t button = MouseButtonOfKey(e.target); button != 0) {
                    event.type = e.a != 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                    event.button.windowID = window;
                    event.button.button = button;
                    event.button.state = e.a != 0 ? SDL_PRESSED : SDL_RELEASED;
                    // EventSink moves the cursor to a button event's position, so the event must
                    // carry the current one or the click would also move the cursor.
                    ClientCursor(&event.button.x, &event.button.y);
                    Push(event);
                    return;
                }
                const uint32_t scancode = ScancodeOfVirtualKey(e.target);
                if (scancode == 0) {
                    // No key of a keyboard gives it: it reaches the device as it stands.
                    ApplyToVirtualDevices(e);
                    return;
                }
                event.type = e.a != 0 ? SDL_KEYDOWN : SDL_KEYUP;
                event.key.windowID = window;
                event.key.state = e.a != 0 ? SDL_PRESSED : SDL_RELEASED;
                event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
                // Filled for completeness of the event; EventSink goes by the scan code alone.
                event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
                Push(event);
                return;
            }
            case ScriptedInput::Event::kCursor: {
                int32_t x = e.a, y = e.b;
                // The script's position is in screen coordinates and SDL's motion is in client
                // ones. CursorAt converts it back when the event arrives.
                ScreenToClient(os::GetMainWindow(), &x, &y);
                event.type = SDL_MOUSEMOTION;
                event.motion.windowID = window;
                event.motion.x = x;
                event.motion.y = y;
                Push(event);
                return;
            }
            case ScriptedInput::Event::kPadConnect:
                ConnectVirtualPad(e.target, e.a != 0);
                return;
            case ScriptedInput::Event::kPadButton: {
                // The range is checked before the table is indexed. A pad that is not connected
                // ignores its buttons and axes.
                SDL_Joystick* joystick = e.target < kXInputUserCount ? g_sdlVirtualPads[e.target] : nullptr;
                if (joystick == nullptr) return;
                for (const ButtonPair& b : kButtons) {
                    // The code is a mask, so one change can press or release several buttons.
                    if ((e.code & b.mask) != 0)
                        SDL_JoystickSetVirtualButton(joystick, b.button, e.a != 0 ? SDL_PRESSED : SDL_RELEASED);
                }
                return;
            }
            case ScriptedInput::Event::kPadAxis: {
                SDL_Joystick* joystick = e.target < kXInputUserCount ? g_sdlVirtualPads[e.target] : nullptr;
                if (joystick == nullptr) return;
                const auto value = static_cast<int16_t>(e.a);
                // Codes 0 to 3 are the sticks and 4 and 5 the triggers. Stick values are in
                // XInput's sense, so Y is flipped here and again in ReadControllers: 1000 goes in
                // as -1000 and is read as 1000. Triggers are bytes of 0..255 and use e.a itself.
                switch (e.code) {
                    case 0:
                        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, value);
                        break;
                    case 1:
                        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, Negated(value));
                        break;
                    case 2:
                        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_RIGHTX, value);
                        break;
                    case 3:
                        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_RIGHTY, Negated(value));
                        break;
                    case 4:
                        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, TriggerAxis(e.a));
                        break;
                    case 5:
                        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, TriggerAxis(e.a));
                        break;
                    default:
                        break;
                }
                return;
            }
            case ScriptedInput::Event::kWindowClose:
                event.type = SDL_WINDOWEVENT;
                event.window.windowID = window;
                event.window.event = SDL_WINDOWEVENT_CLOSE;
                Push(event);
                return;
            case ScriptedInput::Event::kEnd:
                return;
        }
    }
};
ReplaySink g_sdlReplaySink;

}  // namespace sdl_input_detail

using namespace sdl_input_detail;

// Letters and digits have their ASCII codes as virtual keys, so scan code C, two after A, gives
// 'A' + 2 = 0x43. SDL puts 0 after 9, both in the main row and on the keypad, so the zeros need
// their own tests.
uint32_t VirtualKeyOfScancode(uint32_t scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0) return '0';
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return 0x70 + (scancode - SDL_SCANCODE_F1);
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) return 0x61 + (scancode - SDL_SCANCODE_KP_1);
    if (scancode == SDL_SCANCODE_KP_0) return 0x60;
    // The first match wins; each scan code is listed once.
    for (const KeyPair& k : kKeys) {
        if (k.scancode == scancode) return k.virtualKey;
    }
    return 0;
}

// Searches by running VirtualKeyOfScancode over the scan codes, so the two directions cannot drift
// apart when a key is added.
uint32_t ScancodeOfVirtualKey(uint32_t virtualKey) {
    for (const EitherKey& k : kEitherKeys) {
        // A script may name plain Shift, Control or Alt, which no scan code gives; the left key is
        // used, so 0x10 becomes 0xA0.
        if (virtualKey == k.either) virtualKey = k.left;
    }
    // The lowest scan code wins where two give the same key: 0xDC returns the backslash key, not
    // the non-US hash key after it.
    for (uint32_t scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        // The keypad's Enter gives RETURN too; the main key is the one a script means.
        if (scancode == SDL_SCANCODE_KP_ENTER) continue;
        if (virtualKey != 0 && VirtualKeyOfScancode(scancode) == virtualKey) return scancode;
    }
    return 0;
}

// Needs the SDL window system running first. A repeated call changes nothing and still returns
// true.
bool StartSdlInput() {
    if (!os::IsSdlWindowSystemStarted()) return false;
    if (g_sdlInputStarted) return true;
    g_sdlInputStarted = true;
    // Keys are read by where they sit, as on a US keyboard.
    SetKeyboardLayoutName("00000409");
    os::SetSdlEventSink(&g_sdlEventSink);
    SetXInputMotorSink(&Rumble);
    SetScriptedInputSink(&g_sdlReplaySink);
    CursorSink cursor;
    cursor.move = &MoveRealCursor;
    cursor.show = &ShowRealCursor;
    SetCursorSink(cursor);
    return true;
}

// The sinks are removed before the devices are closed, so no event, rumble or replay change
// arrives for a pad halfway through closing.
void StopSdlInput() {
    if (!g_sdlInputStarted) return;
    g_sdlInputStarted = false;
    SetScriptedInputSink(nullptr);
    SetXInputMotorSink(nullptr);
    SetCursorSink({});
    os::SetSdlEventSink(nullptr);
    for (uint32_t user = 0; user < kXInputUserCount; ++user) {
        // With the event sink gone, removal events no longer reach CloseController, so the pads
        // are closed directly. A virtual pad is open twice, as the replay's joystick and as a
        // controller; SDL counts the opens, and each is closed by its own call.
        ConnectVirtualPad(user, false);
        if (g_sdlPads[user].controller != nullptr) CloseController(g_sdlPads[user].id);
    }
    for (const Ds4Slot& pad : g_sdlDs4)
        if (pad.controller != nullptr) CloseDs4(pad.id);
    for (const JoystickSlot& slot : g_sdlJoysticks)
        if (slot.joystick != nullptr) CloseJoystick(slot.id);
}

}  // namespace plat::input
