// plat::input: the virtual input devices the engine's pads and keyboard read: a keyboard of 256
// virtual keys (held state, as an asynchronous key-state query answers), four XInput slots (state
// and the vibration last sent), the DirectInput devices an enumeration finds, and a HID bus of
// devices by vendor and product (the DualShock 4 layer opens them). Tests and a scripted input
// file set them. It cannot read real keyboards, pads or HID devices. Thread-safe (one lock).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::input {

// ---- keyboard ----
void SetKeyDown(uint32_t virtualKey, bool down);
// Bit 15 set while the key is held (the asynchronous key-state form).
int16_t GetAsyncKeyState(uint32_t virtualKey);

// ---- pads ----
struct PadState {
    bool connected = false;
    uint32_t buttons = 0;
    int16_t leftX = 0, leftY = 0, rightX = 0, rightY = 0;
    uint8_t leftTrigger = 0, rightTrigger = 0;
};
inline constexpr uint32_t kXInputSlots = 4;
void SetXInputState(uint32_t slot, const PadState& state);
// False (state cleared) for a slot without a pad.
bool GetXInputState(uint32_t slot, PadState* out);
// Records the motors; false for a slot without a pad.
bool SetXInputVibration(uint32_t slot, uint16_t left, uint16_t right);
struct Vibration {
    uint32_t slot;
    uint16_t left, right;
};
std::vector<Vibration> TakeXInputVibrations();

struct DirectInputDevice {
    uint64_t instance = 0;
    std::string name;
    PadState state;
};
void AddDirectInputDevice(const DirectInputDevice& device);
// Copies up to `capacity` devices in the order they were added; the number found.
uint32_t EnumerateDirectInputDevices(DirectInputDevice* out, uint32_t capacity);
bool GetDirectInputState(uint64_t instance, PadState* out);

struct HidDevice {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::string path;
};
void AddHidDevice(const HidDevice& device);
std::vector<HidDevice> EnumerateHidDevices();

// No keys held, no pads, no devices, nothing recorded.
void ResetInputDevices();

}  // namespace plat::input
