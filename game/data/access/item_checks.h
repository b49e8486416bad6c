// Item checks that need no inventory: the category of an item kind byte, the equipment slot of a
// category, the kind filter of the request checks and the packed sort key of item lists.
#pragma once

#include <cstdint>

namespace vesk {

// Kinds 60-62 give 1 and 63-65 give 2 (weapons), 90 gives 3 and 91 gives 4 (armour), 92 gives 5
// and 93 gives 6 (accessories); every other kind 0.
uint8_t GetItemCategory(uint8_t kind);
// Category 1-6 to equipment slot 0-5; -1 for any other.
int32_t GetEquipSlotOfKind(uint8_t category);
// The request checks' filter: 8 weapons, 9 kind 3, 10 kind 4, 11 accessories, 12 armour; every
// other filter accepts every kind.
bool ItemKindMatchesFilter(uint8_t filter, uint8_t kind);

// One part of a sort key: {value, width in bits}; a width of 0 leaves the part out.
struct SortKeyPart {
    uint32_t value = 0;
    uint32_t width = 0;
};
// The parts ORed together from d up to a, each shifted left by the widths of the parts after it
// (shifts taken modulo 32; values are not masked to their widths), so `a` lands highest.
uint32_t PackSortKey(SortKeyPart a, SortKeyPart b, SortKeyPart c, SortKeyPart d);

}  // namespace vesk
