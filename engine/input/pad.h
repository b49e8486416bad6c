// CPad / CPadArray: the one interface of every game controller, a fixed state record (32-bit
// held, pressed, released and repeat masks, six axes, hold times of bits 0..28) rebuilt once per
// frame by the pad's Update, which ends with the repeat update; and the pad array, the only pad
// the input utility knows, which updates its list of pads, lets one arbitrated controller feed
// input at a time and merges their states. Invariant: the array's pressed and released masks
// always come from its merged held masks of this frame and the last, never from the pads'. Main
// thread only.
#pragma once

#include <cstdint>

#include "engine/input/input_device.h"
#include "engine/input/pad_types.h"

namespace varo {

// A motor level a vibration request may carry: 0..1.
inline bool IsUnitLevel(float level) {
    return level >= 0.0f && level <= 1.0f;
}

class CPad : public CInputDevice {
public:
    CPad();

    // Slot 4: the base Update runs the repeat update only; concrete pads read their device first
    // and end with RunRepeatUpdate(dt).
    void Update(float dt) override { RunRepeatUpdate(dt); }
    // Slots 5..17.
    virtual const void* GetExtraState() const { return nullptr; }
    virtual const PAD_TOUCH_POINT* GetTouchPoints() const { return nullptr; }
    virtual uint8_t GetTouchCount() const { return 0; }
    // The two motor levels being applied (large, small), or null.
    virtual const float* GetVibration() const { return nullptr; }
    virtual void SetVibration(const float* levels) { (void)levels; }
    virtual uint32_t GetDecideMask() const { return 0; }
    virtual void SetDecideMask(uint32_t mask) { (void)mask; }
    virtual uint32_t GetCancelMask() const { return 0; }
    virtual void SetCancelMask(uint32_t mask) { (void)mask; }
    virtual void SetEnabled(bool enabled) { m_enabled = enabled ? 1 : 0; }
    virtual bool IsEnabled() const { return m_enabled != 0; }
    virtual uint8_t GetPortNumber() const { return m_port; }
    virtual void SetPortNumber(uint8_t port) { m_port = port; }

    // Sets (on) or clears the bits of the repeat mask.
    void SetRepeatBits(uint32_t mask, bool on) { m_repeat = on ? (m_repeat | mask) : (m_repeat & ~mask); }
    void MarkArbitrated() { m_arbitrated = 1; }
    bool IsArbitrated() const { return m_arbitrated != 0; }
    bool IsSuppressed() const { return m_suppressed != 0; }
    void SetSuppressed(bool suppressed) { m_suppressed = suppressed ? 1 : 0; }
    bool IsActive() const { return (m_status & kStatusActive) != 0; }

    uint32_t GetHeld() const { return m_held; }
    uint32_t GetPressed() const { return m_pressed; }
    uint32_t GetReleased() const { return m_released; }
    uint32_t GetRepeat() const { return m_repeat; }
    float GetAxis(uint32_t axis) const { return axis < kPadAxisCount ? m_axes[axis] : 0.0f; }
    const float* GetAxes() const { return m_axes; }
    float GetHoldTime(uint32_t bit) const { return bit < kPadTimedButtons ? m_holdTimes[bit] : 0.0f; }
    float GetRepeatDelay() const { return m_repeatDelay; }
    float GetRepeatInterval() const { return m_repeatInterval; }
    void SetRepeatTiming(float delay, float interval) {
        m_repeatDelay = delay;
        m_repeatInterval = interval;
    }

    static constexpr uint8_t kStatusActive = 0x1;

protected:
    // The repeat rule over bits 0..28: a held bit adds dt to its hold time and fires when the time
    // passes the delay and a multiple of the interval lies in (t - p, t], p the previous step; a
    // bit not held has its time cleared. The repeat bit is pressed or fired. Nothing at all
    // changes while the delay is 0 or less.
    void RunRepeatUpdate(float dt);
    void SetActive(bool active) { m_status = active ? (m_status | kStatusActive) : (m_status & ~kStatusActive); }
    // PAD_DECIDE and PAD_CANCEL from the masks, then pressed and released against `previousHeld`.
    void FinishMasks(uint32_t previousHeld, uint32_t decideMask, uint32_t cancelMask);
    // The empty state: held and axes 0, inactive, pressed 0, released the held of the frame before.
    void EmptyState(uint32_t previousHeld);

    uint32_t m_held = 0;
    uint32_t m_pressed = 0;
    uint32_t m_released = 0;
    uint32_t m_repeat = 0;
    float m_axes[kPadAxisCount] = {};
    float m_holdTimes[kPadTimedButtons] = {};
    float m_repeatDelay = 0.3f;
    float m_repeatInterval = 0.06f;
    float m_prevStep = 0.0f;
    uint8_t m_status = 0;
    uint8_t m_enabled = 1;
    uint8_t m_port = 0;
    uint8_t m_arbitrated = 0;
    uint8_t m_suppressed = 0;
};

class CPadArray : public CPad {
public:
    static constexpr uint32_t kExtraStateSize = 40;

    const char* GetName() const override { return "Pad Array"; }
    // Opens every listed pad (their answers ignored), resets the merged touch (count 1) and the
    // extra block; true.
    bool Open() override;
    void Close() override;
    // Arbitration, the pads' updates and the merge (see pad.cpp).
    void Update(float dt) override;
    const void* GetExtraState() const override { return m_extra; }
    const PAD_TOUCH_POINT* GetTouchPoints() const override { return &m_touch; }
    uint8_t GetTouchCount() const override { return m_touchCount; }
    const float* GetVibration() const override { return m_vibration; }
    void SetVibration(const float* levels) override;
    // The first listed pad's masks, 0 for an empty list; setting reaches every listed pad.
    uint32_t GetDecideMask() const override;
    void SetDecideMask(uint32_t mask) override;
    uint32_t GetCancelMask() const override;
    void SetCancelMask(uint32_t mask) override;
    // Slot 18: stores the list (kept by the caller) and its count; true.
    virtual bool SetPads(CPad* const* pads, uint32_t count);

    CPad* GetPad(uint32_t index) const { return index < m_padCount && m_pads != nullptr ? m_pads[index] : nullptr; }

private:
    CPad* const* m_pads = nullptr;
    uint32_t m_padCount = 0;
    uint8_t m_extra[kExtraStateSize] = {};
    PAD_TOUCH_POINT m_touch = kNoTouch;
    uint8_t m_touchCount = 0;
    float m_vibration[2] = {};
    friend struct PadArrayPeek;  // read accessors only tests use
};

// The decide and cancel masks of the start-up: language 0 (Japanese) or -1 (not set) decide with
// PAD_FACE_RIGHT and cancel with PAD_FACE_BOTTOM, any other language the reverse; written to the
// array (so to every pad), read back, and written back exchanged when the swap setting is on.
void ConfigurePadMenuButtons(CPadArray* array, int32_t language, bool swapDecideCancel);

}  // namespace varo
