// Helpers the two kingdom query sources share: the kingdom mode table, word and text readers,
// the first building record of an id, the kingdom part's saturating truncation and the walk over a building's
// abilities.
#pragma once

#include <cstdint>

#include "game/data/kingdom/kingdom_mode_config.h"
#include "game/data/loaded_table.h"
#include "game/data/text_queries.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/save/kingdom/kingdom_status_internal.h"

namespace vesk::kingdom_people_detail {
// The kingdom part's resident of a handle, or null (kingdom_people_queries.cpp).
const KINGDOM_CHARA_DATA_P* Resident(KingdomHandle handle);
}  // namespace vesk::kingdom_people_detail

namespace vesk::kingdom_queries_detail {

const GDSKingdomModeConfig* Mode();
// The word's text; "" without one.
const char* WordText(WordEntry word);
const char* TextOrEmpty(TextEntry entry);
const KINGDOM_BUILDING_DATA_P* FirstBuildingWithId(uint32_t buildingId);
using kingdom_status_detail::SatU32;

// Calls f(ability id) for each ability of a building's range, in order.
template <class F>
void ForEachBuildingAbility(const KingdomBuildingAbilityCfg* range, F f) {
    const GDSKingdomModeConfig* mode = Mode();
    if (range == nullptr || mode == nullptr) return;
    for (int32_t i = 0; i < range->count; ++i) {
        const KingdomAbilityHave* row = mode->m_abilityHaves.At16(static_cast<uint16_t>(range->first + i));
        if (row != nullptr) f(row->abilityId);
    }
}

}  // namespace vesk::kingdom_queries_detail
