// What the enemy generate manager's source files share: the trigger they fire and the timers
// they start on the battle manager's timer list.
#pragma once

#include <cstdint>

namespace vesk::enemy_generate_detail {

// Fires the trigger (kind, id) with the current map's id as argument; false when no row took it
// (or there is no field world).
bool FireGenerateTrigger(uint8_t kind, uint32_t id);
// A running "EnemyDeadDelayTriggerTimer" of `seconds` on the battle timers calling `callback`
// with the two words; false when there is no battle manager or its timer list is full.
bool StartDeadDelayTimer(float seconds, int32_t (*callback)(uint32_t*, uintptr_t), uint32_t first, uint32_t second);

}  // namespace vesk::enemy_generate_detail
