// CInputCtrlList: the process's live input controls, keyed by control key with a sorted key
// index, their used chain kept in evaluation order (highest priority first, newest first among
// equals). Every frame UpdateAll evaluates them in that order; a control that runs blocks every
// later control that shares one of its group bits. A one-shot skip flag makes the next update
// do nothing (set after an error box was closed, so the key that closed it does not reach the
// game). Capacity is fixed at creation; a full list refuses controls. Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "engine/foundation/list_data.h"
#include "engine/input/input_ctrl.h"

namespace varo {

namespace input_ctrl_list_detail {
// A cleared element is a fresh control; a control that leaves the list is released.
struct InputCtrlIF {
    static void Construct(CInputCtrl* element) { ::new (static_cast<void*>(element)) CInputCtrl(); }
    static void Destroy(CInputCtrl* element) {
        element->Release();
        element->~CInputCtrl();
    }
    static unsigned int GetKey(const CInputCtrl& element) { return element.GetKey(); }
};
}  // namespace input_ctrl_list_detail

class CInputCtrlList : public CListData<CInputCtrl, unsigned int, CListDataMemory<1>,
                                        input_ctrl_list_detail::InputCtrlIF> {
public:
    // Timer area the program's callers pass to Insert.
    static constexpr uint8_t kTimerAllocatorId = 36;

    // Creates the list with a key index in area 7. False when no buffer can be had.
    bool CreateList(uint32_t capacity);
    // Releases every control, frees the buffer and drops a pending skip.
    void Release() override;
    // A control for `mapping` under `key`, linked after every control of higher priority (and
    // before those of equal or lower priority), then initialised. `priority` replaces the
    // mapping's when 0 or more. Null when the mapping is null or the list is full.
    CInputCtrl* Insert(uint8_t timerAllocatorId, uint32_t key, CResInputCtrl* mapping, int32_t priority = -1);
    CInputCtrl* Find(uint32_t key) const { return FindByKey(key); }
    ListNode* FindLink(uint32_t key) const { return CListData::Find(key); }
    // Removes and releases the control of `key` (nothing when absent).
    bool Remove(uint32_t key) { return RemoveByKey(key); }
    using CListData::Remove;
    // The per-frame evaluation (nothing but clearing the skip flag when it is set).
    void UpdateAll(float dt);
    void SetSkipNextUpdate() { m_skipNextUpdate = 1; }
    bool IsSkipNextUpdate() const { return m_skipNextUpdate != 0; }

private:
    uint8_t m_skipNextUpdate = 0;
};

// The global input-control list (empty until the start-up creates it).
CInputCtrlList& GetInputCtrlList();
// Start-up: the repeat defaults every control copies, then the list with its capacity
// ("RES_INPUT_CTRL_NUM", default 32) in area 7. False when the list could not be made.
bool CreateInputCtrlList(uint32_t capacity);
// Teardown: removes every control and frees the buffer. Safe when never created.
void ReleaseInputCtrlList();

}  // namespace varo
