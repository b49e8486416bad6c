// The quest-side tables' queries: the negated condition test of quest additions and party
// placements by member count.
#include "game/data/quest_tables.h"

#include "game/data/flag_queries.h"
#include "game/data/table_query.h"

namespace vesk {

void GDSZaduzoravQuestConfig::ClearLists() {
    m_orders.Clear();
    m_orderData.Clear();
    m_orderRewards.Clear();
    m_consumeItems.Clear();
    m_equipItems.Clear();
    m_defeatMonsters.Clear();
    m_questAddValid.Clear();
    m_pStringTable = nullptr;
}

bool GDSZaduzoravQuestConfig::NoQuestAddConditionHolds() const {
    return NoConditionHolds(m_questAddValid.Data(), m_questAddValid.GetCount(),
                            [](const QuestAddValidEntry& e) { return e.condition; });
}

const PartyPlacementEntry* GDSPartyPlacementConfig::FindPlacementForMemberCount(
    const PartyPlacementRecord* placement, uint8_t memberCount) {
    if (placement == nullptr || placement->entries == nullptr) return nullptr;
    for (uint32_t i = 0; i < placement->entryCount; ++i) {
        if (placement->entries[i].memberCount == memberCount) return placement->entries + i;
    }
    return nullptr;
}

}  // namespace vesk
