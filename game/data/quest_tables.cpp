// The quest-side tables' queries: the negated condition test of quest additions, special
// monster flag counts and party placements by member count.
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

uint32_t GDSSpecialMonsterConfig::CountSetSpecialMonsterFlags() const {
    uint32_t count = 0;
    for (uint32_t i = 0; IsLoaded() && i < m_monsters.GetCount(); ++i) {
        if (GetGlobalBitFlag(&m_monsters.Data()[i].flagNameHash)) ++count;
    }
    return count;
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
