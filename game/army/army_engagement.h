// Which army groups and gimmicks are in battle and which are near an enemy, worked out once a
// frame by the unit table's update before the unit targets are kept: a group or gimmick is in
// battle while an opposing group or gimmick stands within its sight (a group that was in battle
// last frame sees `playInBattleRange` further, so the state does not flicker at the edge), and
// near one within the hit-check range. The unit targets' sneak-attack search, a gimmick's search
// shape and its hit shapes act on these bytes. Main thread, with the AI jobs joined.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

struct CArmyBattleData;
struct ARMY_BTL_SOLDIER;
struct ARMY_BTL_UNIT;

// Group `inBattle` / `nearEnemy` and gimmick `engaged` / `hittable` for this frame. A group with
// side flag 0x08 or in the mission "mi9600" is in battle at once, as is a special group whose
// first unit's leader runs a child command, and an opposing group with 0x08 puts its opponents in
// battle at once. A group with a build or summon order does not enter battle by sight. Opposing
// gimmicks count only from the least target priority (1 for special groups and for player-side
// groups on a route, else 0); an enemy wall is in sight only within `wallTargetBattleRange`.
void UpdateArmyEngagement(CArmyBattleData& data);

// Where a type-advantage link effect stands between a unit and the unit it points at: above the
// unit by its body size, turned toward the other unit, pitched toward a point its body size + 0.5
// above it, rolled for the player's side by the angle between the link and the line from the
// group's position (at most 0.025 x the distance), and stretched along the link.
struct ArmyLinkEffectPose {
    varo::TVector3 position;
    float pitch = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;
    varo::TVector3 scale;
};
ArmyLinkEffectPose ArmyLinkEffectPoseOf(const varo::TVector3& unitPos, float unitBody, const varo::TVector3& linkedPos,
                                        float linkedBody, const varo::TVector3& groupPos, bool playerSide);

// The type-advantage links of the units of groups in battle (not those flagged 0x02): every
// second at most a unit points at the nearest enemy unit in battle within 20 of its group, and a
// new link to a unit it has the type advantage over, while it is not engaged with one, shows
// "ea01400" (a unit of the player's group) or "ea01410", and sometimes its voice. A unit of the
// player's group is engaged with its linked unit within 7, or with its command's target unit.
// Out of battle, or when either side falls, the link and its effect go.
void UpdateArmyUnitLinkEffects(CArmyBattleData& data, float dt);

// The player's leader shows the force-recovery aura while the player's action is the recovery.
void UpdateArmyLeaderGaugeEffect(CArmyBattleData& data, bool on, bool visible);
// While `on`, a standing unit shows the tension-up effect ("ea01200") at its leader, started
// again at most once per `tensionUpEffectInterval`; off, the effect is let go to end by itself.
void UpdateArmyUnitTensionEffect(CArmyBattleData& data, bool on, ARMY_BTL_UNIT& unit, bool visible);
// The same for a soldier's speed-up effect ("ea01100" on its model), once per
// `speedUpEffectInterval`.
void UpdateArmySoldierSpeedUpEffect(CArmyBattleData& data, bool on, ARMY_BTL_SOLDIER& soldier, bool visible);
// Once a frame: the two effects' cool-downs run down, and the player's group shows its tension
// (its own byte, or the player's tension) on its units and its dash on its soldiers.
void UpdateArmyStateEffects(CArmyBattleData& data, float dt);

}  // namespace vesk
