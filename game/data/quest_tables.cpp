// The quest-side tables' queries: shop discounts
// and prices, special monster flag counts and party placements by member count.
#include "game/data/quest_tables.h"

#include "game/data/flag_queries.h"
#include "game/data/table_query.h"

namespace vesk {

uint16_t GDSShopConfig::GetShopItemDiscount(const ShopItemRecord* item) {
    if (item == nullptr || item->discounts == nullptr || item->discountCount == 0) return 0;
    int16_t best = 0;
    bool found = false;
    for (uint32_t i = 0; i < item->discountCount; ++i) {
        const ShopDiscountEntry& entry = item->discounts[i];
        // Once one holds, a smaller discount is not worth evaluating.
        if (found && entry.discount < best) continue;
        if (ConditionHolds(entry.condition)) {
            best = entry.discount;
            found = true;
        }
    }
    return static_cast<uint16_t>(best);
}

bool GDSShopConfig::IsShopItemAvailable(const ShopItemRecord* item) {
    return item != nullptr && ConditionHolds(item->condition);
}

int32_t GDSShopConfig::GetShopItemPrice(const ShopItemRecord* item, int32_t basePrice) {
    if (item == nullptr) return basePrice;
    const int16_t discount = static_cast<int16_t>(GetShopItemDiscount(item));
    if (discount > 0) return static_cast<int32_t>(static_cast<float>(100 - discount) * basePrice * 0.01f);
    return item->price > 0 ? item->price : basePrice;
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
