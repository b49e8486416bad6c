// The small tables the item lists share: the guide line of an item kind, the category mask of an
// inventory list group and its sort keys, and the flags a sort key is handed to the list with.
// Main thread only.
#pragma once

#include <cstdint>

namespace varo {
class CMenuLayerObject;
}

namespace vesk {

class InventoryAggregate;

// The "main_menu" text id of the guide line of an item kind byte: consumables (1-3), kinds 4 and
// 40, then each equipment category of the byte; 0 for any other.
uint32_t GetInventoryGuideTextId(uint8_t kind);
// The layer's guide line ("_text_guid_mess00") shows the kind's guide text.
bool GetInventoryGuideText(varo::CMenuLayerObject* layer, uint8_t kind);
// The layer's guide line shows text `textId` of the "main_menu" screen's text table; an id 0 or a
// text the table lacks empties the line. False, nothing changed, without the layer, the screen
// or its loaded text table.
bool SetGuideMessageText(varo::CMenuLayerObject* layer, uint32_t textId);

// The inventory category mask of a list group and its sub kind; 0 for a group with no list.
uint32_t GetInventoryFilterMask(uint32_t group, uint32_t subKind);
// The aggregate's rows become the inventory entries of the group's mask (none for a group with
// no list). The mask collected.
uint32_t SetInventoryFilterMask(InventoryAggregate& aggregate, uint32_t group, uint32_t subKind);
// The sort key of sort option `option` (0-5; others take option 0) of a list collected with
// `mask`: the two weapon groups, the armour lists (masks with 0x2000 or 0x4000) and the rest each
// have their six keys.
uint32_t GetInventorySortKey(uint32_t mask, uint32_t option);
// The flags a sort key is handed to the list with: bit 0 for the keys sorted ascending.
uint32_t GetSortKeyFlags(uint32_t sortKey);

}  // namespace vesk
