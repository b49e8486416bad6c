// The value scripts and sequence commands add for a battle: while a field battle runs the battle
// manager takes it at once; otherwise it waits in the battle outcome record until the field
// prepares the next battle, which takes it (the record's value then reads 0).
// No row of the command tables names a command that adds this value, so nothing calls
// AddQueuedBattleValue yet; it stays here as the battle values' operation for the command that
// will.
#pragma once

#include <cstdint>

namespace vesk {

class CBattleManager;

// Adds the value to the running battle or to the one to come; nothing without the game data.
void AddQueuedBattleValue(int32_t value);
// The battle being prepared starts with the waiting value.
void HandQueuedBattleValue(CBattleManager& manager);

}  // namespace vesk
