// CInputCtrlList: the process's live input controls, keyed by control key with a sorted key
// index, their used chain kept in evaluation order (highest priority first, newest first among
// equals). Every frame UpdateAll evaluates them in that order; a control that runs blocks every
// later control that shares one of its group bits. A one-shot skip flag makes the next update do
// nothing (set after an error box was closed, so the key that closed it does not reach the game).
// Capacity is fixed at creation; a full list refuses controls. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/input/input_ctrl.h"

namespace varo {

class CInputCtrlList
    : public CListData<CInputCtrl, unsigned int, CListDataMemory<1>, CListDataInputCtrlIF<CInputCtrl, unsigned int>> {
    using ListData =
        CListData<CInputCtrl, unsigned int, CListDataMemory<1>, CListDataInputCtrlIF<CInputCtrl, unsigned int>>;

public:
    static constexpr uint8_t kAllocatorId = 7;
    static constexpr int32_t kDefaultCapacity = 32;
    // Timer area the program's callers pass to Insert.
    static constexpr uint8_t kTimerAllocatorId = kInputTimerAllocatorId;

    // Creates the list with a key index in area 7. False when no buffer can be had.
    bool CreateList(uint32_t capacity);
    // Releases every control, frees the buffer and drops a pending skip.
    void Release() override;
    // A control for the resource under the key, linked after every control of higher priority;
    // null for a null resource or a full list. `priority` >= 0 replaces the resource's.
    CInputCtrl* Insert(uint8_t timerAllocatorId, uint32_t key, CResInputCtrl* resource, int32_t priority = -1);
    CInputCtrl* Find(uint32_t key) const { return FindByKey(key); }
    ListNode* FindLink(uint32_t key) const { return ListData::Find(key); }
    // Removes and releases the control of the key; false when there is none.
    bool Remove(uint32_t key) { return RemoveByKey(key); }
    using ListData::Remove;
    void Clear() { ListData::Clear(); }
    // The frame's evaluation: a set skip flag is cleared and nothing else runs; otherwise every
    // control in list order, each blocked by the groups of the controls that ran before it.
    void UpdateAll(float dt);
    void SetSkipNextUpdate() { m_skip = 1; }

private:
    uint8_t m_skip = 0;
    friend struct InputCtrlListPeek;  // read accessors only tests use
};

// The process-wide input-control list (built before main; created at start-up).
CInputCtrlList& GetInputCtrlList();
// Start-up: the repeat timing every new control copies (0.3 s, 0.06 s), then the list with its
// capacity ("RES_INPUT_CTRL_NUM", default 32) in area 7. False when the list could not be made.
bool CreateInputCtrlList(uint32_t capacity);
// Teardown: removes every control and frees the buffer. Safe when never created.
void ReleaseInputCtrlList();

}  // namespace varo
