// Input test fixtures: a clean input layer and os window system per test, a game window of a
// given client size that is (or is not) in front, and an input host whose display output, aspect
// factor, side-bar flag and wheel count a test sets.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/input/input_host.h"
#include "engine/input/pad.h"
#include "platform/input/input_devices.h"
#include "platform/os/message_queue.h"
#include "platform/os/window.h"

namespace varo::test {

class TestInputHost final : public IInputHost {
public:
    uint64_t GetGameWindow() const override { return window; }
    bool FindOutputByWindow(uint64_t w, InputDisplayOutput* out) const override {
        if (w == 0 || w != window) return false;
        if (out != nullptr) *out = output;
        return true;
    }
    bool IsApplicationWindow(uint64_t w) const override { return w != 0 && w == window; }
    float CalcImageAspect(const InputDisplayOutput&) const override { return aspect; }
    bool GetOutputFillFlag() const override { return fill; }
    int32_t GetWheelCount() const override { return wheel; }

    uint64_t window = 0;
    InputDisplayOutput output{1280, 720, 0, 0, 0};
    float aspect = 1.0f;
    bool fill = false;
    int32_t wheel = 0;
};

// A pad whose device state the test sets; it reads nothing while suppressed, disabled or unplugged.
class ScriptPad : public CPad {
public:
    explicit ScriptPad(bool arbitrated = false) {
        if (arbitrated) MarkArbitrated();
    }
    const char* GetName() const override { return "script pad"; }
    void Update(float dt) override {
        const uint32_t previous = m_held;
        ++updates;
        if (plugged && !IsSuppressed() && IsEnabled()) {
            SetActive(true);
            m_held = buttons;
            for (uint32_t a = 0; a < kPadAxisCount; ++a) m_axes[a] = axes[a];
            FinishMasks(previous, decide, cancel);
        } else {
            EmptyState(previous);
        }
        RunRepeatUpdate(dt);
    }
    const PAD_TOUCH_POINT* GetTouchPoints() const override { return touches.data(); }
    uint8_t GetTouchCount() const override { return static_cast<uint8_t>(touches.size()); }
    const float* GetVibration() const override { return hasVibration ? vibration : nullptr; }
    uint32_t GetDecideMask() const override { return decide; }
    void SetDecideMask(uint32_t mask) override { decide = mask; }
    uint32_t GetCancelMask() const override { return cancel; }
    void SetCancelMask(uint32_t mask) override { cancel = mask; }

    bool plugged = true;
    uint32_t buttons = 0;
    float axes[kPadAxisCount] = {};
    std::vector<PAD_TOUCH_POINT> touches;
    bool hasVibration = false;
    float vibration[2] = {};
    uint32_t decide = 0, cancel = 0;
    int updates = 0;
};

inline int64_t TestWindowProc(uint64_t window, uint32_t message, uint64_t wParam, int64_t lParam) {
    return plat::os::DefWindowProc(window, message, wParam, lParam);
}

// Resets the layers, creates the game window (client width x height at screen (left, top), no
// frame), shows it in front and installs the host.
class InputWindowTest : public ::testing::Test {
protected:
    void SetUp() override { MakeWindow(1280, 720); }
    void TearDown() override {
        SetInputHost(nullptr);
        plat::input::ResetInputDevices();
        plat::os::ResetWindowSystem();
    }
    void MakeWindow(int32_t width, int32_t height, int32_t left = 100, int32_t top = 50) {
        plat::input::ResetInputDevices();
        plat::os::ResetWindowSystem();
        plat::os::WindowClassDesc desc;
        desc.name = "input test";
        desc.procedure = &TestWindowProc;
        ASSERT_TRUE(plat::os::RegisterWindowClass(desc));
        host.window = plat::os::CreateWindowOfClass("input test", "", 0, left, top, width, height, 0);
        ASSERT_NE(host.window, 0u);
        plat::os::ShowWindow(host.window, plat::os::kShow);
        SetInputHost(&host);
        originX = left;
        originY = top;
    }
    void SetInFront(bool front) {
        plat::os::WindowState state = plat::os::GetWindowState();
        state.foreground = front;
        plat::os::SetWindowState(state);
    }
    // Puts the cursor at a client pixel of the game window.
    void SetCursorClient(int32_t x, int32_t y) { plat::input::SetCursorScreenPos(originX + x, originY + y); }

    TestInputHost host;
    int32_t originX = 0, originY = 0;
};

}  // namespace varo::test
