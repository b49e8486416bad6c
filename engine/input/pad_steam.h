// CPadSteam: the store platform's controller as a pad. It binds one settled controller of the
// connected-controller table lazily, activates the action set "InGameControls" each frame and
// reads 16 digital actions and the two sticks through the platform's action interface, in a fixed
// call order. It is the last pad of the array, so while active it suppresses every other
// controller. No vibration reaches the device. Main thread only.
#pragma once

#include <cstdint>

#include "engine/input/pad.h"

namespace varo {

// The controllers the store platform reports: 16 entries {handle (0 free), taken, settle time}.
// Refresh lists new controllers, drops vanished ones and settles the listed ones; a controller
// is usable once it has been listed for the settle time (1 s; a step of 0 or less settles at once).
class ConnectedControllerTable {
public:
    static constexpr uint32_t kEntries = 16;
    static constexpr float kSettleTime = 1.0f;

    struct Entry {
        uint64_t handle;
        uint8_t taken;
        float settle;
    };

    void Refresh(float dt);
    // The first settled, untaken controller, marked taken; false when none.
    bool Acquire(uint64_t* handle);
    void Release(uint64_t handle);
    bool IsTaken(uint64_t handle) const;
    const Entry& GetEntry(uint32_t index) const { return m_entries[index < kEntries ? index : 0]; }
    void Clear();

private:
    Entry m_entries[kEntries] = {};
};

ConnectedControllerTable& GetConnectedControllerTable();

// Starts the store platform's controller interface once; when it answers, runs one controller
// frame and refreshes the table with a step of 0 so that connected controllers are usable at once.
bool InitControllerInterface();

class CPadSteam final : public CPad {
public:
    static constexpr uint32_t kDigitalActionCount = 29;

    CPadSteam();

    const char* GetName() const override { return "Steam Pad"; }
    // Gives the controller back to the table.
    void Close() override;
    void Update(float dt) override;
    const float* GetVibration() const override { return m_applied; }
    // Kept per motor when both levels lie in 0..1, then discarded: nothing reaches the device.
    void SetVibration(const float* levels) override;
    uint32_t GetDecideMask() const override { return m_decideMask; }
    void SetDecideMask(uint32_t mask) override { m_decideMask = mask; }
    uint32_t GetCancelMask() const override { return m_cancelMask; }
    void SetCancelMask(uint32_t mask) override { m_cancelMask = mask; }

    void SetActionSetHandle(uint64_t handle) { m_actionSet = handle; }
    uint64_t GetActionSetHandle() const { return m_actionSet; }
    // Looks up "InGameControls" and stores it.
    void LookUpActionSet();
    // The entry of the mask's lowest set bit (masks whose lowest bit is 29 or more, and 0, are ignored).
    void SetDigitalActionHandle(uint32_t mask, uint64_t handle);
    uint64_t GetDigitalActionHandle(uint32_t mask) const;
    void LookUpDigitalAction(uint32_t mask, const char* name);
    // Index 0 the left stick, 1 the right stick; others ignored (0).
    void SetAnalogActionHandle(uint32_t index, uint64_t handle);
    uint64_t GetAnalogActionHandle(uint32_t index) const;
    void LookUpAnalogAction(uint32_t index, const char* name);
    // Looks up the action set, the 16 digital actions and the two sticks.
    void LookUpActions();

    uint64_t GetControllerHandle() const { return m_controller; }
    bool HasController() const { return m_hasController != 0; }
    // A controller is bound (what the frame start's controller presence looks at).
    bool IsConnected() const { return HasController(); }
    // The platform's input type of the bound controller: 1..5, other values 0.
    uint16_t GetInputType() const { return m_inputType; }
    static uint16_t MapInputType(uint32_t platformType) {
        return platformType >= 1 && platformType <= 5 ? static_cast<uint16_t>(platformType) : 0;
    }
    // Index of the lowest set bit, -1 for 0.
    static int32_t LowestBit(uint32_t mask);

private:
    struct DigitalAction {
        uint32_t mask;
        uint64_t handle;
    };

    uint64_t m_controller = 0;
    uint8_t m_hasController = 0;
    uint64_t m_actionSet = 0;
    DigitalAction m_digital[kDigitalActionCount];
    uint64_t m_leftStick = 0;
    uint64_t m_rightStick = 0;
    float m_applied[2] = {};
    float m_requested[2] = {-1.0f, -1.0f};
    uint32_t m_decideMask = 0;
    uint32_t m_cancelMask = 0;
    uint16_t m_inputType = 0;
};

}  // namespace varo
