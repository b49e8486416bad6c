// The input-control list: insertion in priority order and the per-frame evaluation.
#include "engine/input/input_ctrl_list.h"

#include "engine/foundation/allocator.h"

namespace varo {

namespace input_ctrl_list_detail {
CInputCtrlList g_inputCtrlList;
}  // namespace input_ctrl_list_detail

void CInputCtrlList::Release() {
    CListData::Release();
    m_skipNextUpdate = 0;  // a new start-up begins without a pending skip
}

bool CInputCtrlList::CreateList(uint32_t capacity) {
    return Create(kAreaConstant, capacity, true);
}

CInputCtrl* CInputCtrlList::Insert(uint8_t timerAllocatorId, uint32_t key, CResInputCtrl* mapping,
                                   int32_t priority) {
    if (mapping == nullptr || !IsCreated() || IsFull()) return nullptr;
    ListNode* node = PopFreeNode();
    CInputCtrl* control = GetElement(node);
    if (control == nullptr) return nullptr;
    control->Init(key, mapping, timerAllocatorId, priority);
    // After every control of higher priority: before the first whose priority is not above it.
    ListNode* after = nullptr;
    for (ListNode* at = GetHeadNode(); at != nullptr; at = GetNextNode(at)) {
        if (GetElement(at)->GetPriority() <= control->GetPriority()) break;
        after = at;
    }
    InsertNode(node, after);
    return control;
}

void CInputCtrlList::UpdateAll(float dt) {
    if (m_skipNextUpdate != 0) {
        m_skipNextUpdate = 0;
        return;
    }
    uint64_t blocked = 0;
    for (ListNode* at = GetHeadNode(); at != nullptr; at = GetNextNode(at)) {
        CInputCtrl* control = GetElement(at);
        if (control->Update(dt, blocked)) blocked |= control->GetGroupMask();
    }
}

CInputCtrlList& GetInputCtrlList() {
    return input_ctrl_list_detail::g_inputCtrlList;
}

bool CreateInputCtrlList(uint32_t capacity) {
    SetInputCtrlRepeatDefaults(0.3f, 0.06f);
    CInputCtrlList& list = GetInputCtrlList();
    if (list.IsCreated()) return true;
    return list.CreateList(capacity);
}

void ReleaseInputCtrlList() {
    GetInputCtrlList().Release();
}

}  // namespace varo
