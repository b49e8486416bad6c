// Whether the player holds an item, an equipment piece of an item within a level range, or a
// piece carrying a passive skill (the checks behind quest requirements and request conditions),
// whether a party member wears a piece, and discarding one piece. "Only free" leaves out pieces a
// present party member wears and locked ones. Main thread only.
#pragma once

#include <cstdint>

#include "game/save/play_handles.h"

namespace vesk {

// Mode 0: the item (a unique id counts its base) is held; 1: HasEquipmentWithPassive; 2:
// HasEquipmentOfItem; any other mode holds.
bool HasRequestItem(uint32_t mode, uint32_t id, int32_t lowLevel, int32_t highLevel, uint8_t kindFilter, bool onlyFree);
// A piece of the item whose kind passes the filter and whose level lies in [low, high] (any level
// for a negative low).
bool HasEquipmentOfItem(uint32_t itemId, int32_t lowLevel, int32_t highLevel, uint8_t kindFilter, bool onlyFree);
// A piece whose active passives (a cursed piece's curse in slot 0) include the passive.
bool HasEquipmentWithPassive(uint32_t passiveId, uint8_t kindFilter, bool onlyFree);
// A present member of the party wears the piece: weapons in their weapon set (main set for
// category 1, second set for 2), other pieces in the category's column.
bool IsEquippedByParty(ItemHandle handle);
// Removes one piece of equipment from the inventory; false for anything else.
bool DiscardEquipment(ItemHandle handle);

}  // namespace vesk
