// The army unit's step: after its group's step, inside the AI job that owns the group and in
// member order, each standing member unit works out its own place and facing for this frame: its
// place in the group's formation, the way it looks (its target, else a sibling's target for a
// while), small pushes ahead and a wall between the group and its place. It also keeps its
// engagement sensor placed. Other groups' units are read through the frame's snapshot
// (army_ai_jobs.h); it writes only the unit and its sensor.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

struct CArmyBattleData;
struct ARMY_BTL_GROUP;
struct ARMY_BTL_UNIT;
struct ArmyAiSnapshot;

// The unit step (`memberIndex`: the unit's member slot in its group). The snapshot may be null
// (then the other units are read as they stand).
void ThinkArmyUnit(CArmyBattleData& data, ARMY_BTL_UNIT& unit, const ARMY_BTL_GROUP& group, uint32_t memberIndex,
                   const ArmyAiSnapshot* snapshot);

// The unit's target dropped: the reference cleared (part 8), its three timers 0, not engaged.
void ClearArmyUnitTarget(ARMY_BTL_UNIT& unit);

// Where the unit stands in a formation of a group of four member units, from the reference point
// and the circle angle `circle` of its member place: the place and its facing. The group's front
// unit leads; without it, with fewer than two units or in formation 0 the unit takes its place
// on the ring (a radius following its soldiers, 15% wider while the group turns with the camera).
void PlaceArmyUnitInFormation(CArmyBattleData& data, const ARMY_BTL_UNIT& unit, const ARMY_BTL_GROUP& group,
                              const varo::TVector3& reference, float circle, varo::TVector3* place, float* facing);

}  // namespace vesk
