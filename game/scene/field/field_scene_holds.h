// What the field scene holds for its whole run beside its action sets and the effect textures
// the battle manager keeps for it, and the field-wide switches its hide and show flip: the
// primitive collision shapes of the game's shape table and the display bits of the party's field
// objects. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

class CScnGameWorld;
class GDSMapColShapeTypeConfig;

// Registers every {id, name} of the shape table with the process-wide collision shape list
// (entries without a name, ids already listed and those past a full list are skipped); answers
// the number registered.
uint32_t RegisterFieldColShapes(const GDSMapColShapeTypeConfig* table);

// Display bits 1 and 2 of the party's field objects (and of their weapon decisions), cleared for
// a hidden field and set again when it is shown.
void SetFieldPartyDisplay(CScnGameWorld& world, bool shown);
// The same bits on the field objects of the NPC controller's first kFieldNpcDisplaySlots NPCs (the
// object's pending record where its model is not made yet).
inline constexpr uint32_t kFieldNpcDisplaySlots = 24;
void SetFieldNpcDisplay(CScnGameWorld& world, bool shown);

}  // namespace vesk
