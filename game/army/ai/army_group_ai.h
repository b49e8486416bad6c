// The army group's step: once a frame, inside the AI job that owns the group and before its units'
// steps, it decides where the whole group goes (`movePoint`) and which way it wants to face
// (`moveYaw`). The player's group only takes the player's command; every other group chooses a
// tactic, a lead unit and a target and runs one of four movement modes (idle, approach, keep
// away, face the target), steering round obstacles its moving sensor met and round friendly
// groups on the same target. Other groups and their units are read through the frame's snapshot
// (army_ai_jobs.h); the step writes only its own group, its member units' targets and its
// leader's motion request, so the result does not depend on how the jobs are scheduled.
#pragma once

#include <cstdint>

namespace vesk {

struct CArmyBattleData;
struct ARMY_BTL_GROUP;
struct ARMY_BTL_UNIT;
struct ARMY_CMD_ACTOR_REF;
struct ARMY_PLAYER_CMD;
struct ArmyAiData;
struct ArmyAiSnapshot;

// The group step. The snapshot may be null (then the other groups are read as they stand).
void ThinkArmyGroup(CArmyBattleData& data, ARMY_BTL_GROUP& group, float dt, const ARMY_PLAYER_CMD& playerCmd,
                    const ArmyAiSnapshot* snapshot);

// A pending warp: the group heads for `warpPoint` facing `warpYaw` (also its formation's turn,
// a quarter turn off for a group of two units in formation: positive for the player's group),
// stops turning and idles; its player's camera turn of this frame is dropped, and every soldier
// of its member units is marked to be placed by warp.
void ApplyArmyGroupWarp(CArmyBattleData& data, ARMY_BTL_GROUP& group);
// Both warp-request bytes of every soldier of the unit that has its army character.
void MarkArmyUnitSoldiersWarp(CArmyBattleData& data, const ARMY_BTL_UNIT& unit);

// The first entry of the group's tactic list (its AI record's entries) whose condition holds for
// the group; null without a record or when none holds.
const ArmyAiData* PickArmyGroupTactic(CArmyBattleData& data, const ARMY_BTL_GROUP& group,
                                      const ArmyAiSnapshot* snapshot);
// The member unit that acts for the group against its target: with a tactic (and more than one
// unit, or a group of another kind than 1) the first standing member above the tactic's hit-point
// percent matching its preferred codes in order (1 a type advantage over the target unit, 2
// melee, 3 ranged, 4 shield, other codes that unit type), else the one facing most nearly toward
// the target; otherwise the first standing member. 0 when none stands.
uint32_t PickArmyLeadUnit(CArmyBattleData& data, const ARMY_BTL_GROUP& group, const ArmyAiSnapshot* snapshot);
// The target of a group that seeks its own: the lead unit's standing target when the group keeps
// it (an ordinary group without a route of its own, or `keepUnitTarget`), else the nearest
// standing unit of the other side, then any nearer standing active gimmick of the other side of at
// least the priority reached so far (ordinary groups without a route start from priority 0, the
// others from 1). Cleared when nothing qualifies.
void PickArmyRouteTarget(CArmyBattleData& data, const ARMY_BTL_GROUP& group, const ArmyAiSnapshot* snapshot,
                         ARMY_CMD_ACTOR_REF* out);

// The three movement modes (1 approach, 2 keep away, 3 face the target).
void ArmyGroupApproach(CArmyBattleData& data, float dt, ARMY_BTL_GROUP& group, const ArmyAiSnapshot* snapshot);
void ArmyGroupKeepAway(CArmyBattleData& data, float dt, ARMY_BTL_GROUP& group, const ArmyAiSnapshot* snapshot);
void ArmyGroupFaceTarget(CArmyBattleData& data, float dt, ARMY_BTL_GROUP& group, const ArmyAiSnapshot* snapshot);

}  // namespace vesk
