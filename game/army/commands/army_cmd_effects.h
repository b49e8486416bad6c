// What a fired army command does to its source's unit beyond its hits: the effect list of its
// record summons troops ("add_gen%08x_%03u" generation entries), builds gimmicks
// ("add_gim%08x_%03u") and sets the unit's job bytes, and "cmd_gather" pulls the player's scattered
// units and soldiers back. A summons or a build stands on the first free place of a ring of 35
// directions around the unit's group. Main thread.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {
class CEffectObjComponent;
}

namespace vesk {

struct ARMY_BTL_CMD;
struct ARMY_BTL_UNIT;
struct CArmyBattleData;

// The kinds of an effect entry (its first value; then the id, the argument and a time in seconds).
// An entry that gives the struck unit a status (the added-status id, its strength); the hit applies it.
inline constexpr uint32_t kArmyCmdEffStatus = 1;
inline constexpr uint32_t kArmyCmdEffGenerate = 2;
inline constexpr uint32_t kArmyCmdEffBuild = 3;
inline constexpr uint32_t kArmyCmdEffJobFirst = 4;
inline constexpr uint32_t kArmyCmdEffJobSecond = 5;
inline constexpr uint32_t kArmyCmdEffReleaseA = 6;
inline constexpr uint32_t kArmyCmdEffReleaseB = 7;

// The 35 directions of the ring, in the order they are tried: 0, then +10 and -10 degrees, +20 and
// -20, ... up to +170 and -170 (in radians).
inline constexpr uint32_t kArmySummonRingCount = 35;
float ArmySummonRingAngle(uint32_t index);

// Where a summons or a build of the command's source unit stands (see the header's first lines):
// for a unit of the player's group whose troop resolves, on the ring around the troop's position
// (facing the command's fixed facing when it is an order, else the troop's): the first direction
// whose way is clear and whose place is safe (on the navigation mesh, no standing gimmick within
// the safe distance), else the first whose way is clear, else the unit's own position; any other
// unit's own position. Snapped to the ground; `yaw` gets the reference facing.
varo::TVector3 ChooseArmySummonPlace(CArmyBattleData& data, const ARMY_BTL_CMD& cmd, const ARMY_BTL_UNIT& unit,
                                     float* yaw);

// The unit type whose execute effect is pitched towards the target.
inline constexpr uint8_t kArmyExecPitchedType = 2;
// The command's execute effect: the execute phase of its command effect definition (by its id),
// when that phase names an effect or script, played at the command's source position with its
// facing, between the source's and the target's field objects, at scale 1; pitched towards the
// target for a source unit of kArmyExecPitchedType. The effect, or null.
varo::CEffectObjComponent* PlayArmyCmdExecEffect(CArmyBattleData& data, const ARMY_BTL_CMD& cmd,
                                                 const ARMY_BTL_UNIT* unit);
// The command's effects, once, as it fires (the command update calls it).
void ExecArmyCmdEffects(CArmyBattleData& data, const ARMY_BTL_CMD& cmd);

}  // namespace vesk
