// What the inventory rules read of an item record, in one place. The item file names its fields
// by position only; these are the places the play-data code takes each meaning from:
// sub-kind = the category byte, rank = the head byte, hidden = flag 1, the battle carry limits of
// a consumable = its values 15-17 (one per difficulty), an equipment piece's skills 0-2 = extra
// values 1-3 and its four alternative first skills = extra values 4-7, its gain, loss and power
// rows = its rank-up, rank-down and rate keys; a unique record's skills = values 3, 4 and 5, its
// qualities = values 6 and 7, its tier = value 13 and its tier-from-quality flag = value 14; the
// keep flag of a unique record = its flag 3 and its no-epithet byte = its head's flag 2; an
// item's sort number = head word 2, its weapon sub-kind = the low byte of head word 2, and a
// consumable's class = its head byte.
#pragma once

#include <cstdint>

#include "game/save/game_data_container.h"
#include "game/data/items/item_config.h"

namespace vesk {
namespace item_fields {

// The item configuration while it is loaded, else null.
inline const GDSItemConfig* Items() {
    const GameDataRoot* root = GetGameDataRoot();
    const GDSItemConfig* table = root != nullptr ? root->GetTable<GDSItemConfig>(GameDataSlot::ItemConfig) : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

inline uint8_t SubKind(const ItemHeader& item) { return item.category; }
inline uint8_t Rank(const ItemHeader& item) { return item.headByte; }
inline bool IsHidden(const ItemHeader& item) { return item.flag1 != 0; }
inline uint32_t CarryLimit(const ItemConsumeRecord& item, uint32_t difficulty) {
    const int32_t v = item.values15[difficulty < 3 ? difficulty : 0];
    return v > 0 ? static_cast<uint32_t>(v) : 0u;
}
inline uint32_t EquipSkill(const ItemEquipmentRecord& item, uint32_t slot) {
    return slot < 3 ? static_cast<uint32_t>(item.extra[slot]) : 0u;
}
inline uint32_t EquipAltSkill(const ItemEquipmentRecord& item, uint32_t index) {
    return index < 4 ? static_cast<uint32_t>(item.extra[3 + index]) : 0u;
}
inline uint32_t UniqueSkill(const ItemUniqueRecord& item, uint32_t slot) {
    switch (slot) {
        case 0: return static_cast<uint32_t>(item.values3[0]);
        case 1: return static_cast<uint32_t>(item.values3[1]);
        case 2: return static_cast<uint32_t>(item.value5);
        default: return 0;
    }
}
inline uint32_t UniqueQuality(const ItemUniqueRecord& item, uint32_t index) {
    return index < 2 ? static_cast<uint32_t>(item.values6[index]) : 0u;
}
inline uint16_t SortNumber(const ItemHeader& item) { return item.headWord2; }
inline uint8_t ConsumeClass(const ItemHeader& item) { return item.headByte; }
inline bool IsKeepFlagged(const ItemUniqueRecord& item) { return item.flag3 != 0; }
inline uint8_t UniqueTier(const ItemUniqueRecord& item) { return item.value13; }
inline bool UniqueTierFromQuality(const ItemUniqueRecord& item) { return item.value14 != 0; }
inline bool UniqueHasNoEpithet(const ItemUniqueRecord& item) { return item.header.flag2 != 0; }
inline uint8_t WeaponSubKind(const ItemHeader& item) { return static_cast<uint8_t>(item.headWord2 & 0xFFu); }

}  // namespace item_fields
}  // namespace vesk
