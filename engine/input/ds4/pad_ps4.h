// CPadPS4ForWin: the DualShock 4 entry of the pad array. Once per frame it reads one state from
// the DualShock 4 pad layer (hid_pad.h), turns it into the pad state record (masks, six axes with
// dead zones, two tracked touches with their durations), sets the decide and cancel bits and
// drives the two motors for one second per request. It feeds input only while a window of the
// application is in front; with no new report, unplugged or disabled it keeps the last decoded
// frame. The pad layer is initialised by Open and never terminated. Main thread only.
#pragma once

#include <cstdint>

#include "engine/input/ds4/hid_pad.h"
#include "engine/input/pad.h"

namespace varo {

template <class T>
class CPadCmnPS4 : public CPad {
public:
    static constexpr uint8_t kFreeTouch = 255;

    const char* GetName() const override { return "PS4 Cmn Pad"; }
    // Initialises the layer, opens the user and reads the pad's information; false on any failure
    // (the pad then gives no input).
    bool Open() override;
    void Close() override;
    void Update(float dt) override;
    const PAD_TOUCH_POINT* GetTouchPoints() const override { return m_touches; }
    uint8_t GetTouchCount() const override { return m_touchCount; }
    const float* GetVibration() const override { return m_vibration; }
    // Ignored unless both levels lie in 0..1; the largest request of a frame wins per motor.
    void SetVibration(const float* levels) override;
    uint32_t GetDecideMask() const override { return m_decideMask; }
    void SetDecideMask(uint32_t mask) override { m_decideMask = mask; }
    uint32_t GetCancelMask() const override { return m_cancelMask; }
    void SetCancelMask(uint32_t mask) override { m_cancelMask = mask; }
    // Slot 18.
    virtual bool IsFocused() const { return true; }

    void SetUserNumber(int32_t user) { m_user = user; }
    int32_t GetUserNumber() const { return m_user; }
    int32_t GetHandle() const { return m_handle; }
    // 0 at most one buffered state per frame, 1 the latest state, anything else nothing.
    void SetReadMode(int32_t mode) { m_readMode = mode; }
    bool IsConnected() const { return m_connected != 0; }
    // Open succeeded once (what the frame start's DualShock 4 flag looks at).
    bool IsOpened() const { return m_opened != 0; }
    const HID_PAD_INFO& GetInfo() const { return m_info; }
    uint8_t GetTrackedTouchId(uint32_t slot) const { return slot < 2 ? m_touchIds[slot] : kFreeTouch; }
    float GetVibrationTimeLeft() const { return m_timeLeft; }

protected:
    void DecodeSticks(const HID_PAD_STATE& state);
    void TrackTouches(const HID_PAD_STATE& state, float dt);

    int32_t m_user = -1;
    int32_t m_handle = -1;
    HID_PAD_INFO m_info{};
    int32_t m_readMode = 0;
    int32_t m_lastConnectionCount = 0;
    uint8_t m_connected = 0;
    uint8_t m_opened = 0;
    PAD_TOUCH_POINT m_touches[2] = {kNoTouch, kNoTouch};
    uint8_t m_touchIds[2] = {kFreeTouch, kFreeTouch};
    uint8_t m_touchCount = 0;
    float m_vibration[2] = {};
    float m_requested[2] = {-1.0f, -1.0f};
    uint32_t m_decideMask = 0;
    uint32_t m_cancelMask = 0;
    float m_timeLeft = 0.0f;
    uint8_t m_vibrating = 0;
};

class CPadPS4ForWin final : public CPadCmnPS4<CPadPS4ForWin> {
public:
    const char* GetName() const override { return "PS4 Pad For Win"; }
    // True when the foreground window is one of the application's.
    bool IsFocused() const override;
};

extern template class CPadCmnPS4<CPadPS4ForWin>;

}  // namespace varo
