// Item checks that need no inventory.
#include "game/data/access/item_checks.h"

#include <initializer_list>

namespace vesk {

// Sorts item kinds into categories and slots by fixed ranges, and packs up to four values into one
// sort key.
uint8_t GetItemCategory(uint8_t kind) {
    if (kind >= 60 && kind <= 62) return 1;
    if (kind >= 63 && kind <= 65) return 2;
    // Kinds 90 to 93 map onto 3 to 6, for example 91 - 87 = 4.
    if (kind >= 90 && kind <= 93) return static_cast<uint8_t>(kind - 87);
    return 0;
}

int32_t GetEquipSlotOfKind(uint8_t category) {
    return category >= 1 && category <= 6 ? category - 1 : -1;
}

bool ItemKindMatchesFilter(uint8_t filter, uint8_t kind) {
    const uint8_t category = GetItemCategory(kind);
    switch (filter) {
        case 8: return category == 1 || category == 2;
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
        // With a {5, 4}, b {3, 8}, c {1, 0} and d {7, 4}, d stays at bit 0, c is skipped, b moves
        // up 4 and a 12, giving 0x5037.
        key |= part.value << (shift % 32);
        shift += part.width;
    }
    return key;
}

}  // namespace vesk
