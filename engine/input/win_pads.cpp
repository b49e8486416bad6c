// The keyboard pad, the DirectInput pad with its start-up scan, and the XInput pad.
#include "engine/input/win_pads.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/float_convert.h"
#include "engine/input/input_host.h"
#include "platform/input/direct_input.h"
#include "platform/input/keyboard_mouse.h"
#include "platform/input/xinput.h"
#include "platform/os/window.h"

namespace varo {
namespace win_pads_detail {

// ---- keyboard pad ----
constexpr uint8_t kStickUp = 0x10, kStickRight = 0x20, kStickDown = 0x40, kStickLeft = 0x80;

// The stick flag tells which set of bits an entry uses. It is needed because the values overlap:
// kStickUp and PAD_UP are both 0x10.
struct KeyEntry {
    uint8_t virtualKey;
    uint32_t bits;
    bool stick;
};
// Keys are Windows virtual-key codes. Several keys may share a button, as Enter (0x0D) and L
// (0x4C) do, and one key may set two bits, as the middle mouse button (0x04) does with touch and
// R1.
constexpr KeyEntry kKeyTable[24] = {
    {0x25, PAD_LEFT, false},        {0x27, PAD_RIGHT, false},       {0x26, PAD_UP, false},
    {0x28, PAD_DOWN, false},        {0x57, kStickUp, true},         {0x41, kStickLeft, true},
    {0x53, kStickDown, true},       {0x44, kStickRight, true},      {0x0D, PAD_FACE_RIGHT, false},
    {0x08, PAD_FACE_BOTTOM, false}, {0x49, PAD_FACE_TOP, false},    {0x4A, PAD_FACE_LEFT, false},
    {0x4B, PAD_FACE_BOTTOM, false}, {0x4C, PAD_FACE_RIGHT, false},  {0x42, PAD_START, false},
    {0x4E, PAD_SELECT, false},      {0x51, PAD_L1, false},          {0x45, PAD_L2, false},
    {0x4F, PAD_R1, false},          {0x55, PAD_R2, false},          {0x58, PAD_L3, false},
    {0x4D, PAD_R3, false},          {0x01, PAD_TOUCH, false},       {0x04, PAD_TOUCH | PAD_R1, false},
};

// ---- DirectInput ----
constexpr uint32_t kDirectInputButtons[12] = {PAD_FACE_LEFT, PAD_FACE_BOTTOM, PAD_FACE_RIGHT, PAD_FACE_TOP,
                                              PAD_L1,        PAD_R1,          PAD_L2,         PAD_R2,
                                              PAD_START,     PAD_SELECT,      PAD_L3,         PAD_R3};
// Indexed by the hat angle in steps of 45 degrees, clockwise from up; the odd entries are the
// diagonals.
constexpr uint32_t kHatDirections[8] = {PAD_UP,   PAD_UP | PAD_RIGHT,   PAD_RIGHT, PAD_RIGHT | PAD_DOWN,
                                        PAD_DOWN, PAD_DOWN | PAD_LEFT, PAD_LEFT,  PAD_LEFT | PAD_UP};
// In units of the -1000..1000 range that ScanDirectInputDevices sets, so a quarter of the full
// deflection.
constexpr int32_t kDirectInputDeadZone = 250;

// The first `count` entries are the created devices, without gaps. The context owns them and the
// interface until ReleaseDirectInputDevices.
struct DirectInputContext {
    uint64_t directInput = 0;
    uint64_t devices[kDirectInputMaxDevices] = {};
    uint32_t count = 0;
};
DirectInputContext g_directInput;

// ---- XInput ----
struct XInputButton {
    uint16_t word;
    uint32_t bit;
};
// The triggers are missing here because XInput reports them as analog values;
// CPadXinputWin::Update derives PAD_L2 and PAD_R2 from those.
constexpr XInputButton kXInputButtons[14] = {
    {0x0001, PAD_UP},     {0x0002, PAD_DOWN},   {0x0004, PAD_LEFT},        {0x0008, PAD_RIGHT},
    {0x0010, PAD_START},  {0x0020, PAD_SELECT}, {0x0040, PAD_L3},          {0x0080, PAD_R3},
    {0x0100, PAD_L1},     {0x0200, PAD_R1},     {0x1000, PAD_FACE_BOTTOM}, {0x2000, PAD_FACE_RIGHT},
    {0x4000, PAD_FACE_LEFT}, {0x8000, PAD_FACE_TOP},
};
constexpr float kStickScale = 1.0f / 32767.0f;
constexpr float kTriggerScale = 1.0f / 255.0f;

// The cursor in client pixels of the game window scaled to the logical size; (-1, -1) when it
// cannot be read.
void ReadLogicalCursor(int16_t* x, int16_t* y, float* width, float* height) {
    *x = *y = -1;
    const IInputHost& host = GetInputHost();
    const uint64_t window = host.GetGameWindow();
    plat::os::WindowRect client;
    int32_t cx = 0, cy = 0;
    // On this return x and y stay -1 and the caller's width and height are untouched.
    if (!plat::input::GetCursorPos(&cx, &cy) || !plat::input::ScreenToClient(window, &cx, &cy) ||
        !plat::os::GetClientRect(window, &client))
        return;
    const int32_t cw = client.right - client.left, ch = client.bottom - client.top;
    // Keeps the divisions below from dividing by 0 when the client area is empty.
    if (cw < 1 || ch < 1) return;
    InputDisplayOutput output;
    // With a logical width of 1280 on a 1920 pixel client area, cursor x 960 becomes 640. Without
    // a known output the client size is used, which leaves the position unscaled.
    if (host.FindOutputByWindow(window, &output) && output.logicalWidth != 0 && output.logicalHeight != 0) {
        *width = output.logicalWidth;
        *height = output.logicalHeight;
    } else {
        *width = static_cast<float>(cw);
        *height = static_cast<float>(ch);
    }
    *x = static_cast<int16_t>(TruncToI32(static_cast<float>(cx) / static_cast<float>(cw) * *width + 0.5f));
    *y = static_cast<int16_t>(TruncToI32(static_cast<float>(cy) / static_cast<float>(ch) * *height + 0.5f));
}

bool ScanEach(const plat::input::DirectInputInstance& instance, void*) {
    DirectInputContext& c = g_directInput;
    // XInput controllers are left to CPadXinputWin, so one device does not feed two pads.
    // Returning true goes on with the enumeration.
    if (IsXInputDevice(instance.product)) return true;
    const uint64_t device = plat::input::CreateDirectInputDevice(c.directInput, instance.instance);
    if (device != 0) c.devices[c.count++] = device;
    // False ends the enumeration once the array is full; without it the next device would be
    // written past the end.
    return c.count < kDirectInputMaxDevices;
}

// The hexadecimal number of up to four digits after `key` in `text`, 0 when absent or not a number.
uint32_t ParseIdAfter(const std::string& text, const char* key) {
    const size_t at = text.find(key);
    if (at == std::string::npos) return 0;
    unsigned int value = 0;
    // The key becomes part of the scan format, so it must not contain a percent sign. For "VID_"
    // the format is "VID_%4X", which reads "VID_045E&" as 0x045E.
    const std::string format = std::string(key) + "%4X";
    return std::sscanf(text.c_str() + at, format.c_str(), &value) == 1 ? value : 0;
}

}  // namespace win_pads_detail

using namespace win_pads_detail;

// ---- CKeyboardPad ----

bool CKeyboardPad::Open() {
    m_touch = kNoTouch;
    // -1 means no anchor: the first frame with the right mouse button down only records the
    // cursor.
    m_anchorX = m_anchorY = -1;
    m_decideMask = m_cancelMask = 0;
    return true;
}

void CKeyboardPad::Update(float dt) {
    const uint32_t previous = m_held;
    SetActive(true);
    m_held = 0;
    // The key state is read for the whole system, so without the window check the pad would react
    // to typing in other programs.
    if (IsGameWindowInFront() && m_enabled != 0) {
        uint8_t stick = 0;
        for (const KeyEntry& e : kKeyTable) {
            if (plat::input::GetAsyncKeyState(e.virtualKey) == 0) continue;
            if (e.stick) {
                stick |= static_cast<uint8_t>(e.bits);
            } else {
                m_held |= e.bits;
            }
        }
        // With previous 0x11 and held 0x30, pressed is 0x20 and released is 0x01.
        m_pressed = m_held & ~previous;
        m_released = previous & ~m_held;

        int16_t x = -1, y = -1;
        float width = 0.0f, height = 0.0f;
        ReadLogicalCursor(&x, &y, &width, &height);
        // The old position must be saved before the new one replaces it.
        m_touch.prevX = m_touch.x;
        m_touch.prevY = m_touch.y;
        // A touch lasts only while the cursor is inside the logical area; dragging it out ends the
        // touch. An unreadable cursor is -1 and fails here as well.
        if ((m_held & PAD_TOUCH) != 0 && x >= 0 && y >= 0 && x < width && y < height) {
            m_touch.x = x;
            m_touch.y = y;
        } else {
            m_touch.x = m_touch.y = -1;
        }
        m_touch.value = 0;

        for (float& axis : m_axes) axis = 0.0f;
        // Opposite keys do not cancel out: left wins over right, and up over down.
        if ((stick & kStickLeft) != 0) {
            m_axes[kPadAxisLeftX] = -1.0f;
        } else if ((stick & kStickRight) != 0) {
            m_axes[kPadAxisLeftX] = 1.0f;
        }
        if ((stick & kStickUp) != 0) {
            m_axes[kPadAxisLeftY] = 1.0f;
        } else if ((stick & kStickDown) != 0) {
            m_axes[kPadAxisLeftY] = -1.0f;
        }
        // While the right mouse button is down, the right stick follows the cursor's movement
        // since the previous frame.
        if (plat::input::GetAsyncKeyState(0x02) != 0) {
            if (m_anchorX >= 0 && m_anchorY >= 0 && x >= 0 && y >= 0) {
                // Not limited to -1..1: moving from 100 to 120 gives 2.0.
                m_axes[kPadAxisRightX] = static_cast<float>(x - m_anchorX) * 0.1f;
                // Negated because screen y grows downwards while the axis counts up as positive.
                m_axes[kPadAxisRightY] = -(static_cast<float>(y - m_anchorY) * 0.1f);
            }
            // The anchor moves along each frame, so a resting mouse gives 0 even with the button
            // still down.
            m_anchorX = x;
            m_anchorY = y;
        } else {
            m_anchorX = m_anchorY = -1;
        }
    } else {
        for (float& axis : m_axes) axis = 0.0f;
        SetActive(false);
        m_pressed = 0;
        // All buttons held until now are reported as released once; in the next idle frame
        // `previous` is already 0.
        m_released = previous;
        m_touch.prevX = m_touch.x;
        m_touch.prevY = m_touch.y;
        m_touch.x = m_touch.y = -1;
        m_touch.value = 0;
        // Forgetting the anchor avoids a jump of the right stick when the window comes back to the
        // front.
        m_anchorX = m_anchorY = -1;
    }
    RunRepeatUpdate(dt);
}

// ---- CPadWin ----

void CPadWin::Update(float dt) {
    const uint32_t previous = m_held;
    m_held = 0;
    for (float& axis : m_axes) axis = 0.0f;
    SetActive(true);

    plat::input::JoystickState state;
    bool read = false;
    // The device is acquired for this one read only, and given up again even when the poll fails.
    if (m_device != 0 && plat::input::AcquireDevice(m_device)) {
        read = plat::input::PollDevice(m_device) && plat::input::GetDeviceState(m_device, &state);
        plat::input::UnacquireDevice(m_device);
    }
    // Set before the window and suppression checks, so a pad that is ignored still shows as
    // connected.
    m_connected = read ? 1 : 0;

    if (IsGameWindowInFront() && m_enabled != 0 && m_connected != 0 && m_suppressed == 0) {
        for (uint32_t i = 0; i < 12; ++i) {
            if ((state.buttons[i] & 0x80) != 0) m_held |= kDirectInputButtons[i];
        }
        const uint32_t hat = state.pov[0];
        // The hat angle is in hundredths of a degree: 13500 / 4500 = 3 gives right and down. The
        // centred value 0xFFFFFFFF is no multiple of 4500 and adds nothing.
        if (hat % 4500 == 0 && hat / 4500 < 8) m_held |= kHatDirections[hat / 4500];
        // Tested for each axis alone: 250 reads as 0, 251 as 0.251.
        auto axis = [](int32_t v) { return v > kDirectInputDeadZone || v < -kDirectInputDeadZone; };
        if (axis(state.x)) m_axes[kPadAxisLeftX] = static_cast<float>(state.x) * 0.001f;
        // DirectInput's y grows downwards, so the sign is turned to make up positive.
        if (axis(state.y)) m_axes[kPadAxisLeftY] = -(static_cast<float>(state.y) * 0.001f);
        if (axis(state.z)) m_axes[kPadAxisRightX] = static_cast<float>(state.z) * 0.001f;
        if (axis(state.rz)) m_axes[kPadAxisRightY] = -(static_cast<float>(state.rz) * 0.001f);
        FinishMasks(previous, m_decideMask, m_cancelMask);
    } else {
        EmptyState(previous);
    }
    RunRepeatUpdate(dt);
}

bool ScanDirectInputDevices(uint64_t window) {
    DirectInputContext& c = g_directInput;
    c.directInput = plat::input::DirectInputCreate(0x0800);
    if (c.directInput == 0) return false;
    // ScanEach appends behind the current count, so a repeated scan must go through
    // RescanDirectInputDevices, which empties the context first.
    plat::input::EnumGameControllers(c.directInput, &ScanEach, nullptr);
    for (uint32_t i = 0; i < c.count; ++i) {
        const uint64_t device = c.devices[i];
        // A failure here or below ends the scan but leaves the created devices in the context;
        // ReleaseDirectInputDevices still has to give them back.
        if (!plat::input::SetDeviceDataFormat(device, sizeof(plat::input::JoystickState))) return false;
        if (!plat::input::SetDeviceCooperativeLevel(device, window, false, true)) return false;
        const uint32_t axes = plat::input::GetDeviceAxisCount(device);
        for (uint32_t a = 0; a < axes; ++a) {
            // CPadWin::Update relies on this range: its factor 0.001 turns 1000 into 1.0.
            if (!plat::input::SetDeviceAxisRange(device, a, -1000, 1000)) return false;
        }
    }
    return true;
}

bool RescanDirectInputDevices(uint64_t window) {
    // This releases the devices behind handles taken earlier, so pads need a new one from
    // GetFirstDirectInputDevice afterwards.
    ReleaseDirectInputDevices();
    return ScanDirectInputDevices(window);
}

// Devices go before the interface that created them. Handles and count are cleared, so a second
// call finds nothing to release.
void ReleaseDirectInputDevices() {
    DirectInputContext& c = g_directInput;
    for (uint32_t i = 0; i < c.count; ++i) {
        plat::input::UnacquireDevice(c.devices[i]);
        plat::input::ReleaseDirectInputDevice(c.devices[i]);
        c.devices[i] = 0;
    }
    c.count = 0;
    if (c.directInput != 0) plat::input::ReleaseDirectInput(c.directInput);
    c.directInput = 0;
}

uint64_t GetFirstDirectInputDevice() {
    return g_directInput.count > 0 ? g_directInput.devices[0] : 0;
}

uint32_t GetDirectInputDeviceCount() {
    return g_directInput.count;
}

// Searches the plug-and-play device ids that WMI lists for one that carries the XInput mark "IG_"
// and has the same vendor and product. If WMI cannot be reached the answer is false, and the
// device is then treated as a plain DirectInput one.
bool IsXInputDevice(uint32_t product) {
    const bool comStarted = plat::input::ComInitialize();
    bool found = false;
    const uint64_t session = plat::input::WmiConnect("\\\\.\\root\\cimv2");
    const uint64_t enumerator = session != 0 ? plat::input::WmiQueryInstances(session, "Win32_PNPEntity") : 0;
    std::vector<std::string> ids;
    while (enumerator != 0 && !found && plat::input::WmiNext(enumerator, 20, 10000, &ids)) {
        for (const std::string& id : ids) {
            if (id.find("IG_") == std::string::npos) continue;
            const uint32_t vendor = ParseIdAfter(id, "VID_");
            const uint32_t productId = ParseIdAfter(id, "PID_");
            // The product id is the high half and the vendor id the low half: vendor 0x045E with
            // product 0x028E gives 0x028E045E.
            if ((productId << 16 | vendor) == product) {
                found = true;
                break;
            }
        }
    }
    // The enumerator is released before its session, and both before COM is shut down, which
    // happens only if this call started it.
    if (enumerator != 0) plat::input::WmiRelease(enumerator);
    if (session != 0) plat::input::WmiRelease(session);
    if (comStarted) plat::input::ComUninitialize();
    return found;
}

// ---- CPadXinputWin ----

bool CPadXinputWin::Open() {
    // The switch takes no port, so opening or closing this pad affects XInput as a whole.
    plat::input::EnableXInput(true);
    return true;
}

void CPadXinputWin::Close() {
    plat::input::EnableXInput(false);
}

void CPadXinputWin::SetVibration(const float* levels) {
    if (levels == nullptr || !IsUnitLevel(levels[0]) || !IsUnitLevel(levels[1])) return;
    for (int i = 0; i < 2; ++i) {
        // The strongest request for each motor since the last Update wins; Update then resets both
        // to -1.
        if (levels[i] > m_requested[i]) m_requested[i] = levels[i];
    }
}

void CPadXinputWin::Update(float dt) {
    const uint32_t previous = m_held;
    m_held = 0;
    for (float& axis : m_axes) axis = 0.0f;
    SetActive(true);
    plat::input::XInputGamepad pad;
    // 0 is XInput's success code; other values mean that no state was read.
    const bool read = plat::input::GetXInputState(m_port, &pad) == 0;
    m_connected = read ? 1 : 0;

    if (IsGameWindowInFront() && m_enabled != 0 && read && m_suppressed == 0) {
        for (const XInputButton& b : kXInputButtons) {
            if ((pad.buttons & b.word) != 0) m_held |= b.bit;
        }
        int32_t lx = pad.thumbLX, ly = pad.thumbLY, rx = pad.thumbRX, ry = pad.thumbRY;
        // The dead zone is a square over both axes: x and y are zeroed only together, so a small x
        // is kept while y is outside.
        if (lx >= -kLeftDeadZone && lx <= kLeftDeadZone && ly >= -kLeftDeadZone && ly <= kLeftDeadZone) lx = ly = 0;
        if (rx >= -kRightDeadZone && rx <= kRightDeadZone && ry >= -kRightDeadZone && ry <= kRightDeadZone) rx = ry = 0;
        m_axes[kPadAxisLeftX] = static_cast<float>(lx) * kStickScale;
        m_axes[kPadAxisLeftY] = static_cast<float>(ly) * kStickScale;
        m_axes[kPadAxisRightX] = static_cast<float>(rx) * kStickScale;
        m_axes[kPadAxisRightY] = static_cast<float>(ry) * kStickScale;
        m_axes[kPadAxisLeftTrigger] = static_cast<float>(pad.leftTrigger) * kTriggerScale;
        m_axes[kPadAxisRightTrigger] = static_cast<float>(pad.rightTrigger) * kTriggerScale;
        // Any pull counts as a press: a trigger value of 1 already holds L2, though its axis is
        // only about 0.004.
        if (pad.leftTrigger > 0) m_held |= PAD_L2;
        if (pad.rightTrigger > 0) m_held |= PAD_R2;

        // -1 marks "no request", so in a frame without one the earlier levels keep running.
        if (IsUnitLevel(m_requested[0]) && IsUnitLevel(m_requested[1])) {
            m_applied[0] = m_requested[0];
            m_applied[1] = m_requested[1];
            // Each request lasts one second, and a new one starts the second again.
            m_timeLeft = 1.0f;
        }
        if (m_timeLeft <= 0.0f) {
            // m_running makes sure the stop is sent once and not in each idle frame.
            if (m_running != 0) plat::input::SetXInputState(m_port, 0, 0);
            m_running = 0;
            m_timeLeft = 0.0f;
        } else {
            // Scales 0..1 to the 16-bit motor speed, cutting off the fraction: 0.5 gives 32767.
            plat::input::SetXInputState(m_port, static_cast<uint16_t>(TruncToU32(m_applied[0] * 65535.0f)),
                                        static_cast<uint16_t>(TruncToU32(m_applied[1] * 65535.0f)));
            m_running = 1;
            // Counted down after sending: with dt 0.25 the levels go out in four updates, and the
            // fifth sends the stop.
            m_timeLeft -= dt;
        }
        FinishMasks(previous, m_decideMask, m_cancelMask);
    } else {
        EmptyState(previous);
        m_applied[0] = m_applied[1] = 0.0f;
    }
    // Reset in both branches, so a request made while the pad is idle is not played later.
    m_requested[0] = m_requested[1] = -1.0f;
    // Also runs without input, after either branch has set the masks.
    RunRepeatUpdate(dt);
}

}  // namespace varo
