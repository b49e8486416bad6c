// CMouse / CMouseWin: the mouse device. CMouseWin keeps a virtual cursor over a client area
// (set by the window layer or a test; empty until set) and a show counter like the system
// cursor's. Invariant: the cursor position changes only while the client area is non-empty.
#pragma once

#include <cstdint>

#include "engine/input/input_device.h"

namespace varo {

struct MouseCursorPos {
    int16_t x = -1, y = -1;
};

class CMouse : public CInputDevice {
public:
    // Slots 5..12 in the device order.
    virtual const void* GetTouchPoint() const { return nullptr; }
    virtual void SetCursorPosition(int16_t x, int16_t y) { (void)x, (void)y; }
    virtual const MouseCursorPos* GetCursorPosition() const { return nullptr; }
    virtual const MouseCursorPos* GetCursorMotion() const { return nullptr; }
    virtual void SetCenterLock(uint32_t on) { m_centerLock = on; }
    virtual bool IsCenterLocked() const { return m_centerLock != 0; }
    virtual bool SetCursorVisible(bool show) { return show; }
    virtual bool IsCursorVisible() const { return true; }

    // Button masks (0x1 left, 0x2 right, 0x4 middle, 0x8 and 0x10 the extra buttons) and the
    // wheel totals (notches).
    uint8_t GetHeldButtons() const { return m_held; }
    uint8_t GetPressedButtons() const { return m_pressed; }
    uint8_t GetReleasedButtons() const { return m_released; }
    int32_t GetWheel() const { return m_wheel; }
    int32_t GetPreviousWheel() const { return m_prevWheel; }

protected:
    uint8_t m_held = 0, m_pressed = 0, m_released = 0;
    int32_t m_wheel = 0, m_prevWheel = 0;
    uint32_t m_centerLock = 0;
};

class CMouseWin : public CMouse {
public:
    const char* GetName() const override { return "Win Mouse"; }
    // The buttons while the game window is in front (nothing held, the remembered buttons
    // released, while it is not). The cursor keeps what SetCursorPosition gave it.
    void Update(float seconds) override;
    bool Open() override;  // cursor (-1, -1), no motion, show counter 0, cursor visible
    void Close() override;  // undoes the program's own cursor showing and hiding
    void SetCursorPosition(int16_t x, int16_t y) override;  // ignored while the client area is empty
    const MouseCursorPos* GetCursorPosition() const override { return &m_cursor; }
    const MouseCursorPos* GetCursorMotion() const override { return &m_motion; }
    bool SetCursorVisible(bool show) override;
    bool IsCursorVisible() const override { return m_cursorVisible != 0; }

    // Client area of the window the cursor lives in (headless: set by the window layer or a test).
    void SetClientSize(int32_t width, int32_t height);
    int32_t GetShowCounter() const { return m_showCounter; }

private:
    MouseCursorPos m_cursor;
    MouseCursorPos m_motion{0, 0};
    int32_t m_showCounter = 0;
    int32_t m_systemShowCount = 0;  // the virtual system cursor's display count
    int32_t m_clientWidth = 0, m_clientHeight = 0;
    uint8_t m_cursorVisible = 1;
};

}  // namespace varo
