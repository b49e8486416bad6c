// CMouse / CMouseWin: the mouse device. Five buttons (u8 masks), the wheel total the game window
// counts, and for CMouseWin the cursor in the logical screen units of the game window (side bars
// measured away), its motion, a touch-like point while a main button is held, a relative mode
// that scales motion and moves the system cursor, and a centre lock. While the game window is not
// in front it reports no cursor (-1, -1), no touch and no wheel. Main thread only.
#pragma once

#include <cstdint>

#include "engine/input/input_device.h"
#include "engine/input/keyboard_types.h"
#include "engine/input/pad_types.h"

namespace varo {

struct MouseCursorPos {
    int16_t x = -1, y = -1;
};

class CMouse : public CInputDevice {
public:
    // Slots 5..12.
    virtual const PAD_TOUCH_POINT* GetTouchPoint() const { return nullptr; }
    virtual void SetCursorPosition(int16_t x, int16_t y) { (void)x, (void)y; }
    virtual const MouseCursorPos* GetCursorPosition() const { return nullptr; }
    virtual const MouseCursorPos* GetCursorMotion() const { return nullptr; }
    virtual void SetCenterLock(uint32_t on) { m_centerLock = on; }
    virtual bool IsCenterLocked() const { return m_centerLock != 0; }
    virtual bool SetCursorVisible(bool show) { return show; }
    virtual bool IsCursorVisible() const { return true; }

    // Relative mode scales each frame's motion by the sensitivity and moves the system cursor.
    void SetRelativeMode(bool on, float sensitivity) {
        m_relative = on ? 1 : 0;
        m_sensitivity = sensitivity;
    }
    // The previous total takes the old total.
    void SetWheelTotal(int32_t total) {
        m_prevWheel = m_wheel;
        m_wheel = total;
    }
    void ClearWheel() { m_wheel = m_prevWheel = 0; }
    // Set by the menu pointer screen every update: neither the system pointer nor the menu
    // pointer is on screen, and not because the menu pointer is held back for one update.
    void SetNoPointerShown(bool on) { m_noPointerShown = on ? 1 : 0; }

    // Button masks and the wheel totals (notches).
    uint8_t GetHeldButtons() const { return m_held; }
    uint8_t GetPressedButtons() const { return m_pressed; }
    uint8_t GetReleasedButtons() const { return m_released; }
    int32_t GetWheel() const { return m_wheel; }
    int32_t GetPreviousWheel() const { return m_prevWheel; }
    // Notches of this frame: total less the previous total.
    int32_t GetWheelMotion() const { return m_wheel - m_prevWheel; }

protected:
    uint8_t m_held = 0, m_pressed = 0, m_released = 0;
    int32_t m_wheel = 0, m_prevWheel = 0;
    uint32_t m_centerLock = 0;
    float m_sensitivity = 1.0f;
    uint8_t m_relative = 0;
    uint8_t m_noPointerShown = 0;
    friend struct MousePeek;  // read accessors only tests use
};

class CMouseWin : public CMouse {
public:
    const char* GetName() const override { return "Win Mouse"; }
    // Touch and cursor (-1, -1), no motion, show counter 0, sensitivity 1, relative off, visible.
    bool Open() override;
    // Undoes the program's own cursor showing and hiding.
    void Close() override;
    void Update(float dt) override;
    const PAD_TOUCH_POINT* GetTouchPoint() const override { return &m_touch; }
    // Moves the system cursor to client pixel (x, y); on success (x, y) becomes the cursor.
    void SetCursorPosition(int16_t x, int16_t y) override;
    const MouseCursorPos* GetCursorPosition() const override { return &m_cursor; }
    const MouseCursorPos* GetCursorMotion() const override { return &m_motion; }
    bool SetCursorVisible(bool show) override;
    bool IsCursorVisible() const override { return m_cursorVisible != 0; }

private:
    PAD_TOUCH_POINT m_touch = kNoTouch;
    MouseCursorPos m_cursor;
    MouseCursorPos m_motion{0, 0};
    int32_t m_showCounter = 0;
    uint8_t m_cursorVisible = 1;
    friend struct MouseWinPeek;  // read accessors only tests use
};

}  // namespace varo
