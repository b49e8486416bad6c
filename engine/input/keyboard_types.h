// Light types of the keyboard: the 105 logical keys as a 14-byte bitmap (key k is bit 0x80 >> (k % 8)
// of byte k / 8) and the mouse button bits. The input control records and the keyboard share them.
#pragma once

#include <cstdint>

namespace varo {

inline constexpr int32_t kKeyboardKeyCount = 105;
inline constexpr uint32_t kKeyBitmapBytes = 14;

// Logical keys named by the input configuration and the game.
inline constexpr int32_t kKeyReturn = 39;
inline constexpr int32_t kKeyLeftAlt = 63;
inline constexpr int32_t kKeyRightAlt = 64;

struct KEY_BITMAP {
    uint8_t bytes[kKeyBitmapBytes];

    // Keys outside 0..111 read as not set and are never written.
    bool Test(int32_t key) const {
        return key >= 0 && key < static_cast<int32_t>(kKeyBitmapBytes * 8) &&
               (bytes[key / 8] & (0x80u >> (key % 8))) != 0;
    }
    void Set(int32_t key) {
        if (key >= 0 && key < static_cast<int32_t>(kKeyBitmapBytes * 8)) bytes[key / 8] |= static_cast<uint8_t>(0x80u >> (key % 8));
    }
    void Clear(int32_t key) {
        if (key >= 0 && key < static_cast<int32_t>(kKeyBitmapBytes * 8)) bytes[key / 8] &= static_cast<uint8_t>(~(0x80u >> (key % 8)));
    }
    bool Any() const {
        for (uint8_t b : bytes) {
            if (b != 0) return true;
        }
        return false;
    }
};
static_assert(sizeof(KEY_BITMAP) == 14);

// Mouse buttons (u8 masks).
inline constexpr uint8_t MOUSE_LEFT = 0x1;
inline constexpr uint8_t MOUSE_RIGHT = 0x2;
inline constexpr uint8_t MOUSE_MIDDLE = 0x4;
inline constexpr uint8_t MOUSE_EXTRA1 = 0x8;
inline constexpr uint8_t MOUSE_EXTRA2 = 0x10;

}  // namespace varo
