// The enemy generate groups as the field's NPCs ask about them: the state and id of the group a
// generated character belongs to, whether the group may engage the player, and a character's
// active switch. The enemy generate manager answers from its group list; while it has none
// every id is unknown (state 0, id 0, no engagement).
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

// The kind of the slot's group (1 field battle, 2 symbol, 3 formation; 0 unknown) and its id.
uint32_t GetEnemyGroupState(uint32_t generateId);
uint32_t GetEnemyGroupId(uint32_t generateId);
// A field battle enemy, the player's battle value (its level, -1 none) not 4 or more above the
// enemy's, and the position in the group's territory (or the group has none).
bool CanEnemyGroupEngage(uint32_t generateId, const varo::TVector3& position, int32_t battleValue);
void SetEnemyCharaActive(uint32_t generateId, bool active);

}  // namespace vesk
