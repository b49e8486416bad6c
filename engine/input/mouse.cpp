// CMouseWin: virtual cursor position and the show counter over a virtual system cursor.
#include "engine/input/mouse.h"

#include "engine/input/input_device_set.h"
#include "platform/input/input_devices.h"

namespace varo {

bool CMouseWin::Open() {
    m_cursor = {};
    m_motion = {0, 0};
    m_showCounter = 0;
    m_cursorVisible = 1;
    return true;
}

void CMouseWin::Close() {
    // Undo the program's own showing and hiding until the counter is back at 0.
    while (m_showCounter != 0) SetCursorVisible(m_showCounter <= 0);
}

void CMouseWin::SetCursorPosition(int16_t x, int16_t y) {
    if (m_clientWidth < 1 || m_clientHeight < 1) return;
    m_cursor = {x, y};
    m_motion = {0, 0};
}

bool CMouseWin::SetCursorVisible(bool show) {
    m_showCounter += show ? 1 : -1;
    m_systemShowCount += show ? 1 : -1;
    m_cursorVisible = m_systemShowCount >= 0 ? 1 : 0;
    return m_cursorVisible != 0;
}

void CMouseWin::Update(float) {
    static constexpr uint8_t kButtonKeys[5] = {0x01, 0x02, 0x04, 0x05, 0x06};
    const uint8_t remembered = m_held;
    m_held = 0;
    if (!IsInputWindowInFront()) {
        m_wheel = m_prevWheel = 0;
        m_pressed = 0;
        m_released = remembered;
        return;
    }
    for (uint8_t i = 0; i < 5; ++i) {
        if (plat::input::GetAsyncKeyState(kButtonKeys[i]) != 0) m_held = static_cast<uint8_t>(m_held | (1u << i));
    }
    m_pressed = static_cast<uint8_t>(m_held & ~remembered);
    m_released = static_cast<uint8_t>(remembered & ~m_held);
}

void CMouseWin::SetClientSize(int32_t width, int32_t height) {
    m_clientWidth = width;
    m_clientHeight = height;
}

}  // namespace varo
