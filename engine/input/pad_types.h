// Light types of the pads: the button bits every pad and the pad array share, the axis order and
// the touch record. Other modules' headers include this file, not pad.h.
#pragma once

#include <bit>
#include <cstdint>

namespace varo {

// Button bits of the 32-bit masks (bits not listed are never set).
inline constexpr uint32_t PAD_START = 0x1;
inline constexpr uint32_t PAD_L3 = 0x2;
inline constexpr uint32_t PAD_R3 = 0x4;
inline constexpr uint32_t PAD_SELECT = 0x8;
inline constexpr uint32_t PAD_UP = 0x10;
inline constexpr uint32_t PAD_RIGHT = 0x20;
inline constexpr uint32_t PAD_DOWN = 0x40;
inline constexpr uint32_t PAD_LEFT = 0x80;
inline constexpr uint32_t PAD_L2 = 0x100;
inline constexpr uint32_t PAD_R2 = 0x200;
inline constexpr uint32_t PAD_L1 = 0x400;
inline constexpr uint32_t PAD_R1 = 0x800;
inline constexpr uint32_t PAD_FACE_TOP = 0x1000;
inline constexpr uint32_t PAD_FACE_RIGHT = 0x2000;
inline constexpr uint32_t PAD_FACE_BOTTOM = 0x4000;
inline constexpr uint32_t PAD_FACE_LEFT = 0x8000;
inline constexpr uint32_t PAD_TOUCH = 0x800000;
// Virtual buttons: held while a button of the pad's decide (cancel) mask is held.
inline constexpr uint32_t PAD_DECIDE = 0x8000000;
inline constexpr uint32_t PAD_CANCEL = 0x10000000;

// Bits 0..28 have hold times and repeat pulses.
inline constexpr uint32_t kPadTimedButtons = 29;

// Axis order: sticks with right and up positive, triggers 0..1.
enum PadAxis : uint32_t {
    kPadAxisLeftX = 0,
    kPadAxisLeftY = 1,
    kPadAxisRightX = 2,
    kPadAxisRightY = 3,
    kPadAxisLeftTrigger = 4,
    kPadAxisRightTrigger = 5,
    kPadAxisCount = 6,
};

// A touch: -1 in x or y means no touch. The value is 0 from the keyboard pad and the mouse; the
// DualShock 4 pad keeps the touch's duration there as a float (see TouchDuration).
struct PAD_TOUCH_POINT {
    int16_t x;
    int16_t y;
    int16_t prevX;
    int16_t prevY;
    uint32_t value;
};
static_assert(sizeof(PAD_TOUCH_POINT) == 12);

inline constexpr PAD_TOUCH_POINT kNoTouch{-1, -1, -1, -1, 0};

// The DualShock 4 pad's touch value: the touch's duration in seconds, as the float's bits.
inline float TouchDuration(const PAD_TOUCH_POINT& touch) {
    return std::bit_cast<float>(touch.value);
}
inline void SetTouchDuration(PAD_TOUCH_POINT& touch, float seconds) {
    touch.value = std::bit_cast<uint32_t>(seconds);
}

}  // namespace varo
