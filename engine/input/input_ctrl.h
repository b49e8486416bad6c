// CInputCtrl: game code asks an input control, found by its 32-bit key in the input-control list
// (input_ctrl_list.h), whether a named action is on. Each frame a control turns its commands'
// device conditions into a 64-bit mask of actions; key assignment overrides its commands with a
// set of the player's. Evaluation allocates nothing. Main thread only.
#pragma once

#include <cstdint>

#include "engine/input/res_input_ctrl.h"

namespace varo {

struct InputOverrideSet;

inline constexpr uint32_t kMapActionCount = 37;
inline constexpr uint8_t kInputTimerAllocatorId = 36;

// The repeat timing every new control copies (0.3 s and 0.06 s once the start-up set them).
void SetInputCtrlRepeatDefaults(float delay, float interval);
float GetInputCtrlRepeatDelay();
float GetInputCtrlRepeatInterval();

class CInputCtrl {
public:
    struct Timer {
        float holdTime;
        uint8_t repeatPulse;
    };

    CInputCtrl();
    ~CInputCtrl() { Release(); }
    CInputCtrl(const CInputCtrl&) = delete;
    CInputCtrl& operator=(const CInputCtrl&) = delete;

    // Takes a reference to the resource; priority is the resource's unless `priority` >= 0.
    // Active, not enabled, no actions; one timer per command of the resource.
    void Init(uint32_t key, CResInputCtrl* resource, uint8_t timerAllocatorId, int32_t priority);
    // Drops the resource's reference and frees the timers.
    void Release();
    // The frame's evaluation; true when the control ran (its group mask then blocks later ones).
    bool Update(float dt, uint64_t blocked);

    bool IsMaskOn(uint64_t mask) const { return m_active != 0 && (m_current & mask) != 0; }
    // The first command with the action name decides; false without resource, when inactive or
    // when no command has the name.
    bool IsActionOn(uint32_t actionHash) const;
    // Active, the mask is on, and a command whose action bit mask equals `mask` pulsed this frame.
    bool IsRepeatPulse(uint64_t mask) const;
    // The action bit of the resource's first command with the name (never the override's), 0xFF
    // when none.
    uint8_t GetActionBit(uint32_t actionHash) const;
    // bits[i] = the action bit of names[i] (0xFF when absent) for the 37 names; bit i of the
    // result is set for every name found.
    uint64_t MapActions(const uint32_t* names, uint8_t* bits) const;
    // The value of the first analog axis of the first command with the name whose analog
    // conditions all hold on its pad; 0 when none. Active and enabled are not looked at.
    float GetActionAxis(uint32_t actionHash) const;
    // The override's commands when it is set and valid, else the resource's; count 0 without data.
    const INPUT_CMD_INFO* GetCommands(uint32_t* count) const;
    uint64_t GetGroupMask() const;
    // Null drops the override (timers back to the resource's command count). A set of another id
    // than the control's key is refused; the same id as the current override changes nothing.
    bool SetOverride(InputOverrideSet* set);
    void ClearOverride() { SetOverride(nullptr); }
    // Frees the timers and takes n zeroed ones (false for n = 0 or when the allocator refuses).
    bool ResizeTimers(uint32_t n);

    uint32_t GetKey() const { return m_key; }
    uint64_t GetCurrentActions() const { return m_current; }
    uint64_t GetPreviousActions() const { return m_previous; }
    bool IsActive() const { return m_active != 0; }
    bool IsEnabled() const { return m_enabled != 0; }
    void SetEnabled(bool enabled) { m_enabled = enabled ? 1 : 0; }
    int32_t GetPriority() const { return m_priority; }
    CResInputCtrl* GetResource() const { return m_resource; }
    InputOverrideSet* GetOverride() const { return m_override; }
    uint32_t GetTimerCount() const { return m_timerCount; }
    const Timer* GetTimers() const { return m_timers; }

private:
    bool OverrideValid() const;

    uint32_t m_key = 0;
    uint64_t m_current = 0;
    uint64_t m_previous = 0;
    uint8_t m_active = 0;
    uint8_t m_enabled = 0;
    int32_t m_priority = 0;
    uint8_t m_timerAllocatorId = 0;
    float m_repeatDelay;
    float m_repeatInterval;
    Timer* m_timers = nullptr;
    uint32_t m_timerCount = 0;
    CResInputCtrl* m_resource = nullptr;
    InputOverrideSet* m_override = nullptr;

public:
    static constexpr auto kListKey = &CInputCtrl::m_key;
};

// Comparator c (1..10) on value v, the next axis w, and the two condition values; any other
// comparator never holds.
bool CompareInputAxis(uint8_t comparator, float v, float w, float a, float b);

}  // namespace varo
