// CMouseWin: the cursor mapping from client pixels to the logical screen (side bars measured
// away), relative mode, centre lock, buttons, wheel and the touch point.
#include "engine/input/mouse.h"

#include "engine/foundation/float_convert.h"
#include "engine/input/input_host.h"
#include "platform/input/keyboard_mouse.h"
#include "platform/os/window.h"

namespace varo {
namespace mouse_detail {

// The mapping of one frame: the logical size (W, H) the client area (cw, ch) shows, with the bars.
struct CursorMapping {
    // Negative padding stands for bars, positive for image cut off at the sides: a 16:9 image 720
    // pixels high is 1280 wide, so a client 1600 wide has padX -320 and one 960 wide has padX 320.
    int32_t cw = 0, ch = 0;
    int32_t padX = 0, padY = 0;
    float W = 0.0f, H = 0.0f;
    float touchW = 0.0f, touchH = 0.0f;  // the area a touch may lie in

    // Guards the divisions by cw + padX, ch + padY, W and H below; a default-built mapping fails
    // it.
    bool Usable() const { return cw + padX > 0 && ch + padY > 0 && W > 0.0f && H > 0.0f; }
    // Half the padding shifts the origin to the image's own corner before scaling. With cw 1600,
    // padX -320 and W 1920, pixel 160 maps to 0 and pixel 0 to -239, so a point over the left or
    // top bar comes out negative.
    MouseCursorPos ToLogical(float cx, float cy) const {
        const float x = (cx + static_cast<float>(padX / 2)) * W / static_cast<float>(cw + padX) + 0.5f;
        const float y = (cy + static_cast<float>(padY / 2)) * H / static_cast<float>(ch + padY) + 0.5f;
        return {static_cast<int16_t>(TruncToI32(x)), static_cast<int16_t>(TruncToI32(y))};
    }
    // The client pixel of a logical position.
    void ToClient(MouseCursorPos p, int32_t* x, int32_t* y) const {
        *x = TruncToI32(static_cast<float>(cw + padX) * p.x / W - static_cast<float>(padX / 2));
        *y = TruncToI32(static_cast<float>(ch + padY) * p.y / H - static_cast<float>(padY / 2));
    }
};

// Integer sizes give the padding and the host's aspect factor picks the axis that gets it; the
// other axis keeps padding 0. The result holds for one frame, since the client size and the output
// are read afresh on each call.
CursorMapping MakeMapping(int32_t cw, int32_t ch) {
    CursorMapping m;
    m.cw = cw;
    m.ch = ch;
    const IInputHost& host = GetInputHost();
    InputDisplayOutput output;
    // The zero tests also protect the divisions by wl and hl further down.
    if (!host.FindOutputByWindow(host.GetGameWindow(), &output) || output.logicalWidth == 0 ||
        output.logicalHeight == 0) {
        // No output to map to: the client pixels are the logical units.
        m.W = m.touchW = static_cast<float>(cw);
        m.H = m.touchH = static_cast<float>(ch);
        return m;
    }
    const int32_t wl = output.logicalWidth, hl = output.logicalHeight;
    // An output size of 0 falls back to the logical size, which was just proved non-zero, so wo
    // and ho can be divisors.
    const int32_t wo = output.outputWidth != 0 ? output.outputWidth : wl;
    const int32_t ho = output.outputHeight != 0 ? output.outputHeight : hl;
    const float f = host.CalcImageAspect(output);
    const float baseW = static_cast<float>(wo);
    const float baseH = static_cast<float>(ho);
    m.W = baseW;
    m.H = baseH;
    if (host.GetOutputFillFlag()) {
        if (f > 1.0f) {
            // The multiplication comes first to keep precision in integers: 1920 * 720 / 1080 -
            // 960 gives 320, while 720 / 1080 alone would be 0.
            m.padX = wo * ch / ho - cw;
        } else {
            m.padY = ho * cw / wo - ch;
        }
    } else if (f > 1.0f) {
        // Here the padding follows the logical shape, and the width grows by the same factor that
        // chose this branch.
        m.padX = wl * ch / hl - cw;
        m.W = m.W * f;
    } else {
        m.padY = hl * cw / wl - ch;
        m.H = m.H / f;
    }
    // The limits pass through int16_t like the cursor they are compared with, so a fraction is
    // dropped.
    m.touchW = static_cast<float>(static_cast<int16_t>(TruncToI32(f > 1.0f ? baseW * f : baseW)));
    m.touchH = static_cast<float>(static_cast<int16_t>(TruncToI32(f > 1.0f ? baseH : baseH / f)));
    return m;
}

}  // namespace mouse_detail

using namespace mouse_detail;

// The (-1, -1) cursor makes the first Update report no motion. Zeroing the show counter forgets
// calls not yet undone, so Close has to come before a second Open.
bool CMouseWin::Open() {
    m_touch = kNoTouch;
    m_cursor = {};
    m_motion = {0, 0};
    m_showCounter = 0;
    m_sensitivity = 1.0f;
    m_relative = 0;
    m_cursorVisible = 1;
    return true;
}

// Each call moves the counter one step towards 0, so the loop ends: from -2 it shows twice, from 1
// it hides once.
void CMouseWin::Close() {
    // Undo the program's own showing and hiding until the counter is back at 0.
    while (m_showCounter != 0) SetCursorVisible(m_showCounter <= 0);
}

void CMouseWin::Update(float) {
    // 1. Remember and clear the buttons.
    const uint8_t previous = m_held;
    // It stays 0 while the window is not in front, so a button still down when the window comes
    // back counts as pressed again.
    m_held = 0;
    const bool inFront = IsGameWindowInFront();
    const uint64_t window = GetInputHost().GetGameWindow();

    // 2. The cursor.
    bool cursorRead = false;
    CursorMapping mapping;
    int32_t cx = 0, cy = 0;
    plat::os::WindowRect client;
    // If one of these calls fails, the last cursor is kept and cursorRead stays false, which rules
    // out a touch this frame.
    if (plat::input::GetCursorPos(&cx, &cy) && plat::input::ScreenToClient(window, &cx, &cy) &&
        plat::os::GetClientRect(window, &client)) {
        cursorRead = true;
        mapping = MakeMapping(client.right - client.left, client.bottom - client.top);
        const MouseCursorPos last = m_cursor;
        // Usable alone is not enough: a client 0 wide and 720 high can get padX 1280, and the sum
        // would still be positive.
        if (mapping.cw < 1 || mapping.ch < 1 || !mapping.Usable()) {
            m_cursor = {};
            m_motion = {0, 0};
        } else {
            m_cursor = mapping.ToLogical(static_cast<float>(cx), static_cast<float>(cy));
            // Without this test, coming back from (-1, -1) to (800, 450) would report a jump of
            // (801, 451).
            const bool lastValid = last.x >= 0 && last.y >= 0;
            m_motion = lastValid ? MouseCursorPos{static_cast<int16_t>(m_cursor.x - last.x),
                                                  static_cast<int16_t>(m_cursor.y - last.y)}
                                 : MouseCursorPos{0, 0};
            if (m_relative != 0 && inFront) {
                m_motion.x = static_cast<int16_t>(TruncToI32(m_motion.x * m_sensitivity + 0.5f));
                m_motion.y = static_cast<int16_t>(TruncToI32(m_motion.y * m_sensitivity + 0.5f));
                if (lastValid) {
                    // The position is rebuilt from the last one, and the system cursor is then
                    // pulled to it. From 100 to 110 at sensitivity 0.5 the motion is 5, the cursor
                    // 105, and the next frame measures from there.
                    m_cursor = {static_cast<int16_t>(last.x + m_motion.x), static_cast<int16_t>(last.y + m_motion.y)};
                }
                int32_t px = 0, py = 0;
                mapping.ToClient(m_cursor, &px, &py);
                if (plat::input::ClientToScreen(window, &px, &py)) plat::input::SetCursorPos(px, py);
            }
            // This runs after the motion was taken, so the motion survives while the cursor
            // reports the centre. The next frame then measures from the centre.
            if (m_centerLock != 0 && inFront) {
                m_cursor = mapping.ToLogical(mapping.cw * 0.5f, mapping.ch * 0.5f);
                int32_t px = TruncToI32(mapping.cw * 0.5f), py = TruncToI32(mapping.ch * 0.5f);
                if (plat::input::ClientToScreen(window, &px, &py)) plat::input::SetCursorPos(px, py);
            }
        }
    }

    if (inFront) {
        // 3. Buttons, wheel and the touch point.
        constexpr uint32_t kButtonKeys[5] = {0x01, 0x02, 0x04, 0x05, 0x06};
        // Entry i sets bit i, so the table must keep the order of the MOUSE_ masks: entry 3 sets
        // 0x8, MOUSE_EXTRA1.
        for (uint32_t i = 0; i < 5; ++i) {
            if (plat::input::GetAsyncKeyState(kButtonKeys[i]) != 0) m_held |= static_cast<uint8_t>(1u << i);
        }
        // One call per frame only; a second with the same total would make GetWheelMotion return
        // 0.
        SetWheelTotal(GetInputHost().GetWheelCount());
        m_pressed = static_cast<uint8_t>(m_held & ~previous);
        m_released = static_cast<uint8_t>(previous & ~m_held);
        // Saved before x and y change, so a previous point of -1 with a valid current one marks a
        // new touch.
        m_touch.prevX = m_touch.x;
        m_touch.prevY = m_touch.y;
        const bool mainButton = (m_held & (MOUSE_LEFT | MOUSE_RIGHT | MOUSE_MIDDLE)) != 0;
        const bool inside = cursorRead && m_cursor.x >= 0 && m_cursor.y >= 0 && m_cursor.x < mapping.touchW &&
                            m_cursor.y < mapping.touchH;
        if (mainButton && inside) {
            m_touch.x = m_cursor.x;
            m_touch.y = m_cursor.y;
        } else {
            m_touch.x = m_touch.y = -1;
        }
        m_touch.value = 0;
    } else {
        // 4. Not in front: no wheel, nothing pressed, everything held is released, no cursor.
        ClearWheel();
        m_pressed = 0;
        // This reports the release once: m_held is now 0, so the next update finds nothing left to
        // release.
        m_released = previous;
        m_touch.prevX = m_touch.x;
        m_touch.prevY = m_touch.y;
        m_touch.x = m_touch.y = -1;
        m_touch.value = 0;
        m_cursor = {};
        m_motion = {0, 0};
    }
}

// Cursor and motion change only after the system cursor has moved. Motion is zeroed so that the
// jump does not count as movement by the player.
void CMouseWin::SetCursorPosition(int16_t x, int16_t y) {
    const uint64_t window = GetInputHost().GetGameWindow();
    plat::os::WindowRect client;
    if (!plat::os::GetClientRect(window, &client) || client.right - client.left < 1 || client.bottom - client.top < 1)
        return;
    int32_t sx = x, sy = y;
    if (!plat::input::ClientToScreen(window, &sx, &sy) || !plat::input::SetCursorPos(sx, sy)) return;
    m_cursor = {x, y};
    m_motion = {0, 0};
}

bool CMouseWin::SetCursorVisible(bool show) {
    m_showCounter += show ? 1 : -1;
    // ShowCursor returns a running display count, and the cursor shows while it is 0 or more.
    // Hiding at count 1 leaves 0, so the cursor stays visible and the answer is true.
    m_cursorVisible = plat::input::ShowCursor(show) >= 0 ? 1 : 0;
    return m_cursorVisible != 0;
}

}  // namespace varo
