// Item checks that need no inventory.
#include "game/save/access/item_checks.h"

#include <initializer_list>

#include "engine/foundation/hash.h"
#include "game/data/battle/battle_config.h"
#include "game/data/items/item_config.h"
#include "game/data/loaded_table.h"
#include "game/save/flags/flag_queries.h"

namespace vesk {

// Sorts items by the category byte of their record and answers questions that depend on it: slot,
// filter, symbol texture and flag items. Most of them first reduce the byte to a small category
// from 0 to 6, so a new kind has to be added there before the slot, filter and icon code can see
// it. The functions that need an item record look it up in the loaded item table and report
// failure through false or an output of 0.
uint8_t GetItemCategory(uint8_t kind) {
    if (kind >= 60 && kind <= 62) return 1;
    if (kind >= 63 && kind <= 65) return 2;
    if (kind >= 90 && kind <= 93) return static_cast<uint8_t>(kind - 87);
    return 0;
}

// Despite the name, this takes the result of GetItemCategory and not a kind byte: kind 91 is
// category 4 and so slot 3, while passing 91 itself gives -1.
int32_t GetEquipSlotOfKind(uint8_t category) {
    return category >= 1 && category <= 6 ? category - 1 : -1;
}

bool ItemKindMatchesFilter(uint8_t filter, uint8_t kind) {
    const uint8_t category = GetItemCategory(kind);
    switch (filter) {
        case 8: return category == 1 || category == 2;
        // Filters 9 and 10 compare the raw kind byte; the others compare the category, where 3 and
        // 4 mean armour.
        case 9: return kind == 3;
        case 10: return kind == 4;
        case 11: return category == 5 || category == 6;
        case 12: return category == 3 || category == 4;
        default: return true;
    }
}

uint32_t PackSortKey(SortKeyPart a, SortKeyPart b, SortKeyPart c, SortKeyPart d) {
    uint32_t key = 0;
    uint32_t shift = 0;
    for (const SortKeyPart& part : {d, c, b, a}) {
        if (part.width == 0) continue;
        // Example: d = {5, 8}, c = {2, 8}, b left out and a = {3, 4} give 5 | 2 << 8 | 3 << 16 =
        // 0x30205. A shift of 32 or more is undefined in C++, so it wraps: a part that follows 32
        // bits of others lands at bit 0 again.
        key |= part.value << (shift % 32);
        shift += part.width;
    }
    return key;
}

namespace item_checks_detail {

// Compared with the header's category byte, not with its separate kind field.
constexpr uint8_t kFlagItemKind = 42;  // '*'

const GDSItemConfig* Items() {
    return LoadedGameTable<GDSItemConfig>(GameDataSlot::ItemConfig);
}

}  // namespace item_checks_detail

void GetItemAnotherNameId(uint32_t& out, const uint32_t& itemId, uint32_t level) {
    // Cleared first, so every early way out leaves "no name" and callers need to test only for 0.
    out = 0;
    const GDSItemConfig* items = item_checks_detail::Items();
    const GDSBattlePassiveAnotherName* names =
        LoadedGameTable<GDSBattlePassiveAnotherName>(GameDataSlot::BattlePassiveAnotherName);
    if (items != nullptr && names != nullptr) names->GetAnotherNameOfItem(&out, itemId, level, items);
}

bool ApplyFlagItem(const uint32_t& itemId) {
    const GDSItemConfig* items = item_checks_detail::Items();
    const ItemHeader* item = items != nullptr ? items->FindItem(itemId) : nullptr;
    if (item == nullptr || item->category != item_checks_detail::kFlagItemKind) return false;
    const ItemExParamRecord* flag = items->FindItemExParam(itemId);
    if (flag == nullptr) return false;
    // values[1] is the flag's name hash and values[2] the value to store; values[0] is the item id
    // the key item count reads.
    const uint32_t flagId = static_cast<uint32_t>(flag->values[1]);
    SetGlobalByteFlag(&flagId, static_cast<uint32_t>(flag->values[2]));
    return true;
}

void GetItemSymbolTextureHash(uint32_t& out, const uint32_t& itemId) {
    using varo::operator""_h;
    static constexpr uint32_t kCategoryIcons[] = {"itm_ic01"_h, "itm_ic02"_h, "itm_ic03"_h,
                                                  "itm_ic04"_h, "itm_ic05"_h, "itm_ic06"_h};
    out = 0;
    const GDSItemConfig* items = item_checks_detail::Items();
    const ItemHeader* item = items != nullptr ? items->FindItem(itemId) : nullptr;
    if (item == nullptr) return;
    // Kinds 1-4 and 40 have category 0 and so fall through to the tests on the raw byte. Kind 63
    // has category 2 and takes index 1, "itm_ic02"; the range check keeps the index inside the
    // array.
    const uint8_t category = GetItemCategory(item->category);
    if (category >= 1 && category <= 6) {
        out = kCategoryIcons[category - 1];
    } else if (item->category == 1 || item->category == 2 || item->category == 4) {
        out = "itm_ic07"_h;
    } else if (item->category == 3) {
        out = "itm_ic08"_h;
    } else if (item->category == 40) {
        out = "itm_ic09"_h;
    }
}

}  // namespace vesk
