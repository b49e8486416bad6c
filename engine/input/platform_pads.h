// The pads the platform start-up lists, in list order: the keyboard pad, the DirectInput pad
// (bound to the first device an enumeration finds), the XInput pad, the DualShock 4 pad and the
// store-platform pad (action-set and action handles by pad-button index). Each reads its virtual
// device (plat::input, plat::store) and keeps a connected flag; the button and stick mapping of
// each pad kind belongs to the input subsystem and grows here.
#pragma once

#include <cstdint>

#include "engine/input/pad.h"

namespace varo {

class CKeyboardPad final : public CPad {
public:
    const char* GetName() const override { return "Keyboard Pad"; }
};

class CPadWin final : public CPad {
public:
    const char* GetName() const override { return "DirectInput Pad"; }
    void Update(float seconds) override;
    // Binds the pad to the first enumerated DirectInput device; false when there is none.
    bool BindFirstDevice();
    uint64_t GetDeviceInstance() const { return m_instance; }
    bool IsConnected() const { return m_connected != 0; }

private:
    uint64_t m_instance = 0;
    uint8_t m_connected = 0;
};

class CPadXinputWin final : public CPad {
public:
    const char* GetName() const override { return "XInput Pad"; }
    void Update(float seconds) override;
    bool IsConnected() const { return m_connected != 0; }

private:
    uint8_t m_connected = 0;
};

class CPadPS4ForWin final : public CPad {
public:
    const char* GetName() const override { return "DualShock 4 Pad"; }
    bool Open() override;  // marks the pad opened
    void Close() override { m_opened = 0; }
    void Update(float seconds) override;
    bool IsConnected() const { return m_connected != 0; }
    bool IsOpened() const { return m_opened != 0; }

private:
    uint8_t m_connected = 0;
    uint8_t m_opened = 0;
};

class CPadSteam final : public CPad {
public:
    static constexpr uint32_t kDigitalActionSlots = 29;
    static constexpr uint32_t kAnalogActions = 2;

    const char* GetName() const override { return "Store Pad"; }
    void SetActionSet(uint64_t handle) { m_actionSet = handle; }
    uint64_t GetActionSet() const { return m_actionSet; }
    // False for an index beyond the slots.
    bool SetDigitalAction(uint32_t buttonIndex, uint64_t handle);
    uint64_t GetDigitalAction(uint32_t buttonIndex) const;
    bool SetAnalogAction(uint32_t index, uint64_t handle);
    uint64_t GetAnalogAction(uint32_t index) const;
    bool IsConnected() const { return m_connected != 0; }

private:
    uint64_t m_actionSet = 0;
    uint64_t m_digital[kDigitalActionSlots] = {};
    uint64_t m_analog[kAnalogActions] = {};
    uint8_t m_connected = 0;
};

}  // namespace varo
