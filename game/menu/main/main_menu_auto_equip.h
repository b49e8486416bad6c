// The equipment page's automatic equipment for one slot: the inventory's pieces of the slot's
// category, strongest first, go to the chosen character and then, one each, to the other party
// members that are not guests, in party order; a piece is first taken from whoever wore it. The
// candidate list is a temporary item list taken from the temporary memory area (8) for the call
// and freed at its end. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "game/save/play_handles.h"

namespace vesk {

class InventoryAggregate;

// The reserved main weapon: "ews0440" goes only to the character whose parameter id is
// "para_cp00010". Fresh for every automatic equipment (not found, not taken).
struct AUTO_EQUIP_RESERVE {
    uint32_t itemId = varo::ConstCrc32("ews0440");
    uint32_t ownerParamId = varo::ConstCrc32("para_cp00010");
    uint32_t position = 0;  // where the list holds it, once found
    bool found = false;
    bool taken = false;
};

// The candidate at `position` taken from its wearer and worn by the character in (slot,
// set: 255 the slot itself); the next position, or `position` when the list has no such
// candidate (or none with an item record). With a rule the reserved piece is kept for its
// owner: another character passes over it (its next candidate is worn), the owner takes it as
// soon as the list has shown it (the candidate at `position` then waits for the next give), and
// once taken it is passed over by everyone.
uint32_t GiveAutoEquipCandidate(InventoryAggregate* list, CharaHandle chara, uint32_t slot, uint8_t set,
                                uint32_t position, AUTO_EQUIP_RESERVE* rule = nullptr);

// The slot filled for the character and then for the other members that are not guests; false
// for no character, a slot outside 0-5 or no memory for the list. The weapon slots choose their
// pieces by the character's weapon type for the slot (nothing without a parameter record or
// with a type outside '<'-'A') and go only to members of the same type; the main weapon gives
// three pieces each (fewer to the character when the party's share would run short, with the
// reserved piece's owner keeping a position for it), then each of them wears its registered
// main weapon 0.
bool AutoEquipChara(CharaHandle chara, int32_t slot);

// The auto weapon change type chosen in the sort form of "general_window_ctrl" ("main_menu" its
// owner): title "equip_weapon_change_title", the three "sysmes_weapon_change_type_0N" choices,
// the play data's type first. A focus calls the main menu's "CallBackFocus_AutoWeaponChangeType"
// (index); the decide stores an index below 3 as the type and calls
// "CallBackEnter_AutoWeaponChangeType" (index). False when the window screen is not open or is
// showing a window.
bool OpenAutoWeaponChangeTypeWindow();

}  // namespace vesk
