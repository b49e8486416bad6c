// The target registry: clearing, serial ids, the round-robin pool and the bisection lookup.
#include "game/world/objects/target_manager.h"

#include <cstring>

namespace vesk {

namespace {
// Above this a frame of 256 additions could wrap the serial to 0.
constexpr uint32_t kSerialRestart = 0xFFFFFFFFu - static_cast<uint32_t>(CTargetManager::kCapacity);
}  // namespace

CTargetManager::CTargetManager() {
    m_serial = 0;
    Clear();
}

// Target objects left in the pool are overwritten without their destructors running, and pointers
// into the pool are dead afterwards. The proxies are emptied in the same call, so none of them
// keeps such a pointer.
void CTargetManager::Clear() {
    m_count = 0;
    m_currentId = 0;
    m_cursor = 0;
    std::memset(static_cast<void*>(m_pool), 0, sizeof m_pool);
    for (CTargetProxy& entry : m_entries) entry = CTargetProxy();
    // The restart happens here because the list is empty: dropping the serial between two
    // additions would break the ascending order that Find needs.
    if (m_serial > kSerialRestart) m_serial = 0;
}

uint32_t CTargetManager::Add(ITargetObject* target) {
    if (target == nullptr || m_count >= kCapacity) return 0;
    const uint32_t id = m_serial + 1;
    // Reached when the serial stands at 0xFFFFFFFF; the refusal comes before anything is stored,
    // so list and serial stay as they were.
    if (id == 0) return 0;
    m_serial = id;
    m_entries[m_count] = CTargetProxy(target, id);
    ++m_count;
    return id;
}

void* CTargetManager::AllocTargetSlot() {
    for (uint32_t tries = 0; tries < kPoolSlots; ++tries) {
        const uint32_t index = static_cast<uint16_t>(m_cursor) % kPoolSlots;
        m_cursor = static_cast<int16_t>((index + 1) % kPoolSlots);
        PoolSlot& slot = m_pool[index];
        if (slot.used != 0) continue;
        slot.used = 1;
        return slot.object;
    }
    return nullptr;
}

// Only the used mark is cleared; the object's destructor is not run. With the cursor put back on
// slot i, the next AllocTargetSlot hands out that same slot first.
bool CTargetManager::ReleaseTargetSlot(const void* object) {
    for (uint32_t i = 0; i < kPoolSlots; ++i) {
        if (m_pool[i].used == 0 || static_cast<const void*>(m_pool[i].object) != object) continue;
        m_pool[i].used = 0;
        m_cursor = static_cast<int16_t>(i);
        return true;
    }
    return false;
}

uint32_t CTargetManager::CountUsedSlots() const {
    uint32_t used = 0;
    for (const PoolSlot& slot : m_pool) used += slot.used != 0 ? 1u : 0u;
    return used;
}

const CTargetProxy* CTargetManager::Find(uint32_t id) const {
    int32_t low = 0;
    int32_t high = m_count - 1;
    while (low <= high) {
        // The midpoint rounds up: with low 0 and high 1 it probes entry 1, then entry 0. The
        // probed entry leaves the range each time, so the loop ends, and an empty list starts with
        // high at -1 and skips it.
        const int32_t probe = low + (high - low + 1) / 2;
        const uint32_t probeId = m_entries[probe].GetId();
        if (probeId == id) return &m_entries[probe];
        if (probeId < id) {
            low = probe + 1;
        } else {
            high = probe - 1;
        }
    }
    return nullptr;
}

CTargetProxy* CTargetManager::Find(uint32_t id) {
    return const_cast<CTargetProxy*>(static_cast<const CTargetManager*>(this)->Find(id));
}

bool CTargetManager::DoAction(uint8_t kind, uint32_t id) {
    CTargetProxy* entry = Find(id);
    if (entry == nullptr) return false;
    return entry->DoTargetAction(kind);
}

}  // namespace vesk
