// Save-resource entries: holding and dropping resource references by group.
#include "engine/render/save_res.h"

namespace varo {
namespace save_res_detail {
CSaveRes g_staticSaveRes;
CSaveRes* g_saveResList = nullptr;
}  // namespace save_res_detail

// The node is inserted before AddRef, so a failed insert leaves the resource's count unchanged.
// The matching DecRef is in the entry's destructor.
bool CSaveRes::Hold(CResBase* resource, uint32_t groupKey) {
    if (resource == nullptr) return false;
    ListNode* node = m_list.InsertKey(groupKey);
    if (node == nullptr) return false;
    m_list.GetElement(node)->resource = resource;
    resource->AddRef();
    return true;
}

// Counts the removals that succeed, so a group without entries returns 0.
uint32_t CSaveRes::ReleaseGroup(uint32_t groupKey) {
    uint32_t released = 0;
    while (m_list.RemoveByKey(groupKey)) ++released;
    return released;
}

CSaveRes* GetSaveResList() {
    return save_res_detail::g_saveResList;
}

// Swaps the pointer only and hands back the old one; neither list is cleared or released.
CSaveRes* SetSaveResList(CSaveRes* list) {
    CSaveRes* const previous = save_res_detail::g_saveResList;
    save_res_detail::g_saveResList = list;
    return previous;
}

CSaveRes& GetStaticSaveRes() {
    return save_res_detail::g_staticSaveRes;
}

}  // namespace varo
