// The DualShock 4 HID pad layer: a self-contained, handle-based library that reads DualShock 4
// pads on a cable and pads linked through the USB wireless adaptor, for up to four users. Its
// own threads find devices, read their reports into a ring per handle and write the motor and
// light requests (hid_pad_device.cpp); the client opens a user, reads states and sets motors and
// the light through the operations below, from one thread. Every operation but the start, the end
// and the system-button switch answers 0x80920005 before the layer is initialised. Error codes
// are negative 32-bit values (0x8092xxxx).
#pragma once

#include <cstddef>
#include <cstdint>

namespace varo {

inline constexpr int32_t kHidPadErrorInvalidArgument = static_cast<int32_t>(0x80920001u);
inline constexpr int32_t kHidPadErrorInvalidHandle = static_cast<int32_t>(0x80920003u);
inline constexpr int32_t kHidPadErrorUserOpen = static_cast<int32_t>(0x80920004u);
inline constexpr int32_t kHidPadErrorNotInitialized = static_cast<int32_t>(0x80920005u);
inline constexpr int32_t kHidPadErrorColorTooDark = static_cast<int32_t>(0x80920006u);
inline constexpr int32_t kHidPadErrorNoHandle = static_cast<int32_t>(0x80920008u);
inline constexpr int32_t kHidPadErrorFatal = static_cast<int32_t>(0x809200FFu);

inline constexpr int32_t kHidPadUsers = 4;
inline constexpr int32_t kHidPadMaxBufferedStates = 64;

// Button bits of a state.
inline constexpr uint32_t HID_PAD_SHARE = 0x1;
inline constexpr uint32_t HID_PAD_L3 = 0x2;
inline constexpr uint32_t HID_PAD_R3 = 0x4;
inline constexpr uint32_t HID_PAD_OPTIONS = 0x8;
inline constexpr uint32_t HID_PAD_UP = 0x10;
inline constexpr uint32_t HID_PAD_RIGHT = 0x20;
inline constexpr uint32_t HID_PAD_DOWN = 0x40;
inline constexpr uint32_t HID_PAD_LEFT = 0x80;
inline constexpr uint32_t HID_PAD_L2 = 0x100;
inline constexpr uint32_t HID_PAD_R2 = 0x200;
inline constexpr uint32_t HID_PAD_L1 = 0x400;
inline constexpr uint32_t HID_PAD_R1 = 0x800;
inline constexpr uint32_t HID_PAD_TRIANGLE = 0x1000;
inline constexpr uint32_t HID_PAD_CIRCLE = 0x2000;
inline constexpr uint32_t HID_PAD_CROSS = 0x4000;
inline constexpr uint32_t HID_PAD_SQUARE = 0x8000;
inline constexpr uint32_t HID_PAD_PS = 0x10000;
inline constexpr uint32_t HID_PAD_TOUCH_PAD = 0x100000;

struct HID_PAD_TOUCH {
    uint16_t x;
    uint16_t y;
    uint8_t id;
    uint8_t reserved[3];
};

struct HID_PAD_STATE {
    uint32_t buttons;
    uint8_t leftX, leftY, rightX, rightY;
    uint8_t l2, r2;
    uint8_t reserved0[2];
    float orientation[4];
    float acceleration[3];  // g
    float angularVelocity[3];  // radians per second
    uint8_t touchCount;
    uint8_t reserved1[3];
    HID_PAD_TOUCH touches[2];
    uint8_t connected;
    uint8_t reserved2[7];
    uint64_t timestamp;  // microseconds
    uint8_t reserved3[4];
    uint8_t connectionCount;
    uint8_t reserved4[3];
};

struct HID_PAD_INFO {
    float touchPadDensity;
    uint16_t touchPadWidth;
    uint16_t touchPadHeight;
    uint8_t leftDeadZone;
    uint8_t rightDeadZone;
    uint8_t connectionType;
    uint8_t connectionCount;
    uint8_t connected;
    uint8_t reserved[3];
};

struct HID_PAD_VIBRATION {
    uint8_t largeMotor;
    uint8_t smallMotor;
};

struct HID_PAD_COLOR {
    uint8_t red, green, blue;
};

struct HID_PAD_ALLOCATOR {
    void* (*allocate)(size_t size);
    void (*release)(void* block);
};

// Starts the layer (default hooks malloc/free); 0 at once when it runs already.
int32_t HidPadInitialize();
int32_t HidPadInitializeWithAllocator(const HID_PAD_ALLOCATOR* allocator);
// Stops the layer; no result.
void HidPadTerminate();
bool HidPadIsInitialized();

// A handle for user 1..4 (the reserved arguments must be 0).
int32_t HidPadOpen(int32_t user, int32_t reserved1, int32_t reserved2);
int32_t HidPadClose(int32_t handle);
int32_t HidPadGetHandle(int32_t user, int32_t reserved1, int32_t reserved2);
int32_t HidPadGetInfo(int32_t handle, HID_PAD_INFO* info);
// The states that arrived since the last read, oldest first (at most count); 0 when none did; 1
// and a default state when no pad is connected to the handle.
int32_t HidPadReadBuffered(int32_t handle, HID_PAD_STATE* states, int32_t count);
// The latest state; the ring is left as it is.
int32_t HidPadReadState(int32_t handle, HID_PAD_STATE* state);
int32_t HidPadSetVibration(int32_t handle, const HID_PAD_VIBRATION* vibration);
int32_t HidPadSetLightBar(int32_t handle, const HID_PAD_COLOR* color);
int32_t HidPadResetLightBar(int32_t handle);
int32_t HidPadResetOrientation(int32_t handle);
int32_t HidPadSetMotionReporting(int32_t handle, bool on);
int32_t HidPadSetMotionFlag1(int32_t handle, bool on);
int32_t HidPadSetMotionFlag2(int32_t handle, bool on);
// Lets share and PS through to the states (off at start).
void HidPadAllowSystemButtons(bool allow);

// The state every read starts from: sticks 128, orientation (0, 0, 0, 1), acceleration (0, 1, 0).
HID_PAD_STATE HidPadDefaultState();

}  // namespace varo
