// The effect load list's registration, clean pass and queries.
#include "engine/effect/effect_load_list.h"

#include "engine/file/res_effect_base.h"

namespace varo {

bool CLoadEffList::Create(uint32_t capacity) {
    // Lets Create be called again: the former entries are dropped before the new capacity is
    // applied.
    if (m_list.IsCreated()) m_list.Release();
    m_list.SetEqualKeyFirst(false);
    return m_list.Create(kAreaId, capacity, true);
}

void CLoadEffList::Register(uint32_t effectId, uint8_t flag) {
    // The first registration wins: Register(5, 0) followed by Register(5, 1) leaves flag 0, so
    // that entry does not make kind 2 of Query true.
    if (m_list.FindNodeByKey(effectId) != nullptr) return;
    m_list.CopyInsert(LOAD_RES_INFO{effectId, flag});
}

void CLoadEffList::Unregister(const EffectResList* resources, uint32_t effectId) {
    ListNode* node = m_list.FindNodeByKey(effectId);
    if (node == nullptr) return;
    const CResEffectBase* resource = resources != nullptr ? resources->FindByHash(effectId) : nullptr;
    // A null resource list counts as a missing resource, so the id is removed in that case too.
    if (resource == nullptr || resource->GetRefCount() == 0) m_list.Remove(node);
}

void CLoadEffList::Remove(uint32_t effectId) {
    m_list.RemoveByKey(effectId);
}

void CLoadEffList::Clean(const EffectResList* resources) {
    if (!m_list.IsCreated()) return;
    const ListNode* links = m_list.GetLinks();
    uint16_t slot = m_list.GetUsedHead();
    while (slot < m_list.GetCapacity()) {
        // Read before the removal below, which may relink this slot. A slot index at or above the
        // capacity ends the walk.
        const uint16_t next = links[slot].next;
        const LOAD_RES_INFO* info = m_list.GetElementAt(slot);
        const CResEffectBase* resource =
            resources != nullptr ? resources->FindByHash(info->effectId) : nullptr;
        // A pending load keeps the id by itself. Otherwise the resource must be unloaded with a
        // load handle that is not 0; one that is loaded with nothing pending is dropped.
        const bool keep = resource != nullptr && (resource->IsLoadPending() ||
                                                  (!resource->IsLoaded() && resource->GetLoadHandle() != 0));
        if (!keep) m_list.Remove(m_list.GetNodeAt(slot));
        slot = next;
    }
}

bool CLoadEffList::Query(uint32_t kind, uint32_t effectId) const {
    switch (kind) {
        case 0:
            return m_list.GetCount() != 0;
        case 1:
            return m_list.FindNodeByKey(effectId) != nullptr;
        case 2:
            for (const LOAD_RES_INFO& info : m_list) {
                if (info.flag != 0) return true;
            }
            return false;
        default:
            return false;
    }
}

}  // namespace varo
