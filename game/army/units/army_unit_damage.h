// What hits and heals do to a unit: its hit points, the soldiers it shows in ten steps (blown away
// as steps are lost, brought back as they are regained), its voices, the revive commands the
// player's passive skills grant when a unit falls, attack and defence with the unit's statuses, and
// the hit effects shown on its soldiers. Main thread, with the AI jobs joined.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/foundation/math_types.h"

namespace vesk {

struct CArmyBattleData;
struct ARMY_BTL_UNIT;
struct ARMY_BTL_SOLDIER;
struct ARMY_BTL_GROUP;
struct ARMY_CHARA_CREATE_INFO;

// The hit logic's damage on a unit: from where it came, and whether it is a big blow or takes
// every hit point.
struct ARMY_UNIT_DAMAGE {
    float damage = 0.0f;
    float sourceX = 0.0f;
    float sourceZ = 0.0f;
    uint8_t bigBlow = 0;
    uint8_t kill = 0;
};

inline constexpr uint32_t kArmyCmdForceHeal = varo::ConstCrc32("cmd_millitary_force_heal");
inline constexpr uint32_t kArmyCmdReviveOnce = varo::ConstCrc32("cmd_revive_once");
inline constexpr uint32_t kArmyCmdReviveFriendTarget = varo::ConstCrc32("cmd_revive_friend_target");
inline constexpr uint32_t kArmyCmdReviveFriendOwn = varo::ConstCrc32("cmd_revive_friend_own");
inline constexpr uint32_t kArmyCmdDeadHealFriend = varo::ConstCrc32("cmd_dead_heal_friend");

// A soldier of a unit (the caller adds it to its unit): the first free slot of the 452 cleared
// and given a new handle, waiting for its character, with its unit type's attack command unless
// it is solo; 0 when every slot is used.
struct ARMY_BTL_SOLDIER_SETUP {
    uint32_t unit = 0;
    uint32_t troop = 0;
    uint32_t sideFlags = 0;
    uint8_t lastStep = 0;
    uint8_t step = 0;
    uint8_t flag = 0;
    uint8_t leader = 0;
};
uint32_t CreateArmySoldier(CArmyBattleData& data, const ARMY_BTL_SOLDIER_SETUP& setup);
// The figure that plays a soldier of the unit: the leader's character for its leader, the soldier
// character for the rest, of the unit's side and character, at `position` facing `yaw`.
ARMY_CHARA_CREATE_INFO MakeArmySoldierFigure(const ARMY_BTL_UNIT& unit, const ARMY_BTL_SOLDIER& soldier,
                                             const varo::TVector3& position, float yaw);
// The soldier's slot freed: its sensor shape out of the hit lists, its record zeroed.
void ReleaseArmySoldier(CArmyBattleData& data, ARMY_BTL_SOLDIER& soldier);
// The soldier taken off the field at once: the figure that plays it released, then the soldier.
void ReleaseArmySoldierAndFigure(CArmyBattleData& data, ARMY_BTL_SOLDIER& soldier);
// Each soldier of the unit released so, and its ten soldier slots emptied.
void ReleaseArmyUnitSoldiers(CArmyBattleData& data, ARMY_BTL_UNIT& unit);
// The soldier's character thrown by the blow (unless it is already past its blown-away state),
// its game character's motion sync cancelled, and the soldier released.
void KillArmySoldier(CArmyBattleData& data, ARMY_BTL_SOLDIER& soldier, const float (&blow)[3], uint8_t bigBlow,
                     uint8_t second);
// A troop ended by a script: every soldier of each of its (up to four) member units falls where
// it stands (no blow, second mode), stale unit and soldier handles skipped; then the troop is
// marked destroyed and keeps `reason`. Its units and the troop itself go in the troops' frame.
void ReleaseArmyGimmickTroops(CArmyBattleData& data, uint8_t reason, ARMY_BTL_GROUP& troop);

// The damage step: hit points down (never below 1 under status kind 16), the soldiers of the lost
// steps blown away from the source (all of them, the leader too, when the unit falls), a hurt or
// defeat voice, a fallen player unit's revive commands, the low-strength talk of a player unit.
void ApplyUnitDamage(CArmyBattleData& data, ARMY_BTL_UNIT& unit, const ARMY_UNIT_DAMAGE& damage);
// The healing step of a heal or revive command: hit points up to the maximum, soldiers made for
// the steps regained (joining their unit), a fallen unit revived, the talk when the player's
// units are whole again.
void ApplyMilitaryForceHeal(CArmyBattleData& data, ARMY_BTL_UNIT& unit, uint32_t cmdId, float amount);

// Attack and defence with the unit's status percentages (at least 1).
float GetUnitAttack(CArmyBattleData& data, const ARMY_BTL_UNIT& unit);
float GetUnitDefence(CArmyBattleData& data, const ARMY_BTL_UNIT& unit);

// Whether a hit effect may go on the soldier (it has none and the unit shows fewer than
// unitHitEffectMaxNum); storing one raises the unit's count, false when it cannot.
bool CanAddSoldierHitEffect(const ARMY_BTL_UNIT* unit, const ARMY_BTL_SOLDIER* soldier);
bool AddSoldierHitEffect(ARMY_BTL_UNIT* unit, ARMY_BTL_SOLDIER* soldier, uint32_t effect);

}  // namespace vesk
