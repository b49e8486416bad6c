// The field party's members built into the field: their field objects and battle characters
// made, rebuilt or removed by the map's display rules, their weapon display re-applied and their
// action states reset (field_party_setup.cpp). The party's slots are the world's (field_party.h).
// Main thread only.
#pragma once

#include <cstdint>

#include "game/save/play_handles.h"
#include "game/world/party/field_party.h"

namespace vesk {

class CScnGameWorld;

// Builds, rebuilds or removes the members' field objects and battle characters by the map's
// display rules, places new followers behind the controlled object (or at their saved places),
// refills the slots and refreshes the weapons and battle data; `contact` is the contact bit of
// the objects it makes or reloads. The enemies' hate of the old first member passes to the new
// one. True when an object or battle character was made or removed, or a model rebuilt.
bool SetupFieldParty(CScnGameWorld& world, bool contact);
// Re-applies each member's weapon display for its drawn state.
void RefreshPartyCharas(CScnGameWorld& world);
// The action state of the four slot objects reset.
void ResetPartyActions(CScnGameWorld& world);

}  // namespace vesk
