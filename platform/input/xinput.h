// plat::input XInput-style pads: four user slots, each a connected flag and a gamepad record
// (button word, two trigger bytes, four signed stick values), read by GetXInputState and driven
// by SetXInputState (motor speeds, recorded with every enable call). Tests and the scripted input
// file set the slots. It cannot reach a real controller or drive real motors. Thread-safe.
#pragma once

#include <cstdint>
#include <vector>

namespace plat::input {

inline constexpr uint32_t kXInputUserCount = 4;
inline constexpr uint32_t kXInputNotConnected = 1167;  // the "device not connected" result

// Button word bits as the pad reports them.
namespace xinput_button {
inline constexpr uint16_t kDpadUp = 0x0001;
inline constexpr uint16_t kDpadDown = 0x0002;
inline constexpr uint16_t kDpadLeft = 0x0004;
inline constexpr uint16_t kDpadRight = 0x0008;
inline constexpr uint16_t kStart = 0x0010;
inline constexpr uint16_t kBack = 0x0020;
inline constexpr uint16_t kLeftThumb = 0x0040;
inline constexpr uint16_t kRightThumb = 0x0080;
inline constexpr uint16_t kLeftShoulder = 0x0100;
inline constexpr uint16_t kRightShoulder = 0x0200;
inline constexpr uint16_t kA = 0x1000;
inline constexpr uint16_t kB = 0x2000;
inline constexpr uint16_t kX = 0x4000;
inline constexpr uint16_t kY = 0x8000;
}  // namespace xinput_button

struct XInputGamepad {
    uint16_t buttons = 0;
    uint8_t leftTrigger = 0;
    uint8_t rightTrigger = 0;
    int16_t thumbLX = 0, thumbLY = 0, thumbRX = 0, thumbRY = 0;
};

struct XInputSlot {
    bool connected = false;
    XInputGamepad gamepad;
};

void SetXInputSlot(uint32_t user, const XInputSlot& slot);
XInputSlot GetXInputSlot(uint32_t user);

// 0 and the gamepad when connected; kXInputNotConnected (gamepad zeroed) otherwise.
uint32_t GetXInputState(uint32_t user, XInputGamepad* out);
// Records the motor speeds; 0 when connected, kXInputNotConnected otherwise.
uint32_t SetXInputState(uint32_t user, uint16_t leftMotor, uint16_t rightMotor);
void EnableXInput(bool enable);
// Where the motor speeds of a connected slot go besides the record (the SDL form drives the
// controller's rumble); null: nowhere. Returns the previous one.
using XInputMotorSink = void (*)(uint32_t user, uint16_t leftMotor, uint16_t rightMotor);
XInputMotorSink SetXInputMotorSink(XInputMotorSink sink);

struct XInputCall {
    enum Kind : uint8_t { kSetState, kEnable } kind;
    uint32_t user;
    uint16_t leftMotor, rightMotor;  // kSetState
    bool enable;  // kEnable
};
std::vector<XInputCall> TakeXInputCalls();

void ResetXInput();

}  // namespace plat::input
