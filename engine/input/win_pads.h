// The three pads that read the desktop's input interfaces through our input layer: the keyboard
// pad (keys and mouse as pad buttons, sticks and a touch point, so the game plays without a
// controller), the DirectInput pad (the first generic controller the start-up scan created, never
// one that XInput serves) and the XInput pad (user 0, with dead zones and timed vibration). Each
// fills the CPad state record and ends its Update with the repeat update. Main thread only.
#pragma once

#include <cstdint>

#include "engine/input/pad.h"

namespace varo {

class CKeyboardPad final : public CPad {
public:
    const char* GetName() const override { return "Win Keyboard Pad"; }
    bool Open() override;
    void Update(float dt) override;
    const PAD_TOUCH_POINT* GetTouchPoints() const override { return &m_touch; }
    uint8_t GetTouchCount() const override { return 1; }
    // Stored, never applied: the keyboard pad sets neither PAD_DECIDE nor PAD_CANCEL.
    uint32_t GetDecideMask() const override { return m_decideMask; }
    void SetDecideMask(uint32_t mask) override { m_decideMask = mask; }
    uint32_t GetCancelMask() const override { return m_cancelMask; }
    void SetCancelMask(uint32_t mask) override { m_cancelMask = mask; }

private:
    PAD_TOUCH_POINT m_touch = kNoTouch;
    uint32_t m_decideMask = 0;
    uint32_t m_cancelMask = 0;
    int16_t m_anchorX = -1, m_anchorY = -1;
};

class CPadWin final : public CPad {
public:
    const char* GetName() const override { return "Win Pad"; }
    void Update(float dt) override;
    uint32_t GetDecideMask() const override { return m_decideMask; }
    void SetDecideMask(uint32_t mask) override { m_decideMask = mask; }
    uint32_t GetCancelMask() const override { return m_cancelMask; }
    void SetCancelMask(uint32_t mask) override { m_cancelMask = mask; }

    // The DirectInput device read (0: none, the pad then reports an empty state).
    void SetDevice(uint64_t device) { m_device = device; }
    uint64_t GetDevice() const { return m_device; }
    bool IsConnected() const { return m_connected != 0; }

private:
    uint64_t m_device = 0;
    uint32_t m_decideMask = 0;
    uint32_t m_cancelMask = 0;
    uint8_t m_connected = 0;
};

class CPadXinputWin final : public CPad {
public:
    const char* GetName() const override { return "Win Xinput Pad"; }
    bool Open() override;  // enables XInput
    void Close() override;  // disables it
    void Update(float dt) override;
    const float* GetVibration() const override { return m_applied; }
    // Ignored unless both levels lie in 0..1; the strongest request of a frame wins per motor.
    void SetVibration(const float* levels) override;
    uint32_t GetDecideMask() const override { return m_decideMask; }
    void SetDecideMask(uint32_t mask) override { m_decideMask = mask; }
    uint32_t GetCancelMask() const override { return m_cancelMask; }
    void SetCancelMask(uint32_t mask) override { m_cancelMask = mask; }

    float GetVibrationTimeLeft() const { return m_timeLeft; }
    // The last state read succeeded (what the frame start's controller presence looks at).
    bool IsConnected() const { return m_connected != 0; }

    static constexpr int16_t kLeftDeadZone = 7848;
    static constexpr int16_t kRightDeadZone = 8688;

private:
    float m_applied[2] = {};
    float m_requested[2] = {-1.0f, -1.0f};
    uint32_t m_decideMask = 0;
    uint32_t m_cancelMask = 0;
    float m_timeLeft = 0.0f;
    uint8_t m_running = 0;
    uint8_t m_connected = 0;
    friend struct PadXinputWinPeek;  // read accessors only tests use
};

// The DirectInput scan of the start-up: the interface and up to four configured devices of
// attached controllers that XInput does not serve. The DirectInput pad takes the first device.
inline constexpr uint32_t kDirectInputMaxDevices = 4;
// Builds the context with the active window (0 when a step fails; devices created before the
// failing step stay, unconfigured ones included). True when every step succeeded.
bool ScanDirectInputDevices(uint64_t window);
bool RescanDirectInputDevices(uint64_t window);
// Unacquires and releases every device, then the interface.
void ReleaseDirectInputDevices();
uint64_t GetFirstDirectInputDevice();
uint32_t GetDirectInputDeviceCount();
// Whether the controller of product word PID << 16 | VID is an XInput controller: a PnP device id
// containing "IG_" with that vendor and product. Any failure answers false.
bool IsXInputDevice(uint32_t product);

}  // namespace varo
