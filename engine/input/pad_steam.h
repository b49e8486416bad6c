// CPadSteam: the store platform's controller as a pad. It claims one settled controller of the
// platform layer's controller slots lazily, activates the action set "InGameControls" each frame and
// reads 16 digital actions and the two sticks through the platform's action interface, in a fixed
// call order. It is the last pad of the array, so while active it suppresses every other
// controller. No vibration reaches the device. Main thread only.
#pragma once

#include <cstdint>

#include "engine/input/pad.h"

namespace varo {

// The store platform layer's controller slots (16 connected controllers, each claimable once it
// has been connected for the settle time). The platform layer owns and refreshes them in its
// frame step, which the pad must not repeat: it only claims, checks and gives back. Installed once
// by the application before the pads are listed; without it there is no store controller and the
// pad is left out of the list.
class IStoreControllerSlots {
public:
    // Starts the platform's controller interface once; false when it does not answer.
    virtual bool Init() = 0;
    // The first settled, unclaimed controller, marked claimed; false when none.
    virtual bool Claim(uint64_t& handle) = 0;
    virtual void Release(uint64_t handle) = 0;
    virtual bool IsClaimed(uint64_t handle) = 0;

protected:
    ~IStoreControllerSlots() = default;
};
void SetStoreControllerSlots(IStoreControllerSlots* slots);

// Starts the controller interface through the installed slots; false without them.
bool InitControllerInterface();

class CPadSteam final : public CPad {
public:
    static constexpr uint32_t kDigitalActionCount = 29;

    CPadSteam();

    const char* GetName() const override { return "Steam Pad"; }
    // Gives the controller back to the slots.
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
    friend struct PadSteamPeek;  // read accessors only tests use
};

}  // namespace varo
