// Kingdom research by technology id.
#include "game/save/access/kingdom_research.h"

#include "game/data/kingdom/kingdom_mode_config.h"
#include "game/data/loaded_table.h"
#include "game/save/flags/flag_queries.h"

namespace vesk {

namespace kingdom_research_detail {
const KingdomAbilityRecord* Ability(uint32_t technology) {
    const auto* kingdom = LoadedGameTable<GDSKingdomModeConfig>(GameDataSlot::KingdomModeConfig);
    // Id 0 stops before the table search, so an unset technology field finds no record.
    return kingdom != nullptr && technology != 0 ? kingdom->FindAbility(technology) : nullptr;
}
}  // namespace kingdom_research_detail

bool IsTechnologyResearched(uint32_t technology) {
    const KingdomAbilityRecord* ability = kingdom_research_detail::Ability(technology);
    return ability != nullptr && GetGlobalBitFlag(&ability->hash2);
}

int32_t GetResearchedValue(uint32_t technology) {
    const KingdomAbilityRecord* ability = kingdom_research_detail::Ability(technology);
    // The flag is tested first, since the record holds value4 whether or not the research is done.
    // A researched record whose value4 is 0 also gives 0, so only IsTechnologyResearched tells the
    // two cases apart.
    return ability != nullptr && GetGlobalBitFlag(&ability->hash2) ? ability->value4 : 0;
}

}  // namespace vesk
