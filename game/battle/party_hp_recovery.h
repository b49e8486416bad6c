// The party's HP refilled by an event or a script: every party member with battle data is set to
// its full HP, and a member who fights in the running battle has the change shown on its HP
// gauge. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

// The number of members whose HP was set.
uint32_t RecoverAllPartyHp();

}  // namespace vesk
