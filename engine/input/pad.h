// CPad / CPadArray: the pad interface (slots 5..17 after the common device slots) and the pad
// array, the one pad the device set knows, which owns the list of concrete pads and forwards to
// them. Invariant: the array never holds more pads than its list says; an empty list answers 0.
#pragma once

#include <cstdint>

#include "engine/input/input_device.h"

namespace varo {

class CPad : public CInputDevice {
public:
    // Slots 5..17.
    virtual const void* GetExtraState() const { return nullptr; }
    virtual const void* GetTouchPoints() const { return nullptr; }
    virtual uint8_t GetTouchCount() const { return 0; }
    virtual const float* GetVibration() const { return nullptr; }
    virtual void SetVibration(const float* levels) { (void)levels; }  // levels: large, small motor
    virtual uint32_t GetDecideMask() const { return 0; }
    virtual void SetDecideMask(uint32_t mask) { (void)mask; }
    virtual uint32_t GetCancelMask() const { return 0; }
    virtual void SetCancelMask(uint32_t mask) { (void)mask; }
    virtual void SetEnabled(bool enabled) { m_enabled = enabled ? 1 : 0; }
    virtual bool IsEnabled() const { return m_enabled != 0; }
    virtual uint8_t GetPortNumber() const { return m_port; }
    virtual void SetPortNumber(uint8_t port) { m_port = port; }

    uint32_t GetHeld() const { return m_held; }
    uint32_t GetPressed() const { return m_pressed; }
    uint32_t GetReleased() const { return m_released; }
    // Axis 0..5 (0 for any other index).
    float GetAxis(int32_t axis) const { return axis >= 0 && axis < 6 ? m_axes[axis] : 0.0f; }

protected:
    uint32_t m_held = 0, m_pressed = 0, m_released = 0, m_repeat = 0;
    float m_axes[6] = {};
    uint8_t m_status = 0;
    uint8_t m_enabled = 1;
    uint8_t m_port = 0;
    uint8_t m_arbitrated = 0;
    uint8_t m_suppressed = 0;
};

class CPadArray : public CPad {
public:
    const char* GetName() const override { return "Pad Array"; }
    bool Open() override;  // opens every listed pad (their results ignored); true
    void Close() override;
    void Update(float seconds) override;  // updates the listed pads in order and merges their masks
    const float* GetVibration() const override { return m_vibration; }
    void SetVibration(const float* levels) override;
    uint32_t GetDecideMask() const override;
    void SetDecideMask(uint32_t mask) override;
    uint32_t GetCancelMask() const override;
    void SetCancelMask(uint32_t mask) override;
    // Slot 18: stores the pad list (kept by the caller) and its count; true.
    virtual bool SetPads(CPad* const* pads, uint32_t count);

    uint32_t GetPadCount() const { return m_padCount; }
    CPad* GetPad(uint32_t index) const { return index < m_padCount ? m_pads[index] : nullptr; }

private:
    CPad* const* m_pads = nullptr;
    uint32_t m_padCount = 0;
    float m_vibration[2] = {};
};

}  // namespace varo
