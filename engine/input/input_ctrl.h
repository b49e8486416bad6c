// CInputCtrl: an input control reads its actions from its mapping, or from the mapping's
// override set once that set is built, against a 64-bit state mask of action bits. Each frame
// Update turns the commands' device conditions into that mask (the current actions); the
// previous frame's mask is kept beside it. A control holds one reference on its mapping from
// Init to Release. Main thread only.
#pragma once

#include <cstdint>

#include "engine/input/res_input_ctrl.h"

namespace varo {

struct InputOverrideSet;

// The hold time and repeat pulse of one command of a control.
struct INPUT_CMD_TIMER {
    float holdTime;
    uint8_t repeatPulse;
};

// The repeat delay and interval every new control copies (set at start-up).
void SetInputCtrlRepeatDefaults(float delay, float interval);
float GetInputCtrlRepeatDelay();
float GetInputCtrlRepeatInterval();

class CInputCtrl {
public:
    CInputCtrl();

    // Stores key and mapping (one reference taken), the priority (the mapping's, replaced by
    // `priority` when 0 or more), active, not enabled, both masks 0; sizes the command timers
    // from the timer area (a failed allocation leaves the control without hold times).
    void Init(uint32_t key, CResInputCtrl* mapping, uint8_t timerAllocatorId, int32_t priority);
    // Drops the mapping's reference and frees the timers.
    void Release();
    // One frame: previous = current, current = 0; true when the control ran (it then blocks the
    // lower controls that share a group bit). False, inactive, without a loaded mapping or when
    // `blocked` meets the mapping's group mask; false, active, while not enabled.
    bool Update(float dt, uint64_t blocked);

    void SetMapping(const CResInputCtrl* mapping) { m_mapping = mapping; }
    const CResInputCtrl* GetMapping() const { return m_mapping; }
    void SetOverrideSet(const InputOverrideSet* set) { m_override = set; }
    const InputOverrideSet* GetOverrideSet() const { return m_override; }
    void SetStateMask(uint64_t mask) { m_stateMask = mask; }
    uint64_t GetStateMask() const { return m_stateMask; }
    uint64_t GetPreviousMask() const { return m_previousMask; }
    uint32_t GetKey() const { return m_key; }
    int32_t GetPriority() const { return m_priority; }
    bool IsActive() const { return m_active != 0; }
    bool IsEnabled() const { return m_enabled != 0; }
    void SetEnabled(bool enabled) { m_enabled = enabled ? 1 : 0; }
    void SetActive(bool active) { m_active = active ? 1 : 0; }

    // The commands in force (the built override's, else the mapping's) and their count.
    const INPUT_CMD_INFO* GetCommands(uint32_t* count) const;
    // The mapping's group mask (0 without data).
    uint64_t GetGroupMask() const;
    // True when an entry of the built override set (else of the mapping) has the action's hash
    // and its bit is set in the state mask.
    bool IsActionOn(uint32_t actionHash) const;
    // Active and one of the mask's bits on this frame.
    bool IsMaskOn(uint64_t mask) const { return m_active != 0 && (m_stateMask & mask) != 0; }

private:
    bool ResizeTimers(uint32_t count);
    bool CommandHolds(const INPUT_CMD_INFO& command) const;
    bool Repeats(float t0, float dt) const;

    uint32_t m_key = 0;
    uint64_t m_previousMask = 0;
    uint8_t m_active = 0;
    uint8_t m_enabled = 0;
    int32_t m_priority = 0;
    uint8_t m_timerAllocatorId = 0;
    float m_repeatDelay;
    float m_repeatInterval;
    INPUT_CMD_TIMER* m_timers = nullptr;
    uint32_t m_timerCount = 0;
    CResInputCtrl* m_ownedMapping = nullptr;  // the mapping whose reference Init took
    const CResInputCtrl* m_mapping = nullptr;
    const InputOverrideSet* m_override = nullptr;
    uint64_t m_stateMask = 0;  // the current actions
};

}  // namespace varo
