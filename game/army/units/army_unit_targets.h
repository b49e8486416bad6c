// The units' target upkeep, once a frame after the AI while the battle runs: targets that are gone
// or whose reset time ran out are dropped, the last target is remembered for two seconds, the
// target timers run down, and a unit of a troop in battle with nothing worth attacking takes the
// nearest opposing soldier within the sneak-attack range, else an opposing cannon or oar. The
// unit's change timer is its target hold timer and its sneak timer the lock timer. Main thread,
// with the AI jobs joined.
#pragma once

#include <cstdint>

namespace vesk {

struct CArmyBattleData;
struct ARMY_CMD_ACTOR_REF;

inline constexpr float kArmyLastTargetKeepTime = 2.0f;

// Whether the target's record still stands: a unit not defeated, a soldier, a gimmick not
// destroyed.
bool IsArmyTargetValid(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& target);
void UpdateUnitTargets(CArmyBattleData& data, float dt);

}  // namespace vesk
