// Target manager: sorted insertion and removal, the bisection lookup, and actions by id.
#include "game/battle/target_manager.h"

namespace vesk {

// Keeps aimable targets in an array sorted by id and performs their actions. Add and Remove use
// LowerBound to find the slot to open or close, while DoAction goes through Find to the entry's
// proxy. The proxies hold raw pointers, so a target must be removed before it is destroyed.
int32_t CTargetManager::LowerBound(uint32_t id) const {
    int32_t low = 0;
    int32_t high = m_count;
    while (low < high) {
        const int32_t mid = low + (high - low) / 2;
        if (m_entries[mid].id < id) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low;
}

bool CTargetManager::Add(uint32_t id, ITargetObject* target) {
    if (m_count >= kCapacity) return false;
    const int32_t at = LowerBound(id);
    if (at < m_count && m_entries[at].id == id) return false;
    // Moves from the end down so no entry is overwritten before it is copied. Adding 5 to 3, 7, 9
    // shifts 9, then 7, and frees index 1.
    for (int32_t i = m_count; i > at; --i) m_entries[i] = m_entries[i - 1];
    m_entries[at].proxy.SetTarget(target);
    m_entries[at].id = id;
    ++m_count;
    return true;
}

bool CTargetManager::Remove(uint32_t id) {
    const int32_t at = LowerBound(id);
    if (at >= m_count || m_entries[at].id != id) return false;
    for (int32_t i = at; i + 1 < m_count; ++i) m_entries[i] = m_entries[i + 1];
    --m_count;
    // Clears the vacated last slot so it keeps no old pointer.
    m_entries[m_count] = Entry{};
    return true;
}

const CTargetManager::Entry* CTargetManager::Find(uint32_t id) const {
    int32_t low = 0;
    int32_t high = m_count - 1;
    while (low <= high) {
        const int32_t probe = low + (high - low + 1) / 2;
        const uint32_t probeId = m_entries[probe].id;
        if (probeId == id) return &m_entries[probe];
        if (probeId < id) {
            low = probe + 1;
        } else {
            high = probe - 1;
        }
    }
    return nullptr;
}

CTargetManager::Entry* CTargetManager::Find(uint32_t id) {
    return const_cast<Entry*>(static_cast<const CTargetManager*>(this)->Find(id));
}

bool CTargetManager::DoAction(uint8_t kind, uint32_t id) {
    Entry* entry = Find(id);
    if (entry == nullptr) return false;
    return entry->proxy.Action(kind);
}

}  // namespace vesk
