// Item grants, removal and equipment limits.
#include "game/data/access/item_grants.h"

#include "engine/foundation/hash.h"
#include "game/data/access/item_checks.h"
#include "game/data/access/loaded_table_internal.h"
#include "game/data/flag_queries.h"
#include "game/data/item_config.h"
#include "game/data/kingdom_mode_config.h"

namespace vesk {

// Gives the enhancement limit of an item, 5 or 10, by following its kind to a kingdom technology
// and that technology's ability to a global bit flag.
uint32_t GetEquipLevelMax(const uint32_t& itemId) {
    const GDSItemConfig* items = LoadedGameTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    const ItemHeader* item = items != nullptr ? items->FindItem(itemId) : nullptr;
    if (item == nullptr) return 10;
    const uint8_t category = GetItemCategory(item->category);
    // Kind 61 has category 1 and takes the first technology; kind 92 has category 5 and takes the
    // second, as does a kind with category 0.
    const uint32_t technology = category == 1 || category == 2 ? varo::ConstCrc32("ktech1005_01")
                                                               : varo::ConstCrc32("ktech2005_01");
    const GDSKingdomModeConfig* kingdom = LoadedGameTable<GDSKingdomModeConfig>(GameDataSlot::KingdomModeConfig);
    const KingdomAbilityRecord* ability = kingdom != nullptr ? kingdom->FindAbility(technology) : nullptr;
    // The ability's second hash names the global bit flag its research sets.
    if (ability != nullptr && GetGlobalBitFlag(&ability->hash2)) return 10;
    // A missing kingdom table or ability counts as not researched.
    return 5;
}

}  // namespace vesk
