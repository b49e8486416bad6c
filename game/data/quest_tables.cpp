// The quest-side tables' queries: party placements by member count.
#include "game/data/quest_tables.h"

#include "game/data/table_query.h"

namespace vesk {

const PartyPlacementEntry* GDSPartyPlacementConfig::FindPlacementForMemberCount(
    const PartyPlacementRecord* placement, uint8_t memberCount) {
    if (placement == nullptr || placement->entries == nullptr) return nullptr;
    for (uint32_t i = 0; i < placement->entryCount; ++i) {
        if (placement->entries[i].memberCount == memberCount) return placement->entries + i;
    }
    return nullptr;
}

}  // namespace vesk
