// Text lookups by key.
#include "game/data/text_table.h"

namespace vesk {

// Bisects the sorted entries for the first key not below the wanted one, then tests it for
// equality; past the last entry there is no match.
const TEXT_ENTRY* GameTextTable::FindTextEntry(uint64_t key) const {
    if (!m_ready || m_count == 0) return nullptr;
    uint32_t lo = 0;
    uint32_t hi = m_count;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (m_entries[mid].key < key) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo < m_count && m_entries[lo].key == key ? &m_entries[lo] : nullptr;
}

}  // namespace vesk
