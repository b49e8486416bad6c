// The party's recovery by an event or a script: HP and MP refilled, one member's share of them,
// harmful statuses taken off, and the heal glitter shown on the members. A member who fights in the running battle has an HP change shown on
// its HP gauge. Main thread only.
#pragma once

#include <cstdint>

#include "game/save/play_handles.h"

namespace vesk {

// The number of members whose HP was set.
uint32_t RecoverAllPartyHp();
// Every party member with battle data given its maximum MP.
void RecoverAllPartyMp();
// The member's HP and MP raised by those percentages of their maxima (within the maxima; a
// negative share takes nothing away), the running battle's gauge told of the HP. False when the
// member has no battle data.
bool RecoverPartyMemberRate(CharaHandle member, float hpPercent, float mpPercent);
// Every party member with battle data loses the statuses of the group
// "del_status_group_player_harm" (the battle's added statuses live with the battle data, so this
// works in the field as in a battle).
void ClearPartyHarmStatuses();
// The heal glitter at every party member standing in the field (a member with a field object);
// the number of members it played on.
uint32_t RunPartyHealEffect();

}  // namespace vesk
