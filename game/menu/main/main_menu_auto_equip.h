// The equipment page's automatic equipment for one slot: the inventory's pieces of the slot's
// category, strongest first, go to the chosen character and then, one each, to the other party
// members that are not guests, in party order; a piece is first taken from whoever wore it. The
// candidate list is a temporary item list taken from the temporary memory area (8) for the call
// and freed at its end. Main thread only.
#pragma once

#include <cstdint>

#include "game/save/play_handles.h"

namespace vesk {

class InventoryAggregate;

// The candidate at `position` taken from its wearer and worn by the character in (slot,
// set: 255 the slot itself); the next position, or `position` when the list has no such
// candidate (or none with an item record).
uint32_t GiveAutoEquipCandidate(InventoryAggregate* list, CharaHandle chara, uint32_t slot, uint8_t set,
                                uint32_t position);

// The slot (2-5) filled for the character and then for the other members; false for no
// character, a slot outside 0-5 or no memory for the list. The weapon slots (0, 1) choose their
// pieces by the character's weapon type, which the character parameter records do not carry:
// their list stays empty and nothing is worn.
bool AutoEquipChara(CharaHandle chara, int32_t slot);

// The auto weapon change type chosen in the sort form of "general_window_ctrl" ("main_menu" its
// owner): title "equip_weapon_change_title", the three "sysmes_weapon_change_type_0N" choices,
// the play data's type first. A focus calls the main menu's "CallBackFocus_AutoWeaponChangeType"
// (index); the decide stores an index below 3 as the type and calls
// "CallBackEnter_AutoWeaponChangeType" (index). False when the window screen is not open or is
// showing a window.
bool OpenAutoWeaponChangeTypeWindow();

}  // namespace vesk
