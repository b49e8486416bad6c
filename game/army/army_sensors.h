// The army AI's contact sensors: the collision layer reports every contact of a unit's engagement
// sensor, a soldier's attack sensor or a player unit's command area with another entry, and
// these callbacks leave marks the next AI pass reads (the unit's target and its timers,
// `engaged`, the soldier's `contact`, the enemy units inside a command area). Main thread, during
// the collision-list update after the AI jobs are joined; every callback does nothing while the
// battle is paused.
#pragma once

#include <cstdint>

namespace vesk {

struct CArmyBattleData;
struct ARMY_BTL_UNIT;
struct ARMY_BTL_SOLDIER;
struct ARMY_BTL_GROUP;
struct COL_INFO;
struct COL_HIT_RESULT;

// Kind masks of a collision entry's owner.
inline constexpr uint32_t kArmyColOwnerSoldier = 0x87;
inline constexpr uint32_t kArmyColOwnerGimmick = 0x60;
// The scene collision the group sensor's ray measures an obstacle's face against (the static
// geometry, which a gimmick's model also registers in).
inline constexpr uint32_t kArmyGroupSensorRayGroup = 0x2;
// Entry flag bit 0: the entry is one hit part of a soldier (its index in `partIndex`).
inline constexpr uint32_t kArmyColEntryPart = 0x1;

// What a contact callback is told of one collision entry. Setting `done` on the sensor's own
// entry ends the handling of that contact.
struct ArmyContactEntry {
    uint32_t owner = 0;  // the handle of the group, unit, soldier or gimmick that registered it
    uint32_t kindMask = 0;
    uint32_t flags = 0;
    uint8_t partIndex = 0;  // 0-7
    uint8_t done = 0;
};

// What a callback is told of a collision entry: gimmick entries carry their map object and are
// named by their gimmick's handle (0 when no gimmick has that object), every other owner by the
// handle it registered; the part index is the low byte of the first user word.
ArmyContactEntry ArmyContactEntryOf(CArmyBattleData& data, const COL_INFO& entry);

// The hit callbacks the sensors register with their shapes: each hands the pair to its handler
// below (without a running battle nothing happens) and turns the own entry's done byte into the
// entry's `stop`.
void ArmyGroupSensorHit(COL_INFO* entry, COL_INFO* other, COL_HIT_RESULT* result);
void ArmyUnitSensorHit(COL_INFO* entry, COL_INFO* other, COL_HIT_RESULT* result);
void ArmySoldierSensorHit(COL_INFO* entry, COL_INFO* other, COL_HIT_RESULT* result);
void ArmyUnitAreaHit(COL_INFO* entry, COL_INFO* other, COL_HIT_RESULT* result);

// A group's moving sensor touched `other`: a gimmick that is inactive or blocks the group's side
// (0x20 the player's side, 0x40 the other) marks the group `blocked`, and, unless it already steers
// round something, a ray toward the gimmick gives `obstacleNormal` (x, z) when it hits.
void OnArmyGroupSensorContact(CArmyBattleData& data, ArmyContactEntry& own, const ArmyContactEntry& other);

// A unit's engagement sensor touched `other`: the contact refreshes the unit's reset timer and,
// once the unit may change its target (at once for a wall), offers the soldier or active gimmick
// it touched as a new target. An inactive or unknown gimmick ends the contact at once.
void OnArmyUnitSensorContact(CArmyBattleData& data, ArmyContactEntry& own, const ArmyContactEntry& other);

// Offers the actor of `candidateHandle` / `candidateKind` (a soldier, kind 2, or a standing active
// gimmick, kind 3; the part index counts with `isPart`) to the unit as its target; a wall gimmick
// is marked `targetIsWall` and holds for the shorter wall change interval. Nothing for a missing or
// defeated unit, one that fights any enemy, or one whose group steers around an obstacle. A
// soldier that is neither special nor acting alone is offered as its whole unit. A unit that
// follows an order takes only the ordered actor; a standing target gives way only to a better
// one: more nearly ahead for melee units, nearer for ranged ones, and a wall never displaces
// anything else while anything else displaces a wall.
void PickArmyUnitTarget(CArmyBattleData& data, ARMY_BTL_UNIT& unit, uint32_t candidateHandle, uint8_t candidateKind,
                        bool isPart, uint32_t partIndex);

// A soldier's attack sensor touched `other`: the soldier's `contact` is set; touching the unit's
// target (its unit, the very soldier and part, or the active gimmick) engages the unit. Nothing while
// the group's tactic holds it still.
void OnArmySoldierSensorContact(CArmyBattleData& data, ArmyContactEntry& own, const ArmyContactEntry& other);

// A command area of one of the player's units touched `other`: an enemy soldier marks its unit's
// `areaContact` at this unit's area index.
void OnArmyUnitAreaContact(CArmyBattleData& data, ArmyContactEntry& own, const ArmyContactEntry& other);

// Places the soldier's attack sensor for this pass (the soldier step, inside the AI job that owns
// its group; it writes only the soldier's own entry). A dirty sensor first takes its size from the
// soldier's command (its second hit shape when that has a kind, else the first; a box 0.7 as deep);
// a special group's new command choice makes it dirty. The shape stands at the soldier's army
// character, its command's offset turned by the unit's yaw. It hits only while the battle runs
// unpaused and either the attack check of this pass finds the soldier free to attack (no
// relocation, no command running, the group seeking targets, the size known) or the soldier
// runs "cmd_ce00100_atk03_01". Nothing without an army character or a registered sensor.
void UpdateArmySoldierSensor(CArmyBattleData& data, ARMY_BTL_SOLDIER& soldier, const ARMY_BTL_GROUP& group,
                             const ARMY_BTL_UNIT& unit, bool attackCheck);

// Places the unit's engagement sensor for this pass (the unit step of a group that is not special,
// inside the AI job that owns the group; it writes only the unit's own entry). A formation change
// makes it dirty; a dirty sensor takes its size from the unit type's record (a fan's angle scaled
// for the group's formation; formations past 4 or a type without a record give an empty shape,
// still placed). It stands at the unit's place turned by its yaw (a fan opening around it) and
// hits only while the battle runs unpaused, the group seeks targets and does not relocate, and
// the unit stands. Nothing without a registered sensor.
void UpdateArmyUnitSensor(CArmyBattleData& data, ARMY_BTL_UNIT& unit, const ARMY_BTL_GROUP& group);

// Turns a group's moving sensor toward its move point from where it stands, enabled, when that
// point is at least the stop threshold away (squared, in x and z); otherwise the sensor stands at
// the origin, disabled. Run by the group's pass in its AI job (it writes only the group's entry).
// Nothing without a registered sensor.
void UpdateArmyGroupSensor(CArmyBattleData& data, const ARMY_BTL_GROUP& group);

// Places a player unit's command area around the player group's leader, sized by the unit's
// `areaConfig` (its first hit shape) and turned by the leader's yaw (the yaw of the last unpaused
// frame while paused); always enabled. Main thread, before the AI jobs. Nothing without an area
// shape, an area config, the leader soldier or its army character.
void UpdateArmyPlayerUnitArea(CArmyBattleData& data, const ARMY_BTL_UNIT& unit, const ARMY_BTL_GROUP& playerGroup);

}  // namespace vesk
