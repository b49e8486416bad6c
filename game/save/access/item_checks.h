// Item checks that need no inventory: the category of an item kind byte, the equipment slot of a
// category, the kind filter of the request checks, the packed sort key of item lists, flag items
// and the symbol texture of an item. The kind byte is the item record's category byte (60-65
// weapons, 90-93 armour and accessories, 42 flag items, ...).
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

// The level-dependent epithet text id of an item ("BattlePassiveAnotherName") into `out`; 0 when
// none applies or a table is not loaded.
void GetItemAnotherNameId(uint32_t& out, const uint32_t& itemId, uint32_t level);

// A flag item (kind byte 42) sets the global byte flag its extra-parameter record names to that
// record's value; false for another item, a missing record or a table that is not loaded.
bool ApplyFlagItem(const uint32_t& itemId);
// The name hash of an item's symbol texture: "itm_ic01" to "itm_ic06" by category, else
// "itm_ic07" for kinds 1, 2 and 4, "itm_ic08" for kind 3, "itm_ic09" for kind 40; 0 for other
// kinds, a missing record or a table that is not loaded.
void GetItemSymbolTextureHash(uint32_t& out, const uint32_t& itemId);

}  // namespace vesk
