// The resource wait list: entries stay in queue order; a pass compacts the survivors in place.
#include "engine/effect/res_wait_list.h"

#include "engine/file/res_base.h"

namespace varo {

namespace res_wait_list_detail {
CResWaitList g_resWaitList;
}  // namespace res_wait_list_detail

bool CResWaitList::Add(CResBase* resource, ResWaitCallback callback, void* arguments, ResWaitMode mode,
                       uint32_t count) {
    if (resource == nullptr || callback == nullptr || m_count >= kCapacity) return false;
    resource->AddRef();
    m_entries[m_count++] = {resource, callback, arguments, count, mode};
    return true;
}

uint32_t CResWaitList::Step() {
    uint32_t ran = 0;
    uint32_t kept = 0;
    const uint32_t queued = m_count;  // entries a callback adds wait for the next pass
    for (uint32_t i = 0; i < queued; ++i) {
        const Entry entry = m_entries[i];
        CResBase* resource = entry.resource;
        const bool loaded = resource->IsLoaded();
        const bool loading = resource->IsLoadPending();
        if (!loaded && !loading) {
            resource->DecRef();  // gone or failed: dropped without the callback
            continue;
        }
        const bool ready = entry.mode == ResWaitMode::kLoaded ? loaded : entry.count >= resource->GetRefCount();
        if (!ready) {
            m_entries[kept++] = entry;
            continue;
        }
        entry.callback(resource, entry.arguments);
        resource->DecRef();
        ++ran;
    }
    for (uint32_t i = queued; i < m_count; ++i) m_entries[kept++] = m_entries[i];
    m_count = kept;
    return ran;
}

void CResWaitList::Clear() {
    for (uint32_t i = 0; i < m_count; ++i) m_entries[i].resource->DecRef();
    m_count = 0;
}

CResWaitList& GetResWaitList() {
    return res_wait_list_detail::g_resWaitList;
}

}  // namespace varo
