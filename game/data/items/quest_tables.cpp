// The quest-side tables' queries: party placements by member count.
#include "game/data/items/quest_tables.h"

#include "game/data/table_query.h"

namespace vesk {

const PartyPlacementEntry* GDSPartyPlacementConfig::FindPlacementForMemberCount(
    const PartyPlacementRecord* placement, uint8_t memberCount) const {
    if (placement == nullptr || placement->entries == nullptr) return nullptr;
    const PartyPlacementEntry* first = m_entries.Data();
    const uint32_t listed = m_entries.GetCount();
    // The run is walked inside the entry list only, whatever the placement's value says.
    if (first == nullptr || placement->entries < first || placement->entries >= first + listed)
        return nullptr;
    const auto inside = static_cast<uint32_t>(first + listed - placement->entries);
    const uint32_t count = placement->value < inside ? placement->value : inside;
    for (uint32_t i = 0; i < count; ++i) {
        if (placement->entries[i].memberCount == memberCount) return placement->entries + i;
    }
    return nullptr;
}

}  // namespace vesk
