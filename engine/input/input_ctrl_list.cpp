// The input-control list: priority-ordered insertion and the per-frame evaluation.
#include "engine/input/input_ctrl_list.h"

namespace varo {
namespace input_ctrl_list_detail {
// Insert fixes the evaluation order when it links a control into the chain; UpdateAll then only
// walks that chain and hands each control the group bits gathered so far.
CInputCtrlList g_list;
}  // namespace input_ctrl_list_detail

bool CInputCtrlList::CreateList(uint32_t capacity) {
    SetEqualKeyFirst(false);
    return Create(kAllocatorId, capacity, true) && IsCreated();
}

void CInputCtrlList::Release() {
    ListData::Release();
    m_skip = 0;
}

CInputCtrl* CInputCtrlList::Insert(uint8_t timerAllocatorId, uint32_t key, CResInputCtrl* resource,
                                   int32_t priority) {
    if (resource == nullptr || !IsCreated()) return nullptr;
    const INPUT_CTRL_DATA* data = resource->GetData();
    // Init gets the raw priority and must resolve it to this same value, because later inserts
    // compare against GetPriority.
    const int32_t order = priority >= 0 ? priority : (data != nullptr ? data->priority : 0);
    // After the last control of higher priority: newest first among equals.
    ListNode* after = nullptr;
    for (ListNode* node = GetHeadNode(); node != nullptr; node = GetNextNode(node)) {
        // With priorities 5, 3, 3, 1 a new 3 stops at the first 3 and goes in after the 5.
        if (GetElement(node)->GetPriority() <= order) break;
        after = node;
    }
    ListNode* node = PopFreeNode();
    if (node == nullptr) return nullptr;
    CInputCtrl* control = GetElement(node);
    CListDataInputCtrlIF<CInputCtrl, unsigned int>::SetKey(*control, key);
    InsertNode(node, after);
    control->Init(key, resource, timerAllocatorId, priority);
    return control;
}

void CInputCtrlList::UpdateAll(float dt) {
    if (m_skip != 0) {
        m_skip = 0;
        return;
    }
    uint64_t blocked = 0;
    for (CInputCtrl& control : *this) {
        // Only controls that ran add their bits: masks 1 and 2 both running leave 3 blocked for
        // the next.
        if (control.Update(dt, blocked)) blocked |= control.GetGroupMask();
    }
}

CInputCtrlList& GetInputCtrlList() {
    return input_ctrl_list_detail::g_list;
}

bool CreateInputCtrlList(uint32_t capacity) {
    // Set before the list exists, and again on a repeated call that keeps the existing list.
    SetInputCtrlRepeatDefaults(0.3f, 0.06f);
    CInputCtrlList& list = GetInputCtrlList();
    if (list.IsCreated()) return true;
    return list.CreateList(capacity);
}

void ReleaseInputCtrlList() {
    GetInputCtrlList().Release();
}

}  // namespace varo
