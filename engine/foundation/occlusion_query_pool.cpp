// Occlusion pool operations. Handles are checked against the list before use: a handle beyond
// the capacity or naming a free slot gives null, never a read outside the list.
#include "engine/foundation/occlusion_query_pool.h"

#include "engine/foundation/memory/allocator.h"
#include "platform/gfx/gfx.h"

namespace varo {

// Keeps GPU visibility queries in a keyed list and hands out handles that are looked up again on
// each use. Init must succeed before Create can work; an entry then has to be enabled before
// Predicate will use it. RequestRelease only sets a flag, and Sweep later drops the object and
// frees the slot. The device is borrowed, so it must stay valid until Term, while each entry owns
// one reference to its object.
bool OcclusionQueryPool::Init(uint32_t capacity, plat::gfx::Device& device) {
    if (m_list.IsCreated()) return false;
    if (!m_list.Create(kAreaConstant, capacity, true) || !m_list.IsCreated()) return false;
    m_device = &device;
    return true;
}

void OcclusionQueryPool::ReleaseObject(OcclusionQueryEntry& entry) {
    if (entry.object != nullptr) entry.object->Release();
    entry.object = nullptr;
}

// Drops the objects at once, without the delay Sweep gives them. Repeated calls do nothing, and
// clearing m_device makes later Create calls fail.
void OcclusionQueryPool::Term() {
    if (!m_list.IsCreated()) return;
    for (OcclusionQueryEntry& entry : m_list) {
        entry.enabled = entry.releaseRequested = entry.releasePending = 0;
        ReleaseObject(entry);
        entry.kind = kOcclusionReleased;
    }
    m_list.Release();
    m_device = nullptr;
}

OcclusionHandle OcclusionQueryPool::Create(uint32_t key, uint8_t userByte, uint8_t kind) {
    // A null device stands for a pool that is not initialised. The kind test also refuses
    // kOcclusionReleased, which is a state and not something to create.
    if (m_device == nullptr || kind > kOcclusionQuery) return {};
    ListNode* node = m_list.InsertKey(key);
    if (node == nullptr) return {};
    OcclusionQueryEntry* entry = m_list.GetElement(node);
    entry->userByte = userByte;
    entry->kind = kind;
    plat::gfx::Result result;
    if (kind == kOcclusionPredicate) {
        result = m_device->CreatePredicate(
            {plat::gfx::QueryKind::kOcclusionPredicate, plat::gfx::query_flags::kPredicateHint},
            &entry->object);
    } else {
        result = m_device->CreateQuery({plat::gfx::QueryKind::kOcclusion, 0}, &entry->object);
    }
    if (plat::gfx::Failed(result) || entry->object == nullptr) {
        entry->object = nullptr;
        // The slot was taken before the object existed, so a failed creation has to give it back.
        m_list.Remove(node);
        return {};
    }
    return OcclusionHandle{uint32_t{m_list.GetSlot(node)} + 1u};
}

OcclusionQueryEntry* OcclusionQueryPool::Get(OcclusionHandle handle) const {
    // The range check must precede the narrowing to 16 bits: 65537 would otherwise turn into slot
    // 0. With capacity 4096, handle 4096 names slot 4095 and 4097 gives null.
    if (handle.value == 0 || handle.value > m_list.GetCapacity()) return nullptr;
    const ListNode* node = m_list.GetNodeAt(static_cast<uint16_t>(handle.value - 1u));
    return m_list.IsUsedNode(node) ? m_list.GetElement(node) : nullptr;
}

bool OcclusionQueryPool::SetEnabled(OcclusionHandle handle, bool enabled) {
    OcclusionQueryEntry* entry = Get(handle);
    if (entry == nullptr) return false;
    entry->enabled = enabled ? 1 : 0;
    return true;
}

// The entry stops being usable for Predicate immediately, even if it is enabled again, but its
// object lives on until the second sweep from here.
bool OcclusionQueryPool::RequestRelease(OcclusionHandle handle) {
    OcclusionQueryEntry* entry = Get(handle);
    if (entry == nullptr) return false;
    entry->releaseRequested = 1;
    return true;
}

bool OcclusionQueryPool::Predicate(OcclusionHandle handle, plat::gfx::Context& context) const {
    const OcclusionQueryEntry* entry = Get(handle);
    if (entry == nullptr || !IsUsable(*entry)) return false;
    return plat::gfx::Succeeded(context.SetPredication(entry->object, false));
}

// Needs only an object, not a usable entry, so results can still be read while a release is
// waiting. A returned 0 may be a real count or a result that is not ready.
uint64_t OcclusionQueryPool::ReadResult(OcclusionHandle handle, plat::gfx::Context& context) const {
    const OcclusionQueryEntry* entry = Get(handle);
    uint64_t samples = 0;
    if (entry == nullptr || entry->object == nullptr ||
        context.GetData(entry->object, &samples, sizeof(samples), 0) != plat::gfx::Result::kOk) {
        return 0;
    }
    return samples;
}

// Pending is tested before it is set, so one pass cannot do both steps: a request made in frame 5
// becomes pending at that frame's sweep and is carried out at the sweep of frame 6.
void OcclusionQueryPool::Sweep() {
    if (!m_list.IsCreated()) return;
    const ListNode* links = m_list.GetLinks();
    uint16_t slot = m_list.GetUsedHead();
    while (slot < m_list.GetCapacity()) {
        // Saved first because Remove takes the slot out of the used chain and its link can no
        // longer be followed.
        const uint16_t next = links[slot].next;
        OcclusionQueryEntry& entry = *m_list.GetElementAt(slot);
        if (entry.releasePending) {
            entry.enabled = entry.releaseRequested = entry.releasePending = 0;
            // The object has to go before the slot is removed, since removal resets the entry and
            // would lose the only pointer to it.
            ReleaseObject(entry);
            entry.kind = kOcclusionReleased;
            m_list.Remove(m_list.GetNodeAt(slot));  // the slot returns to a default entry, key 0
        } else {
            entry.releasePending = entry.releaseRequested;
        }
        slot = next;
    }
}

}  // namespace varo
